#include <gtest/gtest.h>

#include "dsp/DryPathAligner.h"

#include <cmath>

// Holding the input (the Stereo mode, where nothing hears the aligned part) and catching up later must
// give what filters that ran all along give.
namespace
{
constexpr int blockSize = 256;

void fillNoise (juce::AudioBuffer<double>& block, juce::Random& random)
{
    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (c, i, 0.8 * (2.0 * random.nextDouble() - 1.0));
}
} // namespace

TEST (DryPathAligner, CatchingUpAfterAHoldGivesTheSamplesOfFiltersThatRanAllAlong)
{
    struct Case
    {
        int heldBlocks;
        double tolerance; // of full scale
    };

    // Up to the ring's length the catch-up runs the filters over exactly what they missed; past it they
    // start from rest on the ring, and what came before has decayed out of double precision.
    for (const auto& c : { Case { 1, 0.0 }, Case { DryPathAligner::historyLength / blockSize, 0.0 },
                           Case { 4 * DryPathAligner::historyLength / blockSize, 1.0e-15 } })
    {
        SCOPED_TRACE (c.heldBlocks);
        DryPathAligner running, holding;
        running.prepare (2, blockSize);
        holding.prepare (2, blockSize);
        juce::Random random (7);
        juce::AudioBuffer<double> a (2, blockSize), b (2, blockSize);

        for (int block = 0; block < 4 + c.heldBlocks + 4; ++block)
        {
            fillNoise (a, random);
            b.makeCopyOf (a);
            running.process (a);

            const auto held = block >= 4 && block < 4 + c.heldBlocks;

            if (held)
            {
                holding.hold (b);
                continue;
            }

            holding.process (b);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_NEAR (b.getSample (ch, i), a.getSample (ch, i), c.tolerance)
                        << "block " << block << " channel " << ch << " sample " << i;
        }
    }
}
