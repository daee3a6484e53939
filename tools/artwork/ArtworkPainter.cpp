/*
 * Builds a map, once in the constructor, from inventory image names to functions that draw that
 * image with the shared style, and answers lookups from it. Each entry calls into ControlArtwork,
 * PanelArtwork or MeterArtwork. The spec is passed to every function, but none registered here
 * reads it. draw returns an invalid juce::Image for a name with no entry, so callers can test
 * canDraw first or check the result. The painter holds the style by reference, so the style object
 * must outlive it.
 */
#include "ArtworkPainter.h"

#include "processor/ParameterTable.h"

#include "ControlArtwork.h"
#include "MeterArtwork.h"
#include "PanelArtwork.h"

ArtworkPainter::ArtworkPainter (const ArtworkStyle& s) : style (s)
{
    // The drawings keep no state, so each call builds its helpers afresh.
    auto controls = [this] { return ControlArtwork (style); };
    auto meters = [this] { return MeterArtwork (style); };

    // Assigning through operator[] means a second add with the same name replaces the earlier
    // painter.
    auto add = [this] (const char* name, std::function<juce::Image (const ImageInventory::ImageSpec&)> painter) { painters[name] = std::move (painter); };

    // [=] copies the controls helper, and with it the captured this, into each stored function.
    add ("ButtonLAF_PowerButton", [=] (auto&) { return controls().powerButton(); });
    add ("ButtonLAF_FlipEqButton", [=] (auto&) { return controls().flipEqButton(); });
    add ("ButtonLAF_BypassButton", [=] (auto&) { return controls().bypassButton(); });
    add ("ButtonLAF_PhaseButton", [=] (auto&) { return controls().phaseButton(); });
    add ("ButtonLAF_AbCompareButton", [=] (auto&) { return controls().abCompareButton(); });
    add ("ButtonLAF_AbCopyButton", [=] (auto&) { return controls().abCopyButton(); });
    add ("ButtonLAF_MenuButton", [=] (auto&) { return controls().menuButton(); });
    add ("ButtonLAF_PrevPresetArrow", [=] (auto&) { return controls().presetArrow (false); });
    add ("ButtonLAF_NextPresetArrow", [=] (auto&) { return controls().presetArrow (true); });
    add ("ButtonLAF_SaveSizeButton", [=] (auto&) { return controls().saveSizeButton(); });
    add ("ButtonLAF_MeterModeButton", [=] (auto&) { return controls().meterModeButton(); });
    add ("ButtonLAF_SoloButton", [=] (auto&) { return controls().soloButton(); });
    add ("ButtonLAF_ActiveButton", [=] (auto&) { return controls().activeButton(); });
    add ("ButtonLAF_LinkButton", [=] (auto&) { return controls().linkButton(); });
    add ("ButtonLAF_SpareMomentaryButton", [=] (auto&) { return controls().spareMomentaryButton(); });
    add ("ButtonLAF_TooltipSwitch", [=] (auto&) { return controls().tooltipSwitch(); });
    add ("ButtonLAF_PressedOverlay", [=] (auto&) { return controls().pressedOverlay(); });

    add ("SliderLAF_MainKnob", [=] (auto&) { return controls().mainKnob(); });
    add ("SliderLAF_PanelSwitchUpper", [=] (auto&) { return controls().panelSwitchHalf (true); });
    add ("SliderLAF_PanelSwitchLower", [=] (auto&) { return controls().panelSwitchHalf (false); });
    add ("SliderLAF_GraphTypeSelector", [=] (auto&) { return controls().graphTypeSelector(); });
    add ("SliderLAF_BandGainSlider", [=] (auto&) { return controls().bandGainSlider(); });
    add ("SliderLAF_BandGainOverlay", [=] (auto&) { return controls().bandGainOverlay(); });
    add ("SliderLAF_DriveEngineSlider", [=] (auto&) { return controls().driveEngineSlider(); });
    add ("SliderLAF_QKnob", [=] (auto&) { return controls().qKnob(); });
    add ("SliderLAF_TrimKnob", [=] (auto&) { return controls().trimKnob(); });
    // The Type14 and Type17 entries share one drawing, differing only in the step count passed, 15
    // or 5.
    add ("SliderLAF_Type13", [=] (auto&) { return controls().spareHorizontalFader(); });
    add ("SliderLAF_Type14", [=] (auto&) { return controls().stepSelector (15); });
    add ("SliderLAF_Type17", [=] (auto&) { return controls().stepSelector (5); });
    add ("SliderLAF_Type21", [=] (auto&) { return controls().spareSlot(); });

    // Takes a pointer to a PanelArtwork member function and returns a painter that builds a
    // PanelArtwork from the style and calls that member on it, so each panel entry names only the
    // member.
    auto panels = [this] (auto member) {
        return [this, member] (auto&) {
            const PanelArtwork p (style);
            return (p.*member)();
        };
    };

    add ("PluginGUI_Background", panels (&PanelArtwork::mainPanel));
    add ("EQGUI_UnlitScreen", panels (&PanelArtwork::unlitScreen));
    add ("EQGUI_LitScreen", panels (&PanelArtwork::litScreen));
    add ("EQ_SldrGUI_Overlay", panels (&PanelArtwork::eqMarkings));
    add ("DriveGUI_Overlay", panels (&PanelArtwork::driveMarkings));
    add ("LabelDisplay_Background", panels (&PanelArtwork::helpStrip));
    add ("VersionWindowGui_Logo", panels (&PanelArtwork::logo));

    add ("IOMeter_BarStrip", [=] (auto&) { return meters().ioMeterBar(); });
    add ("IOMeter_HoldStrip", [=] (auto&) { return meters().ioMeterHold(); });
    add ("ExtraComponent_IndicatorStrip", [=] (auto&) { return meters().driveIndicator(); });

    // Registers EQBarMeter_Strip1 up to ParameterTable::numBands, with band captured by value so
    // each strip draws its own band. The c_str of the temporary stays valid through the add call,
    // which copies it into the map's std::string key.
    for (int band = 1; band <= ParameterTable::numBands; ++band)
        add (("EQBarMeter_Strip" + std::to_string (band)).c_str(), [=] (auto&) { return meters().eqBar (band); });
}

bool ArtworkPainter::canDraw (const char* name) const
{
    // The name is turned into a std::string key and must match a registered name exactly.
    return painters.find (name) != painters.end();
}

juce::Image ArtworkPainter::draw (const ImageInventory::ImageSpec& spec) const
{
    // The lookup uses spec.name, and the whole spec is handed to the painter found.
    const auto found = painters.find (spec.name);
    return found != painters.end() ? found->second (spec) : juce::Image();
}
