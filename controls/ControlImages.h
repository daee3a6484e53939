#pragma once

#include "controls/LayoutTables.h"

#include <array>

/** Every embedded image the controls draw: its resource name (as Images::get knows it), its pixel size
    and the number of equal horizontal frames it is cut into, top first.

    This is the one list of the controls' artwork; the look-and-feels cut their strips by it and the
    tests check the embedded images against it.
*/
namespace ControlImages
{
struct ImageLayout
{
    const char* resourceName;
    int width;
    int height;
    int frames;

    constexpr int frameHeight() const noexcept { return frames > 0 ? height / frames : 0; }
};

//==============================================================================
// Image buttons
inline constexpr ImageLayout powerButton { "ButtonLAF_PowerButton", 184, 396, 2 };
inline constexpr ImageLayout flipEqButton { "ButtonLAF_FlipEqButton", 184, 396, 2 };
inline constexpr ImageLayout bypassButton { "ButtonLAF_BypassButton", 60, 76, 2 };
inline constexpr ImageLayout phaseButton { "ButtonLAF_PhaseButton", 58, 76, 2 };
inline constexpr ImageLayout abCompareButton { "ButtonLAF_AbCompareButton", 96, 76, 2 };
inline constexpr ImageLayout abCopyButton { "ButtonLAF_AbCopyButton", 64, 152, 4 };
inline constexpr ImageLayout menuButton { "ButtonLAF_MenuButton", 62, 76, 2 };
inline constexpr ImageLayout prevPresetArrow { "ButtonLAF_PrevPresetArrow", 22, 76, 2 };
inline constexpr ImageLayout nextPresetArrow { "ButtonLAF_NextPresetArrow", 22, 76, 2 };
inline constexpr ImageLayout saveSizeButton { "ButtonLAF_SaveSizeButton", 50, 48, 2 };
inline constexpr ImageLayout meterModeButton { "ButtonLAF_MeterModeButton", 50, 34, 2 };
inline constexpr ImageLayout soloButton { "ButtonLAF_SoloButton", 40, 80, 2 };
inline constexpr ImageLayout activeButton { "ButtonLAF_ActiveButton", 65, 130, 2 };
inline constexpr ImageLayout linkButton { "ButtonLAF_LinkButton", 56, 84, 2 };
inline constexpr ImageLayout spareMomentaryButton { "ButtonLAF_SpareMomentaryButton", 62, 76, 2 };
inline constexpr ImageLayout tooltipSwitch { "ButtonLAF_TooltipSwitch", 50, 76, 2 };
/** Shown over the power, EQ flip and step buttons while the mouse is held on them. */
inline constexpr ImageLayout buttonPressedOverlay { "ButtonLAF_PressedOverlay", 184, 198, 1 };

//==============================================================================
// Film-strip sliders
inline constexpr ImageLayout mainKnob { "SliderLAF_MainKnob", 167, 30227, 181 };
/** The page switch: two strips, each an off half over an on half. */
inline constexpr ImageLayout panelSwitchUpper { "SliderLAF_PanelSwitchUpper", 184, 396, 2 };
inline constexpr ImageLayout panelSwitchLower { "SliderLAF_PanelSwitchLower", 184, 396, 2 };
inline constexpr ImageLayout panelSwitchOverlay { "SliderLAF_PanelSwitchOverlay", 184, 198, 1 };
inline constexpr ImageLayout graphTypeSelector { "SliderLAF_GraphTypeSelector", 126, 126, 3 };
inline constexpr ImageLayout bandGainSlider { "SliderLAF_BandGainSlider", 92, 54793, 157 };
/** Drawn at half opacity under the band gain fader's frame. */
inline constexpr ImageLayout bandGainOverlay { "SliderLAF_BandGainOverlay", 77, 349, 1 };
inline constexpr ImageLayout driveEngineSlider { "SliderLAF_DriveEngineSlider", 115, 55142, 158 };
inline constexpr ImageLayout qKnob { "SliderLAF_QKnob", 91, 2240, 70 };
inline constexpr ImageLayout trimKnob { "SliderLAF_TrimKnob", 150, 3939, 101 };

// A band's fader and Q knobs are drawn 1:1 into the band panel's rectangles (the artwork is twice the
// design units), so a column laid out narrower or wider needs strips of its new width, and a width
// that is no whole number of pixels has none.
static_assert ((float) bandGainSlider.width == LayoutTables::BandPanel::gridToPage (LayoutTables::BandPanel::gainFaderGrid (0)).w * LayoutTables::artworkScale
                   && (float) qKnob.width == LayoutTables::BandPanel::gridToPage (LayoutTables::BandPanel::maxQKnobGrid (0)).w * LayoutTables::artworkScale,
               "the band column's strips are as wide as the band panel draws them");

//==============================================================================
// Help strip
inline constexpr ImageLayout helpStripBackground { "LabelDisplay_Background", 1278, 45, 1 };

//==============================================================================
inline constexpr std::array<ImageLayout, 28> all {
    powerButton, flipEqButton, bypassButton, phaseButton, abCompareButton,
    abCopyButton, menuButton, prevPresetArrow, nextPresetArrow, saveSizeButton,
    meterModeButton, soloButton, activeButton, linkButton, spareMomentaryButton,
    tooltipSwitch, buttonPressedOverlay,
    mainKnob, panelSwitchUpper, panelSwitchLower, panelSwitchOverlay, graphTypeSelector,
    bandGainSlider, bandGainOverlay, driveEngineSlider, qKnob, trimKnob,
    helpStripBackground
};
} // namespace ControlImages
