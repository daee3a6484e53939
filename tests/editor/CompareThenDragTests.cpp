#include "EditorTestSupport.h"

// After copying A to B and switching between the slots, a band gain fader dragged with the mouse must
// follow every drag, both in its parameter and in what it draws.

using namespace skyloop::test;

namespace
{
/** A fingerprint of what a component draws. */
juce::uint64 drawnHash (juce::Component& c)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds());
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    juce::uint64 hash = 17; // unsigned: the hash is meant to wrap

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            hash = hash * 31 + (juce::uint64) data.getPixelColour (x, y).getARGB();

    return hash;
}
/** A headless window that remembers what it was asked to repaint (the real peer redraws only that). */
class RepaintRecordingWindow : public skyloop::test::TestWindow
{
public:
    RepaintRecordingWindow() : skyloop::test::TestWindow ({ 0, 0, 931, 489 })
    {
        // The base class made its peer before this class existed: make it again with the recording one.
        removeFromDesktop();
        addToDesktop (0);
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }

    juce::RectangleList<int> requested;

private:
    struct Peer : public HeadlessPeer
    {
        Peer (RepaintRecordingWindow& w, int windowStyleFlags) : HeadlessPeer (w, windowStyleFlags), owner (w) {}
        void repaint (const juce::Rectangle<int>& area) override { owner.requested.add (area); }
        RepaintRecordingWindow& owner;
    };
};
} // namespace

class CompareThenDrag : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        auto recording = std::make_unique<RepaintRecordingWindow>();
        repaints = recording.get();
        window = std::move (recording);
        openPanel (false);
        panel->currentModifiers = [] { return juce::ModifierKeys(); };
        panel->panelSwitch.setValue (0, juce::sendNotificationSync);
        (void) panel->createComponentSnapshot (panel->getLocalBounds());

        repaints->requested.clear();
        panel->repaint();
        ASSERT_FALSE (repaints->requested.isEmpty()) << "the window's peer does not record";
    }

    /** A message-loop turn and a panel timer tick, as between two user actions. */
    void settle()
    {
        pumpMessages();
        panel->timerCallback (0);
        pumpMessages();
    }

    RepaintRecordingWindow* repaints = nullptr;
};

TEST_F (CompareThenDrag, GainFaderFollowsEveryDragAfterCopyAndSwitches)
{
    auto& gui = *panel;
    auto& bands = gui.eqPage.sliderPanel;
    const int band = 3;
    auto& fader = *bands.gainSliders[band];
    const auto id = Globals::pEqGainArray[band];

    MouseDriver mouse (*window);

    // The tester's sequence: copy A to B, then switch A/B a few times; B then drifts away from A.
    mouse.click (gui.abCopyButton, { 5, 5 });
    settle();
    mouse.click (gui.abCompareButton, { 5, 5 });
    settle();
    setParameter (id, 5.0f);
    settle();

    for (int i = 0; i < 4; ++i)
    {
        mouse.click (gui.abCompareButton, { 5, 5 });
        settle();
    }

    for (int i = 0; i < 6; ++i)
    {
        mouse.click (gui.abCompareButton, { 5, 5 });

        // Half of the time the drag follows the switch before the message loop has turned.
        if (i % 2 == 0)
            settle();

        SCOPED_TRACE ("slot " + juce::String (processor->compareSlot) + " switch " + juce::String (i));
        ASSERT_TRUE (processor->getParam (id));
        ASSERT_TRUE (fader.isEnabled());
        ASSERT_TRUE (fader.isShowing());

        const auto centre = juce::Point<int> (fader.getWidth() / 2, fader.getHeight() / 2);

        for (int drag = 0; drag < 3; ++drag)
        {
            SCOPED_TRACE ("drag " + juce::String (drag));
            const auto before = parameter (id);
            const auto drawnBefore = drawnHash (fader);
            repaints->requested.clear();
            const auto direction = (i + drag) % 2 == 0 ? -1 : 1; // up, then down, so the range never runs out

            mouse.move (fader, centre);
            mouse.down (fader, centre);

            for (int step = 1; step <= 5; ++step)
                mouse.drag (fader, centre + juce::Point<int> (0, direction * 6 * step));

            mouse.up (fader, centre + juce::Point<int> (0, direction * 30));
            if (drag == 2)
                settle();

            EXPECT_NE (parameter (id), before) << "the drag did not reach the parameter";
            EXPECT_NEAR ((float) fader.getValue(), parameter (id), 1.0e-4f);
            EXPECT_NE (drawnHash (fader), drawnBefore) << "the fader did not redraw";
            EXPECT_TRUE (repaints->requested.intersects (window->getLocalArea (&fader, fader.getLocalBounds())))
                << "the window was never asked to redraw the fader";
        }
    }
}
