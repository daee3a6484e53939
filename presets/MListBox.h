#pragma once

#include "presets/BrowserPane.h"

/** The preset list box: a browser pane with a lighter veil than the tree's (the browser navigates
    itself: every key goes to onKeyPress). Message thread only. */
class MListBox : public BrowserPane<juce::ListBox>
{
public:
    MListBox();
    ~MListBox() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MListBox)
};
