#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** Every number the guide's prose states, taken from the product's own code when the guide is built:
    parameter ranges, the drive and Eq Multi laws, the latency, the window limits, file limits and
    meter marks. The guide's source names them as placeholders (@NAME@) and the renderer fills them
    in, so the text cannot drift from the product; the guide's check (ctest Guide.Pdf) refuses a bare
    number in the prose that is not on its short list of names (tools/guide/check-prose-numbers.py). */
class GuideFacts
{
public:
    /** Name to text ("TRIM_RANGE" to "±12 dB"). Builds a processor: its user data must already
        point at a temporary folder. */
    static std::map<juce::String, juce::String> build();

    /** A number as the guide writes it: at most that many decimals, trailing zeros dropped, a true
        minus sign. */
    static juce::String number (double value, int maxDecimals = 2);

    /** A frequency as the guide writes it: "31.25 Hz", "1.5 kHz". */
    static juce::String frequency (float hz);

    /** A count as running text writes it: "two" to "twelve" in words, larger counts in digits. */
    static juce::String word (int count);

    /** The smallest whole fader setting at which every drive engine mixes in more at Drive 100 % than
        at Drive 0 % (with Drive Multi at its centre): below it, turning Drive up takes saturation away
        from at least one engine. */
    static int driveFaderBreakEven();
};
