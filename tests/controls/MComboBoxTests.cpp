/*
 * Tests MComboBox, a drop-down whose header button opens a grid of item buttons, and
 * MComboBoxAttachment, which ties a box to a processor parameter. BoxHarness fills a box as a
 * panel would, listens to it and clicks the header and the items through a MouseDriver. A
 * selection shows in the header at once. Listener and onChange notifications arrive only after
 * pumpMessages runs the message loop, so tests pump before checking what was heard. The attachment
 * tests cover both directions: parameter changes reach the grid, including one from another
 * thread, and grid choices write the parameter's normalised value.
 */
#include "ControlTestSupport.h"

#include "controls/MComboBox.h"
#include "controls/MComboBoxAttachment.h"
#include "processor/Globals.h"

#include <thread>

using namespace skyloop::test;

namespace
{
struct RecordingListener : MComboBox::Listener
{
    // Records selectedIndex at the moment of each notification, so the list shows the state every
    // listener call saw.
    void comboBoxChanged (MComboBox* box) override { heard.add (box->selectedIndex); }
    juce::Array<int> heard;
};

/** A window with a drop-down filled as the main panel fills it (positions 1, 2, 3 …). */
struct BoxHarness
{
    BoxHarness (const Globals::StringList& names, float columns, juce::Rectangle<int> bounds)
        : mouse (window)
    {
        box.gridColumns = columns;
        for (int i = 0; i < names.size(); ++i)
            box.addItem (names[i], i + 1);

        box.addListener (&listener);
        window.addAndMakeVisible (box);
        window.addAndMakeVisible (elsewhere);
        elsewhere.setBounds (0, 0, 10, 10);
        box.setBounds (bounds);
    }

    // Removes the listener before any member is destroyed; listener, declared after box, is
    // destroyed first.
    ~BoxHarness() { box.removeListener (&listener); }

    void openGrid() { mouse.click (box.headerButton, box.headerButton.getLocalBounds().getCentre()); }

    void choose (int index)
    {
        openGrid();
        // itemButtons is indexed from 0, so index is a position in the list.
        auto& item = *box.itemButtons[index];
        mouse.click (item, item.getLocalBounds().getCentre());
    }

    bool allItemsVisible (bool visible) const
    {
        for (auto* item : box.itemButtons)
            if (item->isVisible() != visible)
                return false;
        return true;
    }

    // window is declared before mouse, so it already exists when the constructor builds mouse from
    // it.
    TestWindow window { { 0, 0, 600, 400 } };
    MouseDriver mouse;
    MComboBox box;
    juce::Component elsewhere;
    RecordingListener listener;
};
} // namespace

//==============================================================================
TEST (MComboBox, ScaleBoxLaysOutTwoColumnsOfEight)
{
    BoxHarness h (Globals::tuneDisplayName, 2.0f, { 100, 50, 200, 300 });

    EXPECT_EQ (h.box.headerButton.getBounds(), juce::Rectangle<int> (50, 0, 100, 33)); // ceil(W/4), ceil(0.1075·H)

    // 15 items in two columns of eight: item i sits in column i / 8 and row i % 8, one 33 px step
    // per row below the header; item 9 lands at (100, 66).
    for (int i = 0; i < 15; ++i)
    {
        SCOPED_TRACE (i);
        const auto column = i / 8;
        const auto row = i % 8;
        EXPECT_EQ (h.box.itemButtons[i]->getBounds(), juce::Rectangle<int> (column * 100, (row + 1) * 33, 100, 33));
    }
}

TEST (MComboBox, MatrixBoxLaysOutOneOverlappingColumn)
{
    BoxHarness h (Globals::MatrixOptionsNames, 1.0f, { 100, 50, 120, 204 });

    EXPECT_EQ (h.box.headerButton.getBounds(), juce::Rectangle<int> (0, 0, 120, 33)); // ceil(0.95·204/6)

    // Each item is 35 px tall but placed only 0.9 × 36 = 32.4 px below the one before, truncated,
    // so neighbours overlap; the first rows start at 32 and 64.
    const auto step = 36.0f; // ceil(0.172 · 204)
    for (int r = 0; r < 5; ++r)
    {
        SCOPED_TRACE (r);
        EXPECT_EQ (h.box.itemButtons[r]->getBounds(),
                   juce::Rectangle<int> (0, (int) (0.9f * (float) (r + 1) * step), 120, 35));
    }
}

TEST (MComboBox, AddingAtOrBeyondTheCountAppends)
{
    MComboBox box;
    box.addItem ("a", 1);
    box.addItem ("b", 2);
    box.addItem ("c", 7);
    // Position 0 goes before the three existing items, so "first" moves to the front; position 7,
    // past the count, had appended "c".
    box.addItem ("first", 0);

    juce::StringArray order;
    for (auto* item : box.itemButtons)
        order.add (item->getButtonText());

    EXPECT_EQ (order.joinIntoString (","), "first,a,b,c");
    EXPECT_EQ (box.numItems(), 4);
    EXPECT_FALSE (box.isGridOpen());
    EXPECT_EQ (box.headerButton.getButtonText(), "1");
    // With nothing selected, selectedIndex is -1 and currentText reads "No ID", while the header
    // text is "1".
    EXPECT_EQ (box.selectedIndex, -1);
    EXPECT_EQ (box.currentText, "No ID");
}

//==============================================================================
TEST (MComboBox, HeaderOpensAndClosesTheGridAndAPressElsewhereCloses)
{
    BoxHarness h (Globals::MatrixOptionsNames, 1.0f, { 100, 50, 120, 204 });

    h.openGrid();
    EXPECT_TRUE (h.allItemsVisible (true));
    // While the grid is open, a translucent black backdrop is painted over the box below the
    // header.
    EXPECT_EQ (pixelOf (h.box, { 2, 150 }), juce::Colours::black.withAlpha ((juce::uint8) 0x99)); // the backdrop

    h.openGrid();
    EXPECT_TRUE (h.allItemsVisible (false));

    h.openGrid();
    // A press on another component closes the grid and removes the backdrop.
    h.mouse.click (h.elsewhere, { 5, 5 });
    EXPECT_TRUE (h.allItemsVisible (false));
    EXPECT_EQ (pixelOf (h.box, { 2, 150 }).getAlpha(), 0);
}

TEST (MComboBox, HeaderClickWithoutItemsOnlyRepaints)
{
    TestWindow window;
    MouseDriver mouse (window);
    MComboBox box;
    window.addAndMakeVisible (box);
    box.setBounds (10, 10, 100, 100);

    // With no items there is no grid to open and nothing to select.
    mouse.click (box.headerButton, { 5, 5 });
    EXPECT_FALSE (box.isGridOpen());
    EXPECT_EQ (box.selectedIndex, -1);
}

TEST (MComboBox, ChoosingAnItemClosesTheGridAndNotifiesOnce)
{
    BoxHarness h (Globals::tuneDisplayName, 2.0f, { 100, 50, 200, 300 });
    int changes = 0;
    h.box.onChange = [&changes] { ++changes; };

    h.choose (9);
    EXPECT_EQ (h.box.selectedIndex, 9);
    EXPECT_EQ (h.box.headerButton.getButtonText(), "C");
    EXPECT_EQ (h.box.currentText, "C");
    EXPECT_TRUE (h.allItemsVisible (false));

    // Notification is posted, so the listener and onChange are heard only after messages are
    // pumped.
    pumpMessages();
    EXPECT_EQ (h.listener.heard, juce::Array<int> { 9 });
    EXPECT_EQ (changes, 1);

    // Choosing another item passes through the old one; the listeners still hear only the new choice.
    h.choose (3);
    pumpMessages();
    EXPECT_EQ (h.box.selectedIndex, 3);
    EXPECT_EQ (h.listener.heard, juce::Array<int> ({ 9, 3 }));
    // Only the chosen item stays toggled on.
    EXPECT_TRUE (h.box.itemButtons[3]->getToggleState());
    EXPECT_FALSE (h.box.itemButtons[9]->getToggleState());
}

TEST (MComboBox, SteppingShowsTheTextAtOnceAndNotifiesLater)
{
    BoxHarness h (Globals::MatrixOptionsNames, 1.0f, { 100, 50, 120, 204 });

    // Even with dontSendNotification, the header text and colours change at once and the listener
    // hears index 3 once messages are pumped.
    h.box.setSelectedItemIndex (3, juce::dontSendNotification);
    EXPECT_EQ (h.box.headerButton.getButtonText(), "Mid");
    EXPECT_EQ (h.box.headerButton.findColour (juce::TextButton::textColourOnId), juce::Colours::yellow) << "in the item's colours at once";
    EXPECT_EQ (h.box.headerButton.findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (h.box.selectedIndex, 3);
    EXPECT_TRUE (h.listener.heard.isEmpty());

    pumpMessages();
    EXPECT_EQ (h.listener.heard, juce::Array<int> { 3 });
}

TEST (MComboBox, DisabledBoxDropsThePostedClick)
{
    BoxHarness h (Globals::MatrixOptionsNames, 1.0f, { 100, 50, 120, 204 });
    // Disabling the window disables the box within it: the header text still changes, but the
    // posted notification is dropped.
    h.window.setEnabled (false);

    h.box.setSelectedItemIndex (2);
    pumpMessages();
    EXPECT_EQ (h.box.headerButton.getButtonText(), "R");
    EXPECT_TRUE (h.listener.heard.isEmpty());
}

TEST (MComboBox, IndexOutsideTheItemsIsIgnored)
{
    BoxHarness h (Globals::MatrixOptionsNames, 1.0f, { 100, 50, 120, 204 });
    h.box.setSelectedItemIndex (1);
    pumpMessages();

    // -1 lies below the items and 5 is the first index past the five matrix items; each leaves the
    // selection and header on 1 and sends nothing.
    for (const auto index : { -1, 5, 99 })
    {
        SCOPED_TRACE (index);
        h.box.setSelectedItemIndex (index);
        pumpMessages();
        EXPECT_EQ (h.box.selectedIndex, 1);
        EXPECT_EQ (h.box.headerButton.getButtonText(), "L");
    }

    EXPECT_EQ (h.listener.heard, juce::Array<int> { 1 });
}

TEST (MComboBox, ListenerThatDeletesTheBoxStopsTheNotification)
{
    TestWindow window;
    auto box = std::make_unique<MComboBox>();
    box->addItem ("one", 1);
    box->addItem ("two", 2);
    window.addAndMakeVisible (*box);

    struct Deleter : MComboBox::Listener
    {
        // Destroying the box inside its own notification must end that notification, so onChange,
        // which would follow the listeners, never runs.
        void comboBoxChanged (MComboBox*) override { owned.reset(); }
        std::unique_ptr<MComboBox>& owned;
        explicit Deleter (std::unique_ptr<MComboBox>& o) : owned (o) {}
    } deleter (box);

    bool onChangeCalled = false;
    box->onChange = [&onChangeCalled] { onChangeCalled = true; };
    box->addListener (&deleter);
    box->setSelectedItemIndex (1);
    pumpMessages();

    // The listener reset the owning pointer, so it is null after the pump.
    EXPECT_EQ (box, nullptr);
    EXPECT_FALSE (onChangeCalled);
}

//==============================================================================
namespace
{
struct AttachedBox : BoxHarness
{
    AttachedBox (const juce::String& parameterID, const Globals::StringList& names, float columns)
        : BoxHarness (names, columns, { 100, 50, 200, 300 }),
          attachment (processor.state, parameterID, box),
          parameter (*processor.state.getParameter (parameterID))
    {
    }

    // Declared before attachment and parameter, which are both built from processor.state.
    TestProcessor processor;
    MComboBoxAttachment attachment;
    juce::RangedAudioParameter& parameter;
};
} // namespace

TEST (MComboBoxAttachment, TakesTheParameterValueWhenMade)
{
    TestProcessor processor;
    // Normalised 0.25 on the five-choice matrix parameter is index 1 ("L"); the attachment must
    // adopt it on construction, before any pump.
    processor.state.getParameter (Globals::pMatrixMSDIBox)->setValueNotifyingHost (0.25f);

    BoxHarness h (Globals::MatrixOptionsNames, 1.0f, { 100, 50, 120, 204 });
    const MComboBoxAttachment attachment (processor.state, Globals::pMatrixMSDIBox, h.box);

    EXPECT_TRUE (attachment.isBound());
    EXPECT_EQ (h.box.selectedIndex, 1);
    EXPECT_EQ (h.box.headerButton.getButtonText(), "L");
}

TEST (MComboBoxAttachment, HostChangesReachTheGrid)
{
    AttachedBox a (Globals::pMatrixMSDIBox, Globals::MatrixOptionsNames, 1.0f);
    pumpMessages();

    const struct
    {
        float normalised;
        int index;
        const char* text;
    } changes[] = { { 0.5f, 2, "R" }, { 0.75f, 3, "Mid" }, { 1.0f, 4, "Side" }, { 0.0f, 0, "Stereo" } };

    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.text);
        a.parameter.setValueNotifyingHost (c.normalised);
        EXPECT_EQ (a.box.selectedIndex, c.index);
        EXPECT_EQ (a.box.headerButton.getButtonText(), c.text);
        pumpMessages();
        // Pumping lets the box's own notification run, and the parameter must keep the value the
        // host set.
        EXPECT_EQ (a.parameter.getValue(), c.normalised); // the box's echo changes nothing
    }
}

TEST (MComboBoxAttachment, AutomationFromAnotherThreadReachesTheGrid)
{
    AttachedBox a (Globals::pScaleBox, Globals::tuneDisplayName, 2.0f);
    pumpMessages();

    // The change comes from a thread other than the message thread; the grid shows index 13
    // ("MIX") only once messages are pumped.
    std::thread audioThread ([&a] { a.parameter.setValueNotifyingHost (a.parameter.convertTo0to1 (13.0f)); });
    audioThread.join();
    pumpMessages();

    EXPECT_EQ (a.box.selectedIndex, 13);
    EXPECT_EQ (a.box.headerButton.getButtonText(), "MIX");
}

TEST (MComboBoxAttachment, GridChoiceReachesTheChoiceParameter)
{
    AttachedBox a (Globals::pScaleBox, Globals::tuneDisplayName, 2.0f);
    pumpMessages();
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&a.parameter);
    ASSERT_NE (choice, nullptr);

    for (const auto index : { 13, 3, 14, 0 })
    {
        SCOPED_TRACE (index);
        a.choose (index);
        pumpMessages();
        EXPECT_EQ (choice->getIndex(), index);
        // The scale choice has 15 entries, so index i is normalised as i / 14.
        EXPECT_FLOAT_EQ (a.parameter.getValue(), (float) index / 14.0f);
    }
}

TEST (MComboBoxAttachment, MatrixChoiceFourWritesNormalisedOne)
{
    AttachedBox a (Globals::pMatrixMSDIBox, Globals::MatrixOptionsNames, 1.0f);
    pumpMessages();
    a.choose (4);
    pumpMessages();
    // The last of the five matrix items maps to exactly 1.0.
    EXPECT_EQ (a.parameter.getValue(), 1.0f);
}

TEST (MComboBoxAttachment, OneItemBoxAlwaysWritesZero)
{
    TestProcessor processor;
    processor.state.getParameter (Globals::pMatrixMSDIBox)->setValueNotifyingHost (0.5f);
    // A one-item box bound to the five-choice parameter: choosing its only item writes normalised
    // 0.
    BoxHarness h (Globals::StringList { "only" }, 1.0f, { 100, 50, 120, 204 });
    const MComboBoxAttachment attachment (processor.state, Globals::pMatrixMSDIBox, h.box);
    pumpMessages();

    h.choose (0);
    pumpMessages();
    EXPECT_EQ (processor.state.getParameter (Globals::pMatrixMSDIBox)->getValue(), 0.0f);
}

TEST (MComboBoxAttachment, UnknownIdentifierOrEmptyBoxBindsNothingHarmful)
{
    TestProcessor processor;
    MComboBox box;
    const MComboBoxAttachment unknown (processor.state, "no_such_parameter", box);
    // An unknown parameter id leaves the attachment unbound.
    EXPECT_FALSE (unknown.isBound());

    const MComboBoxAttachment empty (processor.state, Globals::pMatrixMSDIBox, box);
    processor.state.getParameter (Globals::pMatrixMSDIBox)->setValueNotifyingHost (1.0f);
    pumpMessages();
    // The empty box has nothing to select, so the host's change leaves selectedIndex at -1.
    EXPECT_EQ (box.selectedIndex, -1);
}

TEST (MComboBox, ColumnCountBelowOneLaysOutAsOneColumn)
{
    // A column count of 0 gives exactly the layout of one column, for the header and for each of
    // the five items.
    BoxHarness zero (Globals::MatrixOptionsNames, 0.0f, { 100, 50, 120, 204 });
    BoxHarness one (Globals::MatrixOptionsNames, 1.0f, { 100, 50, 120, 204 });

    EXPECT_EQ (zero.box.headerButton.getBounds(), one.box.headerButton.getBounds());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (zero.box.itemButtons[i]->getBounds(), one.box.itemButtons[i]->getBounds());
}
