#include "ExpectedParameters.h"

namespace
{
std::vector<ExpectedParameter> makeTable()
{
    using Kind = ExpectedParameter::Kind;
    std::vector<ExpectedParameter> table;

    const auto toggle = [&] (const juce::String& name, bool on, const juce::String& text) { table.push_back ({ name, Kind::toggle, on ? 1.0 : 0.0, text }); };
    const auto number = [&] (const juce::String& name, double value, const juce::String& text) { table.push_back ({ name, Kind::floating, value, text }); };
    const auto onOff = [] (bool on) { return juce::String (on ? "ON" : "OFF"); };

    toggle ("InfoDump", false, "");
    toggle ("Bypass", false, onOff (false));
    toggle ("Polarity Flip", false, onOff (false));
    toggle ("Flip Eq", false, onOff (false));

    for (auto band = 1; band <= 10; ++band)
        number ("EQ " + juce::String (band), 0.0, "0.0");

    table.push_back ({ "Scale", Kind::choice, 0.0, "ISO" });
    number ("MainOut", 0.0, "0.00 dB");
    number ("Drive", 0.0, "0 %");

    const double minQ[] = { 0.24, 0.39, 0.24, 0.39, 0.24, 0.21, 0.19, 0.19, 0.19, 0.19 };
    const double maxQ[] = { 0.71, 1.24, 0.71, 1.24, 0.71, 0.71, 0.57, 0.52, 0.27, 0.21 };

    for (auto band = 1; band <= 10; ++band)
        number ("Q" + juce::String (band) + " Min", minQ[band - 1], juce::String (minQ[band - 1]));

    for (auto band = 1; band <= 10; ++band)
        number ("Q" + juce::String (band) + " Max", maxQ[band - 1], juce::String (maxQ[band - 1]));

    number ("Voicing", 0.0, "0.0 dB");
    number ("Voicing Sat", 0.0, "0.0 %");
    number ("Eq Sat", 0.0, "0.0 %");
    number ("Link Min", 0.1, "0.1");
    number ("Link Max", 0.1, "0.1");
    number ("Link Gain", 0.0, "0.0");

    for (auto drive = 1; drive <= 6; ++drive)
        number ("Drive " + juce::String (drive), 0.0, "0.0");

    for (auto drive = 1; drive <= 6; ++drive)
        toggle ("Drive " + juce::String (drive) + " Actv", true, "");

    for (auto band = 1; band <= 10; ++band)
        number ("LinkEQ" + juce::String (band), 0.0, "0");

    for (auto band = 1; band <= 10; ++band)
        toggle ("EQ" + juce::String (band) + " Actv", true, onOff (true));

    number ("Eq Multi", 0.0, "0.0 %");
    number ("Drive Multi", 0.0, "0.0 %");
    table.push_back ({ "Matrix", Kind::choice, 0.0, "Stereo" });
    toggle ("Matrix Solo", false, "");
    number ("Trim IN", 0.0, "0.00 dB");
    number ("Trim OUT ", 0.0, "0.00 dB");
    return table;
}
} // namespace

const std::vector<ExpectedParameter>& ExpectedParameter::all()
{
    static const auto table = makeTable();
    return table;
}
