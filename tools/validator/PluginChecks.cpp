#include "PluginChecks.h"

#include "OfflineRenderer.h"
#include "SignalLevels.h"
#include "TestSignals.h"
#include "processor/Globals.h"

namespace
{
constexpr double checkRate = 48000.0;

/** Parameters a host or wrapper adds on its own: JUCE's LV2 host turns the "enabled" port into a
    "Bypass", and JUCE's VST3 wrapper adds a "Bypass" to a plug-in that names none. */
bool isHostBypass (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter)
{
    return &parameter == plugin.getBypassParameter() && parameter.getName (64) == "Bypass";
}

juce::String describeBus (const juce::AudioProcessor::Bus& bus)
{
    return "\"" + bus.getName() + "\" " + bus.getCurrentLayout().getDescription() + " ("
         + juce::String (bus.getNumberOfChannels()) + " ch)" + (bus.isEnabled() ? "" : " disabled");
}

/** Index of the largest magnitude over all channels. */
template <typename Sample>
int findPeak (const juce::AudioBuffer<Sample>& buffer)
{
    auto peakIndex = -1;
    auto peak = 0.0;

    for (auto ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (auto i = 0; i < buffer.getNumSamples(); ++i)
            if (std::abs ((double) buffer.getSample (ch, i)) > peak)
            {
                peak = std::abs ((double) buffer.getSample (ch, i));
                peakIndex = i;
            }

    return peakIndex;
}

template <typename A, typename B>
double maxDifference (const juce::AudioBuffer<A>& a, const juce::AudioBuffer<B>& b)
{
    auto difference = 0.0;

    for (auto ch = 0; ch < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++ch)
        for (auto i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
            difference = std::max (difference, std::abs ((double) a.getSample (ch, i) - (double) b.getSample (ch, i)));

    return difference;
}

juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}
} // namespace

PluginChecks::PluginChecks (PluginLoader& loaderToUse, ValidationReport& reportToUse)
    : loader (loaderToUse), report (reportToUse)
{
}

juce::StringArray PluginChecks::getGroupNames()
{
    return { "load", "state", "latency", "render", "editor" };
}

bool PluginChecks::runGroup (const juce::String& name)
{
    const std::map<juce::String, void (PluginChecks::*)()> groups { { "load", &PluginChecks::checkLoad },
                                                                      { "state", &PluginChecks::checkState },
                                                                      { "latency", &PluginChecks::checkLatency },
                                                                      { "render", &PluginChecks::checkRender },
                                                                      { "editor", &PluginChecks::checkEditor } };
    const auto group = groups.find (name);

    if (group == groups.end())
        return false;

    report.beginGroup (name + " (" + PluginLoader::getFormatName (loader.getFormat()) + ")");
    (this->*group->second)();
    report.endGroup();
    return true;
}

std::unique_ptr<juce::AudioPluginInstance> PluginChecks::create (double sampleRate, int blockSize)
{
    juce::String error;
    auto plugin = loader.createInstance (sampleRate, blockSize, error);
    report.expect (plugin != nullptr, "create an instance: " + error);
    return plugin;
}

//==============================================================================
void PluginChecks::checkLoad()
{
    auto plugin = create();

    if (plugin == nullptr)
        return;

    const auto& description = loader.getDescription();
    report.note ("name: " + plugin->getName() + " | manufacturer: " + description.manufacturerName + " | version: "
                 + description.version + " | format: " + description.pluginFormatName);
    report.note ("identifier: " + description.fileOrIdentifier);
    report.expect (plugin->getName() == Globals::ProjectName, "name is \"" + Globals::ProjectName + "\", got \"" + plugin->getName() + "\"");
    report.expect (description.manufacturerName == Globals::CompanyFolderName,
                   "manufacturer is \"" + Globals::CompanyFolderName + "\", got \"" + description.manufacturerName + "\"");

    for (const auto isInput : { true, false })
        for (auto index = 0; index < plugin->getBusCount (isInput); ++index)
            report.note ((isInput ? "input bus " : "output bus ") + juce::String (index) + ": " + describeBus (*plugin->getBus (isInput, index)));

    report.expect (plugin->getTotalNumInputChannels() == 2, "two input channels in the stereo layout");
    report.expect (plugin->getTotalNumOutputChannels() == 2, "two output channels in the stereo layout");

    OfflineRenderer renderer (*plugin);
    renderer.prepare (checkRate, juce::AudioProcessor::singlePrecision);
    report.note ("latency: " + juce::String (renderer.getLatencySamples()) + " samples at " + juce::String (checkRate, 0) + " Hz");
    report.expect (renderer.getLatencySamples() >= 0, "latency is not negative");
    report.note ("double precision: " + juce::String (plugin->supportsDoublePrecisionProcessing() ? "yes" : "no")
                 + " | tail: " + juce::String (plugin->getTailLengthSeconds(), 3) + " s | editor: " + (plugin->hasEditor() ? "yes" : "no"));

    const auto& parameters = plugin->getParameters();
    auto ownParameters = 0;

    for (auto* parameter : parameters)
    {
        const auto hostAdded = isHostBypass (*plugin, *parameter);
        ownParameters += hostAdded ? 0 : 1;

        juce::String id;

        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            id = hosted->getParameterID();

        report.note (juce::String ("parameter ") + juce::String (parameter->getParameterIndex()).paddedLeft (' ', 2) + ": \""
                     + parameter->getName (64) + "\" id " + id + " | value " + parameter->getCurrentValueAsText() + " "
                     + parameter->getLabel() + " | default " + juce::String (parameter->getDefaultValue(), 4) + " | steps "
                     + juce::String (parameter->getNumSteps()) + (hostAdded ? " | added by the host" : ""));
    }

    report.note (juce::String (parameters.size()) + " parameters, " + juce::String (ownParameters) + " of them the plug-in's own");

    // The pass-through stand-in processor has no parameters yet; once parameters exist they must all be there.
    if (ownParameters == 0)
        report.note ("no parameters of its own: the stand-in processor (parameter count not checked)");
    else
        report.expect (ownParameters == Globals::numParameters || ownParameters == Globals::numParameters - 1,
                       "the plug-in exposes its " + juce::String (Globals::numParameters) + " parameters (the host may own the bypass), got "
                           + juce::String (ownParameters));
}

//==============================================================================
void PluginChecks::checkState()
{
    auto first = create();
    auto second = create();

    if (first == nullptr || second == nullptr)
        return;

    // Both instances process before saving: JUCE's LV2 host applies restored state only inside a
    // process call, so a save straight after a restore would not show it yet.
    OfflineRenderer firstRenderer (*first), secondRenderer (*second);
    firstRenderer.prepare (checkRate, juce::AudioProcessor::singlePrecision);
    const auto saved = saveState (*first);
    report.note ("state blob: " + juce::String ((int) saved.getSize()) + " bytes");

    second->setStateInformation (saved.getData(), (int) saved.getSize());
    secondRenderer.prepare (checkRate, juce::AudioProcessor::singlePrecision);
    const auto savedAgain = saveState (*second);
    report.expect (saved == savedAgain, "save, restore into a fresh instance, save again gives the same blob ("
                                            + juce::String ((int) saved.getSize()) + " and " + juce::String ((int) savedAgain.getSize())
                                            + " bytes)");

    // The same instance restores its own state without changing it.
    first->setStateInformation (saved.getData(), (int) saved.getSize());
    firstRenderer.prepare (checkRate, juce::AudioProcessor::singlePrecision);
    report.expect (saveState (*first) == saved, "restoring an instance's own state leaves it unchanged");
}

//==============================================================================
void PluginChecks::checkLatency()
{
    auto plugin = create();

    if (plugin == nullptr)
        return;

    OfflineRenderer renderer (*plugin);
    renderer.prepare (checkRate, juce::AudioProcessor::singlePrecision);
    const auto latency = renderer.getLatencySamples();
    const auto impulseLength = latency + 4096;

    const auto processed = renderer.process (TestSignals::makeImpulse (impulseLength), false);
    const auto processedPeak = findPeak (processed);
    report.note ("reported latency " + juce::String (latency) + " samples; impulse peak processed at " + juce::String (processedPeak));
    report.expect (processedPeak == latency, "an impulse comes out at the reported latency when processed (peak at "
                                                 + juce::String (processedPeak) + ", latency " + juce::String (latency) + ")");

    auto* bypass = plugin->getBypassParameter();

    if (bypass == nullptr)
    {
        report.note ("no bypass parameter: bypassed latency not measured");
        return;
    }

    bypass->setValueNotifyingHost (1.0f);
    renderer.prepare (checkRate, juce::AudioProcessor::singlePrecision);
    const auto bypassed = renderer.process (TestSignals::makeImpulse (impulseLength), false);
    const auto bypassedPeak = findPeak (bypassed);
    report.note ("impulse peak bypassed at " + juce::String (bypassedPeak));
    report.expect (bypassedPeak == latency, "an impulse comes out at the reported latency when bypassed (peak at "
                                                + juce::String (bypassedPeak) + ", latency " + juce::String (latency) + ")");
    bypass->setValueNotifyingHost (0.0f);
}

//==============================================================================
void PluginChecks::checkRender()
{
    auto plugin = create();

    if (plugin == nullptr)
        return;

    const auto input = TestSignals::makeNoise ((int) checkRate, 0.25f, 2260);
    OfflineRenderer renderer (*plugin);

    renderer.prepare (checkRate, juce::AudioProcessor::singlePrecision);
    const auto floatOut = renderer.process (input, true);
    const auto inLevels = SignalLevels::measure (input);
    const auto floatLevels = SignalLevels::measure (floatOut);
    report.note ("input:         " + inLevels.toString());
    report.note ("output float:  " + floatLevels.toString());
    report.expect (floatLevels.allFinite, "float output is finite");
    report.expect (floatLevels.getLoudestPeakDb() > -90.0, "float output is not silent");

    if (! plugin->supportsDoublePrecisionProcessing())
    {
        report.note ("double precision not offered by this format's host: float only");
        return;
    }

    renderer.prepare (checkRate, juce::AudioProcessor::doublePrecision);
    const auto doubleOut = renderer.process (TestSignals::convert<double> (input), true);
    const auto doubleLevels = SignalLevels::measure (doubleOut);
    report.note ("output double: " + doubleLevels.toString());
    report.expect (doubleLevels.allFinite, "double output is finite");

    // The chain runs in double either way, so the two precisions differ by float rounding only.
    const auto difference = maxDifference (floatOut, doubleOut);
    report.note ("largest float/double difference: " + juce::String (SignalLevels::toDecibels (difference), 1) + " dBFS");
    report.expect (difference < 1.0e-4, "float and double renders agree within -80 dBFS");
}

//==============================================================================
namespace
{
/** A plain top-level window on the desktop that holds the editor as a host's plug-in window does.
    It goes on the desktop before the editor exists, as a host's window does. */
class HostWindow : public juce::Component
{
public:
    HostWindow()
    {
        setSize (931, 489);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    ~HostWindow() override { removeFromDesktop(); }

    void show (juce::AudioProcessorEditor* editorToShow)
    {
        editor = editorToShow;
        setSize (editor->getWidth(), editor->getHeight());
        addAndMakeVisible (editor);
    }

    void childBoundsChanged (juce::Component*) override
    {
        if (editor != nullptr)
            setSize (editor->getWidth(), editor->getHeight());
    }

private:
    juce::Component::SafePointer<juce::AudioProcessorEditor> editor;
};
} // namespace

void PluginChecks::checkEditor()
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        report.note ("no display: the editor checks need one (run under xvfb-run)");
        return;
    }

    auto plugin = create();

    if (plugin == nullptr)
        return;

    report.expect (plugin->hasEditor(), "the plug-in has an editor");

    OfflineRenderer renderer (*plugin);
    renderer.prepare (checkRate, juce::AudioProcessor::singlePrecision);
    juce::AudioBuffer<float> block (renderer.getNumChannels(), renderer.getMaxBlockSize());
    juce::Random random (226);

    // Audio keeps running while the editor is open, resized, closed and opened again.
    const auto runFor = [&] (int milliseconds) {
        for (auto elapsed = 0; elapsed < milliseconds; elapsed += 20)
        {
            for (auto ch = 0; ch < block.getNumChannels(); ++ch)
                for (auto i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

            renderer.processBlock (block);
            PluginLoader::pumpMessages (20);
        }
    };

    for (auto round = 1; round <= 2; ++round)
    {
        HostWindow window;
        PluginLoader::pumpMessages (100);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        report.expect (editor != nullptr, "opening the editor (" + juce::String (round) + ")");

        if (editor == nullptr)
            return;

        {
            window.show (editor.get());
            runFor (600);

            report.note ("editor size: " + juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight()));
            report.expect (editor->getWidth() >= 931 && editor->getHeight() >= 489,
                           "the editor opens at least at its design size 931 x 489");
            report.note (juce::String ("the host's editor window is ") + (editor->isResizable() ? "" : "not ") + "resizable");

            editor->setSize (1200, 630);
            runFor (300);
            report.note ("after asking for 1200 x 630: " + juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight()));
            report.expect (editor->getWidth() >= 931 && editor->getHeight() >= 489, "resizing keeps at least the design size");

            const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
            report.expect (snapshot.isValid(), "the editor paints");
            window.removeChildComponent (editor.get());
        }

        editor.reset();
        runFor (200);
    }

    report.expect (plugin->getActiveEditor() == nullptr, "no editor remains after closing");

    runFor (100);
    auto finite = true;

    for (auto ch = 0; ch < block.getNumChannels(); ++ch)
        for (auto i = 0; i < block.getNumSamples(); ++i)
            finite = finite && std::isfinite (block.getSample (ch, i));

    report.expect (finite, "audio still runs (finite output) after the editor closed");
}
