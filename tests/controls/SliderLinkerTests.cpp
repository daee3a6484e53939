#include "ControlTestSupport.h"

#include "controls/SliderLinker.h"

#include <functional>
#include <optional>

using namespace skyloop::test;
using Mods = juce::ModifierKeys;

namespace
{
/** Counts the value changes of two linked sliders and cuts the link when they keep moving each other.

    A link whose two directions do not undo each other sets the other slider back and forth for ever,
    each change posting the next notification, and JUCE's message loop then never returns to the test.
    Past a count no honest gesture reaches, this listener reports the fault and removes the linker from
    both sliders, so the test fails instead of hanging. */
struct RunawayLinkGuard : juce::Slider::Listener
{
    RunawayLinkGuard (juce::Slider& a, juce::Slider& b, juce::Slider::Listener& linkToCut)
        : first (a), second (b), link (linkToCut)
    {
        first.addListener (this);
        second.addListener (this);
    }

    ~RunawayLinkGuard() override
    {
        first.removeListener (this);
        second.removeListener (this);
    }

    void sliderValueChanged (juce::Slider*) override
    {
        if (++changes != limit)
            return;

        ADD_FAILURE() << "the linked trims kept moving each other (" << limit << " changes): a link runs the wrong way";
        first.removeListener (&link);
        second.removeListener (&link);
    }

    static constexpr int limit = 2000; // a test gesture makes a few dozen
    juce::Slider& first;
    juce::Slider& second;
    juce::Slider::Listener& link;
    int changes = 0;
};

/** The two trims of the main panel, linked as the main panel links them. */
struct TrimPair
{
    TrimPair()
        : mouse (window)
    {
        for (auto* trim : { &trimIn, &trimOut })
        {
            trim->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            trim->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            trim->setRange (-12.0, 12.0, 0.01);
            // As the trims' look-and-feel sets it: only Ctrl switches to fine (velocity) dragging.
            trim->setVelocityModeParameters (1.0, 1, 0.0, true, Mods::ctrlModifier);
            window.addAndMakeVisible (*trim);
        }

        trimIn.setBounds (20, 100, 80, 80);
        trimOut.setBounds (200, 100, 80, 80);
    }

    /** Drags a trim up by steps of 5 px (0.48 dB each), letting the queued notifications through after
        every step as the message loop would. */
    void drag (MSlider& trim, int keys, int steps)
    {
        const juce::Point<int> start { 40, 40 };
        mouse.move (trim, start, keys);
        mouse.down (trim, start, keys);
        pumpMessages();

        for (int step = 1; step <= steps; ++step)
        {
            mouse.drag (trim, start.translated (0, -5 * step), keys);
            pumpMessages();
        }

        mouse.up (trim, start.translated (0, -5 * steps), keys);
        pumpMessages();
    }

    TestWindow window { { 0, 0, 400, 300 } };
    MouseDriver mouse;
    StateRestoreTracker restores;
    MSlider trimIn, trimOut;
    SliderLinker linker { restores, trimIn, trimOut };
    RunawayLinkGuard guard { trimIn, trimOut, linker };
};

struct LinkCase
{
    const char* keys;
    int modifiers;
    int direction; // −1 opposite, +1 same, 0 no link
};

class SliderLinkerDirectionTest : public ::testing::TestWithParam<LinkCase>
{
};
} // namespace

// Off macOS JUCE reports Command as Ctrl, so Ctrl blocks the link here as Command does on macOS.
TEST_P (SliderLinkerDirectionTest, OtherTrimFollowsAsTheModifiersSay)
{
    const auto& c = GetParam();

    for (const auto leaderIsIn : { true, false })
    {
        SCOPED_TRACE (leaderIsIn ? "dragging Trim IN" : "dragging Trim OUT");
        TrimPair pair;
        auto& leader = leaderIsIn ? pair.trimIn : pair.trimOut;
        auto& follower = leaderIsIn ? pair.trimOut : pair.trimIn;

        const auto leaderStart = leader.getValue();
        const auto followerStart = follower.getValue();

        pair.drag (leader, c.modifiers, 8);
        const auto moved = leader.getValue() - leaderStart;

        ASSERT_GT (moved, 0.05);
        EXPECT_NEAR (follower.getValue() - followerStart, c.direction * moved, 1.0e-9);
    }
}

INSTANTIATE_TEST_SUITE_P (EveryModifierCombination, SliderLinkerDirectionTest,
                          ::testing::Values (LinkCase { "none", 0, 0 },
                                             LinkCase { "Ctrl", Mods::ctrlModifier, 0 },
                                             LinkCase { "Alt", Mods::altModifier, 0 },
                                             LinkCase { "Shift", Mods::shiftModifier, -1 },
                                             LinkCase { "Shift+Alt", Mods::shiftModifier | Mods::altModifier, 1 },
                                             LinkCase { "Shift+Ctrl", Mods::shiftModifier | Mods::ctrlModifier, 0 },
                                             LinkCase { "Shift+Alt+Ctrl",
                                                        Mods::shiftModifier | Mods::altModifier | Mods::ctrlModifier, 0 }),
                          [] (const auto& instance) {
                              return juce::String (instance.param.keys).replace ("+", "_").toStdString();
                          });

TEST (SliderLinker, ShiftDragByFourMovesTheOtherTrimByMinusFourFromTheBase)
{
    TrimPair pair;
    pair.trimOut.setValue (-2.0, juce::sendNotificationSync);
    pair.drag (pair.trimIn, Mods::shiftModifier, 1);
    pair.linker.storedFirst = pair.trimIn.getValue();
    pair.linker.storedSecond = pair.trimOut.getValue();

    // A change of 4 in one step of the user's gesture (as a typed value or a wheel step makes it).
    const auto userSets = [] (MSlider& trim, double value) {
        const juce::Slider::ScopedDragNotification gesture (trim);
        trim.setValue (value, juce::sendNotificationSync);
    };

    Mods::currentModifiers = Mods (Mods::shiftModifier);
    userSets (pair.trimIn, pair.linker.storedFirst + 4.0);
    pumpMessages();
    EXPECT_NEAR (pair.trimOut.getValue(), pair.linker.storedSecond - 4.0, 1.0e-9);

    Mods::currentModifiers = Mods (Mods::shiftModifier | Mods::altModifier);
    pair.trimIn.setValue (pair.trimIn.getValue(), juce::sendNotificationSync); // no change, no rebase
    pair.drag (pair.trimIn, Mods::shiftModifier | Mods::altModifier, 1);
    const auto inBase = pair.trimIn.getValue();
    const auto outBase = pair.trimOut.getValue();
    userSets (pair.trimIn, inBase + 4.0);
    pumpMessages();
    EXPECT_NEAR (pair.trimOut.getValue(), outBase + 4.0, 1.0e-9);
    Mods::currentModifiers = Mods();
}

TEST (SliderLinker, FirstChangeAfterTheKeysChangedMovesOnlyTheDraggedTrim)
{
    // Shift pressed during a drag: the link starts from the change it is first seen at.
    TrimPair pair;
    const juce::Point<int> start { 40, 40 };
    pair.mouse.move (pair.trimIn, start, 0);
    pair.mouse.down (pair.trimIn, start, 0);
    pair.mouse.drag (pair.trimIn, start.translated (0, -5), 0);
    pumpMessages();

    const auto outBefore = pair.trimOut.getValue();
    pair.mouse.drag (pair.trimIn, start.translated (0, -10), Mods::shiftModifier);
    pumpMessages();
    EXPECT_EQ (pair.trimOut.getValue(), outBefore); // the link was based again at this change

    const auto inAtBase = pair.trimIn.getValue();
    pair.mouse.drag (pair.trimIn, start.translated (0, -30), Mods::shiftModifier);
    pumpMessages();
    EXPECT_NEAR (pair.trimOut.getValue(), outBefore - (pair.trimIn.getValue() - inAtBase), 1.0e-9);
    pair.mouse.up (pair.trimIn, start.translated (0, -30), Mods::shiftModifier);
}

TEST (SliderLinker, FirstShiftDragIsExactWhateverCameBefore)
{
    // The press bases the link with the keys it is made with; the gesture's first step must move the
    // other trim, whether the trims were restored since the last gesture (an A/B switch, a preset, a
    // host restore all go through the processor's restore) or the last gesture had other keys. A
    // second base at the first change lost that step: -3.36 dB for a +3.84 dB move.
    struct Case
    {
        const char* name;
        std::function<void (TrimPair&)> before;
    };

    const Case cases[] {
        { "first gesture of the editor", [] (TrimPair&) {} },
        { "after a restore that changed the trims",
          [] (TrimPair& p) {
              p.drag (p.trimIn, Mods::shiftModifier, 2);
              const StateRestoreTracker::Scope restoring (p.restores);
              p.trimIn.setValue (-3.0, juce::sendNotificationSync);
              p.trimOut.setValue (4.5, juce::sendNotificationSync);
          } },
        { "after a gesture without Shift", [] (TrimPair& p) { p.drag (p.trimOut, 0, 2); } },
        { "after a Shift+Alt gesture", [] (TrimPair& p) { p.drag (p.trimIn, Mods::shiftModifier | Mods::altModifier, 2); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TrimPair pair;
        c.before (pair);
        pumpMessages();

        const auto inStart = pair.trimIn.getValue();
        const auto outStart = pair.trimOut.getValue();
        pair.drag (pair.trimIn, Mods::shiftModifier, 8);
        const auto moved = pair.trimIn.getValue() - inStart;

        ASSERT_NEAR (moved, 3.84, 1.0e-9);
        EXPECT_NEAR (pair.trimOut.getValue() - outStart, -moved, 1.0e-9);
    }
}

TEST (SliderLinker, AltMidDragRebasesAndReleasingShiftEndsTheLink)
{
    TrimPair pair;
    pair.drag (pair.trimIn, Mods::shiftModifier, 1);
    const juce::Point<int> start { 40, 40 };
    const auto shift = Mods::shiftModifier;
    const auto shiftAlt = Mods::shiftModifier | Mods::altModifier;

    pair.mouse.move (pair.trimIn, start, shift);
    pair.mouse.down (pair.trimIn, start, shift);
    pair.mouse.drag (pair.trimIn, start.translated (0, -20), shift);
    pumpMessages();
    EXPECT_LT (pair.trimOut.getValue(), 0.0); // opposite so far

    pair.mouse.drag (pair.trimIn, start.translated (0, -25), shiftAlt);
    pumpMessages();
    const auto inAtRebase = pair.trimIn.getValue();
    const auto outAtRebase = pair.trimOut.getValue();

    pair.mouse.drag (pair.trimIn, start.translated (0, -45), shiftAlt);
    pumpMessages();
    EXPECT_NEAR (pair.trimOut.getValue() - outAtRebase, pair.trimIn.getValue() - inAtRebase, 1.0e-9);
    EXPECT_GT (pair.trimOut.getValue(), outAtRebase); // now the same way

    const auto outWhenShiftReleased = pair.trimOut.getValue();
    pair.mouse.drag (pair.trimIn, start.translated (0, -60), 0);
    pumpMessages();
    EXPECT_EQ (pair.trimOut.getValue(), outWhenShiftReleased);
    pair.mouse.up (pair.trimIn, start.translated (0, -60), 0);
}

TEST (SliderLinker, FollowerTargetIsClampedToItsRange)
{
    TrimPair pair;
    pair.trimOut.setValue (11.0, juce::sendNotificationSync);
    pair.drag (pair.trimIn, Mods::shiftModifier, 1);

    // Trim IN goes down by several dB: Trim OUT would pass +12.
    const juce::Point<int> start { 40, 40 };
    pair.mouse.move (pair.trimIn, start, Mods::shiftModifier);
    pair.mouse.down (pair.trimIn, start, Mods::shiftModifier);
    for (int step = 1; step <= 10; ++step)
    {
        pair.mouse.drag (pair.trimIn, start.translated (0, 5 * step), Mods::shiftModifier);
        pumpMessages();
    }
    pair.mouse.up (pair.trimIn, start.translated (0, 50), Mods::shiftModifier);
    pumpMessages();

    EXPECT_EQ (pair.trimOut.getValue(), 12.0);
}

TEST (SliderLinker, PressOnAValueBoxBasesTheLinkToo)
{
    TrimPair pair;
    pair.trimIn.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 16);
    pair.trimIn.setValue (1.0, juce::sendNotificationSync);
    pair.trimOut.setValue (2.0, juce::sendNotificationSync);

    Mods::currentModifiers = Mods (Mods::shiftModifier);
    auto* box = pair.trimIn.getChildComponent (0);
    ASSERT_NE (box, nullptr);
    pair.mouse.click (*box, box->getLocalBounds().getCentre(), Mods::shiftModifier);
    EXPECT_EQ (pair.linker.storedFirst, 1.0);
    EXPECT_EQ (pair.linker.storedSecond, 2.0);
    Mods::currentModifiers = Mods();
}

TEST (SliderLinker, SlidersDestroyedFirstAreNotTouchedAgain)
{
    // An owner may destroy the trims before the linker; what is left must not reach into them.
    StateRestoreTracker restores;
    std::optional<MSlider> trimIn (std::in_place), trimOut (std::in_place);
    trimOut->setRange (-12.0, 12.0, 0.01);
    auto linker = std::make_unique<SliderLinker> (restores, *trimIn, *trimOut);

    trimIn.reset();
    Mods::currentModifiers = Mods (Mods::shiftModifier);
    {
        const juce::Slider::ScopedDragNotification gesture (*trimOut); // the user's own change
        trimOut->setValue (3.0, juce::sendNotificationSync);
    }
    Mods::currentModifiers = Mods();
    EXPECT_EQ (trimOut->getValue(), 3.0);

    trimOut.reset();
    linker.reset();
}

//==============================================================================
/** How a value reaches a trim other than by the user's hand on it. */
struct ForeignChangeCase
{
    const char* name;
    std::function<void (TrimPair&, double)> setTrimIn;
};

class SliderLinkerForeignChangeTest : public ::testing::TestWithParam<ForeignChangeCase>
{
};

TEST_P (SliderLinkerForeignChangeTest, MovesNothingWhateverKeysAreHeld)
{
    for (const auto keys : { 0, (int) Mods::shiftModifier, (int) (Mods::shiftModifier | Mods::altModifier) })
    {
        SCOPED_TRACE (keys);
        TrimPair pair;
        pair.trimOut.setValue (5.76, juce::sendNotificationSync);
        pair.drag (pair.trimIn, keys, 1); // the link was based and used before
        const auto outBefore = pair.trimOut.getValue();

        Mods::currentModifiers = Mods (keys);
        GetParam().setTrimIn (pair, 2.88);
        pumpMessages();
        Mods::currentModifiers = Mods();

        EXPECT_NEAR (pair.trimIn.getValue(), 2.88, 1.0e-9);
        EXPECT_EQ (pair.trimOut.getValue(), outBefore);
    }
}

INSTANTIATE_TEST_SUITE_P (
    HostRestoreAndAutomation, SliderLinkerForeignChangeTest,
    ::testing::Values (ForeignChangeCase { "automation", [] (TrimPair& p, double v) { p.trimIn.setValue (v, juce::sendNotificationSync); } },
                       ForeignChangeCase { "asyncAutomation", [] (TrimPair& p, double v) { p.trimIn.setValue (v, juce::sendNotificationAsync); } },
                       ForeignChangeCase { "restore",
                                           [] (TrimPair& p, double v) {
                                               const StateRestoreTracker::Scope restoring (p.restores);
                                               p.trimIn.setValue (v, juce::sendNotificationSync);
                                           } }),
    [] (const auto& instance) { return std::string (instance.param.name); });

TEST (SliderLinker, RestoreDuringAShiftDragIsKeptAndTheDragGoesOnFromIt)
{
    TrimPair pair;
    const juce::Point<int> start { 40, 40 };
    const auto shift = (int) Mods::shiftModifier;
    pair.drag (pair.trimIn, shift, 1); // a first gesture with the same keys bases the link

    pair.mouse.move (pair.trimIn, start, shift);
    pair.mouse.down (pair.trimIn, start, shift);
    pair.mouse.drag (pair.trimIn, start.translated (0, -20), shift);
    pumpMessages();
    ASSERT_LT (pair.trimOut.getValue(), 0.0);

    // The host restores a state while the button is still held: the restored pair stays as stored.
    {
        const StateRestoreTracker::Scope restoring (pair.restores);
        pair.trimIn.setValue (3.33, juce::sendNotificationSync);
        pair.trimOut.setValue (5.76, juce::sendNotificationSync);
    }
    pumpMessages();
    EXPECT_NEAR (pair.trimIn.getValue(), 3.33, 1.0e-9);
    EXPECT_NEAR (pair.trimOut.getValue(), 5.76, 1.0e-9);

    // The drag goes on: the first change bases the link on the restored values, the next moves Trim OUT
    // the opposite way from there.
    pair.mouse.drag (pair.trimIn, start.translated (0, -25), shift);
    pumpMessages();
    ASSERT_NE (pair.trimIn.getValue(), 3.33);
    EXPECT_NEAR (pair.trimOut.getValue(), 5.76, 1.0e-9);
    const auto inAtBase = pair.trimIn.getValue();
    pair.mouse.drag (pair.trimIn, start.translated (0, -45), shift);
    pumpMessages();
    EXPECT_NEAR (pair.trimOut.getValue(), 5.76 - (pair.trimIn.getValue() - inAtBase), 1.0e-9);
    pair.mouse.up (pair.trimIn, start.translated (0, -45), shift);
}

TEST (SliderLinker, WheelAndTypedValueWithShiftLink)
{
    TrimPair pair;
    pair.trimIn.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 16);
    pair.trimOut.setValue (1.0, juce::sendNotificationSync);
    pair.drag (pair.trimIn, Mods::shiftModifier, 1);
    const auto inBase = pair.trimIn.getValue(), outBase = pair.trimOut.getValue();

    Mods::currentModifiers = Mods (Mods::shiftModifier);
    pair.mouse.wheel (pair.trimIn, { 40, 20 }, 0.5f);
    pumpMessages();
    const auto wheeled = pair.trimIn.getValue() - inBase;
    ASSERT_GT (wheeled, 0.05);
    EXPECT_NEAR (pair.trimOut.getValue(), outBase - wheeled, 1.0e-9);

    auto* box = dynamic_cast<juce::Label*> (pair.trimIn.getChildComponent (0));
    ASSERT_NE (box, nullptr);
    const auto outBeforeTyping = pair.trimOut.getValue(), inBeforeTyping = pair.trimIn.getValue();
    box->setText ("3.5", juce::sendNotificationSync); // as the box's editor hands over a typed value
    pumpMessages();
    Mods::currentModifiers = Mods();
    ASSERT_EQ (pair.trimIn.getValue(), 3.5);
    EXPECT_NEAR (pair.trimOut.getValue(), outBeforeTyping - (3.5 - inBeforeTyping), 1.0e-9);
}
