// The smallest JUCE plug-in that has what the restore sequence needs: a float, a switch and a
// choice, saved and restored as their values. It passes audio through.

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// Its three parameters are created in the constructor and handed to the processor through
// addParameter. The state methods find them again with getParameters, in the order they were
// added.
class MinimalProcessor : public juce::AudioProcessor
{
public:
    // The input and output buses are both stereo and both enabled by default, so the host's buffer
    // carries two channels each way.
    MinimalProcessor()
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        // Gain runs from -24 to +12 with a default of 0. getValue reports the normalised form, so
        // the default saves as (0 + 24) / 36 ≈ 0.667.
        addParameter (new juce::AudioParameterFloat (juce::ParameterID { "gain", 1 }, "Gain", -24.0f, 12.0f, 0.0f));
        addParameter (new juce::AudioParameterBool (juce::ParameterID { "toggle", 1 }, "Toggle", false));
        // A choice of three entries is stored normalised as index / 2, so "B" saves as 0.5.
        addParameter (new juce::AudioParameterChoice (juce::ParameterID { "mode", 1 }, "Mode", juce::StringArray { "A", "B", "C" }, 0));
    }

    const juce::String getName() const override { return "Skyloop Minimal LV2"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Single precision only; the double overload stays JUCE's.
    using juce::AudioProcessor::processBlock;
    // The body is empty, so the buffer that arrives holding the input goes back unchanged.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    // Writes one XML attribute per parameter that is a HostedAudioProcessorParameter, keyed by its
    // ID and holding the normalised value. A gain at 0 dB becomes gain="0.666…", for example.
    void getStateInformation (juce::MemoryBlock& destination) override
    {
        juce::XmlElement state ("MINIMAL");

        for (auto* parameter : getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                state.setAttribute (hosted->getParameterID(), parameter->getValue());

        copyXmlToBinary (state, destination);
    }

    // Restores each parameter by ID. An ID that is absent from the saved XML leaves that parameter
    // as it is, and data that does not parse as JUCE binary XML changes nothing. Each restored
    // value goes through setValueNotifyingHost, so the host hears of it.
    void setStateInformation (const void* data, int size) override
    {
        if (const auto state = getXmlFromBinary (data, size))
            for (auto* parameter : getParameters())
                if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                    if (state->hasAttribute (hosted->getParameterID()))
                        parameter->setValueNotifyingHost ((float) state->getDoubleAttribute (hosted->getParameterID()));
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MinimalProcessor)
};
} // namespace

// JUCE's plug-in wrappers call this to get the instance, and the caller owns what it returns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MinimalProcessor();
}
