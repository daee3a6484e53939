#pragma once

#include "controls/ControlImages.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** What the control tests share: a top-level window with a headless peer through which mouse events
    travel JUCE's real dispatch (hit tests, enter and exit, mouse listeners, double-click detection),
    a mouse driver with a simulated clock and modifier keys, image strips whose frames can be told apart
    by colour, and a tiny processor with a parameter tree. */
namespace skyloop::test
{
//==============================================================================
/** A window peer that needs no display: it keeps its bounds and ignores everything else. */
class HeadlessPeer : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& owner, int windowStyleFlags) : juce::ComponentPeer (owner, windowStyleFlags) {}

    void* getNativeHandle() const override { return const_cast<HeadlessPeer*> (this); }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override
    {
        bounds = newBounds;
        handleMovedOrResized();
    }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> localPos, bool) const override { return bounds.withZeroOrigin().contains (localPos); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software" }; }

private:
    juce::Rectangle<int> bounds;
};

/** Without an X server JUCE knows no display, and some of its mouse code (unbounded dragging) then
    dereferences a missing one: give it one plain 1920 × 1080 screen. */
/** Set once a stand-in display had to be made up (JUCE found no window system). */
inline bool& displayIsMadeUp()
{
    static bool madeUp = false;
    return madeUp;
}

inline void ensureHeadlessDisplay()
{
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());

    if (! displays.displays.isEmpty())
        return;

    displayIsMadeUp() = true;

    juce::Displays::Display screen;
    screen.isMain = true;
    screen.totalArea = screen.userArea = { 0, 0, 1920, 1080 };
    screen.topLeftPhysical = {};
    screen.scale = 1.0;
    screen.dpi = 96.0;
    displays.displays.add (screen);
}

/** JUCE talks to a real window system (an X display): real windows (dialogs, menus) can be shown.
    Tests of those run where there is one; CI runs the suite on a virtual display too. */
inline bool hasWindowSystem()
{
    ensureHeadlessDisplay();
    return ! displayIsMadeUp();
}

/** A top-level window on the headless peer; tests add the controls under test as its children. */
class TestWindow : public juce::Component
{
public:
    explicit TestWindow (juce::Rectangle<int> area = { 0, 0, 400, 300 })
    {
        ensureHeadlessDisplay();
        setBounds (area);
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
    }

    ~TestWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new HeadlessPeer (*this, styleFlags); }
};

//==============================================================================
/** Sends mouse events through the window's peer as a user's mouse would, with the keyboard modifiers
    given, on a simulated clock (so nothing depends on real time). Positions are in the coordinates of
    the component named. */
class MouseDriver
{
public:
    explicit MouseDriver (TestWindow& w) : window (w) { Mods::currentModifiers = Mods(); }
    ~MouseDriver() { Mods::currentModifiers = Mods(); }

    using Mods = juce::ModifierKeys;

    void move (juce::Component& c, juce::Point<int> p, int keys = 0) { send (c, p, keys, 0, 20); }
    void down (juce::Component& c, juce::Point<int> p, int keys = 0, int buttons = Mods::leftButtonModifier)
    {
        heldButtons = buttons;
        send (c, p, keys, buttons, 20);
    }
    void drag (juce::Component& c, juce::Point<int> p, int keys = 0) { send (c, p, keys, heldButtons, 20); }
    void up (juce::Component& c, juce::Point<int> p, int keys = 0)
    {
        heldButtons = 0;
        send (c, p, keys, 0, 20);
    }

    /** A complete click, far enough in time from any earlier one not to count as a double-click. */
    void click (juce::Component& c, juce::Point<int> p, int keys = 0, int buttons = Mods::leftButtonModifier)
    {
        clockMs += 2000;
        move (c, p, keys);
        down (c, p, keys, buttons);
        up (c, p, keys);
    }

    /** Two clicks in quick succession at one point. */
    void doubleClick (juce::Component& c, juce::Point<int> p)
    {
        click (c, p);
        down (c, p);
        up (c, p);
    }

    void wheel (juce::Component& c, juce::Point<int> p, float deltaY)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        clockMs += 20;
        peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (c, p), clockMs, details);
    }

    /** Moves the pointer out of the window. */
    void leaveWindow() { send (window, { -50, -50 }, 0, 0, 20); }

    juce::int64 clockMs = 1000000;

private:
    juce::ComponentPeer& peer() { return *window.getPeer(); }

    juce::Point<float> toPeer (juce::Component& c, juce::Point<int> p)
    {
        return window.getLocalPoint (&c, p).toFloat();
    }

    void send (juce::Component& c, juce::Point<int> p, int keys, int buttons, int stepMs)
    {
        clockMs += stepMs;
        const auto mods = Mods (keys | buttons);
        // JUCE reads keyboard modifiers from its current state and buttons from the event.
        Mods::currentModifiers = mods;

        // Where there is a window system, JUCE asks it where the real pointer is (a button counts a
        // release as a click while the pointer is over it, whatever the event says): it must stand
        // where these events put the mouse, not where an earlier test left it (a slider puts it back
        // after a fine drag).
        if (hasWindowSystem())
            juce::Desktop::setMousePosition (window.localPointToGlobal (toPeer (c, p)).roundToInt());

        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (c, p), mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 clockMs);
    }

    TestWindow& window;
    int heldButtons = 0;
};

/** Delivers what is waiting in the message queue (posted clicks, asynchronous notifications). */
inline void pumpMessages()
{
    for (int i = 0; i < 3; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

/** Pumps the message loop until done() holds or about two seconds have passed (a menu's window, say,
    which a sanitized build opens more slowly); returns done(). */
template <typename Condition>
bool pumpMessagesUntil (Condition done)
{
    for (int i = 0; i < 400 && ! done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return done();
}

//==============================================================================
/** The colour that marks frame i of a test strip. */
inline juce::Colour frameColour (int index)
{
    return juce::Colour ((juce::uint8) index, (juce::uint8) (255 - index), (juce::uint8) 0x5a);
}

/** The frame index a pixel of a test strip's frame shows, or -1 for any other colour. */
inline int frameIndexOf (juce::Colour pixel)
{
    const auto index = (int) pixel.getRed();
    return pixel.getAlpha() == 255 && pixel.getGreen() == 255 - index && pixel.getBlue() == 0x5a ? index : -1;
}

/** A strip of the layout's exact size whose frames are filled with frameColour (firstIndex + i). */
inline juce::Image makeStrip (const ControlImages::ImageLayout& layout, int firstIndex = 0)
{
    juce::Image strip (juce::Image::ARGB, layout.width, layout.height, true);
    juce::Graphics g (strip);

    for (int i = 0; i < layout.frames; ++i)
    {
        g.setColour (frameColour (firstIndex + i));
        g.fillRect (0, i * layout.frameHeight(), layout.width, layout.frameHeight());
    }

    return strip;
}

/** An opaque single-colour image of the layout's size. */
inline juce::Image makeSolid (const ControlImages::ImageLayout& layout, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, layout.width, layout.height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

/** The colour a component shows at a point, rendered on its own. */
inline juce::Colour pixelOf (juce::Component& c, juce::Point<int> p)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    return image.getPixelAt (p.x, p.y);
}

//==============================================================================
/** The smallest processor with a parameter tree: the Scale and Matrix choices and a few gains. */
class TestProcessor : public juce::AudioProcessor
{
public:
    TestProcessor();

    const juce::String getName() const override { return "Test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState state;
};
} // namespace skyloop::test
