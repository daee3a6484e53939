#include "ParameterChecks.h"

#include "AudioThread.h"
#include "ExpectedParameters.h"
#include "TestSignals.h"

#include <thread>

namespace
{
/** Renders blocks of noise one by one; before block changeBlock, the change is applied. */
juce::AudioBuffer<float> renderWithChange (juce::AudioPluginInstance& plugin, int numBlocks, int changeBlock,
                                           const std::function<void()>& change)
{
    constexpr int blockSize = CheckContext::defaultBlock;
    const auto input = TestSignals::makeNoise (numBlocks * blockSize, 0.25f, 2267);
    juce::AudioBuffer<float> output (2, numBlocks * blockSize);
    OfflineRenderer renderer (plugin);
    renderer.prepare (CheckContext::defaultRate, juce::AudioProcessor::singlePrecision);
    juce::AudioBuffer<float> block (renderer.getNumChannels(), blockSize);

    for (auto b = 0; b < numBlocks; ++b)
    {
        if (b == changeBlock && change != nullptr)
            change();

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

double blockDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int block)
{
    auto difference = 0.0;

    for (auto ch = 0; ch < 2; ++ch)
        for (auto i = block * CheckContext::defaultBlock; i < (block + 1) * CheckContext::defaultBlock; ++i)
            difference = std::max (difference, (double) std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

    return difference;
}
} // namespace

void ParameterChecks::runThreaded (CheckContext& context)
{
    auto& report = context.report;
    auto plugin = context.create();

    if (plugin == nullptr)
        return;

    const auto parameters = plugin->getParameters();
    OfflineRenderer renderer (*plugin);
    renderer.prepare (CheckContext::defaultRate, juce::AudioProcessor::singlePrecision);

    // Audio on one thread, automation of every parameter on another, the message loop on this one.
    AudioThread audio (*plugin, CheckContext::defaultBlock);
    std::atomic<bool> automating { true };
    std::atomic<int> changes { 0 };
    audio.start();

    std::thread automation ([&]
                            {
                                juce::Random random (2268);

                                while (automating)
                                {
                                    for (auto* parameter : parameters)
                                        parameter->setValue (random.nextFloat());

                                    changes += parameters.size();
                                    std::this_thread::sleep_for (std::chrono::microseconds (300));
                                }
                            });

    for (auto waited = 0; waited < 2000 && audio.getNumBlocks() < 1000; waited += 20)
        PluginLoader::pumpMessages (20);

    automating = false;
    automation.join();
    audio.stop();

    report.note (juce::String (changes.load()) + " parameter changes from another thread over " + juce::String (audio.getNumBlocks())
                 + " audio blocks (" + juce::String (parameters.size()) + " parameters)");
    report.expect (audio.getNumBlocks() > 0, "audio ran while parameters changed");
    report.expect (audio.getNumNonFiniteBlocks() == 0,
                   "no non-finite output while parameters changed (" + juce::String (audio.getNumNonFiniteBlocks()) + " blocks had some)");

    // Back at the defaults, the automated instance must sound like a fresh one once it has settled.
    for (auto* parameter : parameters)
        parameter->setValue (parameter->getDefaultValue());

    auto fresh = context.create();

    if (fresh == nullptr)
        return;

    constexpr int settleBlocks = 100; // about one second at 48 kHz
    const auto automated = renderWithChange (*plugin, settleBlocks + 16, -1, nullptr);
    const auto clean = renderWithChange (*fresh, settleBlocks + 16, -1, nullptr);
    const auto difference = CheckContext::maxDifference (automated, clean, settleBlocks * CheckContext::defaultBlock);
    report.expect (difference < 1.0e-4, "after automation and a return to the defaults the output matches a fresh instance (largest difference "
                                            + juce::String (difference) + ")");

    // A change made between two blocks is heard in the very next block.
    struct Change
    {
        juce::String name;
        float value;
    };

    const Change audibleChanges[] = { { "MainOut", 0.0f }, { "Trim IN", 0.0f }, { "Trim OUT ", 0.0f }, { "Polarity Flip", 1.0f },
                                      { "EQ 1", 1.0f },    { "EQ 6", 0.0f },    { "Drive", 1.0f } };
    constexpr int changeBlock = 20;
    const auto reference = renderWithChange (*fresh, changeBlock + 2, -1, nullptr);
    auto tried = 0;

    for (const auto& change : audibleChanges)
    {
        auto* parameter = CheckContext::findParameter (*fresh, change.name);

        if (parameter == nullptr)
            continue;

        ++tried;
        const auto original = parameter->getValue();
        const auto changed = renderWithChange (*fresh, changeBlock + 2, changeBlock, [&] { parameter->setValue (change.value); });
        parameter->setValue (original);

        report.expect (blockDifference (reference, changed, changeBlock - 1) == 0.0, "\"" + change.name + "\": nothing changes before the change");
        report.expect (blockDifference (reference, changed, changeBlock) > 1.0e-4, "\"" + change.name + "\": the next block already changes");
    }

    if (tried == 0)
        report.note ("none of the parameters with an audible effect exists yet: next-block check not run");
}

void ParameterChecks::runText (CheckContext& context)
{
    auto& report = context.report;
    auto plugin = context.create();

    if (plugin == nullptr)
        return;

    const auto own = CheckContext::getOwnParameters (*plugin);

    if (own.isEmpty())
    {
        report.note ("no parameters of its own: the stand-in processor (nothing to check)");
        return;
    }

    // The text a value shows reads back as a value that shows the same text.
    const float probes[] = { 0.0f, 0.1f, 0.25f, 0.333f, 0.5f, 0.75f, 0.9f, 1.0f };
    auto roundTrips = 0, silentTexts = 0;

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

            const auto readBack = parameter->getValueForText (text);
            const auto textAgain = parameter->getText (readBack, 1024);
            ++roundTrips;
            report.expect (textAgain == text, "\"" + parameter->getName (64) + "\": text \"" + text + "\" reads back as \"" + textAgain + "\"");
        }
    }

    report.note (juce::String (roundTrips) + " text round trips over " + juce::String (own.size()) + " parameters ("
                 + juce::String (silentTexts) + " values show no text)");

    // A fresh instance holds the defaults it shows the host, and they are the product's defaults.
    const auto isLv2 = context.loader.getFormat() == PluginLoader::Format::lv2;

    for (auto* parameter : own)
        report.expect (std::abs (parameter->getValue() - parameter->getDefaultValue()) < 1.0e-6f,
                       "\"" + parameter->getName (64) + "\": a fresh instance holds its host-visible default");

    for (const auto& expected : ExpectedParameter::all())
    {
        auto* parameter = CheckContext::findParameter (*plugin, expected.name);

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
