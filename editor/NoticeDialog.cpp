/*
 * Builds a read-only, selectable text editor sized to its text and gives it to an asynchronous
 * DialogWindow, which owns it. The window is returned. textOf reads the text back by casting the
 * window and then its content component.
 */
#include "editor/NoticeDialog.h"

namespace
{
constexpr int margin = 14;
constexpr int minimumWidth = 300;
constexpr int maximumWidth = 720;
constexpr int minimumHeight = 120;
} // namespace

juce::Component* NoticeDialog::launch (const juce::String& text)
{
    auto content = std::make_unique<juce::TextEditor>();
    content->setMultiLine (true, true);
    content->setReadOnly (true);
    content->setCaretVisible (false);
    content->setScrollbarsShown (true);
    content->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    content->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    content->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    content->setColour (juce::TextEditor::textColourId, juce::Colours::whitesmoke);
    content->setBorder (juce::BorderSize<int> (margin));
    content->setText (text, false);

    // Wide enough for the longest line (a path, usually), within reason; tall enough for the text.
    const auto font = content->getFont();
    float widest = 0.0f;
    // The width is the widest line in the editor's font plus both margins and 20 pixels, clamped
    // to 300 … 720. Example: a 500-pixel path gives 548.
    for (const auto& line : juce::StringArray::fromLines (text))
        widest = juce::jmax (widest, font.getStringWidthFloat (line));

    const auto width = juce::jlimit (minimumWidth, maximumWidth, (int) std::ceil (widest) + 2 * margin + 20);
    // The width must be set before getTextHeight is read, because wrapping at that width decides
    // the height; 100 only stands until then.
    content->setSize (width, 100);
    const auto height = juce::jmax (minimumHeight, content->getTextHeight() + 2 * margin + 8);
    content->setSize (width, height);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.dialogBackgroundColour = juce::Colours::darkgrey;
    // The dialog takes ownership of the editor, so the unique_ptr gives it up.
    options.content.setOwned (content.release());
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.componentToCentreAround = nullptr;
    return options.launchAsync();
}

juce::String NoticeDialog::textOf (juce::Component* dialog)
{
    if (auto* window = dynamic_cast<juce::DialogWindow*> (dialog))
        if (auto* editor = dynamic_cast<juce::TextEditor*> (window->getContentComponent()))
            return editor->getText();

    return {};
}
