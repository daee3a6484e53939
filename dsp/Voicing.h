#pragma once

#include "dsp/DGSoul.h"
#include "dsp/V57MainSat.h"
#include "processor/Globals.h"

/** The voicing stage: a light-curve DGSoul followed by a V57MainSat pair. The chain runs it 18 dB down
    and renders the members itself. */
class Voicing
{
public:
    explicit Voicing (stk::Stk& sharedContext);

    /** DGSoul with controlMin, light curve; the pair; every DC corner at 25 Hz. */
    void prepare (const juce::dsp::ProcessSpec& spec, float controlMin);

    /** Clears the signal history of every saturator of the stage; the settings stay. */
    void reset() noexcept;

    /** Soul: the DGSoul's control value; MainSat: the pair's amount; Flow: nothing. */
    void update (Globals::Circuits which, float a);

    stk::Stk& context;
    DGSoul soul;
    V57MainSat mainSat;
    float satAmount = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Voicing)
};
