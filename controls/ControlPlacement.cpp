/*
 * Sets a control's bounds, then writes the size the control actually took into its look-and-feel
 * and re-arms attachPending so the next paint re-attaches.
 */
#include "controls/ControlPlacement.h"

namespace ControlPlacement
{
void place (juce::Button& button, LAFs::ButtonLAF& lookAndFeel, juce::Rectangle<int> bounds)
{
    button.setBounds (bounds);
    // Reads the size back after setBounds rather than using the requested bounds. A 60×30 button
    // gets its image centred at (30, 15), covering the whole button.
    const juce::Point<float> size { (float) button.getWidth(), (float) button.getHeight() };
    lookAndFeel.textArea = size;
    lookAndFeel.imageSize = size;
    lookAndFeel.imageCentre = size * 0.5f;
    lookAndFeel.attachPending = true;
}

void place (juce::Slider& slider, LAFs::SliderLAF& lookAndFeel, juce::Rectangle<int> bounds)
{
    slider.setBounds (bounds);
    lookAndFeel.sliderSize = { (float) slider.getWidth(), (float) slider.getHeight() };
    lookAndFeel.attachPending = true;
}
} // namespace ControlPlacement
