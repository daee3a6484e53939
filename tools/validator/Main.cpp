// SkyloopValidator: loads the built LV2 or VST3 binary through JUCE's plug-in hosting code, checks it
// and renders audio through it. Runs without a display.

#include "EditorChecks.h"
#include "OfflineRenderer.h"
#include "PluginChecks.h"
#include "PluginLoader.h"
#include "SignalLevels.h"
#include "TestSignals.h"
#include "ValidationReport.h"
#include "WavFile.h"

#include <cstdio>
#include <iostream>
#include <optional>

namespace
{
// Printed after a parse error (exit 2), on --help (exit 0), and when run finds no valid plug-in
// action (exit 2); other failures exit 1.
const char* const usage = R"(SkyloopValidator: checks and renders through the built T226 Skyloop binaries.

  SkyloopValidator --format lv2|vst3 --plugin <bundle> --check [--groups a,b,...] [--skip-groups c,...]
                   [--require-display] [--other-plugin <bundle>]
      Runs the test groups (all of them without --groups) and exits non-zero on any failure.
      The editor group needs a display; --require-display makes its absence a failure.
      The cross-format group needs the other format's bundle (--other-plugin) and runs only with it.
  SkyloopValidator --format lv2|vst3 --plugin <bundle> --render <in.wav> <out.wav> [--double] [--block N]
      Renders a WAV file through the plug-in at the file's rate (latency compensated) and prints the
      input and output levels and the latency.
  SkyloopValidator --format lv2|vst3 --plugin <bundle> --print-state
      Prints the state a host stores for a fresh instance.
  SkyloopValidator --format lv2|vst3 --plugin <bundle> --print-parameters
      Prints the parameter list as the host sees it, one tab-separated line per parameter: index,
      identifier, name, label, steps, discrete, boolean, normalised default, and the texts at the
      default, 0, 0.25, 0.5, 0.75 and 1.
  SkyloopValidator --generate <out.wav> [--seconds S] [--rate R]
      Writes the stereo demo signal.
  SkyloopValidator --levels <file.wav> [--min-peak-db D]
      Prints a file's levels; exits non-zero when a sample is not finite or the loudest peak is
      below D dBFS (default -100).
  SkyloopValidator --compare <a.wav> <b.wav> [--max-difference-db D] [--max-rms-difference-db R] [--skip N]
      Finds the best alignment of b against a (within 256 samples), prints the lag, the largest
      difference and the RMS of the difference relative to a's RMS after the first N samples
      (default 4096); exits non-zero when the largest difference is above D dBFS (default -80) or,
      with R given, when the relative RMS difference is above R dB.
  SkyloopValidator --list-groups

  <bundle> is the ".lv2" folder or the ".vst3" bundle. The run uses a private, temporary home folder
  so that installed copies do not shadow the bundle and nothing is written into the user's folders
  (--keep-home turns that off).
)";

/** Counts JUCE assertions raised in the validator's own JUCE code (the hosting side). */
class AssertionCountingLogger : public juce::Logger
{
public:
    // Counts every JUCE assertion message except those from the one location counted separately
    // below; check() fails the run when this is above zero. It is atomic because log messages can
    // come from the plug-in's threads.
    std::atomic<int> assertions { 0 };

    /** JUCE's VST3 host asserts when a plug-in asks for a restart from a thread other than the
        host's message thread. Without a run loop from the host, JUCE's VST3 wrapper on Linux runs
        the plug-in's messages on a thread of its own and reports latency changes from there: a
        quirk of the two JUCE sides meeting in this console host, counted apart. */
    std::atomic<int> restartsFromPluginThread { 0 };

private:
    // Each message goes to stderr first and is then sorted by prefix. The narrower prefix is
    // tested first, so those messages never reach the general count.
    void logMessage (const juce::String& message) override
    {
        std::cerr << message << std::endl;

        if (message.startsWith ("JUCE Assertion failure in juce_VST3PluginFormat.cpp:3635"))
            ++restartsFromPluginThread;
        else if (message.startsWith ("JUCE Assertion failure"))
            ++assertions;
    }
};

/** Points HOME, the XDG folders and the plug-in's documents folder at a temporary folder for the
    life of the object. */
class PrivateHome
{
public:
    // getNonexistentChildFile picks a name that does not exist yet, so concurrent runs get
    // separate folders.
    PrivateHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("skyloop-validator-home", "", false))
    {
        folder.createDirectory();

        // Only variables that are set now are saved; they are restored by the destructor.
        for (const auto* name : variables)
            if (auto* value = std::getenv (name))
                saved.emplace_back (name, value);

        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", folder.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CACHE_HOME", folder.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_STATE_HOME", folder.getChildFile (".local/state").getFullPathName().toRawUTF8(), 1);

        // The plug-in keeps its presets and settings where this variable points.
        setenv ("SKYLOOP_DOCUMENTS_DIR", folder.getChildFile ("Documents").getFullPathName().toRawUTF8(), 1);
    }

    // Every variable in the list is unset first and only the saved ones are set again, so a
    // variable that was unset before the run ends up unset. The folder is then deleted together
    // with everything the plug-in wrote into it.
    ~PrivateHome()
    {
        for (const auto* name : variables)
            unsetenv (name);

        for (const auto& [name, value] : saved)
            setenv (name.c_str(), value.c_str(), 1);

        folder.deleteRecursively();
    }

private:
    // Must name every variable the constructor sets; one set there but missing here would keep
    // pointing at the deleted folder.
    static constexpr const char* variables[] { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                               "XDG_CACHE_HOME", "XDG_STATE_HOME", "SKYLOOP_DOCUMENTS_DIR" };
    juce::File folder;
    std::vector<std::pair<std::string, std::string>> saved;
};

// Defaults apply when an option is absent; seconds, sampleRate and blockSize are range-checked
// after parsing.
struct Options
{
    juce::String format, pluginPath, otherPluginPath, inputPath, outputPath, generatePath, levelsPath, compareA, compareB;
    juce::StringArray groups, skippedGroups;
    bool check = false, printState = false, printParameters = false, requireDisplay = false, listGroups = false, useDouble = false, keepHome = false, help = false;
    double seconds = 3.0, sampleRate = 48000.0, minPeakDb = -100.0, maxDifferenceDb = -80.0;
    std::optional<double> maxRmsDifferenceDb;
    int skipSamples = 4096;
    int blockSize = 512;
};

/** The entry of the table named by arg, or nullptr. */
template <typename Table>
auto findOption (const Table& table, const juce::String& arg) -> decltype (&std::begin (table)->second)
{
    // Linear scan returning a pointer to the first matching entry's member pointer.
    for (const auto& [name, member] : table)
        if (arg == name)
            return &member;

    return nullptr;
}

// Arguments are read left to right. A repeated scalar option keeps its last value, and repeated
// --groups or --skip-groups add to one list. Returns false with error set on the first bad
// argument.
bool parseOptions (const juce::StringArray& args, Options& options, juce::String& error)
{
    using Member = juce::String Options::*;
    // Switches take no value; "-h" and "--help" set the same flag.
    const std::pair<const char*, bool Options::*> switches[] {
        { "--check", &Options::check },
        { "--require-display", &Options::requireDisplay },
        { "--print-state", &Options::printState },
        { "--print-parameters", &Options::printParameters },
        { "--double", &Options::useDouble },
        { "--keep-home", &Options::keepHome },
        { "--list-groups", &Options::listGroups },
        { "--help", &Options::help },
        { "-h", &Options::help },
    };
    const std::pair<const char*, Member> texts[] {
        { "--format", &Options::format },
        { "--plugin", &Options::pluginPath },
        { "--other-plugin", &Options::otherPluginPath },
        { "--generate", &Options::generatePath },
        { "--levels", &Options::levelsPath },
    };
    const std::pair<const char*, std::pair<Member, Member>> textPairs[] {
        { "--render", { &Options::inputPath, &Options::outputPath } },
        { "--compare", { &Options::compareA, &Options::compareB } },
    };
    const std::pair<const char*, juce::StringArray Options::*> lists[] {
        { "--groups", &Options::groups },
        { "--skip-groups", &Options::skippedGroups },
    };
    const std::pair<const char*, double Options::*> numbers[] {
        { "--max-difference-db", &Options::maxDifferenceDb },
        { "--min-peak-db", &Options::minPeakDb },
        { "--seconds", &Options::seconds },
        { "--rate", &Options::sampleRate },
    };

    for (auto i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Checks that count values follow the argument. Worked example: for args "--render
        // in.wav", i = 0 and count = 2 give 0 + 2 < 2, which is false, so error becomes "--render
        // needs 2 value(s)".
        const auto needs = [&] (int count) {
            if (i + count < args.size())
                return true;

            error = arg + " needs " + juce::String (count) + " value(s)";
            return false;
        };

        // If an option is recognised but lacks its values, its condition is false and the chain
        // falls to the final else. No other table matches the same text, so that else keeps the
        // "needs" error instead of reporting an unknown argument.
        if (const auto* flag = findOption (switches, arg))
            options.*(*flag) = true;
        else if (const auto* text = findOption (texts, arg); text != nullptr && needs (1))
            options.*(*text) = args[++i];
        else if (const auto* pair = findOption (textPairs, arg); pair != nullptr && needs (2))
        {
            options.*(pair->first) = args[++i];
            options.*(pair->second) = args[++i];
        }
        else if (const auto* list = findOption (lists, arg); list != nullptr && needs (1))
            (options.*(*list)).addTokens (args[++i], ",", {});
        else if (const auto* number = findOption (numbers, arg); number != nullptr && needs (1))
            options.*(*number) = args[++i].getDoubleValue();
        else if (arg == "--max-rms-difference-db" && needs (1))
            options.maxRmsDifferenceDb = args[++i].getDoubleValue();
        else if (arg == "--skip" && needs (1))
            options.skipSamples = juce::jmax (0, args[++i].getIntValue());
        else if (arg == "--block" && needs (1))
            options.blockSize = args[++i].getIntValue();
        else
        {
            if (error.isEmpty())
                error = "unknown argument: " + arg;

            return false;
        }
    }

    // Runs after every argument, so defaults are checked too; for example --rate 4000 or --block 0
    // fails with exit 2.
    if (options.seconds <= 0.0 || options.seconds > 600.0 || options.sampleRate < 8000.0 || options.sampleRate > 768000.0
        || options.blockSize < 1 || options.blockSize > 65536)
    {
        error = "--seconds, --rate or --block out of range";
        return false;
    }

    return true;
}

juce::File absoluteFile (const juce::String& path)
{
    // Relative paths are resolved against the current working directory, and absolute paths are
    // kept as they are.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

struct Recording
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

/** The WAV file a command reads; nothing, with the reason on the error stream, when it cannot be read. */
std::optional<Recording> readRecording (const juce::String& path)
{
    Recording recording;
    juce::String error;

    if (WavFile::read (absoluteFile (path), recording.samples, recording.sampleRate, error))
        return recording;

    std::cerr << error << std::endl;
    return std::nullopt;
}

// Writes the demo signal at --rate for --seconds; exit 1 on a write error, 0 otherwise.
int generate (const Options& options)
{
    juce::String error;

    if (! WavFile::write (absoluteFile (options.generatePath), TestSignals::makeDemo (options.sampleRate, options.seconds),
                          options.sampleRate, error))
    {
        std::cerr << error << std::endl;
        return 1;
    }

    std::cout << "wrote " << absoluteFile (options.generatePath).getFullPathName() << std::endl;
    return 0;
}

// Exit 1 when the file cannot be read, the loudest peak is below --min-peak-db, or any sample is
// not finite.
int printLevels (const Options& options)
{
    const auto recording = readRecording (options.levelsPath);

    if (! recording.has_value())
        return 1;

    const auto& buffer = recording->samples;
    const auto sampleRate = recording->sampleRate;
    const auto levels = SignalLevels::measure (buffer);
    std::cout << absoluteFile (options.levelsPath).getFileName() << ": " << buffer.getNumSamples() << " samples at " << sampleRate
              << " Hz | " << levels.toString() << std::endl;

    // The peak is tested first, so a file that is both quiet and non-finite prints the peak
    // message.
    if (levels.getLoudestPeakDb() < options.minPeakDb)
    {
        std::cout << "loudest peak " << levels.getLoudestPeakDb() << " dBFS is below " << options.minPeakDb << " dBFS" << std::endl;
        return 1;
    }

    return levels.allFinite ? 0 : 1;
}

int compare (const Options& options)
{
    const auto first = readRecording (options.compareA);
    // The second file is read only when the first was, so the single check below covers both
    // failures.
    const auto second = first.has_value() ? readRecording (options.compareB) : std::nullopt;

    if (! second.has_value())
        return 1;

    const auto& a = first->samples;
    const auto& b = second->samples;

    // Rates must be exactly equal; there is no resampling.
    if (first->sampleRate != second->sampleRate || a.getNumChannels() != b.getNumChannels())
    {
        std::cerr << "the files differ in rate or channel count" << std::endl;
        return 1;
    }

    // b[i + lag] is compared with a[i]; the lag with the smallest squared difference wins.
    constexpr int maxLag = 256;
    // Starting at least maxLag in and stopping maxLag before the shorter end keeps i + lag inside
    // b for every lag. Example: skip 4096 with files of 48000 and 47990 samples gives start 4096,
    // end 47734, and a 43638-sample window.
    const auto start = juce::jmax (options.skipSamples, maxLag);
    const auto end = juce::jmin (a.getNumSamples(), b.getNumSamples()) - maxLag;

    // Shorter than 1024 samples, the error sums are considered too thin to trust.
    if (end - start < 1024)
    {
        std::cerr << "the files are too short to compare" << std::endl;
        return 1;
    }

    auto bestLag = 0;
    auto bestError = std::numeric_limits<double>::max();

    // Brute force over all 513 lags across every channel. The strict < keeps the most negative lag
    // among equal errors.
    for (auto lag = -maxLag; lag <= maxLag; ++lag)
    {
        double sum = 0.0;

        for (auto ch = 0; ch < a.getNumChannels(); ++ch)
            for (auto i = start; i < end; ++i)
            {
                const auto d = (double) a.getSample (ch, i) - (double) b.getSample (ch, i + lag);
                sum += d * d;
            }

        if (sum < bestError)
        {
            bestError = sum;
            bestLag = lag;
        }
    }

    // A second pass at the chosen lag finds the largest absolute difference and its sample index
    // (not its channel), and sums both energies.
    auto largest = 0.0, differenceSquares = 0.0, referenceSquares = 0.0;
    auto largestAt = start;

    for (auto ch = 0; ch < a.getNumChannels(); ++ch)
        for (auto i = start; i < end; ++i)
        {
            const auto reference = (double) a.getSample (ch, i);
            const auto d = reference - (double) b.getSample (ch, i + bestLag);
            if (std::abs (d) > largest)
            {
                largest = std::abs (d);
                largestAt = i;
            }

            differenceSquares += d * d;
            referenceSquares += reference * reference;
        }

    const auto largestDb = SignalLevels::toDecibels (largest);
    // Difference energy over reference energy, in dB: a difference with 1% of a's energy gives -20
    // dB. The 1e-30 floor keeps log10 finite for identical files, and a silent reference reports 0
    // dB.
    const auto rmsDifferenceDb = referenceSquares > 0.0 ? 10.0 * std::log10 (std::max (differenceSquares, 1.0e-30) / referenceSquares) : 0.0;
    std::cout << "compare: " << absoluteFile (options.compareA).getFileName() << " | " << SignalLevels::measure (a).toString() << std::endl;
    std::cout << "   with: " << absoluteFile (options.compareB).getFileName() << " | " << SignalLevels::measure (b).toString() << std::endl;
    std::cout << "   best alignment: lag " << bestLag << " samples over " << (end - start) << " samples; largest difference "
              << juce::String (largestDb, 1) << " dBFS at sample " << largestAt << " (limit " << options.maxDifferenceDb << "); RMS of the difference "
              << juce::String (rmsDifferenceDb, 1) << " dB relative"
              << (options.maxRmsDifferenceDb.has_value() ? " (limit " + juce::String (*options.maxRmsDifferenceDb) + ")" : juce::String())
              << std::endl;

    // Both limits must hold; without --max-rms-difference-db only the largest difference decides.
    const auto rmsOk = ! options.maxRmsDifferenceDb.has_value() || rmsDifferenceDb <= *options.maxRmsDifferenceDb;
    return largestDb <= options.maxDifferenceDb && rmsOk ? 0 : 1;
}

/** An instance of the plug-in, or nullptr after saying on stderr why none could be made. */
std::unique_ptr<juce::AudioPluginInstance> createOrSay (PluginLoader& loader, double sampleRate, int blockSize)
{
    juce::String error;
    auto plugin = loader.createInstance (sampleRate, blockSize, error);

    if (plugin == nullptr)
        std::cerr << "cannot load the plug-in: " << error << std::endl;

    return plugin;
}

// The instance is created and prepared at the input file's rate, with every block set to --block.
int render (PluginLoader& loader, const Options& options)
{
    const auto recording = readRecording (options.inputPath);

    if (! recording.has_value())
        return 1;

    const auto& input = recording->samples;
    const auto sampleRate = recording->sampleRate;
    auto plugin = createOrSay (loader, sampleRate, options.blockSize);

    if (plugin == nullptr)
        return 1;

    OfflineRenderer renderer (*plugin);
    renderer.setBlockSizes ({ options.blockSize });
    const auto precision = options.useDouble ? juce::AudioProcessor::doublePrecision : juce::AudioProcessor::singlePrecision;

    // A false return from prepare is reported as missing double-precision support.
    if (! renderer.prepare (sampleRate, precision))
    {
        std::cerr << "the " << PluginLoader::getFormatName (loader.getFormat()) << " plug-in does not process in double precision here"
                  << std::endl;
        return 1;
    }

    // With --double, the input is widened to double for processing and the output narrowed back to
    // float for measuring and writing.
    const auto output = options.useDouble ? TestSignals::convert<float> (renderer.process (TestSignals::convert<double> (input), true))
                                          : renderer.process (input, true);
    renderer.release();

    const auto inLevels = SignalLevels::measure (input);
    const auto outLevels = SignalLevels::measure (output);
    std::cout << "plug-in:  " << plugin->getName() << " (" << PluginLoader::getFormatName (loader.getFormat()) << ", "
              << loader.getBundle().getFullPathName() << ")" << std::endl;
    std::cout << "render:   " << input.getNumSamples() << " samples at " << sampleRate << " Hz, block " << options.blockSize << ", "
              << (options.useDouble ? "double" : "float") << " precision" << std::endl;
    std::cout << "latency:  " << renderer.getLatencySamples() << " samples (compensated in the output file)" << std::endl;
    std::cout << "input:    " << inLevels.toString() << std::endl;
    std::cout << "output:   " << outLevels.toString() << std::endl;

    juce::String error;

    // The output is written even when it holds non-finite samples; the exit code reports them only
    // after the file exists.
    if (! WavFile::write (absoluteFile (options.outputPath), output, sampleRate, error))
    {
        std::cerr << error << std::endl;
        return 1;
    }

    std::cout << "wrote " << absoluteFile (options.outputPath).getFullPathName() << std::endl;
    return outLevels.allFinite ? 0 : 1;
}

// Prepares first, so the printed state is that of a fresh, prepared instance; the bytes are
// printed as text after their count.
int printState (PluginLoader& loader)
{
    auto plugin = createOrSay (loader, 48000.0, 512);

    if (plugin == nullptr)
        return 1;

    OfflineRenderer renderer (*plugin);
    renderer.prepare (48000.0, juce::AudioProcessor::singlePrecision);
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    std::cout << state.getSize() << " bytes" << std::endl
              << state.toString() << std::endl;
    return 0;
}

int printParameters (PluginLoader& loader)
{
    auto plugin = createOrSay (loader, 48000.0, 512);

    if (plugin == nullptr)
        return 1;

    // Nine significant digits, enough to tell any two float values apart.
    const auto number = [] (double value) {
        char text[64];
        std::snprintf (text, sizeof (text), "%.9g", value);
        return juce::String (text);
    };

    for (auto* parameter : plugin->getParameters())
    {
        const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        const auto normalisedDefault = parameter->getDefaultValue();
        juce::StringArray fields { juce::String (parameter->getParameterIndex()),
                                   hosted != nullptr ? hosted->getParameterID() : juce::String(),
                                   "\"" + parameter->getName (1024) + "\"",
                                   "\"" + parameter->getLabel() + "\"",
                                   juce::String (parameter->getNumSteps()),
                                   parameter->isDiscrete() ? "1" : "0",
                                   parameter->isBoolean() ? "1" : "0",
                                   number (normalisedDefault) };

        // Seven text fields: the default first, then the fixed normalised points.
        for (const auto value : { normalisedDefault, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
            fields.add ("\"" + parameter->getText (value, 1024) + "\"");

        std::cout << fields.joinIntoString ("\t") << std::endl;
    }

    return 0;
}

int check (PluginLoader& loader, PluginLoader* otherLoader, const Options& options, const AssertionCountingLogger& logger)
{
    ValidationReport report;
    PluginChecks checks (loader, report, otherLoader);
    // An explicit --groups list is used as given, otherwise every group is used; skipped names are
    // then removed.
    auto groups = options.groups.isEmpty() ? PluginChecks::getGroupNames() : options.groups;
    for (const auto& skipped : options.skippedGroups)
        groups.removeString (skipped.trim());

    // Only when no list was given are cross-format groups dropped without --other-plugin; naming
    // one in --groups keeps it.
    if (options.groups.isEmpty() && otherLoader == nullptr)
        for (const auto& name : PluginChecks::getGroupNames())
            if (PluginChecks::needsOtherFormat (name))
                groups.removeString (name);

    // Checked before any group runs, so a missing display exits 1 with no report.
    if (options.requireDisplay && juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        std::cerr << "no display (DISPLAY is not set)" << std::endl;
        return 1;
    }

    std::cout << "Validating " << loader.getBundle().getFullPathName() << " as " << PluginLoader::getFormatName (loader.getFormat())
              << std::endl;

    // An unknown group name ends the run with exit 2 at once, skipping the remaining groups and
    // the summary.
    for (const auto& group : groups)
    {
        if (! checks.runGroup (group.trim()))
        {
            std::cerr << "unknown group: " << group << " (see --list-groups)" << std::endl;
            return 2;
        }
    }

    // Runs after every group so that assertions raised anywhere are counted.
    report.beginGroup ("host");
    report.expect (logger.assertions == 0, juce::String (logger.assertions.load()) + " JUCE assertion(s) in the hosting code");

    if (logger.restartsFromPluginThread > 0)
        report.note (juce::String (logger.restartsFromPluginThread.load())
                     + " restart request(s) from the VST3 wrapper's own message thread (no host run loop here)");
    report.endGroup();

    report.printSummary();
    return report.getNumFailed() == 0 ? 0 : 1;
}

int run (const Options& options, const AssertionCountingLogger& logger)
{
    // Listing, generating, measuring and comparing need no plug-in and win in this order; for
    // example --generate together with --check only generates.
    if (options.listGroups)
    {
        std::cout << PluginChecks::getGroupNames().joinIntoString ("\n") << std::endl;
        return 0;
    }

    if (options.generatePath.isNotEmpty())
        return generate (options);

    if (options.levelsPath.isNotEmpty())
        return printLevels (options);

    if (options.compareA.isNotEmpty())
        return compare (options);

    const auto format = PluginLoader::parseFormat (options.format);

    // Exactly one plug-in action is allowed; --render counts through its input path.
    const auto numActions = (options.check ? 1 : 0) + (options.printState ? 1 : 0) + (options.printParameters ? 1 : 0) + (options.inputPath.isNotEmpty() ? 1 : 0);

    if (! format.has_value() || options.pluginPath.isEmpty() || numActions != 1)
    {
        std::cerr << usage;
        return 2;
    }

    PluginLoader loader (*format, absoluteFile (options.pluginPath));
    juce::String error;

    // Scanning happens once, before any action creates instances.
    if (! loader.scan (error))
    {
        std::cerr << error << std::endl;
        return 1;
    }

    if (options.printState)
        return printState (loader);

    if (options.printParameters)
        return printParameters (loader);

    // With one action and none of the others set, reaching here without --check means --render was
    // given.
    if (! options.check)
        return render (loader, options);

    // The other format's loader lives as long as the checks: its instances share its LV2 world.
    std::unique_ptr<PluginLoader> otherLoader;

    if (options.otherPluginPath.isNotEmpty())
    {
        // The other bundle is always the opposite format.
        const auto otherFormat = *format == PluginLoader::Format::lv2 ? PluginLoader::Format::vst3 : PluginLoader::Format::lv2;
        otherLoader = std::make_unique<PluginLoader> (otherFormat, absoluteFile (options.otherPluginPath));

        if (! otherLoader->scan (error))
        {
            std::cerr << error << std::endl;
            return 1;
        }
    }

    return check (loader, otherLoader.get(), options, logger);
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (auto i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    juce::String error;

    // --help wins even over a parse error; for example "-h --bogus" prints the usage and exits 0.
    if (! parseOptions (args, options, error) || options.help)
    {
        std::cerr << (options.help ? "" : error + "\n\n") << usage;
        return options.help ? 0 : 2;
    }

    // Paths given on the command line are resolved before the home folder changes.
    for (auto* path : { &options.pluginPath, &options.otherPluginPath, &options.inputPath, &options.outputPath, &options.generatePath, &options.levelsPath,
                        &options.compareA, &options.compareB })
        if (path->isNotEmpty())
            *path = absoluteFile (*path).getFullPathName();

    // Declared before the JUCE scope, so the home folder is restored and deleted only after JUCE
    // and every instance have shut down.
    std::optional<PrivateHome> home;

    if (! options.keepHome)
        home.emplace();

    EditorChecks::prepareX11();

    int result = 0;
    {
        // The logger is removed before it is destroyed, and before JUCE shuts down, so no message
        // reaches a destroyed logger.
        juce::ScopedJuceInitialiser_GUI juce;
        AssertionCountingLogger logger;
        juce::Logger::setCurrentLogger (&logger);
        result = run (options, logger);
        juce::Logger::setCurrentLogger (nullptr);
    }

    return result;
}
