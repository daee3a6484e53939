#include "pages/EQ_SpectrumGUI.h"

#include "controls/LayoutTables.h"
#include "processor/PluginProcessor.h"

#include <cmath>

EQ_SpectrumGUI::EQ_SpectrumGUI (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      scaleIndex ([&p] { return p.getScaleIndex(); }),
      analyser (p)
{
    for (int k = 0; k < (int) meters.size(); ++k)
        meters[(size_t) k] = std::make_unique<EQBarMeter> ([this, band = k + 1] { return bandLevelSource (band); }, k + 1);

    // The analyser (a member, so it already exists for the meters' sources) is never shown; it works
    // only while the bars are in sight.
    for (auto& meter : meters)
        addAndMakeVisible (*meter);

    // Visible up to the window, read from the components alone: isShowing() would ask the window
    // system whether the window is minimised, a round trip on every tick.
    analyser.inSight = [this] {
        for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
            if (! c->isVisible())
                return false;

        return getTopLevelComponent()->isOnDesktop();
    };
}

EQ_SpectrumGUI::~EQ_SpectrumGUI()
{
    // The meters' sources read the analyser: stop them before the analyser goes.
    for (auto& meter : meters)
        meter->stopTimer (EQBarMeter::timerId);
}

void EQ_SpectrumGUI::resized()
{
    for (int k = 0; k < (int) meters.size(); ++k)
    {
        const auto r = LayoutTables::pageToPixels (LayoutTables::SpectrumPanel::barMeter (k), getWidth(), getHeight());
        meters[(size_t) k]->setBounds (r.x, r.y, r.w, r.h);
    }
}

int EQ_SpectrumGUI::binForFrequency (float frequencyHz, float sampleRate) noexcept
{
    if (! (sampleRate > 0.0f) || ! std::isfinite (sampleRate) || ! std::isfinite (frequencyHz))
        return -1;

    const auto position = (float) PathProducer::fftSize * (frequencyHz / sampleRate);
    return position >= (float) (PathProducer::numBins - 1) ? PathProducer::numBins - 1
                                                           : juce::jmax (0, (int) position);
}

float EQ_SpectrumGUI::levelForDb (float db) noexcept
{
    if (db < levelFloorDb)
        return 0.0f;

    if (db > levelCeilingDb)
        return 1.0f;

    return (db - levelFloorDb) / (levelCeilingDb - levelFloorDb);
}

float EQ_SpectrumGUI::bandLevelSource (int band) const
{
    const auto& frequencies = Globals::scaleWraperArray.getReference (scaleIndex());

    if (! juce::isPositiveAndBelow (band - 1, frequencies.size()))
        return 0.0f;

    const auto bin = binForFrequency (frequencies[band - 1], (float) audioProcessor.hostSampleRate.load());

    if (bin < 0)
        return 0.0f;

    return levelForDb (analyser.getProducer().spectrumData[(size_t) bin]);
}
