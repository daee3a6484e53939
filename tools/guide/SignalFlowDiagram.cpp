/*
 * Writes the guide's signal-flow picture as one SVG string built by hand. Small helpers each
 * return markup: text places escaped, anchored text in the palette's font, box draws a rounded
 * rectangle with its title and notes centred in it, and arrow draws a polyline ending in a filled
 * triangle. svg places fixed boxes on a 960 by 540 panel in three rows and draws the boxes before
 * the arrows, since SVG paints in document order. It ends with a title and a legend.
 */
#include "tools/guide/SignalFlowDiagram.h"

#include "processor/ParameterTable.h"
#include "tools/guide/GuidePalette.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
// The side paths are the parallel saturation and the bypass.
using namespace GuidePalette;

/** UTF-8 text (the diagram's dashes, ellipses and plus-minus signs) as a juce::String. */
juce::String operator""_u8 (const char* text, size_t length)
{
    // Decoding with the literal's own length turns the multi-byte UTF-8 sequences of dashes,
    // ellipses and signs into single characters.
    return juce::String::fromUTF8 (text, (int) length);
}

// Position and size are in the SVG's pixels; box() centres the title and the note lines in this
// rectangle.
struct Box
{
    int x, y, w, h;
    juce::String title;
    juce::StringArray notes;
};

juce::String escapeXml (const juce::String& text)
{
    // The ampersand is replaced first, so the entities added after it are not escaped a second
    // time.
    return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;");
}

juce::String text (double x, double y, int size, const char* colour, const juce::String& content, bool bold = false,
                   const char* anchor = "middle")
{
    // x and y are the baseline point, and anchor says whether that point is the text's start,
    // middle or end.
    return "<text x=\"" + juce::String (x) + "\" y=\"" + juce::String (y) + "\" font-family=\"" + fontFamily
           + "\" font-size=\"" + juce::String (size) + "\" fill=\"" + colour + "\" text-anchor=\"" + anchor + "\""
           + (bold ? " font-weight=\"bold\"" : "") + ">" + escapeXml (content) + "</text>\n";
}

juce::String box (const Box& b, const char* stroke = axisColour)
{
    juce::String out;
    out << "<rect x=\"" << b.x << "\" y=\"" << b.y << "\" width=\"" << b.w << "\" height=\"" << b.h
        << "\" rx=\"7\" fill=\"" << boxFill << "\" stroke=\"" << stroke << "\" stroke-width=\"1.5\"/>\n";

    // Lines sit 14 px apart, centred on the box's middle and lowered 5 px because y is a baseline.
    // For Input (y 50, height 70, one note), lines is 2, so the title's baseline is 50 + 35 − 7 +
    // 5 = 83 and the note's is 97.
    const auto lines = 1 + b.notes.size();
    const double lineHeight = 14.0;
    auto y = b.y + b.h / 2.0 - (lines - 1) * lineHeight / 2.0 + 5.0;
    out << text (b.x + b.w / 2.0, y, 14, titleColour, b.title, true);

    for (const auto& note : b.notes)
        out << text (b.x + b.w / 2.0, y += lineHeight, 11, noteColour, note);

    return out;
}

/** A line through the points with an arrow head at the last one, drawn as a triangle along the last
    segment (PDF renderers differ in how they draw SVG markers). */
juce::String arrow (std::initializer_list<std::pair<int, int>> points, const char* colour, bool dashed = false)
{
    juce::String d;
    for (const auto& [x, y] : points)
        d << (d.isEmpty() ? "M" : " L") << x << " " << y;

    // Every call passes at least two points; the head follows only the last segment.
    const auto end = *(points.end() - 1);
    const auto before = *(points.end() - 2);
    const juce::Point<float> tip ((float) end.first, (float) end.second);
    const auto direction = tip - juce::Point<float> ((float) before.first, (float) before.second);
    // The length is floored at 1 so a zero-length last segment causes no division by zero. For
    // (110, 85) to (138, 85), unit is (1, 0), base (129, 85) and across (0, 4.5), giving the head
    // (138, 85), (129, 89.5), (129, 80.5).
    const auto unit = direction / juce::jmax (1.0f, direction.getDistanceFromOrigin());
    const auto base = tip - unit * 9.0f;
    const juce::Point<float> across (-unit.y * 4.5f, unit.x * 4.5f);

    auto point = [] (juce::Point<float> p) { return juce::String (p.x, 1) + "," + juce::String (p.y, 1); };

    // The line runs on to the tip, so the head covers its end; dashed paths use 6 px on, 4 px off.
    return "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\""
           + (dashed ? " stroke-dasharray=\"6 4\"" : "") + "/>\n"
           + "<polygon points=\"" + point (tip) + " " + point (base + across) + " " + point (base - across)
           + "\" fill=\"" + colour + "\"/>\n";
}
} // namespace

juce::String SignalFlowDiagram::svg()
{
    constexpr int width = 960, height = 540;
    juce::String out;
    // The panel is inset by 1 px so its 2 px outline stays inside the view box.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
        << "<rect x=\"1\" y=\"1\" width=\"" << width - 2 << "\" height=\"" << height - 2 << "\" rx=\"14\" fill=\"" << background << "\" stroke=\"#3a424b\" stroke-width=\"2\"/>\n";

    // Row 1: into the chain.
    const Box input { 20, 50, 90, 70, "Input", { "stereo or mono" } };
    // The first row's middle line is y 85, where its arrows run. Arrows stop 2 px before the next
    // box, as at 138 against Matrix at 140.
    const Box split { 140, 50, 160, 70, "Matrix", { "Stereo, L, R, Mid or Side:", "picks what the chain gets" } };
    const Box trimIn { 330, 50, 100, 70, "Trim IN", { "±12 dB"_u8 } };
    const Box drives { 460, 50, 230, 70, "Drive bank", { "Drive 1 … Drive "_u8 + juce::String (ParameterTable::numDrives) + " in series", "Drive, Drive Multi", "+ automatic make-up gain" } };
    const Box voicing { 720, 50, 220, 70, "Voicing", { "Voicing (tilt), Voicing Sat" } };

    // Row 2: the equaliser, the parallel path and the output gains.
    const Box lowBands { 20, 185, 150, 70, "EQ bands 1–7"_u8, { "at the host's rate" } };
    // The second row's middle is y 220. Parallel saturation's middle is y 321 (290 + 31), where
    // the side-path arrows meet it.
    const Box highBands { 195, 185, 165, 70, "EQ bands 8–10"_u8, { "at twice the rate", "(oversampled)" } };
    const Box parallel { 405, 290, 185, 62, "Parallel saturation", { "Eq Sat: added back" } };
    const Box mainOut { 650, 185, 90, 70, "MainOut", { "−24 … +14 dB"_u8 } };
    const Box trimOut { 760, 185, 85, 70, "Trim OUT", { "±12 dB"_u8 } };
    const Box polarity { 860, 185, 80, 70, "Polarity", { "flip" } };

    // Row 3: out of the plug-in.
    const Box recombine { 600, 400, 340, 70, "Matrix: recombine", { "the part the chain did not get is delayed", "alike and added back (Solo: left silent)" } };
    // The third row's middle is y 435; Output sits under Bypass, whose centre x 410 the last arrow
    // follows.
    const Box delay { 20, 400, 200, 70, "Latency delay", { "3 samples, always fed" } };
    const Box crossfade { 300, 400, 220, 70, "Bypass", { "crossfades the two paths", "over a few milliseconds" } };
    const Box output { 340, 490, 140, 36, "Output", {} };

    for (const auto* b : { &input, &split, &trimIn, &drives, &voicing, &lowBands, &highBands, &mainOut, &trimOut, &polarity, &recombine })
        out << box (*b);

    for (const auto* b : { &parallel, &delay, &crossfade })
        out << box (*b, sidePath);

    out << box (output);

    // The processed path.
    out << arrow ({ { 110, 85 }, { 138, 85 } }, mainPath)
        << arrow ({ { 300, 85 }, { 328, 85 } }, mainPath)
        << arrow ({ { 430, 85 }, { 458, 85 } }, mainPath)
        << arrow ({ { 690, 85 }, { 718, 85 } }, mainPath)
        << arrow ({ { 830, 120 }, { 830, 150 }, { 95, 150 }, { 95, 183 } }, mainPath)
        << arrow ({ { 170, 220 }, { 193, 220 } }, mainPath)
        << arrow ({ { 360, 220 }, { 603, 220 } }, mainPath)
        << "<circle cx=\"615\" cy=\"220\" r=\"12\" fill=\"" << boxFill << "\" stroke=\"" << mainPath << "\" stroke-width=\"2\"/>\n"
        << text (615, 225, 16, titleColour, "+", true)
        << arrow ({ { 627, 220 }, { 648, 220 } }, mainPath)
        << arrow ({ { 740, 220 }, { 758, 220 } }, mainPath)
        << arrow ({ { 845, 220 }, { 858, 220 } }, mainPath)
        << arrow ({ { 900, 255 }, { 900, 398 } }, mainPath)
        << arrow ({ { 600, 435 }, { 522, 435 } }, mainPath)
        << arrow ({ { 410, 470 }, { 410, 488 } }, mainPath);

    // The parallel saturation path leaves after the bands and joins before MainOut.
    out << arrow ({ { 385, 220 }, { 385, 321 }, { 403, 321 } }, sidePath)
        << arrow ({ { 590, 321 }, { 615, 321 }, { 615, 234 } }, sidePath);

    // The bypass path: the input, delayed by the chain's latency, always runs beside it.
    out << arrow ({ { 40, 120 }, { 40, 140 }, { 10, 140 }, { 10, 435 }, { 18, 435 } }, sidePath, true)
        << arrow ({ { 220, 435 }, { 298, 435 } }, sidePath, true);

    // The matrix's unprocessed part travels from the split to the recombination.
    out << arrow ({ { 220, 120 }, { 220, 140 }, { 636, 140 }, { 636, 380 }, { 700, 380 }, { 700, 398 } }, noteColour, true);

    // The title starts at the boxes' left margin, x 20, and the legend ends at their right margin,
    // x 940.
    out << text (20, 28, 16, titleColour, "T226 Skyloop signal flow", true, "start")
        << text (940, 28, 11, noteColour, "orange: processed path · blue: parallel saturation and bypass · grey dashed: the part the matrix leaves out"_u8, false, "end");

    out << "</svg>\n";
    return out;
}
