#pragma once

#include "controls/MComboBoxLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The grid drop-down: a header button showing the current choice; clicking it opens a grid of item
    buttons inside the box's own bounds over a darkened backdrop; clicking an item chooses it and closes
    the grid; a press anywhere else closes it. Listeners hear of every choice asynchronously.

    Owners add the items, write gridColumns and read selectedIndex and numItems(). Message thread only.
*/
class MComboBox : public juce::Component,
                  public juce::Slider::Listener,
                  public juce::Button::Listener,
                  public juce::MultiTimer,
                  public juce::Value::Listener,
                  public juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void comboBoxChanged (MComboBox*) = 0;
    };

    MComboBox();
    ~MComboBox() override;

    /** Adds a hidden item with the text at the position (a position at or past the end appends) and
        closes the grid. The layout follows at the next resized(). */
    void addItem (const juce::String& text, int position);

    /** Shows the item's text at once and posts a click to the item, which then chooses it and notifies
        the listeners as a user's choice does (so a disabled box chooses nothing). The notification
        argument has no effect. An index outside the items is ignored. */
    void setSelectedItemIndex (int index, juce::NotificationType = juce::sendNotificationAsync);

    int numItems() const noexcept { return itemButtons.size(); }
    bool isGridOpen() const noexcept;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    //==============================================================================
    void buttonClicked (juce::Button*) override;
    void handleAsyncUpdate() override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** A screen reader meets the box as one drop-down: its title (setTitle), its current choice as
        value, and a press that opens or closes the grid. The header is part of the box, not a button
        of its own; the open grid's items are buttons named by their text. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void sliderValueChanged (juce::Slider*) override {}
    void valueChanged (juce::Value&) override {}
    void timerCallback (int) override {}

    //==============================================================================
    MComboBoxLAF itemLookAndFeel;
    MComboBoxLAF headerLookAndFeel;
    juce::OwnedArray<juce::TextButton> itemButtons;
    juce::TextButton headerButton { "1" };
    juce::String currentText { "No ID" };
    int selectedIndex = -1;
    juce::Colour backdropColour { juce::Colours::black.withAlpha ((juce::uint8) 0x99) };
    std::function<void()> onChange;
    juce::ListenerList<Listener> listeners;
    /** Number of item columns. */
    float gridColumns = 1.0f;

private:
    void toggleGrid();
    void closeGrid();
    void showInHeader (const juce::TextButton& item);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MComboBox)
};
