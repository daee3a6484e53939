/*
 * An about-box component at its design size that draws a translucent black rounded panel, with the
 * logo on the left, the info text in the right half, and a link button to the maker's site along
 * the bottom. paint and resized scale every position from the current width and height.
 */
#include "editor/VersionWindowGui.h"

#include "processor/PluginProcessor.h"
#include "resources/Images.h"

VersionWindowGui::VersionWindowGui (PluginProcessor& p)
    : AudioProcessorEditor (p),
      linkButton (makerWebAddress, juce::URL (makerSiteUrl)),
      buildDate (buildDateText()),
      buildYear (buildDate.length() <= 4 ? buildDate : buildDate.getLastCharacters (4)),
      audioProcessor (&p),
      logo (Images::get ("VersionWindowGui_Logo"))
{
    setSize (designWidth, designHeight);
    addAndMakeVisible (linkButton);
}

VersionWindowGui::~VersionWindowGui() = default;

juce::String VersionWindowGui::buildDateText()
{
    // __DATE__ pads a one-digit day with a blank ("Oct  3 2025"): keep one blank between the fields.
    return juce::StringArray::fromTokens (__DATE__, " ", {}).joinIntoString (" ");
}

juce::String VersionWindowGui::getInfoText() const
{
    return Globals::ProjectName + " v" + versionText + "\n"
           + "\n"
           + "Build date: " + buildDate + "\n"
           + "\n"
           + juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + buildYear + " Korvane Lumet\n"
           + "\n"
           + audioProcessor->wrapperTypeName + " plug-in for " + audioProcessor->osDescription.substring (0, 7);
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (juce::Colours::black);
    g.setOpacity (0.8f);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.02f * w);
    g.setOpacity (1.0f);

    // 15 points at the design height of 250; at 500 pixels high the font is 30.
    g.setFont (juce::Font (15.0f * h / (float) designHeight, juce::Font::plain));
    g.setColour (juce::Colours::white);

    if (logo.isValid() && ! g.getClipBounds().isEmpty())
    {
        const auto side = 0.3f * w;
        g.drawImage (logo, juce::Rectangle<float> (side, side).withCentre ({ 0.3f * w, 0.5f * h }));
    }

    // At 450 wide, r is 225 and the block starts at x 225; up to ten lines, with no horizontal
    // squeezing.
    const auto r = juce::jmin (getWidth(), (int) (0.5f * w));
    g.drawFittedText (getInfoText(), { getWidth() - r, 0, r, getHeight() },
                      juce::Justification::centredLeft, 10, 1.0f);
}

void VersionWindowGui::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto bw = (int) (0.6f * w);
    const auto bh = (int) (0.1f * h);
    const auto cx = (int) (0.5f * w);
    const auto cy = (int) (0.95f * h);
    // At 450 x 250 the button is 270 x 25, centred at (225, 237), so it spans y 225 to 250, flush
    // with the bottom edge.
    linkButton.setBounds (cx - bw / 2, cy - bh / 2, bw, bh);
}
