/*
 * Passes JUCE's window and visibility callbacks on to cameIntoSight, calling it only when the
 * watched component then has a window or is showing, and only if a callback was given.
 */
#include "pages/SightWatcher.h"

SightWatcher::SightWatcher (juce::Component& watched, std::function<void()> onCameIntoSight)
    : juce::ComponentMovementWatcher (&watched),
      cameIntoSight (std::move (onCameIntoSight)),
      component (watched)
{
}

void SightWatcher::componentPeerChanged()
{
    if (cameIntoSight != nullptr && component.getPeer() != nullptr)
        cameIntoSight();
}

void SightWatcher::componentVisibilityChanged()
{
    if (cameIntoSight != nullptr && component.isShowing())
        cameIntoSight();
}
