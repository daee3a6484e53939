#include <gtest/gtest.h>

#include "dsp/HalfBandOversampler.h"

#include <cmath>
#include <cstring>

namespace
{
struct Case
{
    const char* name;
    int channels;
    int maximumBlock;
    std::vector<int> blocks; // cycled
};

/** Noise, then a decaying tone, then digital silence: the last part drives the states through the
    snap to zero, where a different rounding or snap rule would show first. */
double inputSample (juce::Random& random, int channel, int index)
{
    if (index < 3000)
        return 0.5 * (2.0 * random.nextDouble() - 1.0);

    if (index < 6000)
        return std::exp (-0.01 * (index - 3000)) * std::sin (0.2 * index + channel);

    return 0.0;
}
} // namespace

// The engine's oversampler must give exactly JUCE's samples and latency (the reference model and
// the dry path's alignment both rest on it): one stage, half-band polyphase IIR, maximum quality,
// no integer-latency compensation, every channel count and block size, the upsampled block too.
TEST (HalfBandOversampler, BitIdenticalToJuceStage)
{
    const Case cases[] {
        { "stereo, host blocks", 2, 512, { 512, 17, 1, 300 } },
        { "mono", 1, 64, { 64, 3, 1 } },
        { "three channels (a last odd one)", 3, 256, { 256, 5 } },
        { "single samples", 2, 1, { 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::dsp::Oversampling<double> juceStage ((size_t) c.channels, 1,
                                                   juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true,
                                                   false);
        juceStage.initProcessing ((size_t) c.maximumBlock);
        HalfBandOversampler ours ((size_t) c.channels);
        ours.initProcessing ((size_t) c.maximumBlock);
        EXPECT_EQ (ours.getLatencyInSamples(), juceStage.getLatencyInSamples());

        juce::Random random (7);
        juce::AudioBuffer<double> a (c.channels, c.maximumBlock), b (c.channels, c.maximumBlock);
        int position = 0;
        size_t blockIndex = 0;
        int mismatches = 0;

        while (position < 8000 && mismatches == 0)
        {
            const auto n = c.blocks[blockIndex++ % c.blocks.size()];

            for (int channel = 0; channel < c.channels; ++channel)
                for (int i = 0; i < n; ++i)
                    a.setSample (channel, i, inputSample (random, channel, position + i));

            b.makeCopyOf (a, true);
            juce::dsp::AudioBlock<double> blockA (a.getArrayOfWritePointers(), (size_t) c.channels, (size_t) n);
            juce::dsp::AudioBlock<double> blockB (b.getArrayOfWritePointers(), (size_t) c.channels, (size_t) n);
            const auto upA = juceStage.processSamplesUp (blockA);
            const auto upB = ours.processSamplesUp (blockB);
            ASSERT_EQ (upA.getNumSamples(), upB.getNumSamples());
            ASSERT_EQ (upA.getNumChannels(), upB.getNumChannels());

            for (size_t channel = 0; channel < upA.getNumChannels(); ++channel)
                mismatches += std::memcmp (upA.getChannelPointer (channel), upB.getChannelPointer (channel),
                                           upA.getNumSamples() * sizeof (double))
                              != 0;

            juceStage.processSamplesDown (blockA);
            ours.processSamplesDown (blockB);

            for (int channel = 0; channel < c.channels; ++channel)
                mismatches += std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                                           (size_t) n * sizeof (double))
                              != 0;

            EXPECT_EQ (mismatches, 0) << "at sample " << position;
            position += n;
        }

        // After a reset both start from silence again.
        juceStage.reset();
        ours.reset();
        a.clear();
        a.setSample (0, 0, 1.0);
        b.makeCopyOf (a, true);
        juce::dsp::AudioBlock<double> blockA (a.getArrayOfWritePointers(), (size_t) c.channels, 1);
        juce::dsp::AudioBlock<double> blockB (b.getArrayOfWritePointers(), (size_t) c.channels, 1);
        juceStage.processSamplesUp (blockA);
        ours.processSamplesUp (blockB);
        juceStage.processSamplesDown (blockA);
        ours.processSamplesDown (blockB);
        EXPECT_EQ (a.getSample (0, 0), b.getSample (0, 0));
    }
}
