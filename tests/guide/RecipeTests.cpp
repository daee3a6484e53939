// The guide's recipes and its quick start, measured through the processor: every claim a recipe makes
// in resources/guide/recipes.tsv (the line the guide prints under the recipe) holds for its settings,
// and turning Drive up from the factory settings does what the quick start says.

#include "processor/ProcessorTestSupport.h"

#include "tools/guide/GuideFacts.h"
#include "tools/guide/Recipes.h"

#include <cmath>
#include <complex>
#include <functional>

using namespace skyloop::test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// Long enough for the band gains' glide and the make-up gain to settle; then the measured stretch.
constexpr int settleSamples = 48000;
constexpr int measuredSamples = 24000;

/** A band's change, a difference of harmonics or of level smaller than this counts as none. */
constexpr double bandChangeDb = 0.1;
constexpr double harmonicsChangeDb = 3.0;
constexpr double levelToleranceDb = 1.0;

const juce::File recipesFile = juce::File (SKYLOOP_GUIDE_SOURCE_DIR).getChildFile ("recipes.tsv");

using Settings = std::vector<Recipes::Setting>;
using Signal = std::function<double (int)>;

/** The processor's output (both channels) for the signal on both inputs, with the settings applied
    from the factory settings; only the stretch after the settling time. */
juce::AudioBuffer<double> render (const Settings& settings, const Signal& signal)
{
    DeterministicProcessor processor;
    const auto failed = Recipes::apply (settings, "settings", *processor);
    EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString (", ");
    processor.prepare (sampleRate, blockSize);

    juce::AudioBuffer<double> out (2, measuredSamples);
    juce::AudioBuffer<double> block (2, blockSize);

    for (int start = 0; start < settleSamples + measuredSamples; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
            for (int c = 0; c < 2; ++c)
                block.setSample (c, i, signal (start + i));

        processor.process (block);

        for (int i = 0; i < blockSize; ++i)
            if (const auto at = start + i - settleSamples; at >= 0 && at < measuredSamples)
                for (int c = 0; c < 2; ++c)
                    out.setSample (c, at, block.getSample (c, i));
    }

    return out;
}

Signal sine (double frequency, double amplitude)
{
    return [=] (int i) { return amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate); };
}

/** Pink noise (Paul Kellet's filter on a seeded white noise), about 18 dB below full scale. */
Signal pinkNoise()
{
    std::vector<double> samples ((size_t) (settleSamples + measuredSamples + blockSize));
    juce::Random random (35);
    double b0 = 0, b1 = 0, b2 = 0;
    for (auto& s : samples)
    {
        const auto white = random.nextDouble() * 2.0 - 1.0;
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        s = 0.05 * (b0 + b1 + b2 + white * 0.1848);
    }
    return [samples] (int i) { return samples[(size_t) i]; };
}

/** The level in dB of one frequency in the left channel (Hann-windowed projection). */
double levelAt (const juce::AudioBuffer<double>& out, double frequency)
{
    std::complex<double> sum;
    double weights = 0.0;
    const auto n = out.getNumSamples();

    for (int i = 0; i < n; ++i)
    {
        const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (n - 1));
        sum += w * out.getSample (0, i) * std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
        weights += w;
    }

    return 20.0 * std::log10 (std::max (2.0 * std::abs (sum) / weights, 1.0e-12));
}

double rmsDb (const juce::AudioBuffer<double>& out)
{
    auto sum = 0.0;
    for (int c = 0; c < out.getNumChannels(); ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            sum += out.getSample (c, i) * out.getSample (c, i);
    return 10.0 * std::log10 (sum / (out.getNumChannels() * out.getNumSamples()));
}

/** The harmonics the chain adds to a 1 kHz sine at −6 dBFS: their summed power against the
    fundamental's, in dB. */
double harmonicsDb (const Settings& settings)
{
    constexpr double fundamental = 1000.0;
    const auto out = render (settings, sine (fundamental, 0.5));
    auto power = 0.0;
    for (int k = 2; k <= 10; ++k)
        power += std::pow (10.0, levelAt (out, k * fundamental) / 10.0);
    return 10.0 * std::log10 (power) - levelAt (out, fundamental);
}

Settings with (Settings settings, const juce::String& name, const juce::String& value)
{
    settings.push_back ({ name, value });
    return settings;
}

/** The centre frequency of a band under the scale the settings choose (the factory scale if none). */
double centreOf (const Settings& settings, int band)
{
    int scale = 0;
    for (const auto& s : settings)
        if (s.parameterName == "Scale")
            scale = juce::StringArray (ParameterTable::scaleNames, ParameterTable::numScales).indexOf (s.value);
    return Globals::scaleWraperArray[scale][band];
}

/** What the band itself does at its centre with these settings: the level with the band as set
    against the level with the band at 0 dB, everything else alike, for a quiet sine. */
double bandChangeDbOf (const Settings& settings, int band)
{
    const auto frequency = centreOf (settings, band);
    const auto name = "EQ " + juce::String (band + 1);
    return levelAt (render (settings, sine (frequency, 0.05)), frequency)
           - levelAt (render (with (settings, name, "0"), sine (frequency, 0.05)), frequency);
}

std::vector<Recipes::Recipe> readRecipes()
{
    juce::StringArray problems;
    auto recipes = Recipes::read (recipesFile, problems);
    EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("\n");
    return recipes;
}
} // namespace

TEST (GuideRecipes, EveryClaimOfEveryRecipeHoldsThroughTheProcessor)
{
    const auto recipes = readRecipes();
    ASSERT_FALSE (recipes.empty()) << recipesFile.getFullPathName();
    const auto factoryHarmonics = harmonicsDb ({});
    const auto factoryLevel = rmsDb (render ({}, pinkNoise()));

    for (const auto& recipe : recipes)
    {
        SCOPED_TRACE (recipe.title);
        ASSERT_FALSE (recipe.claims.empty());

        for (const auto& claim : recipe.claims)
        {
            SCOPED_TRACE (claim.text);
            using Kind = Recipes::Claim::Kind;

            if (claim.kind == Kind::band)
            {
                const auto change = bandChangeDbOf (recipe.settings, claim.band);
                EXPECT_GT (change * claim.direction, bandChangeDb) << "the band changes its centre by " << change << " dB";
            }
            else if (claim.kind == Kind::harmonics)
            {
                const auto change = harmonicsDb (recipe.settings) - factoryHarmonics;
                EXPECT_GT (change * claim.direction, harmonicsChangeDb) << "harmonics " << change << " dB against the factory settings";
            }
            else if (claim.kind == Kind::level)
            {
                const auto change = rmsDb (render (recipe.settings, pinkNoise())) - factoryLevel;
                if (claim.direction == 0)
                    EXPECT_LE (std::abs (change), levelToleranceDb) << "level " << change << " dB against the factory settings";
                else
                    EXPECT_GT (change * claim.direction, levelToleranceDb) << "level " << change << " dB against the factory settings";
            }
            else
            {
                // Every band the recipe moves changes more, in the same direction, with the setting on top.
                const auto stronger = with (recipe.settings, claim.setting.parameterName, claim.setting.value);
                for (const auto& other : recipe.claims)
                {
                    if (other.kind != Kind::band)
                        continue;
                    SCOPED_TRACE (other.text);
                    const auto plain = bandChangeDbOf (recipe.settings, other.band);
                    const auto more = bandChangeDbOf (stronger, other.band);
                    EXPECT_GT (more * other.direction, plain * other.direction + bandChangeDb)
                        << "the band's change goes from " << plain << " dB to " << more << " dB";
                }
            }
        }
    }
}

TEST (GuideRecipes, ARecipeClaimIsReadOrRefused)
{
    struct Case
    {
        const char* text;
        bool readable;
        Recipes::Claim::Kind kind;
        int band, direction;
    };
    using Kind = Recipes::Claim::Kind;
    const Case cases[] {
        { "EQ 4 down", true, Kind::band, 3, -1 },
        { "EQ 10 up", true, Kind::band, 9, 1 },
        { "harmonics more", true, Kind::harmonics, 0, 1 },
        { "level same", true, Kind::level, 0, 0 },
        { "Eq Multi=20 stronger", true, Kind::stronger, 0, 0 },
        { "EQ four down", false, Kind::band, 0, 0 },
        { "harmonics up", false, Kind::band, 0, 0 },
        { "level more", false, Kind::band, 0, 0 },
        { "louder", false, Kind::band, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto claim = Recipes::readClaim (c.text);
        ASSERT_EQ (claim.has_value(), c.readable);
        if (! claim)
            continue;
        EXPECT_EQ (claim->kind, c.kind);
        EXPECT_EQ (claim->band, c.band);
        EXPECT_EQ (claim->direction, c.direction);
    }
}

// The quick start turns Drive up from the factory settings. With the engine faders where the factory
// leaves them, more Drive takes harmonics away (each engine moves from the amount it mixes in at
// Drive 0 % toward its fader's); with the faders at the setting the guide names, more Drive adds
// them, and the make-up gain keeps the level.
TEST (GuideRecipes, QuickStartDriveAddsHarmonicsOnlyOnceTheFadersAreRaisedAsTheGuideSays)
{
    const auto breakEven = juce::String (GuideFacts::driveFaderBreakEven());
    Settings raised;
    for (int i = 1; i <= Globals::numDrives; ++i)
        raised.push_back ({ "Drive " + juce::String (i), breakEven });

    std::vector<double> atFactoryFaders, atRaisedFaders, levels;
    for (const auto* drive : { "0", "50", "100" })
    {
        atFactoryFaders.push_back (harmonicsDb ({ { "Drive", drive } }));
        atRaisedFaders.push_back (harmonicsDb (with (raised, "Drive", drive)));
        levels.push_back (rmsDb (render (with (raised, "Drive", drive), pinkNoise())));
    }

    for (size_t i = 1; i < 3; ++i)
    {
        SCOPED_TRACE ("Drive step " + std::to_string (i));
        EXPECT_LT (atFactoryFaders[i], atFactoryFaders[i - 1]);
        EXPECT_GT (atRaisedFaders[i], atRaisedFaders[i - 1]);
        EXPECT_NEAR (levels[i], levels[0], levelToleranceDb);
    }
}
