/*
 * Models one engine's whole signal path on a double buffer, sample by sample. process copies the
 * input into work, applies the input trim and a 7 dB cut, then runs the six drive saturators in
 * series with a make-up gain and the voice saturators at -18 dB. It then runs seven band filters
 * at the base rate and three on a 2x oversampled copy, adds the parallel flow path, and applies
 * the output gains, +7 dB and the polarity before copying back. Every Saturator holds a reference
 * to the chain's one Context, which carries the rate, the last DC corner and the sine. prepare
 * must run before set and process, and clock must be assigned before process, because the band
 * updates read it every block.
 */
#pragma once

// A straightforward, sample-by-sample model of the signal engine, written from the engine's
// definition alone: no engine code is called, only JUCE (the oversampler, linear ramps, the random
// generator) and the shared constant tables (a test may hand it the engine's sine, see useSine). The engine's block renders, vector clip stage and
// one-pass band cascade must give what this model gives.

#include "processor/Globals.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// The model is written out for ten bands and six drives, independently of the engine: a change of
// either count is a change of the model.
static_assert (Globals::numBands == 10 && Globals::numDrives == 6, "update the reference model for the new band or drive count");

namespace skyloop::test
{
using Ramp = juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>;

// 10^-0.2, about 0.631 or -4 dB, scales every clip output; stageCompensate below is its inverse,
// +4 dB, on every sine-stage output.
inline const float clipCompensate = std::pow (10.0f, -0.2f);
inline const float stageCompensate = std::pow (10.0f, 0.2f);
// Both DC states start here and rest() puts them back here; prepare leaves them untouched.
constexpr double silentStageState = -0.2590427100658417;

/** What every saturator of one engine shares: the context rate and the corner used at preparation. */
struct Context
{
    // Chain::prepare writes the rate here before preparing any saturator, since tune divides by
    // it.
    double rate = 44100.0;
    float dcBlockerFc = 3.0f; // last corner set by any saturator, read when one is prepared

    /** The single-precision sine of the sine stage: the C library's unless a test supplies another. */
    float (*sine) (float) = [] (float x) { return std::sin (x); };
};

// One saturator for two channels: each channel keeps its own mix ramp and DC-blocker state, and
// render blends the dry sample with the shaped one by the ramp's value. stageType 1 selects the
// sine stage, any other value the clip.
struct Saturator
{
    explicit Saturator (Context& c) : context (c) {}

    Context& context;
    float volume = 0.5f;
    bool on = false;
    int stageType = 0;
    // One-pole coefficient per channel; at 1.0 the DC state never moves, until tune sets it from a
    // corner.
    double dcCoefficient[2] { 1.0, 1.0 };
    double dcState[2] { silentStageState, silentStageState };
    // Per-channel glide towards volume; it advances only inside render while the saturator is on.
    Ramp mix[2];

    // Sets both coefficients to exp(-2 pi fc / rate): 15 Hz at 44100 Hz gives about 0.99787, so
    // the DC state takes about 0.2 % of each new value.
    void tune (float fc)
    {
        for (auto& c : dcCoefficient)
            c = std::exp (-2.0 * juce::MathConstants<double>::pi * fc / context.rate);
    }

    // Tunes to the corner last written to the shared Context, not to one of its own, and resets
    // both ramps to 0 with a glide of floor(rate * 0.05) samples, 2205 at 44100 Hz. The cast
    // truncates a fractional rate first.
    void prepare (double fs)
    {
        const auto rate = (int) fs;
        tune (context.dcBlockerFc);
        for (auto& ramp : mix)
        {
            ramp.reset ((int) std::floor (rate * 0.05));
            ramp.setCurrentAndTargetValue (0.0);
        }
    }

    /** After a silence longer than the glide: the DC states of silence, the ramps at their targets. */
    void rest()
    {
        dcState[0] = dcState[1] = silentStageState;
        settle();
    }

    /** The ramps at their targets (the first block after a preparation starts there). */
    void settle()
    {
        for (auto& ramp : mix)
            ramp.setCurrentAndTargetValue (ramp.getTargetValue());
    }

    // Retunes this saturator and records fc as the shared corner, which whichever saturator is
    // prepared next will use.
    void setCorner (float fc)
    {
        tune (fc);
        context.dcBlockerFc = fc;
    }

    // At or below 0.0001 the saturator is off and render leaves samples untouched; above that the
    // volume is capped at 1. The ramp target follows either way, but a ramp does not advance while
    // off, so switching back on resumes the glide where it stopped.
    void setVolume (float v)
    {
        if (v <= 0.0001f)
        {
            volume = 0.0f;
            on = false;
        }
        else
        {
            volume = v < 1.0f ? v : 1.0f;
            on = true;
        }

        for (auto& ramp : mix)
            ramp.setTargetValue ((double) volume);
    }

    // Clamps to [-1, 1], then applies the cubic 1.5a(1 - a^2/3) three times; it keeps -1, 0 and 1
    // fixed and pushes values between towards the ends. Example: 0.5 becomes 0.6875, 0.8688 and
    // 0.9753, then about 0.615 after clipCompensate. Each pass computes in double and stores in
    // float.
    static double clip (double s)
    {
        auto a = (float) s;
        if (a < -1.0f)
            a = -1.0f;
        if (a > 1.0f)
            a = 1.0f;
        for (int pass = 0; pass < 3; ++pass)
            a = (float) (1.5 * (double) a * (1.0 - (double) a * (double) a / 3.0));
        return (double) (a * clipCompensate);
    }

    // Three nested sines, each fed its predecessor plus a power of it minus 0.1, give e; a
    // one-pole low-pass per channel tracks e's DC in double, and the stage returns e minus that DC
    // at +4 dB. The sines run in single precision through context.sine, so a test can swap in the
    // engine's.
    double stage (double s, int c)
    {
        const float b = context.sine ((float) s);
        const float b2 = b * b, b4 = b2 * b2, b8 = b4 * b4;
        const float cc = context.sine (b + b8 - 0.1f);
        const float c2 = cc * cc, c4 = c2 * c2;
        const float d = context.sine (cc + c4 - 0.1f);
        float e = d * d + d - 0.1f;
        // dcState = (1 - k) e + k dcState with k from tune; it is indexed by channel, so c must be
        // 0 or 1.
        dcState[c] = (1.0 - dcCoefficient[c]) * (double) e + dcCoefficient[c] * dcState[c];
        e = (float) ((double) e - dcState[c]);
        return (double) (e * stageCompensate);
    }

    // Replaces x with (1 - m) x + f(m x), where m is the channel's next mix value and f the stage
    // or the clip; at m = 1 only the shaped signal remains. Off saturators and channels other than
    // 0 and 1 leave x as it is and do not advance the ramp.
    void render (double& x, int c)
    {
        if (! on || c < 0 || c > 1)
            return;

        const auto m = (float) mix[c].getNextValue();
        const auto s = (float) ((double) m * x);
        const auto y = stageType == 1 ? stage (s, c) : clip (s);
        x = (double) (1.0f - m) * x + y;
    }
};

// Two saturators steered by one control: satA is a sine stage and satB a clip. process renders
// only satB and then the output gain; Chain::set reads flowSoul's satA volume.
struct Soul
{
    explicit Soul (Context& c) : satA (c), satB (c) {}

    Saturator satA, satB;
    float outputDb = 0.0f;
    float controlMin = -6.0f;
    bool light = false;

    // prepare tunes each saturator to the shared corner first; setCorner then retunes both to 15
    // Hz, and setVolume(0) leaves both off until update.
    void prepare (double fs, float newControlMin)
    {
        satA.prepare (fs);
        satB.prepare (fs);
        satA.stageType = 1;
        satB.stageType = 0;
        satA.setCorner (15.0f);
        satB.setCorner (15.0f);
        satA.setVolume (0.0f);
        satB.setVolume (0.0f);
        controlMin = newControlMin;
    }

    // Maps control x onto the two volumes and the output dB; t runs from 0 at controlMin to 1 at
    // 0, and any x above 0 takes the fixed end values. Example with controlMin -6 and x = -3: t =
    // 0.5, giving a 0.0075, b 0.1 and -0.9 dB when light, and a 0.0225, b 0.385 and -3 dB
    // otherwise. controlMin must not be 0.
    void update (float x)
    {
        const float t = (x - controlMin) / (0.0f - controlMin);
        float a, b;

        if (light)
        {
            a = x <= 0.0f ? t * 0.015f : 0.015f;
            b = x <= 0.0f ? t * (0.19f - 0.01f) + 0.01f : 0.19f;
            outputDb = x <= 0.0f ? -(1.6f * t + 0.1f) : -1.7f;
        }
        else
        {
            a = x <= 0.0f ? t * 0.045f : 0.045f;
            b = x <= 0.0f ? t * (0.57f - 0.2f) + 0.2f : 0.57f;
            outputDb = x <= 0.0f ? -(2.4f * t + 1.8f) : -4.2f;
        }

        satA.setVolume (a);
        satB.setVolume (b);
    }

    // Runs each channel through satB in full before the next; ramps and states are per channel, so
    // the order does not mix them. The output gain is one constant per block: -4.2 dB gives about
    // 0.617, and -100 dB or below gives silence.
    void process (juce::AudioBuffer<double>& buffer, int channels, int n)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                satB.render (buffer.getWritePointer (c)[i], c);

        const auto gain = outputDb > -100.0f ? std::pow (10.0f, outputDb / 20.0f) : 0.0f;
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.getWritePointer (c)[i] *= (double) gain;
    }
};

struct Pair
{
    explicit Pair (Context& c) : first (c), second (c) {}

    Saturator first, second;

    void prepare (double fs)
    {
        for (auto* s : { &first, &second })
        {
            s->prepare (fs);
            s->stageType = 0;
            s->setCorner (15.0f);
            s->setVolume (0.0f);
        }
    }

    // Splits the amount over the pair: the first takes up to 1, the second the part above 1.
    // Example: 1.4 gives 1 and 0.4; 0.05 gives 0.05 and 0, which leaves the second off.
    void setAmount (float a)
    {
        first.setVolume (a < 1.0f ? a : 1.0f);
        second.setVolume (a > 1.0f ? a - 1.0f : 0.0f);
    }
};

/** One band filter: two peak sections (channel 0, channel 1) gliding towards their designs. */
struct Band
{
    // current holds b0, b1, b2, a1, a2 (normalised by a0) as used now, target the latest design; k
    // is the fraction of the gap closed per sample, kMin the gap below which a coefficient snaps
    // to its target, s1 and s2 the filter state.
    struct Section
    {
        double current[5] {}, target[5] {}, k = 0.0, kMin = 0.0, s1 = 0.0, s2 = 0.0;
    };

    // Per-channel design inputs; gain is a linear amplitude, not dB.
    float frequency[2] { 100.0f, 100.0f }, q[2] { 0.707f, 0.707f }, gain[2] { 1.0f, 1.0f };
    double fs = 44100.0;
    Section section[2];
    int index = 0;

    // Writes peaking-filter targets for both channels with A = sqrt(gain): a NaN frequency or one
    // above 0.476 fs is clamped there, and the angle uses at least 2 Hz. With gain 1, A is 1 and
    // numerator equals denominator, so the target is flat; a gain of 0, negative or NaN makes A 0
    // and every target 0.
    void design()
    {
        for (int c = 0; c < 2; ++c)
        {
            double f = frequency[c];
            if (std::isnan (f) || f > 0.476 * fs)
                f = 0.476 * fs;

            const double w = 2.0 * juce::MathConstants<double>::pi * (f > 2.0 ? f : 2.0) / fs;
            const double root = std::sqrt ((double) gain[c]);
            const double A = root > 0.0 ? root : 0.0;
            const double alpha = std::sin (w) / (2.0 * (double) q[c]);
            const double raw[6] { 1.0 + alpha * A, -2.0 * std::cos (w), 1.0 - alpha * A,
                                  1.0 + alpha / A, -2.0 * std::cos (w), 1.0 - alpha / A };
            // A zero or non-finite a0 gives a factor of 0 instead of a division by it.
            const double inv = raw[3] != 0.0 && std::isfinite (raw[3]) ? 1.0 / raw[3] : 0.0;
            const double normalised[5] { raw[0] * inv, raw[1] * inv, raw[2] * inv, raw[4] * inv, raw[5] * inv };

            for (int p = 0; p < 5; ++p)
                section[c].target[p] = A > 0.0 ? normalised[p] : 0.0;
        }
    }

    // k is 0.001 scaled by rate / 44100, so 0.002 at 88200 Hz; current starts at the pass-through
    // 1, 0, 0, 0, 0, so a freshly prepared band glides from flat to its design. The state is
    // zeroed after design.
    void prepare (double rate)
    {
        fs = rate;
        for (auto& s : section)
        {
            s.k = (double) 0.001f * rate / 44100.0;
            s.kMin = (double) 1.0e-6f;
            s.current[0] = 1.0;
            for (int p = 1; p < 5; ++p)
                s.current[p] = 0.0;
        }
        design();
        for (auto& s : section)
            s.s1 = s.s2 = 0.0;
    }

    // Runs at most two channels, each through its own section in transposed direct form II. Before
    // each sample every coefficient closes k of its gap to the target, so a redesign glides in per
    // sample rather than jumping.
    void process (double* const* channels, int numChannels, int n)
    {
        for (int c = 0; c < juce::jmin (2, numChannels); ++c)
        {
            auto& s = section[c];
            auto* x = channels[c];

            for (int i = 0; i < n; ++i)
            {
                for (int p = 0; p < 5; ++p)
                {
                    s.current[p] = s.current[p] + (s.target[p] - s.current[p]) * s.k;
                    if (std::abs (s.target[p] - s.current[p]) < s.kMin)
                        s.current[p] = s.target[p];
                }

                const auto in = x[i];
                const auto y = s.current[0] * in + s.s1;
                s.s1 = s.s2 + s.current[1] * in - s.current[3] * y;
                s.s2 = s.current[2] * in - s.current[4] * y;
                x[i] = y;
            }

            // States at or below 1e-8 in magnitude are set to exactly 0 after each block, so a
            // decaying tail ends at zero.
            for (auto* v : { &s.s1, &s.s2 })
                if (std::abs (*v) <= (double) 1.0e-8f)
                    *v = 0.0;
        }
    }
};

struct Gain
{
    double target = 0.0, current = 0.0;

    // Sample i is scaled by start + i (end - start) / n, so the last sample stops one step short:
    // from 1 to 0.5 over 4 samples gives 1, 0.875, 0.75, 0.625. current becomes target even when
    // nothing is processed. Both start at 0, so the chain is silent until set gives each trim a
    // value, which then glides up from 0 over one block.
    void process (juce::AudioBuffer<double>& buffer, int channels, int n)
    {
        const auto start = current, end = target;
        if (channels >= 1 && n >= 1)
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.getWritePointer (c)[i] *= start + i * ((end - start) / n);
        current = end;
    }
};

/** The level posts of the main engine, slot for slot. */
struct Meters
{
    // Eight posts: RMS at 0 to 3 and peaks at 4 to 7; postMeters fills 0, 1, 4, 5 from the input
    // and 2, 3, 6, 7 from the output. Nothing here lowers a slot or clears fresh.
    double slot[8] { -60, -60, -60, -60, -60, -60, -60, -60 };
    bool fresh[8] {};
    // Recent RMS levels in dB of each RMS slot, oldest first; prepare must size them before any
    // post.
    std::vector<float> history[4];
    int length = 8;

    // Fills every history with 0 dB, so the first means start high: with length 2, a first level
    // of -40 dB averages to -20 dB.
    void prepare (int n)
    {
        length = n;
        for (auto& h : history)
            h.assign ((size_t) n, 0.0f);
    }

    // Takes the RMS of one channel (channel 0 for a mono buffer) in dB, floored at -100, with -100
    // for silence or no samples; shifts it into the history, averages the history and, if the mean
    // beats the slot, sets the slot 3 dB above the mean: a mean of -20 over a slot of -60 gives
    // -17.
    void postRms (const juce::AudioBuffer<double>& buffer, int channels, int n, int channel, int s)
    {
        double level = -100.0;
        if (n >= 1 && channels >= 1)
        {
            const auto* x = buffer.getReadPointer (channels < 2 ? 0 : channel);
            double sum = 0.0;
            for (int i = 0; i < n; ++i)
                sum += x[i] * x[i];
            const auto rms = std::sqrt (sum / n);
            if (rms > 0.0)
                level = juce::jmax (20.0 * std::log10 (rms), -100.0);
        }

        auto& h = history[s];
        for (int j = 0; j < length - 1; ++j)
            h[(size_t) j] = h[(size_t) j + 1];
        h[(size_t) length - 1] = (float) level;

        float sum = 0.0f;
        for (auto v : h)
            sum += v;
        const auto mean = sum / (float) length;
        if (mean > slot[s])
            slot[s] = mean + 3.0;
        fresh[s] = true;
    }

    // Largest absolute sample in dB, floored at -100; a channel beyond the buffer posts -60. The
    // slot only rises.
    void postPeak (const juce::AudioBuffer<double>& buffer, int channels, int n, int channel, int s)
    {
        double value = -60.0;
        if (channel < channels)
        {
            double p = 0.0;
            for (int i = 0; i < n; ++i)
                p = juce::jmax (p, std::abs (buffer.getSample (channel, i)));
            value = p > 0.0 ? juce::jmax (20.0 * std::log10 (p), -100.0) : -100.0;
        }
        if (value > slot[s])
            slot[s] = value;
        fresh[s] = true;
    }
};

/** The whole chain of one engine, sample by sample in the order the chain runs. */
class Chain
{
public:
    // isMainEngine turns on the meters, the random band offsets and the gliding polarity, and
    // sizes the oversampler by the block; randomSeed makes the offsets repeatable.
    Chain (bool isMainEngine, int randomSeed) : main (isMainEngine), random (randomSeed)
    {
        for (int b = 0; b < Globals::numBands; ++b)
        {
            bandA[(size_t) b].index = b;
            bandB[(size_t) b].index = b;
            minQ[(size_t) b] = defaultMinQ[b];
            maxQ[(size_t) b] = defaultMaxQ[b];
        }
        for (auto& s : drives)
            s = std::make_unique<Saturator> (context);
    }

    // Read by the band updates each block as a time in the unit of the interval tables (ms).
    std::function<juce::uint32()> clock;
    Meters meters;

    /** Replaces the sine of every sine stage (see Context::sine). */
    void useSine (float (*sine) (float)) { context.sine = sine; }
    float lastMakeUp = 1.0f;
    // Set by prepare so that the first measurable block takes its own level ratio at once.
    bool makeUpFromBlockRatio = false;

    // context.rate is set before any saturator is prepared because tune reads it. The order below
    // then fixes each corner: the drives tune to whatever the Context holds (3 Hz on a first
    // prepare, 25 Hz after an earlier one), the voice group ends at 25 Hz, and the flow group's 15
    // Hz is overwritten with 25 Hz.
    void prepare (double rate, int block, int channels)
    {
        fs = rate;
        numChannels = channels;
        context.rate = rate;

        for (auto& s : drives)
        {
            s->prepare (rate);
            s->stageType = 0;
            // Starts every drive off; applyDrive below then gives each its volume from the stored
            // parameters.
            s->setVolume (-1.0f);
        }

        // floor(rate * 0.00001) steps: 0 below 100 kHz, where a new make-up target is reached at
        // once, and 1 at 192 kHz.
        makeUp.reset ((int) std::floor (rate * 0.00001));
        makeUp.setCurrentAndTargetValue (0.0f);
        lastMakeUp = 0.0f;
        makeUpFromBlockRatio = true;
        applyDrive();

        voiceSoul.prepare (rate, -6.0f);
        voiceSoul.light = true;
        voicePair.prepare (rate);
        for (auto* s : { &voiceSoul.satA, &voiceSoul.satB, &voicePair.first, &voicePair.second })
            s->setCorner (25.0f);

        flowSoul.prepare (rate, -6.0f);
        flowSoul.light = false;
        flowPair.prepare (rate);
        for (auto* s : { &referenceFirst, &drivenFirst, &referenceSecond, &drivenSecond })
            s->prepare (rate);
        referenceFirst.stageType = drivenFirst.stageType = 0;
        referenceSecond.stageType = drivenSecond.stageType = 1;
        for (auto* s : { &referenceFirst, &drivenFirst, &referenceSecond, &drivenSecond })
        {
            s->setCorner (15.0f);
            s->setVolume (0.0f);
        }
        for (auto* s : { &flowSoul.satA, &flowSoul.satB, &referenceFirst, &drivenFirst, &referenceSecond,
                         &drivenSecond, &flowPair.first, &flowPair.second })
            s->setCorner (25.0f);

        for (int b = 0; b < Globals::numBands; ++b)
        {
            // Bands 7 to 9 run on the 2x oversampled signal, so they are designed for twice the
            // rate.
            const auto rateOfBand = b < 7 ? rate : 2.0 * rate;
            bandA[(size_t) b].prepare (rateOfBand);
            bandB[(size_t) b].prepare (rateOfBand);
        }

        // The main engine sizes the oversampler for the host block, the other engine for 2048.
        const auto oversamplerBlock = main ? block : 2048;
        // One 2x stage (factor exponent 1) of half-band polyphase IIR filters at maximum quality,
        // without integer latency.
        oversampler = std::make_unique<juce::dsp::Oversampling<double>> (
            (size_t) channels, 1, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false);
        oversampler->initProcessing ((size_t) oversamplerBlock);
        oversampler->reset();

        if (main)
        {
            // History length 2 (1024 / block)^0.2, truncated: 2 for 1024, 4 for 32, 1 for 4096;
            // only blocks above 32768 reach 0, where 16 is used instead.
            const auto length = (int) (2.0 * std::pow (1024.0 / block, 0.2));
            meters.prepare (length > 0 ? length : 16);
        }

        work.setSize (channels, juce::jmax (block, oversamplerBlock));
        flow.setSize (channels, juce::jmax (block, oversamplerBlock));

        // A polarity change glides over the switch fade, at least one sample.
        polarityGain.reset (juce::jmax (1, juce::roundToInt (rate * Globals::switchFadeSeconds)));
        settleInNextBlock = true;
    }

    // Applies one parameter by id; values that depend on several parameters are recomputed from
    // the stored ones, and an id matching nothing is ignored.
    void set (const juce::String& id, float v)
    {
        using namespace Globals;

        if (id == pScaleBox)
        {
            // The index truncates and is held to the 15 rows.
            const auto& table = scaleTables()[(size_t) juce::jlimit (0, 14, (int) v)];
            for (int b = 0; b < numBands; ++b)
            {
                auto f = table[(size_t) b];
                if (f <= 0.0f)
                    f = 5.0f;
                auto& a = bandA[(size_t) b];
                auto& bb = bandB[(size_t) b];
                a.frequency[0] = a.frequency[1] = f;
                a.design();
                // bandB follows bandA's frequency; both redesign at once with their current q and
                // gain.
                bb.frequency[0] = a.frequency[0];
                bb.frequency[1] = a.frequency[1];
                bb.design();
            }
        }
        else if (id == pMainOutSldr)
            mainOut.target = lin (v);
        else if (id == pInGainSldr)
            inTrim.target = lin (v);
        else if (id == pOutGainSldr)
            outTrim.target = lin (v);
        else if (id == pDriveSldr)
        {
            drive = v;
            applyDrive();
        }
        else if (id == pPhaseBtn)
            polarity = v;
        else if (id == pDriveMultiSldr)
        {
            driveMulti = v;
            applyDrive();
        }
        else if (id == pEqMultiSldr)
            eqMulti = v;
        else if (id == pVoiSatSldr)
        {
            // 0 to 100 maps to 0.01 to 0.1 (50 gives 0.055), so voicePair's second saturator stays
            // off.
            voiceAmount = 0.09f * v / 100.0f + 0.01f;
            voicePair.setAmount (voiceAmount);
        }
        else if (id == pEqSatSldr)
        {
            // 0 to 100 maps to 0 to 1; at 0 the parallel path is bypassed.
            flowAmount = v / 100.0f;
            flowPair.setAmount (flowAmount);
        }
        else if (id == pVoiSldr)
        {
            // u follows v with a bend at 0: v = 6 gives 6, v = 0 gives -1, v = -3 gives -3.5 and v
            // = -6 gives -6.
            const float m = -6.0f, r = 6.0f;
            const float u = v > 0.0f ? (1.0f + r) * v / r - 1.0f
                                     : (v < 0.0f ? (v - m) * (-1.0f - m) / (0.0f - m) + m : -1.0f);
            voiceSoul.update (u);
            // flowSoul always sits at control 0, its full non-light setting: satA 0.045, satB
            // 0.57, output -4.2 dB.
            flowSoul.update (0.0f);
            // a runs from 0 at u = -6 to 100 at u = 6; at v = 0, u = -1 gives about 41.7.
            const float a = (u - m) * 100.0f / (r - m);
            const float vA = flowSoul.satA.volume, vB = flowSoul.satB.volume;
            referenceFirst.setVolume (vB);
            referenceSecond.setVolume (vA);
            // The references take flowSoul's volumes crosswise, first from satB and second from
            // satA; each driven saturator sits 0.1342 × a / 100 above its reference: at v = 6,
            // 0.7042 against 0.57 and 0.1792 against 0.045.
            drivenFirst.setVolume (vB + ((vB + 0.1342f) - vB) * a / 100.0f);
            drivenSecond.setVolume (vA + ((vA + 0.1342f) - vA) * a / 100.0f);
        }
        else
        {
            // Each id is compared with every drive and band parameter; a match stores the value
            // and the loops carry on.
            for (int k = 0; k < numDrives; ++k)
            {
                if (id == pDriveSatSliderArray[k])
                {
                    driveSat[(size_t) k] = v;
                    applyDrive();
                }
                if (id == pDriveSatActvBtnArray[k])
                {
                    driveActive[(size_t) k] = v;
                    applyDrive();
                }
            }
            for (int b = 0; b < numBands; ++b)
            {
                if (id == pEqActvBtnArray[b])
                    bandActive[(size_t) b] = v;
                if (id == pMinQArray[b])
                    minQ[(size_t) b] = v;
                if (id == pMaxQArray[b])
                    maxQ[(size_t) b] = v;
                if (id == pEqGainArray[b])
                    bandGain[(size_t) b] = v;
            }
        }
    }

    // One block, in place: buffer is copied into work, which carries the chain, and back at the
    // end. The bands update before the drive bank, and bands 7 to 9 run on the upsampled copy
    // between processSamplesUp and processSamplesDown.
    void process (juce::AudioBuffer<double>& buffer)
    {
        const auto channels = buffer.getNumChannels();
        const auto n = buffer.getNumSamples();

        // The first block after a preparation starts every saturator at its amount, the polarity where
        // it is.
        if (settleInNextBlock)
        {
            settleInNextBlock = false;
            polarityGain.setCurrentAndTargetValue (polarity != 0.0f ? -1.0 : 1.0);
            for (auto& s : drives)
                s->settle();
            for (auto* s : { &voiceSoul.satA, &voiceSoul.satB, &voicePair.first, &voicePair.second, &flowSoul.satA,
                             &flowSoul.satB, &flowPair.first, &flowPair.second, &referenceFirst, &drivenFirst,
                             &referenceSecond, &drivenSecond })
                s->settle();
        }

        work.setSize (channels, n, false, false, true);
        for (int c = 0; c < channels; ++c)
            work.copyFrom (c, 0, buffer, c, 0, n);

        inTrim.process (work, channels, n);

        // The input posts fill meter slots 0, 1, 4 and 5.
        if (main)
            postMeters (channels, n, 0);

        // -7 dB into the drive bank, matched by +7 dB after the main output gain.
        multiply (work, channels, n, (double) std::pow (10.0f, -0.35f));
        updateBands();
        driveBank (channels, n);

        // The voice saturators see the signal 18 dB lower, raised again after them.
        multiply (work, channels, n, std::pow (10.0, -18.0 / 20.0));
        voiceSoul.process (work, channels, n);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
            {
                voicePair.first.render (work.getWritePointer (c)[i], c);
                voicePair.second.render (work.getWritePointer (c)[i], c);
            }
        multiply (work, channels, n, std::pow (10.0, 18.0 / 20.0));
        // The voice stage is followed by a cut of x dB, from 0 at amount 0.01 to 0.8 dB at 0.1.
        const float x = (voiceAmount - 0.01f) * 0.8f / 0.09f;
        multiply (work, channels, n, (double) std::pow (10.0f, -x / 20.0f));

        for (int b = 0; b < 7; ++b)
            runBand (b, work.getArrayOfWritePointers(), channels, n);

        juce::dsp::AudioBlock<double> block (work.getArrayOfWritePointers(), (size_t) channels, (size_t) n);
        auto up = oversampler->processSamplesUp (block);
        // For a mono block the second pointer is null; Band::process reads only as many channels
        // as it is given.
        double* upChannels[2] { up.getChannelPointer (0), channels > 1 ? up.getChannelPointer (1) : nullptr };
        for (int b = 7; b < 10; ++b)
            runBand (b, upChannels, channels, (int) up.getNumSamples());
        oversampler->processSamplesDown (block);

        parallelPath (channels, n);

        mainOut.process (work, channels, n);
        multiply (work, channels, n, (double) std::pow (10.0f, 0.35f));
        outTrim.process (work, channels, n);
        // Main glides a polarity switch over the switch fade; Response switches at once.
        const auto sign = polarity != 0.0f ? -1.0 : 1.0;
        if (main)
            polarityGain.setTargetValue (sign);
        else
            polarityGain.setCurrentAndTargetValue (sign);

        // While gliding, each sample gets the next ramp value on all channels; once settled, a
        // negative sign is a plain inversion.
        if (polarityGain.isSmoothing())
        {
            for (int i = 0; i < n; ++i)
            {
                const auto g = polarityGain.getNextValue();
                for (int c = 0; c < channels; ++c)
                    work.getWritePointer (c)[i] *= g;
            }
        }
        else if (sign < 0.0)
            multiply (work, channels, n, -1.0);

        // The output posts fill slots 2, 3, 6 and 7.
        if (main)
            postMeters (channels, n, 2);

        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, work, c, 0, n);
    }

private:
    // Per-band q at 0 dB and at ±14 dB; set may replace them.
    static constexpr float defaultMinQ[10] { 0.24f, 0.388f, 0.24f, 0.388f, 0.24f, 0.21f, 0.19f, 0.19f, 0.19f, 0.19f };
    static constexpr float defaultMaxQ[10] { 0.71f, 1.2373f, 0.71f, 1.2373f, 0.71f, 0.71f, 0.57f, 0.52f, 0.27f, 0.21f };
    // Each drive's volume at drive 100, saturation 100 and multiplier 0.
    static constexpr float driveScale[6] { 0.4f, 0.5f, 0.7f, 0.75f, 0.91f, 0.81f };

    // dB to linear amplitude, with -100 dB or below giving 0: -6 dB gives about 0.501.
    static double lin (float v) { return v > -100.0f ? (double) std::pow (10.0f, 0.05f * v) : 0.0; }

    static void multiply (juce::AudioBuffer<double>& b, int channels, int n, double g)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                b.getWritePointer (c)[i] *= g;
    }

    // The sum, not the mean, of the channels' RMS values: two channels at 0.5 give 1.0; no samples
    // give 0.
    static double levelOf (const juce::AudioBuffer<double>& b, int channels, int n)
    {
        double total = 0.0;
        for (int c = 0; c < channels && n > 0; ++c)
        {
            double sum = 0.0;
            for (int i = 0; i < n; ++i)
                sum += b.getSample (c, i) * b.getSample (c, i);
            total += std::sqrt (sum / n);
        }
        return total;
    }

    // m runs from 0.5 at multiplier -100 through 1 at 0 to 1.5 at 100. Each volume blends from 0.1
    // at drive 0 towards c m at drive 100 and saturation 100, so drive 0 (c 0.4) reaches 0.4
    // there. An inactive drive counts as saturation 0, which at drive 100 leaves c / 1000.
    void applyDrive()
    {
        const float m = (100.0f + driveMulti) / 200.0f + 0.5f;
        for (int k = 0; k < 6; ++k)
        {
            const float s = driveActive[(size_t) k] != 0.0f ? driveSat[(size_t) k] : 0.0f;
            const float c = driveScale[k];
            drives[(size_t) k]->setVolume (((c * m - c / 1000.0f) * s / 100.0f + c / 1000.0f - 0.1f) * drive / 100.0f + 0.1f);
        }
    }

    void postMeters (int channels, int n, int first)
    {
        meters.postRms (work, channels, n, 0, first);
        meters.postRms (work, channels, n, 1, first + 1);
        meters.postPeak (work, channels, n, 0, first + 4);
        meters.postPeak (work, channels, n, 1, first + 5);
    }

    /** The documented band update intervals, typed here rather than read from the engine's tables,
        so that a wrong entry there shows as a difference: per band, [lo, hi) dB -> ms. */
    struct IntervalEntry
    {
        float lo, hi, ms;
    };

    static const std::vector<IntervalEntry>& intervalTable (int band)
    {
        static const std::vector<IntervalEntry> tables[10] {
            { { -100, 0, 15 }, { 0, 4, 12 }, { 4, 5, 13 }, { 5, 6, 13.5f }, { 6, 7, 14 }, { 7, 100, 14.7f } },
            { { -100, 0, 15 }, { 0, 2.5f, 12 }, { 2.5f, 5, 12.5f }, { 5, 6, 12.6f }, { 6, 7, 12.7f }, { 7, 8, 13 }, { 8, 9, 13.5f }, { 9, 10, 14 }, { 10, 11, 14.2f }, { 11, 12, 14.5f }, { 12, 13, 13.5f }, { 13, 14, 12.5f }, { 14, 100, 12 } },
            { { -100, 0, 15 }, { 0, 2, 30 }, { 2, 3, 25 }, { 3, 4, 27.5f }, { 4, 100, 27.1f } },
            { { -100, 0, 15 }, { 0, 2, 30 }, { 2, 3, 27.5f }, { 3, 5, 26.1f }, { 5, 9, 25.9f }, { 9, 11, 27.3f }, { 11, 100, 30 } },
            { { -100, 0, 16 }, { 0, 100, 24 } },
            { { -100, 0, 16 }, { 0, 100, 24.1f } },
            { { -100, 0, 17 }, { 0, 100, 24.1f } },
            { { -100, 0, 17 }, { 0, 9, 24 }, { 9, 10, 26 }, { 10, 11, 27 }, { 11, 12, 28 }, { 12, 100, 29 } },
            { { -100, 0, 27 }, { 0, 100, 29 } },
            { { -100, 0, 27 }, { 0, 100, 29 } },
        };
        return tables[band];
    }

    // Returns the entry whose [lo, hi) holds g, else 30 ms: band 0 at 4.5 dB gives 13 ms, at 0 dB
    // 12 ms, at exactly -100 dB 15 ms.
    static float interval (int band, float g)
    {
        for (const auto& entry : intervalTable (band))
            if (entry.lo <= g && g < entry.hi)
                return entry.ms;
        return 30.0f;
    }

    /** The documented band centre frequencies in Hz, per Scale index, typed here for the same reason. */
    static const std::array<std::array<float, 10>, 15>& scaleTables()
    {
        static const std::array<std::array<float, 10>, 15> tables { {
            { 31.25f, 62.5f, 125, 250, 500, 1000, 2000, 4000, 8000, 16000 },
            { 20.6019f, 41.2038f, 82.4075f, 164.815f, 329.63f, 659.26f, 1318.52f, 2637.04f, 5274.08f, 10548.2f },
            { 21.83f, 43.66f, 87.32f, 174.64f, 349.28f, 698.56f, 1397.12f, 2794.24f, 5588.48f, 11177 },
            { 23.12f, 46.24f, 92.48f, 184.96f, 369.92f, 739.84f, 1479.68f, 2959.36f, 5918.72f, 11837.4f },
            { 24.5f, 49, 98, 196, 392, 784, 1568, 3136, 6272, 12544 },
            { 25.96f, 51.92f, 103.84f, 207.68f, 415.36f, 830.72f, 1661.44f, 3322.88f, 6645.76f, 13291.5f },
            { 27.5f, 55, 110, 220, 440, 880, 1760, 3520, 7040, 14080 },
            { 29.14f, 58.28f, 116.56f, 233.12f, 466.24f, 932.48f, 1864.96f, 3729.92f, 7459.84f, 14919.7f },
            { 30.87f, 61.74f, 123.48f, 246.96f, 493.92f, 987.84f, 1975.68f, 3951.36f, 7902.72f, 15805.4f },
            { 32.7f, 65.4f, 130.8f, 261.6f, 523.2f, 1046.4f, 2092.8f, 4185.6f, 8371.2f, 16742.4f },
            { 34.65f, 69.3f, 138.6f, 277.2f, 554.4f, 1108.8f, 2217.6f, 4435.2f, 8870.4f, 17740.8f },
            { 36.71f, 73.42f, 146.84f, 293.68f, 587.36f, 1174.72f, 2349.44f, 4698.88f, 9397.76f, 18795.5f },
            { 38.89f, 77.78f, 155.56f, 311.12f, 622.24f, 1244.48f, 2488.96f, 4977.92f, 9955.84f, 19911.7f },
            { 40, 72, 130, 240, 440, 800, 1500, 2600, 4800, 8800 },
            { 60, 170, 310, 600, 1000, 3000, 6000, 12000, 14000, 16000 },
        } };
        return tables;
    }

    // The main engine draws 12 values per block whether or not a band updates, each in [0, 0.01)
    // in steps of 1e-6, so the random sequence follows the block count; the other engine uses no
    // offsets. A band updates once its time since the last update reaches its interval stretched
    // by 1 + jitter, under 0.1 % longer.
    void updateBands()
    {
        float offsetA = 0.0f, offsetB = 0.0f, jitter[10] {};

        if (main)
        {
            auto draw = [this] { return (float) random.nextInt (10000) / 10000.0f / 100.0f; };
            offsetA = 0.15f * draw();
            offsetB = 0.2f * draw();
            for (auto& j : jitter)
                j = 0.0927f * draw();
        }

        for (int b = 0; b < 10; ++b)
        {
            // updateTime starts at 0, so on the first block the elapsed time is the clock reading
            // itself.
            const auto elapsed = (double) ((juce::uint64) clock() - updateTime[(size_t) b]);
            if (elapsed >= (1.0 + (double) jitter[b]) * (double) interval (b, bandGain[(size_t) b]))
            {
                updateBand (b, offsetA, offsetB, b >= 7);
                updateTime[(size_t) b] = clock();
            }
        }
    }

    // q grows with the size of the gain: minQ at 0 dB, maxQ at +14 or -14 dB; band 0 at +7 dB
    // gives 0.475. Eq Multi then scales boosts and cuts apart: at +100 a boost is ×1.5 and a cut
    // ×0.5, at -100 the reverse, and a gain of exactly 1 is left alone.
    void updateBand (int i, float offsetA, float offsetB, bool offsetGain)
    {
        const float g = bandGain[(size_t) i];
        const float lo = minQ[(size_t) i], hi = maxQ[(size_t) i];
        const float q = g > 0.0f ? lo + (hi - lo) * g / 14.0f : hi + (g + 14.0f) * (lo - hi) / 14.0f;
        float G = g > -100.0f ? std::pow (10.0f, 0.05f * g) : 0.0f;
        const float t = eqMulti;

        if (t > 0.0f)
            G = G > 1.0f ? G * (1.0f + t / 200.0f) : (G < 1.0f ? G * (1.0f - t / 200.0f) : G);
        else if (t < 0.0f)
            G = G > 1.0f ? G * ((t + 100.0f) / 200.0f + 0.5f) : (G < 1.0f ? G * (1.5f - (t + 100.0f) / 200.0f) : G);

        auto& a = bandA[(size_t) i];
        auto& b = bandB[(size_t) i];
        // Only bands 7 to 9 offset their gain; every band offsets q. Channel 1 keeps channel 0's
        // value if its own product is not positive.
        a.gain[0] = offsetGain ? (1.0f + offsetA) * G : G;
        a.gain[1] = offsetGain ? ((1.0f + offsetB) * G > 0.0f ? (1.0f + offsetB) * G : a.gain[0]) : G;
        a.q[0] = (1.0f + offsetA) * q;
        a.q[1] = (1.0f + offsetB) * q > 0.0f ? (1.0f + offsetB) * q : a.q[0];
        a.design();
        // bandB is designed at unity gain with twice bandA's q per channel.
        b.gain[0] = b.gain[1] = 1.0f;
        b.q[0] = 2.0f * a.q[0];
        b.q[1] = 2.0f * a.q[1] > 0.0f ? 2.0f * a.q[1] : b.q[0];
        b.design();
    }

    // Advances the make-up ramp by one block, runs all six drives in series on each sample and
    // compares the summed RMS before and after. The ratio r = in / out (0.5 over 0.25 gives 2) is
    // taken at once on the first measurable block and whenever it is not above the current
    // make-up; a larger one becomes the ramp's target. The block is scaled by a ramp from the last
    // make-up to the new one.
    void driveBank (int channels, int n)
    {
        makeUp.skip (n);
        const auto levelIn = levelOf (work, channels, n);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                for (auto& s : drives)
                    s->render (work.getWritePointer (c)[i], c);

        const auto levelOut = levelOf (work, channels, n);
        auto g = lastMakeUp; // a block too quiet to measure (below 1e-20) keeps the gain

        if (channels > 0 && levelIn >= 1.0e-20 && levelOut > 0.0)
        {
            const auto r = (float) (levelIn / levelOut);
            if (makeUpFromBlockRatio) // no earlier ratio: start from this block's own
            {
                makeUpFromBlockRatio = false;
                makeUp.setCurrentAndTargetValue (r);
                lastMakeUp = g = r;
            }
            else if (r <= makeUp.getCurrentValue())
            {
                makeUp.setCurrentAndTargetValue (r);
                g = r;
            }
            else
            {
                // With the 0-step ramp used below 100 kHz, setTargetValue jumps, so g is r here
                // too.
                makeUp.setTargetValue (r);
                g = makeUp.getCurrentValue();
            }
        }

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                work.getWritePointer (c)[i] *= (double) lastMakeUp + i * ((double) g - (double) lastMakeUp) / n;
        lastMakeUp = g;
    }

    // An inactive band is skipped, and its coefficients do not glide meanwhile; bandB runs only
    // for a cut.
    void runBand (int b, double* const* channels, int channelCount, int n)
    {
        if (bandActive[(size_t) b] == 0.0f)
            return;
        bandA[(size_t) b].process (channels, channelCount, n);
        if (bandGain[(size_t) b] < 0.0f)
            bandB[(size_t) b].process (channels, channelCount, n);
    }

    // Adds a low-level copy of work, shaped by the flow saturators, back into work: the copy is
    // cut by 23 dB, goes through flowSoul's clip and output gain, gains the difference between the
    // driven and reference saturators, passes flowPair, is raised 23 dB and is scaled by f ×
    // 10^((-12 f - 30) / 20).
    void parallelPath (int channels, int n)
    {
        // Silent at Eq Sat 0, and resting there: it starts as after silence when the amount comes back.
        if (flowAmount == 0.0f)
        {
            for (auto* s : { &flowSoul.satA, &flowSoul.satB, &referenceFirst, &drivenFirst, &referenceSecond,
                             &drivenSecond, &flowPair.first, &flowPair.second })
                s->rest();
            return;
        }

        flow.setSize (channels, n, false, false, true);
        for (int c = 0; c < channels; ++c)
            flow.copyFrom (c, 0, work, c, 0, n);

        multiply (flow, channels, n, std::pow (10.0, -1.15));
        flowSoul.process (flow, channels, n);

        // Sample-major order, both channels before the next sample; every ramp and state is per
        // channel, so this equals channel-major. Driven and reference both start from x, so x
        // gains only their difference.
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
            {
                auto& x = flow.getWritePointer (c)[i];
                auto driven = x, reference = x;
                drivenFirst.render (driven, c);
                drivenSecond.render (driven, c);
                referenceFirst.render (reference, c);
                referenceSecond.render (reference, c);
                x = x + driven - reference;
            }

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
            {
                flowPair.first.render (flow.getWritePointer (c)[i], c);
                flowPair.second.render (flow.getWritePointer (c)[i], c);
            }

        multiply (flow, channels, n, std::pow (10.0, 1.15));
        const auto f = (double) flowAmount;
        // f = 1 gives about 0.00794 and f = 0.5 gives 0.5 × 10^(-1.8), about 0.00792, because
        // halving f raises the dB term by 6.
        multiply (flow, channels, n, f * std::pow (10.0, (-12.0 * f - 30.0) / 20.0));

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                work.getWritePointer (c)[i] += flow.getSample (c, i);
    }

    bool main;
    // Set by prepare; the next process settles every ramp instead of gliding.
    bool settleInNextBlock = false;
    Ramp polarityGain;
    juce::Random random;
    // Declared before every member that takes it by reference, so it is constructed first.
    Context context;
    double fs = 44100.0;
    int numChannels = 2;

    // All start at 0, so until set the drives sit at 0.1, the parallel path is off and polarity is
    // normal.
    float drive = 0.0f, driveMulti = 0.0f, eqMulti = 0.0f, polarity = 0.0f, voiceAmount = 0.0f, flowAmount = 0.0f;
    std::array<float, 6> driveSat {}, driveActive { 1, 1, 1, 1, 1, 1 };
    std::array<float, 10> bandActive { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, bandGain {}, minQ {}, maxQ {};
    std::array<juce::uint64, 10> updateTime {};

    // Run in index order, each drive feeding the next.
    std::array<std::unique_ptr<Saturator>, 6> drives;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> makeUp;
    Soul voiceSoul { context }, flowSoul { context };
    Pair voicePair { context }, flowPair { context };
    Saturator referenceFirst { context }, drivenFirst { context }, referenceSecond { context }, drivenSecond { context };
    // bandA carries each band's gain and q; bandB is the extra section run on cuts.
    std::array<Band, 10> bandA, bandB;
    Gain inTrim, mainOut, outTrim;
    std::unique_ptr<juce::dsp::Oversampling<double>> oversampler;
    // work carries the chain; flow holds the parallel path's copy.
    juce::AudioBuffer<double> work, flow;
};
} // namespace skyloop::test
