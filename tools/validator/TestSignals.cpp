/*
 * Builds stereo float test buffers: a decaying chord demo, seeded uniform noise and a unit
 * impulse.
 */
#include "TestSignals.h"

juce::AudioBuffer<float> TestSignals::makeDemo (double sampleRate, double seconds)
{
    // At least one sample is kept, so a zero or tiny duration still gives a buffer; for example,
    // 48000 Hz for 2 s gives 96000 samples.
    const auto numSamples = juce::jmax (1, (int) std::lround (sampleRate * seconds));
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (226);

    // A minor chord on the left, its fifth above on the right; each note restarts every half second.
    const double frequencies[2][3] = { { 220.0, 261.63, 329.63 }, { 329.63, 392.0, 493.88 } };
    // Each note restarts every noteLength samples, which is 22050 at 44100 Hz.
    const auto noteLength = juce::jmax (1, (int) (sampleRate * 0.5));

    for (auto ch = 0; ch < 2; ++ch)
    {
        auto* out = buffer.getWritePointer (ch);

        for (auto i = 0; i < numSamples; ++i)
        {
            const auto t = i / sampleRate;
            // The envelope restarts at 1 with each note and falls to e^-2, about 0.135, by its
            // half-second end.
            const auto envelope = std::exp (-4.0 * (i % noteLength) / sampleRate);
            double x = 0.0;

            for (auto f : frequencies[ch])
                x += std::sin (juce::MathConstants<double>::twoPi * f * t);

            // Three sines sum to at most 3, so 0.16 times 3 plus 0.01 of noise keeps every sample
            // within 0.49.
            out[i] = (float) (0.16 * envelope * x + 0.01 * (random.nextDouble() * 2.0 - 1.0));
        }
    }

    return buffer;
}

juce::AudioBuffer<float> TestSignals::makeNoise (int numSamples, float amplitude, juce::int64 seed)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (seed);

    // Samples are uniform between -amplitude and +amplitude, and the same seed always gives the
    // same buffer.
    for (auto ch = 0; ch < 2; ++ch)
        for (auto i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));

    return buffer;
}

juce::AudioBuffer<float> TestSignals::makeImpulse (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    // A new AudioBuffer's samples are not zeroed, so it is cleared before sample 0 of each channel
    // is set to 1.
    buffer.clear();

    for (auto ch = 0; ch < 2; ++ch)
        buffer.setSample (ch, 0, 1.0f);

    return buffer;
}
