/*
 * A press inside scopeRect starts the read-out at the mouse position; drags move it, and any
 * release ends it.
 */
#include "pages/Graph.h"

void Graph::mouseDown (const juce::MouseEvent& e)
{
    if (scopeRect.contains (e.getPosition()))
    {
        mouseIsDown = true;
        mousePosition = e.getPosition();
    }
}

void Graph::mouseDrag (const juce::MouseEvent& e)
{
    if (mouseIsDown)
        mousePosition = e.getPosition();
}

void Graph::mouseUp (const juce::MouseEvent&)
{
    mouseIsDown = false;
}
