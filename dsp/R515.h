#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/ClipCascade.h"
#include "dsp/LinearRamp.h"
#include "dsp/OnePoleLP.h"
#include "dsp/Stk.h"

#include <array>
#include <cmath>

/** The per-sample saturator behind every saturation of the chain: a linear mix ramp between the dry
    sample and one of two waveshaping stages.

        m = mix ramp (float), s = m * x (float), x := (1 - m) * x + stage (s)

    Channels 0 and 1 are rendered; any other channel passes unchanged. An amount at or below 0.0001
    switches the saturator off: it then passes the signal dry and its ramp stands still.

    Thread: every member is owned by the thread that renders; the engine hands amount changes over at
    the start of a block. */
class R_515
{
public:
    enum class Render
    {
        clean,
        sat
    };

    /** Waveshaping stage selector (stageType). */
    enum StageType
    {
        clipCascade = 0,
        stageCascade = 1
    };

    explicit R_515 (stk::Stk& sharedContext);
    virtual ~R_515() = default;

    /** Rate in Hz (truncated to an integer); retunes the DC filters to this saturator's corner and
        restarts both mix ramps at 0 with a 50 ms length. Keeps the DC-filter states. */
    void prepare (double newSampleRate);

    /** Clears what past samples left behind: both DC filters start again as in a fresh saturator. The
        settings and the mix ramps (the amount's glide, not the signal's history) stay where they are. */
    void reset() noexcept;

    /** The state of a saturator that has rendered nothing but silence for longer than its glide:
        reset(), and both mix ramps standing at their targets. */
    void rest() noexcept;

    /** Both mix ramps jump to their targets; the signal history stays. */
    void settle() noexcept;

    /** Amount 0..1 (limited to 1); at or below 0.0001 the saturator is switched off. */
    void setVolume (float amount);

    /** 0 = clip cascade, 1 = sine-stage cascade. */
    void setStageType (int newStageType) noexcept { stageType = newStageType == stageCascade ? stageCascade : clipCascade; }

    /** Corner of both channels' DC filters in Hz; also remembered for the next prepare. */
    void setDCBlockerCutoff (float cornerHz);

    /** Renders sample x of the channel in place with whichever operation setVolume selected. */
    void renderSample (double& x, int channel) noexcept
    {
        if (render == Render::sat)
            satRender (x, channel);
    }

    void satRender (double& x, int channel) noexcept
    {
        if (channel != 0 && channel != 1)
            return;

        const auto m = static_cast<float> (mixRamp[(size_t) channel].getNextValue());

        if (stageType == stageCascade)
        {
            const auto s = static_cast<float> (static_cast<double> (m) * x);
            x = static_cast<double> (1.0f - m) * x + satStageCascade (s, channel);
        }
        else
        {
            x = clipMix (x, m);
        }
    }

    /** One clip-cascade render of x with the mix value m. */
    static double clipMix (double x, float m) noexcept
    {
        const auto s = static_cast<float> (static_cast<double> (m) * x);
        return static_cast<double> (1.0f - m) * x + satClipCascade (s, 0);
    }

    static void cleanRender (double&, int) noexcept {}

    /** Renders n samples of one channel in place, exactly as n calls of renderSample. */
    void renderBlock (double* samples, int numSamples, int channel) noexcept;

    /** Renders n samples of channels 0 and 1 in place: exactly renderBlock (left, n, 0), then
        renderBlock (right, n, 1), with the shared work (the mix values) done once. */
    void renderStereo (double* left, double* right, int numSamples) noexcept;

    /** Told, in list order, when each saturator of a chain (its index in the list) begins the block:
        lets the caller put independent work of its own beside the rendering. */
    using ChainStep = ClipCascade::Step;

    /** Renders the listed saturators one after another over left (channel 0) and, unless right is
        null, right (channel 1): exactly each one's renderStereo (or renderBlock of channel 0) in
        turn. Clip-cascade saturators whose mix ramps stand still go through the block together, each
        sample kept in a register from one to the next. step, if given, is called once for every
        listed saturator, in list order, before the block is finished. form: see ClipCascade. */
    static void renderChain (R_515* const* saturators, int count, double* left, double* right, int numSamples,
                             ChainStep step = nullptr, void* stepContext = nullptr,
                             ClipCascade::Form form = ClipCascade::Form::automatic) noexcept;

    /** True when the saturator renders on the clip cascade with a mix that stands still on channel 0
        and, with bothChannels, stands at the same value on channel 1: its samples then depend on
        nothing but the input and that one mix value. */
    bool isSettledClip (bool bothChannels) const noexcept
    {
        return render == Render::sat && stageType == clipCascade && ! mixRamp[0].isSmoothing()
               && (! bothChannels || mixRamp[0] == mixRamp[1]);
    }

    /** Three passes of 1.5 a (1 - a^2 / 3) on the input limited to -1..1, then -4 dB. */
    static double satClipCascade (double s, int /*channel*/) noexcept
    {
        auto a = juce::jlimit (-1.0f, 1.0f, static_cast<float> (s));

        for (int pass = 0; pass < 3; ++pass)
        {
            const auto ad = static_cast<double> (a);
            a = static_cast<float> (1.5 * ad * (1.0 - ad * ad / 3.0));
        }

        return static_cast<double> (a * kGainCompensate);
    }

    /** sin (s), then two sine stages with b^8 and c^4 terms, a squared stage and DC removal, then +4 dB. */
    double satStageCascade (double s, int channel) noexcept;

    bool isOn() const noexcept { return render == Render::sat; }

    float volume = 0.5f;
    Render render = Render::clean;
    int stageType = clipCascade;
    std::array<OnePoleLP, 2> dcFilter;
    int sampleRate = 44100;
    std::array<LinearRamp, 2> mixRamp;

    /** This saturator's DC-filter corner in Hz, used when it is prepared (3 Hz until set). */
    float dcBlockerFc = 3.0f;

    /** The block render works in chunks of this many samples. */
    static constexpr int mixChunkSize = 64;

    /** A chunk of mix values that all equal value: the ramp's values while it stands still. Kept from
        block to block and filled again only for another value. Rendering thread. */
    const float* settledMixFor (float value) noexcept;

    inline static const float kGainCompensate = static_cast<float> (std::pow (10.0, -0.2));   ///< -4 dB
    inline static const float kAltGainCompensate = static_cast<float> (std::pow (10.0, 0.2)); ///< +4 dB

private:
    std::array<float, mixChunkSize> settledMix {};
    uint32_t settledMixBits = 0;
    bool settledMixFilled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (R_515)
};
