#include "presets/MTreeView.h"

MTreeView::MTreeView()
{
    setIndentSize (unsetIndent);
}

MTreeView::~MTreeView()
{
    setRootItem (nullptr);
}

void MTreeView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.fillAll (juce::Colour (0xff555555).withAlpha ((juce::uint8) 0x80));
}

void MTreeView::paintOverChildren (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffd3d3d3).withAlpha ((juce::uint8) 0x80));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth() * 1.1f, (float) getHeight()), 1.0f);
}

bool MTreeView::keyPressed (const juce::KeyPress& key)
{
    if (onKeyPress)
        onKeyPress (key);

    return true;
}

void MTreeView::warn (const juce::String& title, const juce::String& message) const
{
    if (onWarning)
        onWarning (title, message);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

bool MTreeView::toggleOpenSelectedItem()
{
    if (auto* item = getSelectedItem (0); item != nullptr && item->mightContainSubItems())
    {
        item->setOpen (! item->isOpen());
        return true;
    }

    return false;
}

void MTreeView::moveByPages (int numPages)
{
    auto* selected = getSelectedItem (0);

    if (selected == nullptr || numPages == 0)
        return;

    const auto position = selected->getItemPosition (false);
    const auto targetY = position.getY() + numPages * (getHeight() - position.getHeight());

    for (;;)
    {
        const auto before = selected != nullptr ? selected->getRowNumberInTree() : -1;
        moveSelectedRow (numPages);
        selected = getSelectedItem (0);

        if (selected == nullptr)
            return;

        const auto y = selected->getItemPosition (false).getY();

        if ((numPages < 0 && y <= targetY) || (numPages > 0 && y >= targetY)
            || selected->getRowNumberInTree() == before)
            return;
    }
}
