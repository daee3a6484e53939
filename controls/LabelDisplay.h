#pragma once

#include "controls/HelpTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MSlider;

/** A one-line text display with two uses, fixed at construction: the help strip along the bottom of the
    main panel (HelpStripMode: background artwork, white italic text explaining the control under the
    mouse or showing a value) and a bare value read-out (ReadoutMode, no background).

    A shown text stays showTimeMs (timer 0), every new text restarting the time. The help strip can be
    suspended for reEnableTimeMs (timer 1), during which texts are dropped. Owners decide what to show and
    when. Used as an ordinary child component, never handed to a host. Message thread only.
*/
class LabelDisplay : public juce::AudioProcessorEditor,
                     public juce::MultiTimer
{
public:
    enum Modes
    {
        ReadoutMode = 0,
        HelpStripMode = 1
    };

    /** The index of a help text. The fixed underlying type keeps any index a caller passes (even one
        outside the list, which shows an empty line) a valid value of the type. */
    enum TooltipEnum : int
    {
        NoTooltip = 0,
        Drive1Tooltip, ///< one per drive engine from here: Drive1Tooltip + k is engine k's
        EqMultiTooltip = Drive1Tooltip + ParameterTable::numDrives,
        DriveMultiTooltip,
        DriveTooltip,
        VoicingTooltip,
        DensityTooltip,
        PlacementTooltip,
        MainOutTooltip,
        TrimInTooltip,
        TrimOutTooltip,
        PowerTooltip,
        FlipEqTooltip,
        EqPageTooltip,
        DrivePageTooltip,
        MatrixStereoTooltip,
        MatrixLeftTooltip,
        MatrixRightTooltip,
        MatrixMidTooltip,
        MatrixSideTooltip,
        MinQTooltip,
        MaxQTooltip,
        QLinkButtonTooltip,
        QLinkSlidersTooltip,
        BandOnOffTooltip,
        ScaleIsoTooltip,
        ScaleKeyTooltip,
        ScaleMixTooltip,
        ScaleMasterTooltip,
        GraphSlidersTooltip,
        GraphBarsTooltip,
        GraphResponseTooltip,
        QLinkMasterTooltip,
        QMinReadoutTooltip,
        QMaxReadoutTooltip,
        CurrentQReadoutTooltip,
        QMinButtonTooltip,
        QMaxButtonTooltip
    };
    static_assert (QMaxButtonTooltip + 1 == HelpTexts::numTooltips, "a help text per tooltip");
    static_assert (MatrixSideTooltip - MatrixStereoTooltip + 1 == ParameterTable::numMatrixModes, "a help text per matrix choice, in its order");

    /** The tooltip of drive engine k (0 = Drive 1). */
    static TooltipEnum driveTooltip (int engine) noexcept { return (TooltipEnum) (Drive1Tooltip + engine); }

    /** The process-wide band help table: slot → UTF-8 text, or null for a slot without help. */
    struct BandHelpTable
    {
        std::array<const char*, HelpTexts::numBandHelpSlots> texts {};
    };

    /** The band help table, created with every slot empty on the first call (safe against concurrent
        first use) and living until the program ends. Every display's constructor fills it. */
    static BandHelpTable& storage();

    /** The groups the Scale choices fall in for help texts. */
    using ScaleGroup = HelpTexts::ScaleGroup;

    /** The group of a Scale choice (0 … 14; indices outside are limited to that range). */
    static ScaleGroup scaleGroupOf (int scaleIndex) noexcept;

    /** The help text of a Scale choice (its group's); NoTooltip for an index outside the choices. */
    static TooltipEnum scaleTooltip (int scaleIndex) noexcept;

    /** The help text of a Matrix choice; NoTooltip for an index outside the choices. */
    static TooltipEnum matrixTooltip (int matrixIndex) noexcept;

    /** The band help slot of a band (0 = lowest) at a gain in dB, under a Scale and a Matrix choice. */
    static int bandHelpIndex (int band, float gainDb, int scaleIndex, int matrixIndex) noexcept;

    /** The band help text the reading rule gives (a composed text for a slot without help). */
    static juce::String bandHelpText (int band, float gainDb, int scaleIndex, int matrixIndex);

    /** The display of the plug-in the processor belongs to, with the embedded background. */
    LabelDisplay (juce::AudioProcessor& processor, Modes mode);

    /** The same with the background given (tests, or artwork held elsewhere). */
    LabelDisplay (juce::AudioProcessor& processor, Modes mode, juce::Image background);

    ~LabelDisplay() override;

    /** Shows the slider's value rounded to hundredths (halves away from zero). */
    void sendChangedComponent (MSlider&);
    /** Shows the value rounded to hundredths in single precision (halves away from zero). */
    void sendChangedComponent (float);
    /** Shows the help text of that index; index 0 blanks the display at once, an index outside the
        texts shows an empty line. */
    void sendChangedComponent (TooltipEnum);

    /** Shows the band help text of the reading rule, with the same steps as a tooltip. */
    void showBandHelp (int band, float gainDb, int scaleIndex, int matrixIndex);

    /** Help strip only: drops every text for reEnableTimeMs and clears the line. */
    void tempDisableText();

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int timerID) override;

    //==============================================================================
    static constexpr int showTimerId = 0;
    static constexpr int reEnableTimerId = 1;

    const Modes displayMode;
    const juce::StringArray tooltipTexts;
    juce::Label valueLabel { "valueLabel", {} };
    float showTimeMs = 5000.0f;
    juce::Image backgroundImage;
    /** false while the display is suspended. */
    bool textEnabled = true;
    float reEnableTimeMs = 1000.0f;

private:
    void showText (const juce::String&);
    void showValue (double roundedValue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelDisplay)
};
