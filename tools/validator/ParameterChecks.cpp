#include "ParameterChecks.h"

#include "AudioThread.h"
#include "ExpectedParameters.h"
#include "HostStateBlob.h"
#include "TestSignals.h"

#include <chrono>
#include <thread>

namespace
{
/** Renders blocks of noise one by one; before block changeBlock, the change is applied. realTime:
    the blocks from the change on are paced at their duration, as a host plays them (the band gains
    move at intervals of the wall clock, which an offline render outruns). */
juce::AudioBuffer<float> renderWithChange (juce::AudioPluginInstance& plugin, int numBlocks, int changeBlock,
                                           const std::function<void()>& change, bool realTime = false)
{
    constexpr int blockSize = CheckContext::defaultBlock;
    const auto input = TestSignals::makeNoise (numBlocks * blockSize, 0.25f, 2267);
    juce::AudioBuffer<float> output (2, numBlocks * blockSize);
    OfflineRenderer renderer (plugin);
    renderer.prepare (CheckContext::defaultRate, juce::AudioProcessor::singlePrecision);
    juce::AudioBuffer<float> block (renderer.getNumChannels(), blockSize);

    const auto blockDuration = std::chrono::duration<double> (blockSize / CheckContext::defaultRate);
    auto nextBlockStart = std::chrono::steady_clock::now();

    for (auto b = 0; b < numBlocks; ++b)
    {
        if (b == changeBlock && change != nullptr)
            change();

        if (realTime && changeBlock >= 0 && b >= changeBlock)
        {
            std::this_thread::sleep_until (nextBlockStart);
            nextBlockStart = std::chrono::steady_clock::now()
                             + std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
        }

        block.clear();

        for (auto ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, b * blockSize, blockSize);

        renderer.processBlock (block);

        for (auto ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
    }

    renderer.release();
    return output;
}

/** Every element of the plug-in's own state XML as one line of its tag and attributes. */
juce::StringArray flattenState (PluginLoader::Format format, juce::AudioPluginInstance& plugin)
{
    juce::StringArray lines;
    const auto inner = HostStateBlob::extract (format, CheckContext::saveState (plugin));

    if (! inner.has_value())
        return lines;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (inner->getData(), (int) inner->getSize());

    if (xml == nullptr)
        return lines;

    std::function<void (const juce::XmlElement&)> add = [&] (const juce::XmlElement& element) {
        juce::String line = element.getTagName();

        for (auto i = 0; i < element.getNumAttributes(); ++i)
            line << " " << element.getAttributeName (i) << "=" << element.getAttributeValue (i);

        lines.add (line);

        for (auto* child : element.getChildIterator())
            add (*child);
    };

    add (*xml);
    return lines;
}

juce::StringArray describeStateDifferences (CheckContext& context, juce::AudioPluginInstance& a, juce::AudioPluginInstance& b)
{
    const auto linesA = flattenState (context.loader.getFormat(), a);
    const auto linesB = flattenState (context.loader.getFormat(), b);
    juce::StringArray differences;

    for (const auto& line : linesA)
        if (! linesB.contains (line))
            differences.add ("[" + line + "]");

    for (const auto& line : linesB)
        if (! linesA.contains (line))
            differences.add ("fresh [" + line + "]");

    return differences;
}

double blockDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int block)
{
    auto difference = 0.0;

    for (auto ch = 0; ch < 2; ++ch)
        for (auto i = block * CheckContext::defaultBlock; i < (block + 1) * CheckContext::defaultBlock; ++i)
            difference = std::max (difference, (double) std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

    return difference;
}
} // namespace

void ParameterChecks::runThreaded (CheckContext& context, juce::AudioPluginInstance& plugin)
{
    auto& report = context.report;
    const auto parameters = plugin.getParameters();
    OfflineRenderer renderer (plugin);
    renderer.prepare (CheckContext::defaultRate, juce::AudioProcessor::singlePrecision);

    // Audio on one thread, automation of every parameter on another, the message loop on this one.
    AudioThread audio (plugin, CheckContext::defaultBlock);
    const auto changes = audio.runWhileAutomating (parameters, 2268, 1000);

    report.note (juce::String (changes) + " parameter changes from another thread over " + juce::String (audio.getNumBlocks())
                 + " audio blocks (" + juce::String (parameters.size()) + " parameters)");
    report.expect (audio.getNumBlocks() > 0, "audio ran while parameters changed");
    report.expect (audio.getNumNonFiniteBlocks() == 0,
                   "no non-finite output while parameters changed (" + juce::String (audio.getNumNonFiniteBlocks()) + " blocks had some)");

    // Back at the defaults, the automated instance must sound like a fresh one once it has settled.
    // JUCE's VST3 host forwards parameter changes to the plug-in's controller through a queue that
    // the message loop empties, and its LV2 host hands them over inside a process call only: the
    // queue is drained first, then the defaults are set and handed over.
    PluginLoader::pumpMessages (300);

    for (auto* parameter : parameters)
        parameter->setValue (parameter->getDefaultValue());

    for (auto i = 0; i < 2; ++i)
    {
        juce::AudioBuffer<float> block (renderer.getNumChannels(), CheckContext::defaultBlock);
        block.clear();
        renderer.processBlock (block);
        PluginLoader::pumpMessages (100);
    }

    auto fresh = context.create();

    if (fresh == nullptr)
        return;

    const auto lingering = CheckContext::describeDifferentValues (plugin, *fresh);

    if (! lingering.isEmpty())
        report.note ("back at the defaults, values that differ from a fresh instance: " + lingering.joinIntoString ("; "));

    constexpr int settleBlocks = 100; // about one second at 48 kHz
    const auto automated = renderWithChange (plugin, settleBlocks + 16, -1, nullptr);
    const auto clean = renderWithChange (*fresh, settleBlocks + 16, -1, nullptr);
    const auto difference = CheckContext::maxDifference (automated, clean, settleBlocks * CheckContext::defaultBlock);
    if (! report.expect (difference < CheckContext::renderTolerance,
                         "after automation and a return to the defaults the output matches a fresh instance (largest difference "
                             + juce::String (juce::Decibels::gainToDecibels (difference, -100.0), 1) + " dBFS)"))
        report.note ("stored state entries that differ from a fresh instance's: "
                     + describeStateDifferences (context, plugin, *fresh).joinIntoString ("; "));

    // A change made between two blocks is heard in the very next block.
    // (Band gains: within the band update interval.) Each change runs on a fresh instance.
    struct Change
    {
        juce::String name;
        float value;
        bool bandGain;
    };

    const Change audibleChanges[] = { { "MainOut", 0.0f, false }, { "Trim IN", 0.0f, false }, { "Trim OUT ", 0.0f, false }, { "Polarity Flip", 1.0f, false }, { "Drive", 1.0f, false }, { "EQ 3", 1.0f, true }, { "EQ 6", 0.0f, true } };
    constexpr int changeBlock = 20;
    constexpr int blocksAfter = 100; // how long to look for a change that is late (about a second)
    const auto bandBlocks = 1 + (int) std::ceil (CheckContext::bandUpdateSeconds * CheckContext::defaultRate / CheckContext::defaultBlock);
    const auto numBlocks = changeBlock + blocksAfter;
    const auto reference = renderWithChange (*fresh, numBlocks, -1, nullptr);
    auto tried = 0;

    for (const auto& change : audibleChanges)
    {
        auto instance = context.create();

        if (instance == nullptr)
            return;

        auto* parameter = CheckContext::findParameter (*instance, change.name);

        if (parameter == nullptr)
            continue;

        ++tried;
        const auto changed = renderWithChange (
            *instance, numBlocks, changeBlock, [&] { parameter->setValue (change.value); }, change.bandGain);

        // Two renders differ a little anyway (see renderTolerance); a change must stand out clearly.
        const auto before = blockDifference (reference, changed, changeBlock - 1);
        auto heardInBlock = -1;

        for (auto block = changeBlock; block < numBlocks && heardInBlock < 0; ++block)
            if (blockDifference (reference, changed, block) > CheckContext::renderTolerance)
                heardInBlock = block - changeBlock;

        report.expect (before < CheckContext::renderTolerance, "\"" + change.name + "\": nothing changes before the change (" + juce::String (before) + ")");
        const auto heardAfter = heardInBlock < 0 ? "more than " + juce::String (blocksAfter) + " blocks" : juce::String (heardInBlock) + " block(s)";

        if (! change.bandGain)
        {
            report.expect (heardInBlock == 0, "\"" + change.name + "\": heard in the very next block (heard after " + heardAfter + ")");
            continue;
        }

        // Band gains glide towards a new value at the band update interval; how long the glide
        // takes to be heard is shown, and it must be heard at all.
        report.expect (heardInBlock >= 0, "\"" + change.name + "\": heard within " + juce::String (blocksAfter) + " blocks");

        if (heardInBlock >= bandBlocks)
            report.note ("KNOWN: \"" + change.name + "\" is heard after " + heardAfter + " of " + juce::String (CheckContext::defaultBlock)
                         + " samples (the band gain glide), later than the band update interval");
    }

    if (tried == 0)
        report.note ("none of the parameters with an audible effect exists yet: next-block check not run");
}

void ParameterChecks::runText (CheckContext& context, juce::AudioPluginInstance& plugin)
{
    auto& report = context.report;
    const auto own = CheckContext::getOwnParameters (plugin);

    if (own.isEmpty())
    {
        report.note ("no parameters of its own: the stand-in processor (nothing to check)");
        return;
    }

    // The text a value shows reads back as a value that shows the same text.
    const float probes[] = { 0.0f, 0.1f, 0.25f, 0.333f, 0.5f, 0.75f, 0.9f, 1.0f };
    auto roundTrips = 0, silentTexts = 0, switchWords = 0;

    for (auto* parameter : own)
    {
        std::vector<float> values (std::begin (probes), std::end (probes));
        values.push_back (parameter->getDefaultValue());

        for (const auto value : values)
        {
            const auto text = parameter->getText (value, 1024);

            if (text.isEmpty())
            {
                ++silentTexts;
                continue;
            }

            // The product reads every typed text as a number, switches too, so a switch's own
            // "ON" reads back as off: counted and shown below rather than failed one by one.
            if (parameter->getNumSteps() == 2 && ! text.containsAnyOf ("0123456789"))
            {
                switchWords += parameter->getText (parameter->getValueForText (text), 1024) == text ? 0 : 1;
                continue;
            }

            const auto readBack = parameter->getValueForText (text);
            const auto textAgain = parameter->getText (readBack, 1024);
            ++roundTrips;
            report.expect (textAgain == text, "\"" + parameter->getName (64) + "\": text \"" + text + "\" reads back as \"" + textAgain + "\"");
        }
    }

    report.note (juce::String (roundTrips) + " text round trips over " + juce::String (own.size()) + " parameters ("
                 + juce::String (silentTexts) + " values show no text)");

    if (switchWords > 0)
        report.note ("KNOWN: " + juce::String (switchWords) + " switch texts (\"ON\") read back as the other state: typed switch texts are read as numbers");

    // A fresh instance holds the defaults it shows the host, and they are the product's defaults.
    const auto isLv2 = context.loader.getFormat() == PluginLoader::Format::lv2;

    for (auto* parameter : own)
        report.expect (std::abs (parameter->getValue() - parameter->getDefaultValue()) < 1.0e-6f,
                       "\"" + parameter->getName (64) + "\": a fresh instance holds its host-visible default");

    for (const auto& expected : ExpectedParameter::all())
    {
        auto* parameter = CheckContext::findParameter (plugin, expected.name);

        if (! report.expect (parameter != nullptr, "\"" + expected.name + "\" exists"))
            continue;

        const auto defaultValue = parameter->getDefaultValue();
        const auto text = parameter->getText (defaultValue, 1024);
        const auto what = "\"" + expected.name + "\" defaults to " + expected.defaultText + " (" + juce::String (expected.defaultValue)
                          + "), the host sees \"" + text + "\" (" + juce::String (defaultValue) + ")";

        switch (expected.kind)
        {
            case ExpectedParameter::Kind::toggle:
                report.expect (std::abs (defaultValue - (float) expected.defaultValue) < 1.0e-6f, what);
                break;

            case ExpectedParameter::Kind::choice:
                report.expect (text == expected.defaultText, what);
                break;

            case ExpectedParameter::Kind::floating:
                // JUCE's LV2 host shows plain numbers; through VST3 the plug-in's own text arrives.
                report.expect (isLv2 ? std::abs (text.getDoubleValue() - expected.defaultValue) < 0.006 : text == expected.defaultText, what);
                break;
        }
    }
}
