#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/MatrixMode.h"

#include <array>
#include <optional>

/** Glides between two Matrix routings of a stereo signal when the Matrix or its Solo switches, so a
    switch during playback never clicks.

    Every routing is linear in the input x (L, R), the chain's output y and the aligned dry input d:

        chain input = In x,    output = Wet y + Dry d        (In, Wet, Dry: 2x2 weights)

    During a fade every weight moves in a straight line from where it stood to the new routing's
    (over Globals::switchFadeSeconds), so the chain's input and the output both change smoothly; a
    switch in the middle of a fade starts a new one from the weights reached. The steady routings
    themselves are rendered by the processor's own paths; this class serves only the blocks of a fade.

    Thread: prepare while no audio runs; everything else on the audio thread (no allocation). */
class MatrixCrossfade
{
public:
    /** A 2x2 weight matrix, row-major: out0 = w[0] a + w[1] b, out1 = w[2] a + w[3] b. */
    using Matrix = std::array<double, 4>;

    struct Weights
    {
        Matrix in, wet, dry;
    };

    /** The weights of a routing (Solo counts in the L, R, Mid and Side modes only). */
    static Weights weightsOf (MatrixMode mode, bool solo) noexcept;

    /** Sets the fade length for the rate; the first block after it takes its routing without a fade
        (the host may still be setting values between preparing and playing). */
    void prepare (double sampleRate) noexcept;

    /** Takes the routing the parameters ask for at the start of a block; starts a fade when it differs
        from the one in effect. A value that names no mode takes effect at once. Returns true while a
        fade runs, that is when this block must be rendered through formChainInput and mixOutput. */
    bool follow (std::optional<MatrixMode> mode, bool solo) noexcept;

    /** The chain's input for the block (channels 0 and 1) from the input, with this block's weights. */
    void formChainInput (const double* const* input, double* const* chainInput, int numSamples) const noexcept;

    /** The block's output from the chain's output and the aligned dry input; advances the fade. */
    void mixOutput (const double* const* chainOutput, const double* const* dry, double* const* output,
                    int numSamples) noexcept;

private:
    struct Routing
    {
        MatrixMode mode;
        bool solo;

        bool operator== (const Routing& other) const noexcept { return mode == other.mode && solo == other.solo; }
    };

    static std::optional<Routing> routingOf (std::optional<MatrixMode> mode, bool solo) noexcept;
    Weights weightsAt (double position) const noexcept;

    std::optional<Routing> inEffect;
    Weights from {}, to {};
    /** 0 at the weights a fade starts from, 1 at the routing in effect. */
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> position;
};
