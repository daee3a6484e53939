#include "ProcessorTestSupport.h"

#include <array>
#include <cmath>
#include <functional>
#include <thread>

using namespace skyloop::test;

// Flip Eq mirrors the ten band gains around 0 dB with no editor open: a host that automates it, on
// whatever thread, gets what a click on the panel gives.

namespace
{
constexpr std::array<float, Globals::numBands> someGains { -3.5f, 0.0f, 2.1f, 14.0f, -14.0f, 0.1f, 6.0f, -0.5f, 9.9f, -12.0f };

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

    static std::vector<float> all (float sign) { return std::vector<float> (Globals::numBands - 1, sign); }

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
