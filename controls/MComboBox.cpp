/*
 * Keeps a header button and a list of hidden item buttons inside one component, and shows or hides
 * all items together to open and close the grid. A press on an item goes through buttonClicked: it
 * stores the choice in currentText and selectedIndex, copies it to the header, closes the grid and
 * posts one notification. handleAsyncUpdate later delivers that notification to the listeners,
 * then onChange, then the screen reader. mouseDown sees presses anywhere on the desktop and closes
 * the grid for any press that is not on the header or an item. resized lays the header and items
 * out in one or more columns inside the box's own bounds.
 */
#include "controls/MComboBox.h"

#include <cmath>

namespace
{
/** The current choice, read-only: a choice is made by opening the grid and pressing an item. */
class ChoiceValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit ChoiceValue (const MComboBox& boxToRead) : box (boxToRead) {}

    bool isReadOnly() const override { return true; }
    // Reads currentText at each query, so a screen reader hears the text of the last choice or of
    // the last setSelectedItemIndex call.
    juce::String getCurrentValueAsString() const override { return box.currentText; }
    // Writes from assistive technology are dropped, as isReadOnly reports.
    void setValueAsString (const juce::String&) override {}

private:
    const MComboBox& box;
};
} // namespace

MComboBox::MComboBox()
{
    // Items darken under the pointer and the header does not.
    itemLookAndFeel.hoverOverlay = 1;
    headerLookAndFeel.hoverOverlay = 0;

    headerButton.setButtonText ("1");
    headerButton.addListener (this);
    headerButton.setLookAndFeel (&headerLookAndFeel);
    headerButton.onClick = [this] { toggleGrid(); };
    addAndMakeVisible (headerButton);
    // The header is left out of the accessibility tree, so the box itself is the single drop-down
    // that a screen reader finds.
    headerButton.setAccessible (false);

    setOpaque (false);
    // The box takes no clicks on its own area, but its header and items still receive theirs.
    setInterceptsMouseClicks (false, true);

    // Any press outside the header and the items closes the grid, wherever in the plug-in it lands.
    addMouseListener (this, true);
    // The global listener also reports presses that land outside this component, which the child
    // listener alone would not see.
    juce::Desktop::getInstance().addGlobalMouseListener (this);

    startTimer (0, 50);
}

MComboBox::~MComboBox()
{
    // This must come before the object is destroyed, or the desktop would go on calling mouseDown
    // on it.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    // Drops a notification still waiting from the last choice, so no listener is called for a box
    // that is gone.
    cancelPendingUpdate();

    // The buttons go before the look-and-feels they use.
    itemButtons.clear();
    headerButton.setLookAndFeel (nullptr);
}

void MComboBox::addItem (const juce::String& text, int position)
{
    auto* item = new juce::TextButton (text);
    item->setButtonText (text);
    item->addListener (this);
    item->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    item->setColour (juce::TextButton::textColourOnId, juce::Colours::yellow);
    item->setColour (juce::TextButton::textColourOffId, juce::Colours::yellow);

    // Both settings live in the look-and-feel shared by every item, so each call sets them for all
    // items alike.
    itemLookAndFeel.justification = juce::Justification::centredLeft;
    itemLookAndFeel.textIndent = true;
    item->setLookAndFeel (&itemLookAndFeel);
    // Radio group 1 together with toggle-on-click keeps at most one item ticked, because pressing
    // one item switches the others off.
    item->setRadioGroupId (1);
    item->setClickingTogglesState (true);

    // OwnedArray appends for a negative index, so a position at or past the end, or any negative
    // position, adds the item last.
    itemButtons.insert (position < itemButtons.size() ? position : -1, item);
    addChildComponent (item);

    closeGrid();
}

bool MComboBox::isGridOpen() const noexcept
{
    // All items are shown or hidden together, so the first item's visibility stands for the whole
    // grid; with no items the grid counts as closed.
    return ! itemButtons.isEmpty() && itemButtons.getFirst()->isVisible();
}

void MComboBox::toggleGrid()
{
    if (! itemButtons.isEmpty())
    {
        // The state is decided once from the first item, and then every item is set to match it.
        const auto open = ! isGridOpen();

        for (auto* item : itemButtons)
            if (item->isVisible() != open)
                item->setVisible (open);
    }

    repaint();
}

void MComboBox::closeGrid()
{
    for (auto* item : itemButtons)
        if (item->isVisible())
            item->setVisible (false);
}

void MComboBox::showInHeader (const juce::TextButton& item)
{
    headerButton.setButtonText (item.getButtonText()); // repaints only when the text changes
    headerButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    headerButton.setColour (juce::TextButton::textColourOnId, item.findColour (juce::TextButton::textColourOnId));
    headerButton.setColour (juce::TextButton::textColourOffId, item.findColour (juce::TextButton::textColourOffId));
}

void MComboBox::setSelectedItemIndex (int index, juce::NotificationType)
{
    // For example, with 3 items an index of 3 or -1 returns with nothing changed.
    if (! juce::isPositiveAndBelow (index, itemButtons.size()))
        return;

    auto* item = itemButtons.getUnchecked (index);
    // The click arrives later through buttonClicked, which sets the same fields again and posts
    // the notification.
    item->triggerClick();

    // In the item's colours too: until the posted click arrives the header would show JUCE's default
    // button face.
    showInHeader (*item);
    currentText = item->getButtonText();
    selectedIndex = index;
}

void MComboBox::buttonClicked (juce::Button* button)
{
    // Something other than a TextButton casts to null, and indexOf then gives -1.
    const auto index = itemButtons.indexOf (dynamic_cast<juce::TextButton*> (button));

    if (index < 0)
        return; // the header: its click action does the work

    auto* item = itemButtons.getUnchecked (index);
    currentText = item->getButtonText();
    selectedIndex = index;
    showInHeader (*item);

    // A radio-group change reports the old item and then the new one; the listeners hear once.
    triggerAsyncUpdate();
    closeGrid();
    repaint();
}

void MComboBox::handleAsyncUpdate()
{
    // A listener or onChange may delete this box, so after each step the checker decides whether
    // it is still safe to touch members.
    juce::Component::BailOutChecker checker (this);

    listeners.callChecked (checker, [this] (Listener& l) { l.comboBoxChanged (this); });

    if (checker.shouldBailOut())
        return;

    if (onChange != nullptr)
        onChange();

    if (checker.shouldBailOut())
        return;

    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

void MComboBox::mouseDown (const juce::MouseEvent& e)
{
    // The press is judged by the component it first hit, because the listeners also see presses
    // that land on other components.
    const auto* pressed = e.originalComponent;

    if (pressed == &headerButton || itemButtons.contains (dynamic_cast<const juce::TextButton*> (pressed)))
        return;

    closeGrid();
    repaint();
}

void MComboBox::paint (juce::Graphics& g)
{
    if (! isGridOpen())
        return;

    const auto n = (float) itemButtons.size();
    const auto columns = juce::jmax (1.0f, gridColumns);
    // The backdrop starts below the header row; for example, a box 300 tall with 4 items in 1
    // column starts it at 300 × 1 / 5 = 60.
    const auto top = (int) ((float) getHeight() * columns / (n + 1.0f));

    g.setColour (backdropColour);
    g.fillRect (0, top, getWidth(), getHeight());
}

void MComboBox::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto n = itemButtons.size();
    const auto count = (float) n;

    // A column count below one would divide by zero; owners write 1 or 2.
    const auto columns = juce::jmax (1.0f, gridColumns);
    // This is the number of rows, rounded up; for example, 5 items in 2 columns gives (int) (6 /
    // 2) = 3 rows.
    const auto perColumn = juce::jmax (1, (int) ((count + columns - 1.0f) / columns));
    const auto columnWidth = (int) (width / columns);

    if (columns == 1.0f)
    {
        // For example, a box 300 tall with 4 items in one column gets a header ceil (0.95 × 300 /
        // 5) = 57 high.
        headerButton.setBounds (0, 0, columnWidth, (int) std::ceil (0.95f * height / (count + 1.0f)));

        if (n >= 1)
        {
            // The same box gets a step of ceil (0.86 × 300 / 4) = 65, so row 0 sits at y 58, row 1
            // at y 117, and each item is (int) (0.99 × 65) = 64 high.
            const auto step = std::ceil (0.86f * height * columns / count);

            for (int i = 0; i < n; ++i)
            {
                const auto row = i % perColumn;
                itemButtons.getUnchecked (i)->setBounds ((i / perColumn) * columnWidth,
                                                         (int) (0.9f * (float) (row + 1) * step),
                                                         columnWidth,
                                                         (int) (0.99f * step));
            }
        }
    }
    else
    {
        // For example, 6 items in 2 columns of a 300-high box give step ceil (0.86 × 300 × 2 / 7)
        // = 74, and the header is a row of that height.
        const auto step = (int) std::ceil (0.86f * height * columns / (count + 1.0f));
        // The header is one column wide and is shifted by half a column; a box 200 wide with 2
        // columns places it at x 50 with width 100.
        headerButton.setBounds ((int) std::ceil (width / (2.0f * columns)), 0, columnWidth, step);

        for (int i = 0; i < n; ++i)
        {
            const auto row = i % perColumn;
            // Items fill each column top to bottom below the header row; in the example above,
            // item 4 goes to column 1, row 1, at (100, 148).
            itemButtons.getUnchecked (i)->setBounds ((i / perColumn) * columnWidth, (row + 1) * step, columnWidth, step);
        }
    }
}

std::unique_ptr<juce::AccessibilityHandler> MComboBox::createAccessibilityHandler()
{
    // Press and show-menu do the same thing: they click the header, whose onClick opens or closes
    // the grid.
    const auto press = [this] { headerButton.triggerClick(); };

    return std::make_unique<juce::AccessibilityHandler> (*this,
                                                         juce::AccessibilityRole::comboBox,
                                                         juce::AccessibilityActions()
                                                             .addAction (juce::AccessibilityActionType::press, press)
                                                             .addAction (juce::AccessibilityActionType::showMenu, press),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<ChoiceValue> (*this) });
}
