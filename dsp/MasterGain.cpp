#include "dsp/MasterGain.h"

#include "dsp/CpuFeatures.h"

namespace
{
/** samples[i] *= start + i * step from sample begin on. The vector forms repeat the scalar operations
    lane by lane (the index converts exactly), so they give the same samples. */
void rampScalar (double* samples, int begin, int numSamples, double start, double step) noexcept
{
    for (int i = begin; i < numSamples; ++i)
        samples[i] *= start + i * step;
}

#if SKYLOOP_X86_VECTORS
__attribute__ ((target ("avx"))) int rampAvx (double* samples, int numSamples, double start, double step) noexcept
{
    const auto startV = _mm256_set1_pd (start), stepV = _mm256_set1_pd (step), four = _mm256_set1_pd (4.0);
    auto index = _mm256_set_pd (3.0, 2.0, 1.0, 0.0);
    int i = 0;

    for (; i + 4 <= numSamples; i += 4)
    {
        const auto gain = _mm256_add_pd (startV, _mm256_mul_pd (index, stepV));
        _mm256_storeu_pd (samples + i, _mm256_mul_pd (_mm256_loadu_pd (samples + i), gain));
        index = _mm256_add_pd (index, four);
    }

    return i;
}

int rampSse2 (double* samples, int numSamples, double start, double step) noexcept
{
    const auto startV = _mm_set1_pd (start), stepV = _mm_set1_pd (step), two = _mm_set1_pd (2.0);
    auto index = _mm_set_pd (1.0, 0.0);
    int i = 0;

    for (; i + 2 <= numSamples; i += 2)
    {
        const auto gain = _mm_add_pd (startV, _mm_mul_pd (index, stepV));
        _mm_storeu_pd (samples + i, _mm_mul_pd (_mm_loadu_pd (samples + i), gain));
        index = _mm_add_pd (index, two);
    }

    return i;
}
#endif

void ramp (double* samples, int numSamples, double start, double step) noexcept
{
    int done = 0;

#if SKYLOOP_X86_VECTORS
    done = CpuFeatures::hasAvx() ? rampAvx (samples, numSamples, start, step) : rampSse2 (samples, numSamples, start, step);
#endif

    rampScalar (samples, done, numSamples, start, step);
}
} // namespace

void MasterGain::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const auto start = current;
    const auto end = target.load();
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    // A gain that stands at exactly 1 leaves every sample as it is: nothing to touch.
    if (numChannels >= 1 && numSamples >= 1 && ! buffer.hasBeenCleared() && ! (start == 1.0 && end == 1.0))
    {
        const auto step = (end - start) / numSamples;

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);

            if (step == 0.0)
            {
                if (start != 1.0)
                    juce::FloatVectorOperations::multiply (samples, start, numSamples);
            }
            else
            {
                ramp (samples, numSamples, start, step);
            }
        }
    }

    // The next block starts where this ramp ended, so a target that moves mid-block never steps.
    current = end;
}
