#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/Globals.h"

class PluginProcessor;

/** The about box: a dark rounded panel with the logo, product name and version, build date, maker,
    plug-in format and system, and a link to the maker's site. The editor owns one for its whole life,
    places it, and shows or hides it through aboutOpen / aboutShown. A plain child, never given to a host. */
class VersionWindowGui : public juce::AudioProcessorEditor
{
public:
    explicit VersionWindowGui (PluginProcessor&);
    ~VersionWindowGui() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The seven lines of the text block. */
    juce::String getInfoText() const;

    /** "Mmm dd yyyy" from the compiler's date (one blank between the fields). */
    static juce::String buildDateText();

    /** The maker's web site as the build declares it, and its host name (the link's text). */
    static inline const juce::String makerSiteUrl { JucePlugin_ManufacturerWebsite };
    static inline const juce::String makerWebAddress { juce::URL (makerSiteUrl).getDomain() };

    juce::HyperlinkButton linkButton;
    juce::String versionText { Globals::ProductVersion };
    juce::String buildDate;
    juce::String buildYear;
    /** 1 while the box is requested open (written by the editor). */
    int aboutOpen = 0;
    /** The aboutOpen value the editor's timer last applied. */
    int aboutShown = -1;
    const int designWidth = 450;
    const int designHeight = 250;
    PluginProcessor* audioProcessor;
    juce::Image logo;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionWindowGui)
};
