#pragma once

#include "ArtworkStyle.h"
#include "ControlArtwork.h"

/** The large pictures: the main panel with its captions, the page screens and their markings, the help
    strip's window and the maker's logo. Positions come from controls/LayoutTables.h. */
class PanelArtwork
{
public:
    explicit PanelArtwork (const ArtworkStyle&);

    juce::Image mainPanel() const;     // 1862 x 978
    juce::Image unlitScreen() const;   // 1284 x 612
    juce::Image litScreen() const;     // 1284 x 612
    juce::Image eqMarkings() const;    // 1284 x 612, alpha
    juce::Image driveMarkings() const; // 1284 x 612, alpha
    juce::Image helpStrip() const;     // 1278 x 45
    juce::Image logo() const;          // 512 x 512

    /** The maker's mark (a ring around a loop), drawn into any square. */
    static void drawMark (juce::Graphics&, juce::Rectangle<float> square);

private:
    void screen (juce::Graphics&, juce::Rectangle<float> area, bool lit) const;
    void meterScales (juce::Graphics&) const;
    void trimCaptions (juce::Graphics&) const;
    void stepButtonFace (juce::Graphics&, juce::Rectangle<float> frameArea, const juce::String& legend,
                         juce::Rectangle<float> headerWindow) const;

    const ArtworkStyle& style;
};
