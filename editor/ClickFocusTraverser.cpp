#include "editor/ClickFocusTraverser.h"

// Returning no default component means focus given to the parent reaches no child.
juce::Component* ClickFocusTraverser::getDefaultComponent (juce::Component*)
{
    return nullptr;
}
