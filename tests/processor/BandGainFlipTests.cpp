#include "ProcessorTestSupport.h"

#include "processor/BandGainLaw.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iterator>
#include <functional>
#include <thread>

using namespace skyloop::test;

// Flip Eq mirrors the band gains around 0 dB with no editor open: a host that automates it, on
// whatever thread, gets what a click on the panel gives.

namespace
{
constexpr float someGains[] { -3.5f, 0.0f, 2.1f, 14.0f, -14.0f, 0.1f, 6.0f, -0.5f, 9.9f, -12.0f };
static_assert (std::size (someGains) == Globals::numBands, "a gain per band");

/** How many of them flipping changes (0 dB stays 0 dB). */
constexpr size_t numNonZeroGains()
{
    size_t count = 0;

    for (const auto gain : someGains)
        count += gain != 0.0f ? 1 : 0;

    return count;
}

class BandGainFlipAlone : public testing::Test
{
protected:
    void SetUp() override
    {
        processor->prepareToPlay (48000.0, 512);

        for (int band = 0; band < Globals::numBands; ++band)
            setPlain (Globals::pEqGainArray[band], someGains[(size_t) band]);
    }

    void setPlain (const juce::String& id, float value)
    {
        auto* p = processor->apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    float plain (const juce::String& id) const { return processor->apvts.getRawParameterValue (id)->load(); }

    /** The gains, each divided by the one set up (to three decimals: the range's conversion rounds):
        +1 kept, -1 mirrored. */
    std::vector<float> gainSigns() const
    {
        std::vector<float> signs;

        for (int band = 0; band < Globals::numBands; ++band)
            if (someGains[(size_t) band] != 0.0f)
                signs.push_back (std::round (1000.0f * plain (Globals::pEqGainArray[band]) / someGains[(size_t) band]) / 1000.0f);

        return signs;
    }

    static std::vector<float> all (float sign) { return std::vector<float> (numNonZeroGains(), sign); }

    /** The processor's timer tick, as the message loop would run it. */
    void tick() { processor->timerCallback (PluginProcessor::fifoTimerId); }

    ScopedDocumentsFolder documents;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
};

struct FlipSource
{
    const char* name;
    std::function<void (std::function<void()>)> run;
};

const FlipSource flipSources[] = {
    { "message thread", [] (std::function<void()> change) { change(); } },
    { "host's audio thread", [] (std::function<void()> change) { std::thread (change).join(); } },
};
} // namespace

TEST_F (BandGainFlipAlone, AutomatedFlipMirrorsTheGainsOnceFromAnyThread)
{
    for (const auto& source : flipSources)
    {
        SCOPED_TRACE (source.name);

        source.run ([this] { setPlain (Globals::pFlipEqBtn, 1.0f); });
        tick();
        EXPECT_EQ (gainSigns(), all (-1.0f));

        tick(); // nothing more is pending
        EXPECT_EQ (gainSigns(), all (-1.0f));

        source.run ([this] { setPlain (Globals::pFlipEqBtn, 0.0f); });
        tick();
        EXPECT_EQ (gainSigns(), all (1.0f));
    }
}

TEST_F (BandGainFlipAlone, TwoChangesBeforeTheTickCancelOutAndTheSameValueIsNoChange)
{
    std::thread ([this] {
        setPlain (Globals::pFlipEqBtn, 1.0f);
        setPlain (Globals::pFlipEqBtn, 1.0f);
        setPlain (Globals::pFlipEqBtn, 0.0f);
    }).join();
    tick();
    EXPECT_EQ (gainSigns(), all (1.0f));
}

TEST_F (BandGainFlipAlone, AStateThatBringsFlipEqKeepsItsOwnGains)
{
    // A state saved flipped (Flip Eq on, gains as they were then), restored over the unflipped
    // settings: on the message thread, as a preset or A/B slot is, and on another thread, as a
    // host may restore.
    setPlain (Globals::pFlipEqBtn, 1.0f);
    tick();
    juce::MemoryBlock flipped;
    processor->getStateInformation (flipped);
    ASSERT_EQ (gainSigns(), all (-1.0f));

    for (const auto& source : flipSources)
    {
        SCOPED_TRACE (source.name);
        setPlain (Globals::pFlipEqBtn, 0.0f);
        tick();
        ASSERT_EQ (gainSigns(), all (1.0f));

        source.run ([&] { processor->setStateInformation (flipped.getData(), (int) flipped.getSize()); });
        tick();

        EXPECT_EQ (plain (Globals::pFlipEqBtn), 1.0f);
        EXPECT_EQ (gainSigns(), all (-1.0f)) << "the restored gains were mirrored again";
    }
}

TEST_F (BandGainFlipAlone, ASaveRightAfterAnAutomatedFlipHoldsTheMirroredGains)
{
    // A host that automates Flip Eq on its own thread and saves before the processor's next tick
    // (a validator, a quick project save) must store what it will hear after the tick.
    std::thread ([this] { setPlain (Globals::pFlipEqBtn, 1.0f); }).join();

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    EXPECT_EQ (gainSigns(), all (-1.0f));

    tick();
    EXPECT_EQ (gainSigns(), all (-1.0f)) << "the flip was carried out once";

    juce::MemoryBlock savedAgain;
    processor->getStateInformation (savedAgain);
    EXPECT_EQ (saved, savedAgain);
}

//==============================================================================
// What is heard. An export runs blocks as fast as it can and the message thread catches up whenever
// it gets round to it: the audio must not depend on when that is.

namespace
{
constexpr int renderBlock = 512;
constexpr int renderBlocks = 72;
juce::String fifthBand() { return Globals::pEqGainArray[4]; }

/** What a host does before one block (on its own thread, never the message thread). */
using Automation = std::function<void (DeterministicProcessor&, int block)>;

/** When the message thread runs the processor's tick, relative to the blocks. */
struct TickPattern
{
    const char* name;
    std::function<bool (int block)> tickAfter;
};

const TickPattern tickPatterns[] = {
    { "no message loop at all", [] (int) { return false; } },
    { "real time: a tick after every block", [] (int) { return true; } },
    { "a busy message thread: every ninth block", [] (int block) { return block % 9 == 8; } },
    { "a tick after the first block only", [] (int block) { return block == 0; } },
};

/** Seeded noise through a processor whose clock runs with the samples, one block at a time; the
    host's changes are made on a thread of their own before the block they belong to. */
std::vector<double> render (const Automation& automate, const TickPattern& ticks)
{
    ScopedDocumentsFolder documents;
    DeterministicProcessor processor;
    processor.prepare (48000.0, renderBlock);
    juce::Random noise (2260);
    juce::AudioBuffer<double> block (2, renderBlock);
    std::vector<double> out;

    for (int b = 0; b < renderBlocks; ++b)
    {
        std::thread ([&] { automate (processor, b); }).join();

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < renderBlock; ++i)
                block.setSample (ch, i, 0.5 * (noise.nextDouble() - 0.5));

        processor.process (block);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + renderBlock);

        if (ticks.tickAfter (b))
            processor->timerCallback (PluginProcessor::fifoTimerId);
    }

    return out;
}

/** The first block whose output differs, or -1. */
int firstDifferentBlock (const std::vector<double>& a, const std::vector<double>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return (int) (i / renderBlock);

    return a.size() == b.size() ? -1 : (int) (std::min (a.size(), b.size()) / renderBlock);
}

void setFlip (DeterministicProcessor& p, bool on) { p.setValue (Globals::pFlipEqBtn, on ? 1.0f : 0.0f); }
} // namespace

TEST (BandGainFlipRender, AFlipIsHeardFromItsBlockTheSameAtEveryRenderSpeed)
{
    // EQ 5 +3 dB and Flip Eq on in the first block, off again at block 30, two flips within block
    // 50 (no change), on at block 60.
    const Automation automated = [] (DeterministicProcessor& p, int block) {
        if (block == 0)
        {
            p.setValue (fifthBand(), 3.0f);
            setFlip (p, true);
        }
        else if (block == 30)
            setFlip (p, false);
        else if (block == 50)
        {
            setFlip (p, true);
            setFlip (p, false);
        }
        else if (block == 60)
            setFlip (p, true);
    };

    const auto playback = render (automated, tickPatterns[1]);

    for (const auto& ticks : tickPatterns)
    {
        SCOPED_TRACE (ticks.name);
        EXPECT_EQ (firstDifferentBlock (render (automated, ticks), playback), -1) << "the render depends on the message thread";
    }

    // Heard from the block of the change: the same settings without the flips are +3 dB from the
    // first block on, and they meet again only while the flip is off (blocks 30 to 59).
    const auto unflipped = render ([] (DeterministicProcessor& p, int block) { if (block == 0) p.setValue (fifthBand(), 3.0f); },
                                   tickPatterns[0]);
    EXPECT_EQ (firstDifferentBlock (playback, unflipped), 0);

    const auto mirrored = render ([] (DeterministicProcessor& p, int block) { if (block == 0) p.setValue (fifthBand(), -3.0f); },
                                  tickPatterns[0]);
    EXPECT_EQ (firstDifferentBlock (playback, mirrored), 30) << "EQ 5 flipped in the first block must play as -3 dB from it";

    const auto flipOffAt30 = render ([&] (DeterministicProcessor& p, int block) { if (block < 30) automated (p, block); },
                                     tickPatterns[0]);
    EXPECT_EQ (firstDifferentBlock (playback, flipOffAt30), 30) << "the flip back at block 30 is heard in block 30";
}

TEST (BandGainFlipRender, TheEngineMirrorsEveryGainExactlyAsTheParameterWillHoldIt)
{
    // The engine plays BandGainLaw::mirroredDb until the parameter is mirrored, then the parameter's
    // value: the two must be the same number, or the sound would change when the message thread
    // catches up.
    ScopedDocumentsFolder documents;
    PluginProcessor processor;
    auto* gain = processor.apvts.getParameter (fifthBand());
    auto* held = processor.apvts.getRawParameterValue (fifthBand());
    int mismatches = 0;

    for (int step = 0; step <= 280; ++step)
    {
        gain->setValueNotifyingHost (gain->convertTo0to1 (-14.0f + 0.1f * (float) step));
        const auto before = held->load();
        gain->setValueNotifyingHost (gain->convertTo0to1 (-gain->convertFrom0to1 (gain->getValue()))); // as the flip writes it
        mismatches += BandGainLaw::mirroredDb (before) == held->load() ? 0 : 1;
        EXPECT_EQ (BandGainLaw::mirroredDb (before), held->load()) << before;

        if (mismatches > 3)
            break;
    }
}

TEST_F (BandGainFlipAlone, AFlipCountedBeforeAWholeStateIsDroppedWithTheStateItWasFor)
{
    // The host flips on its thread, and before the next tick a whole state arrives (host preset,
    // browser preset, A/B slot, project restore), on the message thread or the host's: the state's
    // gains stay as it brought them, and the audio plays them at once.
    juce::MemoryBlock unflipped;
    processor->getStateInformation (unflipped);

    for (const auto& source : flipSources)
    {
        SCOPED_TRACE (source.name);
        std::thread ([this] { setPlain (Globals::pFlipEqBtn, 1.0f - plain (Globals::pFlipEqBtn)); }).join();
        EXPECT_NEAR (processor->mainProcessor.bandGain[0].get(), -someGains[0], 1.0e-4f) << "the flip is heard before the tick";

        source.run ([&] { EXPECT_TRUE (processor->restoreState (unflipped.getData(), (int) unflipped.getSize())); });
        tick();

        EXPECT_EQ (gainSigns(), all (1.0f)) << "the restored gains were mirrored by a flip made before the restore";
        EXPECT_EQ (plain (Globals::pFlipEqBtn), 0.0f);

        for (int band = 0; band < Globals::numBands; ++band)
            for (auto* engine : { &processor->mainProcessor, &processor->responseProcessor })
                EXPECT_FLOAT_EQ (engine->bandGain[(size_t) band].get(), plain (Globals::pEqGainArray[band])) << band;

        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
        EXPECT_EQ (saved, unflipped) << "the next save keeps the restored gains";
    }
}

TEST_F (BandGainFlipAlone, ARefusedStateLeavesAPendingFlipToBeCarriedOut)
{
    std::thread ([this] { setPlain (Globals::pFlipEqBtn, 1.0f); }).join();
    const char junk[] = "not a state";
    EXPECT_FALSE (processor->restoreState (junk, (int) sizeof (junk)));
    tick();
    EXPECT_EQ (gainSigns(), all (-1.0f));
}

TEST_F (BandGainFlipAlone, AHostRestoreDuringATicksMirroringKeepsTheRestoredGains)
{
    // The tick mirrors band by band; a host restoring on its own thread meanwhile must get back what
    // it saved, not gains mirrored by a flip meant for the gains it replaced. The listener holds the
    // tick after its first band while the restore runs; the saved state has that band as the tick
    // leaves it, so the restore does not wait for the band's listeners and is done by the time the
    // tick goes on.
    const auto& firstId = Globals::pEqGainArray[0];
    setPlain (firstId, -someGains[0]);
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    setPlain (firstId, someGains[0]);
    std::thread ([this] { setPlain (Globals::pFlipEqBtn, 1.0f); }).join();

    struct FirstBandListener : juce::AudioProcessorParameter::Listener
    {
        std::function<void()> onChange;
        void parameterValueChanged (int, float) override { onChange(); }
        void parameterGestureChanged (int, bool) override {}
    } listener;

    std::thread host;
    std::atomic<bool> restored { false };
    std::atomic<bool> fired { false };
    listener.onChange = [&] {
        if (! juce::MessageManager::existsAndIsCurrentThread() || fired.exchange (true))
            return;

        host = std::thread ([&] { restored = processor->restoreState (saved.getData(), (int) saved.getSize()); });
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
    };

    auto* firstBand = processor->apvts.getParameter (firstId);
    firstBand->addListener (&listener);
    tick();
    ASSERT_TRUE (fired.load());
    host.join();
    firstBand->removeListener (&listener);

    auto savedSigns = all (1.0f);
    savedSigns[0] = -1.0f;
    EXPECT_TRUE (restored.load());
    EXPECT_EQ (gainSigns(), savedSigns) << "bands of the restored state were mirrored";
    EXPECT_EQ (plain (Globals::pFlipEqBtn), 0.0f);
}
