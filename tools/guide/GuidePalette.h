#pragma once

/** The colours and face of the guide's drawn pictures (the plots and the signal-flow diagram): the
    editor's dark grey, light text, one warm accent for the audio path and one cool one for the side
    paths, so a picture reads on white and on dark pages alike; the embedded face first. */
namespace GuidePalette
{
constexpr const char* background = "#1d2126";
constexpr const char* fontFamily = "Skyloop Sans, DejaVu Sans, sans-serif";
constexpr const char* gridColour = "#3a424b";
constexpr const char* axisColour = "#8fa3b8"; // also the outline of the diagram's boxes
constexpr const char* textColour = "#e4e8ec";
constexpr const char* titleColour = "#f2f2f2";
constexpr const char* noteColour = "#b9c4cf";
constexpr const char* boxFill = "#2b3138";
constexpr const char* mainPath = "#e0a33a";
constexpr const char* sidePath = "#5fb3d9";
constexpr const char* palette[] { sidePath, "#8fc8e8", titleColour, "#f3c46a", mainPath, "#d9675f", "#9ad97f" };
} // namespace GuidePalette
