/*
 * Holds the helpers the groups share: instance creation that reports its own failure, parameter
 * look-ups that skip a host-added bypass, and state restore followed by one block. compareRenders
 * renders the same seeded noise through two instances and compares them after the settle samples.
 * The buffer helpers are templates built here for float and double.
 */
#include "CheckContext.h"

#include "SignalLevels.h"
#include "TestSignals.h"

std::unique_ptr<juce::AudioPluginInstance> CheckContext::create (double sampleRate, int blockSize)
{
    juce::String error;
    auto plugin = loader.createInstance (sampleRate, blockSize, error);

    // The failure is recorded as a failed expectation, and the caller still gets nullptr to test.
    if (plugin == nullptr)
        report.expect (false, "create an instance: " + error);

    return plugin;
}

bool CheckContext::isHostBypass (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter)
{
    // Only the instance's own bypass parameter can be the host's.
    if (&parameter != plugin.getBypassParameter())
        return false;

    // JUCE's LV2 host gives the "enabled" port's parameter the port symbol as its id; JUCE's VST3
    // wrapper gives its own bypass the id 'byps', where a plug-in's bypass gets a hash of its name.
    constexpr auto vst3WrapperBypassId = 0x62797073;

    // Hosted ids are strings, so the numeric id is compared as its decimal text.
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID() == "sym:enabled" || hosted->getParameterID() == juce::String (vst3WrapperBypassId);

    // A bypass that is not a hosted parameter counts as the plug-in's own.
    return false;
}

juce::Array<juce::AudioProcessorParameter*> CheckContext::getOwnParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> own;

    for (auto* parameter : plugin.getParameters())
        if (! isHostBypass (plugin, *parameter))
            own.add (parameter);

    return own;
}

juce::AudioProcessorParameter* CheckContext::findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // The first match wins, comparing names cut to 128 characters.
    for (auto* parameter : getOwnParameters (plugin))
        if (parameter->getName (128) == name)
            return parameter;

    return nullptr;
}

void CheckContext::randomiseParameters (juce::AudioPluginInstance& plugin, juce::Random& random)
{
    // This also skips a bypass the plug-in declares itself, so no bypass is ever randomised.
    for (auto* parameter : getOwnParameters (plugin))
        if (parameter != plugin.getBypassParameter())
            parameter->setValueNotifyingHost (random.nextFloat());
}

juce::MemoryBlock CheckContext::saveState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

void CheckContext::processOneBlock (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> block (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), defaultBlock);
    block.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (block, midi);
}

void CheckContext::restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& hostBlob)
{
    plugin.setStateInformation (hostBlob.getData(), (int) hostBlob.getSize());
    processOneBlock (plugin);
}

CheckContext::RenderComparison CheckContext::compareRenders (juce::AudioPluginInstance& a, juce::AudioPluginInstance& b, int noiseSeed)
{
    // At 48 kHz settle is max(4800, 8192) = 8192, so the noise has 16384 samples and the last 8192
    // are compared.
    const auto settle = getSettleSamples (defaultRate);
    const auto noise = TestSignals::makeNoise (settle + 8192, 0.25f, noiseSeed);
    OfflineRenderer rendererA (a), rendererB (b);
    rendererA.prepare (defaultRate, juce::AudioProcessor::singlePrecision);
    rendererB.prepare (defaultRate, juce::AudioProcessor::singlePrecision);
    const auto renderA = rendererA.process (noise, false);
    const auto renderB = rendererB.process (noise, false);
    // With no sample past the settle point the peak is 0, and limit() falls back to
    // renderTolerance.
    const auto peak = renderA.getNumSamples() > settle ? (double) renderA.getMagnitude (settle, renderA.getNumSamples() - settle) : 0.0;
    return { maxDifference (renderA, renderB, settle), peak };
}

juce::String CheckContext::RenderComparison::describe() const
{
    return "largest difference " + juce::String (SignalLevels::toDecibels (difference), 1) + " dBFS, limit "
           + juce::String (SignalLevels::toDecibels (limit()), 1) + " dBFS at an output peak of " + juce::String (SignalLevels::toDecibels (peak), 1)
           + " dBFS";
}

juce::StringArray CheckContext::describeDifferentValues (juce::AudioPluginInstance& a, juce::AudioPluginInstance& b)
{
    juce::StringArray differences;
    const auto& pa = a.getParameters();
    const auto& pb = b.getParameters();

    // Parameters are paired by index up to the shorter list, with a 1e-6 tolerance on normalised
    // values.
    for (auto i = 0; i < juce::jmin (pa.size(), pb.size()); ++i)
        if (std::abs (pa[i]->getValue() - pb[i]->getValue()) > 1.0e-6f)
            differences.add (pa[i]->getName (64) + ": " + pa[i]->getCurrentValueAsText() + " / " + pb[i]->getCurrentValueAsText());

    // A count mismatch is reported after the per-parameter lines.
    if (pa.size() != pb.size())
        differences.add ("parameter counts " + juce::String (pa.size()) + " / " + juce::String (pb.size()));

    return differences;
}

template <typename Sample>
int CheckContext::findPeak (const juce::AudioBuffer<Sample>& buffer)
{
    // The comparison is strict, so the earliest of equal peaks is kept, and silence leaves -1.
    // Only the sample index is returned, not the channel.
    auto peakIndex = -1;
    auto peak = 0.0;

    for (auto ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (auto i = 0; i < buffer.getNumSamples(); ++i)
            if (std::abs ((double) buffer.getSample (ch, i)) > peak)
            {
                peak = std::abs ((double) buffer.getSample (ch, i));
                peakIndex = i;
            }

    return peakIndex;
}

template <typename A, typename B>
double CheckContext::maxDifference (const juce::AudioBuffer<A>& a, const juce::AudioBuffer<B>& b, int startSample)
{
    auto difference = 0.0;

    for (auto ch = 0; ch < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++ch)
        for (auto i = startSample; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
        {
            const auto d = std::abs ((double) a.getSample (ch, i) - (double) b.getSample (ch, i));
            // Once a NaN or Inf difference sets infinity, std::max keeps it there. One bad sample
            // therefore makes alike() fail however small the other differences are.
            difference = std::isfinite (d) ? std::max (difference, d) : std::numeric_limits<double>::infinity();
        }

    return difference;
}

template <typename Sample>
int CheckContext::findNonFinite (const juce::AudioBuffer<Sample>& buffer, int startSample)
{
    // Samples are the outer loop, so the earliest index across all channels is returned.
    for (auto i = startSample; i < buffer.getNumSamples(); ++i)
        for (auto ch = 0; ch < buffer.getNumChannels(); ++ch)
            if (! std::isfinite ((double) buffer.getSample (ch, i)))
                return i;

    return -1;
}

// Only these type combinations are built, so other files can call just these.
template int CheckContext::findPeak (const juce::AudioBuffer<float>&);
template int CheckContext::findPeak (const juce::AudioBuffer<double>&);
template double CheckContext::maxDifference (const juce::AudioBuffer<float>&, const juce::AudioBuffer<float>&, int);
template double CheckContext::maxDifference (const juce::AudioBuffer<float>&, const juce::AudioBuffer<double>&, int);
template double CheckContext::maxDifference (const juce::AudioBuffer<double>&, const juce::AudioBuffer<double>&, int);
template int CheckContext::findNonFinite (const juce::AudioBuffer<float>&, int);
template int CheckContext::findNonFinite (const juce::AudioBuffer<double>&, int);
