/*
 * Switches a control's enable flag in the processor off while exactly the Alt + Command chord is
 * held over it, and back on once both keys are up, dimming and disabling the control to match.
 * runPass drives a tick: for each control, or each min-Q/max-Q pair, it asks disable and enable in
 * turn. Both go through switchPair, which sets both flags and both looks, then calls onDisabled or
 * onEnabled. The flag, read with getParam under the control's name, is the only state; nothing
 * else per control is kept here.
 */
#include "editor/TemporaryDisabling.h"

#include "processor/Globals.h"
#include "processor/PluginProcessor.h"

TemporaryDisabling::TemporaryDisabling (PluginProcessor& p) : processor (p)
{
}

void TemporaryDisabling::runPass (juce::ModifierKeys held, const juce::Array<juce::Component*>& mainControls,
                                  const juce::Array<MSlider*>& minQKnobs, const juce::Array<MSlider*>& maxQKnobs,
                                  const juce::Array<MSlider*>& gainFaders)
{
    for (auto* c : mainControls)
        disable (*c, *c, held);

    // disable needs Alt and Command held and enable needs both up, so for one held value at most
    // one of the two calls acts on a control.
    for (int i = 0; i < minQKnobs.size(); ++i)
    {
        // Pairs go by index: with four min-Q knobs and three max-Q knobs, band 3 passes its min-Q
        // knob twice and switches alone.
        auto* maxQ = i < maxQKnobs.size() ? static_cast<juce::Component*> (maxQKnobs[i]) : minQKnobs[i];
        disable (*minQKnobs[i], *maxQ, held);
        enable (*minQKnobs[i], *maxQ, held);
    }

    for (auto* g : gainFaders)
    {
        disable (*g, *g, held);
        enable (*g, *g, held);
    }

    for (auto* c : mainControls)
        enable (*c, *c, held);
}

bool TemporaryDisabling::isExactlyAltAndCommand (juce::ModifierKeys mods)
{
    // Off macOS JUCE reports Command as Ctrl, so there the chord is Ctrl + Alt.
    const auto relevant = mods.getRawFlags() & (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier);
    // Shift falls outside the mask and does not matter; on macOS an added Ctrl makes the result
    // false.
    return relevant == (juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier);
}

void TemporaryDisabling::disable (juce::Component& a, juce::Component& b, juce::ModifierKeys held)
{
    if (! isExactlyAltAndCommand (held))
        return;

    // Only a control under the pointer or being dragged is switched; with a == b this is one test.
    if (! a.isMouseOverOrDragging() && ! b.isMouseOverOrDragging())
        return;

    // When both flags are already off there is nothing to do, so a held chord switches once and
    // fires onDisabled once, not on every tick.
    if (! processor.getParam (a.getName()) && ! processor.getParam (b.getName()))
        return;

    switchPair (a, b, false);
}

void TemporaryDisabling::enable (juce::Component& a, juce::Component& b, juce::ModifierKeys held)
{
    // Either key still down keeps the control off, so releasing the chord one key at a time
    // switches it back only when the last key goes.
    if (held.isAltDown() || held.isCommandDown())
        return;

    // One flag off is enough to switch both, which also brings a mismatched pair back into step.
    if (processor.getParam (a.getName()) && processor.getParam (b.getName()))
        return;

    switchPair (a, b, true);
}

void TemporaryDisabling::switchPair (juce::Component& a, juce::Component& b, bool on)
{
    processor.setParam (a.getName(), on ? 1 : 0);
    processor.setParam (b.getName(), on ? 1 : 0);

    for (auto* c : { &a, &b })
    {
        c->setAlpha (on ? 1.0f : disabledAlpha);
        c->setEnabled (on);
        c->repaint();
    }

    // The callback gets a, which is the min-Q knob for a Q pair.
    if (const auto& follow = on ? onEnabled : onDisabled; follow != nullptr)
        follow (a);
}

void TemporaryDisabling::enableAll (const juce::Array<juce::Component*>& controls)
{
    // The flags come from this fixed id list, independent of the controls argument, which only
    // gets its look restored; onEnabled is not called.
    juce::StringArray ids { Globals::pDriveSldr, Globals::pEqMultiSldr, Globals::pDriveMultiSldr, Globals::pVoiSldr,
                            Globals::pEqSatSldr, Globals::pVoiSatSldr, Globals::pMainOutSldr };
    ids.addArray (Globals::pDriveSatSliderArray);
    ids.addArray (Globals::pMinQArray);
    ids.addArray (Globals::pEqGainArray);

    for (const auto& id : ids)
        if (! processor.getParam (id))
            processor.setParam (id, 1);

    for (auto* c : controls)
    {
        c->setAlpha (1.0f);
        c->setEnabled (true);
    }
}
