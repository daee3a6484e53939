#include "processor/MatrixCrossfade.h"

#include "processor/Globals.h"

namespace
{
MatrixCrossfade::Matrix lerp (const MatrixCrossfade::Matrix& a, const MatrixCrossfade::Matrix& b, double t) noexcept
{
    MatrixCrossfade::Matrix m {};
    for (size_t k = 0; k < m.size(); ++k)
        m[k] = a[k] + t * (b[k] - a[k]);
    return m;
}
} // namespace

MatrixCrossfade::Weights MatrixCrossfade::weightsOf (MatrixMode mode, bool solo) noexcept
{
    constexpr Matrix identity { 1.0, 0.0, 0.0, 1.0 };
    constexpr Matrix none { 0.0, 0.0, 0.0, 0.0 };

    // As the steady paths route: L and R run the whole stereo signal and keep one channel of it; Mid
    // and Side feed the chain their part on both channels and read its left output.
    switch (mode)
    {
        case MatrixMode::stereo: return { identity, identity, none };
        case MatrixMode::left: return { identity, { 1.0, 0.0, 0.0, 0.0 }, solo ? none : Matrix { 0.0, 0.0, 0.0, 1.0 } };
        case MatrixMode::right: return { identity, { 0.0, 0.0, 0.0, 1.0 }, solo ? none : Matrix { 1.0, 0.0, 0.0, 0.0 } };
        case MatrixMode::mid:
            return { { 0.5, 0.5, 0.5, 0.5 }, { 1.0, 0.0, 1.0, 0.0 }, solo ? none : Matrix { 0.5, -0.5, -0.5, 0.5 } };
        case MatrixMode::side:
            return { { 0.5, -0.5, 0.5, -0.5 }, { 1.0, 0.0, -1.0, 0.0 }, solo ? none : Matrix { 0.5, 0.5, 0.5, 0.5 } };
    }

    return { identity, identity, none };
}

std::optional<MatrixCrossfade::Routing> MatrixCrossfade::routingOf (std::optional<MatrixMode> mode, bool solo) noexcept
{
    if (! mode.has_value())
        return std::nullopt;

    // Solo does nothing in Stereo: switching it there is no change of routing.
    return Routing { *mode, *mode != MatrixMode::stereo && solo };
}

void MatrixCrossfade::prepare (double sampleRate) noexcept
{
    position.reset (juce::jmax (1, juce::roundToInt (sampleRate * Globals::switchFadeSeconds)));
    position.setCurrentAndTargetValue (1.0);
    inEffect.reset();
}

bool MatrixCrossfade::follow (std::optional<MatrixMode> mode, bool solo) noexcept
{
    const auto wanted = routingOf (mode, solo);

    if (wanted == inEffect)
        return position.isSmoothing();

    // A value that names no mode, or coming back from one (or from preparing), has no weights to glide
    // through.
    if (! wanted.has_value() || ! inEffect.has_value())
    {
        inEffect = wanted;
        position.setCurrentAndTargetValue (1.0);

        if (wanted.has_value())
            from = to = weightsOf (wanted->mode, wanted->solo);

        return false;
    }

    from = weightsAt (position.getCurrentValue());
    to = weightsOf (wanted->mode, wanted->solo);
    inEffect = wanted;
    position.setCurrentAndTargetValue (0.0);
    position.setTargetValue (1.0);
    return true;
}

MatrixCrossfade::Weights MatrixCrossfade::weightsAt (double t) const noexcept
{
    return { lerp (from.in, to.in, t), lerp (from.wet, to.wet, t), lerp (from.dry, to.dry, t) };
}

void MatrixCrossfade::formChainInput (const double* const* input, double* const* chainInput, int numSamples) const noexcept
{
    // The same positions mixOutput will take, from a copy of the ramp.
    auto ramp = position;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto in = lerp (from.in, to.in, ramp.getNextValue());
        const auto a = input[0][i], b = input[1][i];
        chainInput[0][i] = in[0] * a + in[1] * b;
        chainInput[1][i] = in[2] * a + in[3] * b;
    }
}

void MatrixCrossfade::mixOutput (const double* const* chainOutput, const double* const* dry, double* const* output,
                                 int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = position.getNextValue();
        const auto wet = lerp (from.wet, to.wet, t);
        const auto direct = lerp (from.dry, to.dry, t);
        const auto y0 = chainOutput[0][i], y1 = chainOutput[1][i];
        const auto d0 = dry[0][i], d1 = dry[1][i];
        output[0][i] = wet[0] * y0 + wet[1] * y1 + direct[0] * d0 + direct[1] * d1;
        output[1][i] = wet[2] * y0 + wet[3] * y1 + direct[2] * d0 + direct[3] * d1;
    }
}
