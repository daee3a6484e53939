#include <gtest/gtest.h>

#include "dsp/HalfBandOversampler.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace
{
struct Case
{
    const char* name;
    int channels;
    int maximumBlock;
    std::vector<int> blocks; // cycled
    HalfBandOversampler::Form form = HalfBandOversampler::Form::automatic;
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
// no integer-latency compensation, every channel count and block size, the upsampled block too, in
// both of its forms.
TEST (HalfBandOversampler, BitIdenticalToJuceStage)
{
    const Case cases[] {
        { "stereo, host blocks", 2, 512, { 512, 17, 1, 300 } },
        { "mono", 1, 64, { 64, 3, 1 } },
        { "three channels (a last odd one)", 3, 256, { 256, 5 } },
        { "single samples", 2, 1, { 1 } },
        { "stereo, SSE2 form", 2, 512, { 512, 17, 1, 300 }, HalfBandOversampler::Form::sse2 },
        { "three channels, SSE2 form", 3, 256, { 256, 5 }, HalfBandOversampler::Form::sse2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::dsp::Oversampling<double> juceStage ((size_t) c.channels, 1,
                                                   juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true,
                                                   false);
        juceStage.initProcessing ((size_t) c.maximumBlock);
        HalfBandOversampler ours ((size_t) c.channels, c.form);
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

// The paired form (both filter paths of both channels in one AVX vector) must give every bit of the
// SSE2 form, where values a filter could treat apart run through it too: signed zeros, NaN,
// infinities, denormals and values whose products overflow, for every block length up to 70 and a
// long one, two and three channels (a last odd one runs in both lanes), upsampled block included.
TEST (HalfBandOversampler, PairedFormGivesTheSse2FormsBits)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    const double awkward[] { -0.0, std::numeric_limits<double>::quiet_NaN(), infinity, -infinity, 4.9e-324,
                             -1.0e-310, 0x1.8p1023, -1.0e300, 1.0e-9 };
    // Every bit, except which NaN comes out where two meet: a compiler may swap an addition's
    // operands (clang does in one form and not the other), and that picks the other payload.
    const auto sameBits = [] (const double* x, const double* y, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (! (std::isnan (x[i]) && std::isnan (y[i])) && std::memcmp (x + i, y + i, sizeof (double)) != 0)
                return false;

        return true;
    };

    for (const int channels : { 2, 3 })
    {
        for (int length = 1; length <= 71; ++length)
        {
            const auto blockLength = length == 71 ? 512 : length;
            SCOPED_TRACE (testing::Message() << channels << " channels, blocks of " << blockLength);
            HalfBandOversampler paired ((size_t) channels), sse2 ((size_t) channels, HalfBandOversampler::Form::sse2);
            paired.initProcessing ((size_t) blockLength);
            sse2.initProcessing ((size_t) blockLength);
            juce::Random random (length);
            juce::AudioBuffer<double> a (channels, blockLength), b (channels, blockLength);

            // An awkward value every 23 samples in the first blocks, then noise that the states recover in.
            const auto sampleAt = [&awkward, &random] (int index, int channel) {
                if (index % 23 == 11 && index < 600)
                    return awkward[(size_t) (index / 23 + channel) % std::size (awkward)];

                return random.nextDouble() - 0.5;
            };

            for (int position = 0, block = 0; position < 1200; position += blockLength, ++block)
            {
                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < blockLength; ++i)
                        a.setSample (c, i, sampleAt (position + i, c));

                b.makeCopyOf (a, true);
                juce::dsp::AudioBlock<double> blockA (a), blockB (b);
                const auto upA = paired.processSamplesUp (blockA);
                const auto upB = sse2.processSamplesUp (blockB);

                for (size_t c = 0; c < (size_t) channels; ++c)
                    ASSERT_TRUE (sameBits (upA.getChannelPointer (c), upB.getChannelPointer (c), upA.getNumSamples()))
                        << "upsampled channel " << c << ", block " << block;

                paired.processSamplesDown (blockA);
                sse2.processSamplesDown (blockB);

                for (int c = 0; c < channels; ++c)
                    ASSERT_TRUE (sameBits (a.getReadPointer (c), b.getReadPointer (c), (size_t) blockLength))
                        << "channel " << c << ", block " << block;
            }
        }
    }
}
