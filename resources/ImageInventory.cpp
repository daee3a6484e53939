/*
 * Holds the plug-in's image list as constant tables compiled into the program: one row per
 * embedded image with its pixel size and frame layout, and a short list of second names that lead
 * to an image another owner draws. images() and aliases() hand out read-only views of the two
 * arrays, and find() resolves a name by checking the aliases first and then the image rows. A
 * compile-time check walks the image rows and requires exactly one spectrum bar strip per band,
 * numbered from 1 up to the band count, and none above it.
 */
#include "resources/ImageInventory.h"

#include "processor/ParameterTable.h"

#include <cstring>
#include <iterator>

namespace ImageInventory
{
namespace
{
// Short spellings for the layout column, so each row stays on one line.
constexpr auto single = FrameLayout::single;
// A strip's height is all its frames stacked, each height / frameCount tall: the main knob's 30227
// pixels over 181 frames give frames of 167 pixels, and the band gain fader's 54793 over 157 give
// 349. frameHeight() divides with integers, so a height that is no whole multiple of frameCount
// drops the remainder.
constexpr auto strip = FrameLayout::verticalStrip;

// One row per image; the build reads the names from the lines that start with "ImageSpec {", so keep
// one row per line. Sizes are the exact pixel sizes the look-and-feels and panels cut and stretch.
// clang-format off
constexpr ImageSpec imageTable[] = {
    // Image buttons: frame 0 off, frame 1 on.
    ImageSpec { "ButtonLAF_PowerButton",          "main power switch: off, on",                                         184,   396,   2, strip,  true },
    ImageSpec { "ButtonLAF_FlipEqButton",         "EQ flip switch: off, on",                                            184,   396,   2, strip,  true },
    ImageSpec { "ButtonLAF_BypassButton",         "bypass toggle: off, on",                                              60,    76,   2, strip,  true },
    ImageSpec { "ButtonLAF_PhaseButton",          "polarity toggle: off, on",                                            58,    76,   2, strip,  true },
    ImageSpec { "ButtonLAF_AbCompareButton",      "A/B compare: A lit, B lit",                                           96,    76,   2, strip,  true },
    ImageSpec { "ButtonLAF_AbCopyButton",         "copy slot: to B off, to B on, to A off, to A on",                     64,   152,   4, strip,  true },
    ImageSpec { "ButtonLAF_MenuButton",           "editor menu button: off, on",                                         62,    76,   2, strip,  true },
    ImageSpec { "ButtonLAF_PrevPresetArrow",      "previous preset arrow: off, pressed",                                 22,    76,   2, strip,  true },
    ImageSpec { "ButtonLAF_NextPresetArrow",      "next preset arrow: off, pressed",                                     22,    76,   2, strip,  true },
    ImageSpec { "ButtonLAF_SaveSizeButton",       "save window size: off, on",                                           50,    48,   2, strip,  true },
    ImageSpec { "ButtonLAF_MeterModeButton",      "meter source: RMS (off), PEAK (on)",                                  50,    34,   2, strip,  true },
    ImageSpec { "ButtonLAF_SoloButton",           "matrix solo: off, on",                                                40,    80,   2, strip,  true },
    ImageSpec { "ButtonLAF_ActiveButton",         "band and drive engine on/off: off, on",                               65,   130,   2, strip,  true },
    ImageSpec { "ButtonLAF_LinkButton",           "band Q link: unlinked, linked",                                       56,    84,   2, strip,  true },
    ImageSpec { "ButtonLAF_SpareMomentaryButton", "spare momentary button: off, on",                                     62,    76,   2, strip,  false },
    ImageSpec { "ButtonLAF_TooltipSwitch",        "help strip switch: off, on",                                          50,    76,   2, strip,  true },
    ImageSpec { "ButtonLAF_PressedOverlay",       "pressed shade over power, EQ flip, step buttons and the page switch", 184,   198,   1, single, true },

    // Film-strip sliders: frame 0 at the minimum, the last frame at the maximum.
    ImageSpec { "SliderLAF_MainKnob",             "main knob, pointer and value arc from minimum to maximum",           167, 30227, 181, strip,  true },
    ImageSpec { "SliderLAF_PanelSwitchUpper",     "page switch upper half (EQ): off, on",                               184,   396,   2, strip,  true },
    ImageSpec { "SliderLAF_PanelSwitchLower",     "page switch lower half (DRIVE): off, on",                            184,   396,   2, strip,  true },
    ImageSpec { "SliderLAF_GraphTypeSelector",    "EQ graph type: spectrum bars, response graph, sliders only",         126,   126,   3, strip,  true },
    ImageSpec { "SliderLAF_BandGainSlider",       "band gain fader, cap from -14 dB (bottom) to +14 dB (top)",           92, 54793, 157, strip,  true },
    ImageSpec { "SliderLAF_BandGainOverlay",      "shaded lane drawn under a band gain fader when no bars show",         77,   349,   1, single, true },
    ImageSpec { "SliderLAF_DriveEngineSlider",    "drive engine fader, cap from 0 (bottom) to 100 (top)",               115, 55142, 158, strip,  true },
    ImageSpec { "SliderLAF_QKnob",                "Q knob, value bar and pointer from minimum to maximum",               91,  2240,  70, strip,  true },
    ImageSpec { "SliderLAF_TrimKnob",             "trim knob, pointer and value arc from minimum to maximum",           150,  3939, 101, strip,  true },
    ImageSpec { "SliderLAF_Type13",               "spare small horizontal fader, minimum to maximum",                    50,  4760, 140, strip,  false },
    ImageSpec { "SliderLAF_Type14",               "spare 15-step selector, steps 1 to 15",                              184,  2970,  15, strip,  false },
    ImageSpec { "SliderLAF_Type17",               "spare 5-step selector, steps 1 to 5",                                184,   990,   5, strip,  false },
    ImageSpec { "SliderLAF_Type21",               "spare vertical slot",                                                  40,   500,   1, single, false },

    // Panels and pages.
    ImageSpec { "PluginGUI_Background",           "main panel artwork with captions",                                  1862,   978,   1, single, true },
    ImageSpec { "EQGUI_UnlitScreen",              "page screen, unlit (also behind the pages while bypassed)",         1284,   612,   1, single, true },
    ImageSpec { "EQGUI_LitScreen",                "page screen, lit (faint glow at both sides)",                       1284,   612,   1, single, true },
    ImageSpec { "EQ_SldrGUI_Overlay",             "EQ page markings: meter scales, Q icons, Q-link caption",           1284,   612,   1, single, true },
    ImageSpec { "DriveGUI_Overlay",               "drive page markings: meter scales, engine captions",                1284,   612,   1, single, true },
    ImageSpec { "LabelDisplay_Background",        "help strip: dark display window in a grey frame",                   1278,    45,   1, single, true },
    ImageSpec { "VersionWindowGui_Logo",          "the maker's logo",                                                   512,   512,   1, single, true },

    // Meters and indicators: frame 0 empty, the last frame full.
    ImageSpec { "IOMeter_BarStrip",               "level meter bar, -48 dB to 0 dB, green to amber to red",              50,  9772,  28, strip,  true },
    ImageSpec { "IOMeter_HoldStrip",              "level meter hold marker, -48 dB to 0 dB",                             50,  9772,  28, strip,  true },
    ImageSpec { "ExtraComponent_IndicatorStrip",  "drive engine gauge, 0 to 100 percent",                               111, 12166, 158, strip,  true },
    ImageSpec { "EQBarMeter_Strip1",              "spectrum bar of band 1, empty to full",                               77,  9772,  28, strip,  true },
    ImageSpec { "EQBarMeter_Strip2",              "spectrum bar of band 2, empty to full",                               77,  9772,  28, strip,  true },
    ImageSpec { "EQBarMeter_Strip3",              "spectrum bar of band 3, empty to full",                               77,  9772,  28, strip,  true },
    ImageSpec { "EQBarMeter_Strip4",              "spectrum bar of band 4, empty to full",                               77,  9772,  28, strip,  true },
    ImageSpec { "EQBarMeter_Strip5",              "spectrum bar of band 5, empty to full",                               77,  9772,  28, strip,  true },
    ImageSpec { "EQBarMeter_Strip6",              "spectrum bar of band 6, empty to full",                               77,  9772,  28, strip,  true },
    ImageSpec { "EQBarMeter_Strip7",              "spectrum bar of band 7, empty to full",                               77,  9772,  28, strip,  true },
    ImageSpec { "EQBarMeter_Strip8",              "spectrum bar of band 8, empty to full",                               77,  9772,  28, strip,  true },
    ImageSpec { "EQBarMeter_Strip9",              "spectrum bar of band 9, empty to full",                               77,  9772,  28, strip,  true },
    ImageSpec { "EQBarMeter_Strip10",             "spectrum bar of band 10, empty to full",                              77,  9772,  28, strip,  true },
};

// Each alias must name a row of imageTable itself: find() follows one alias step only, so a target
// that was another alias would find nothing.
constexpr Alias aliasTable[] = {
    Alias { "SliderLAF_PanelSwitchOverlay", "ButtonLAF_PressedOverlay" },
    Alias { "PluginGUI_PageBackground",     "EQGUI_UnlitScreen" },
    Alias { "DriveGUI_LitScreen",           "EQGUI_LitScreen" },
};
// clang-format on

constexpr const char bandStripPrefix[] = "EQBarMeter_Strip";

/** The band (1 = lowest) whose spectrum bar strip the name is, "EQBarMeter_Strip<band>"; 0 for any
    other name. */
constexpr int bandStripNumber (const char* name) noexcept
{
    // A name shorter than the prefix fails on its terminating zero, which differs from the prefix
    // character at that place, so nothing is read past its end.
    for (int i = 0; bandStripPrefix[i] != 0; ++i)
        if (name[i] != bandStripPrefix[i])
            return 0;

    int band = 0;

    // sizeof counts the prefix's terminating zero, so minus one lands on the first character after
    // the prefix.
    for (auto* digit = name + sizeof (bandStripPrefix) - 1; *digit != 0; ++digit)
    {
        if (*digit < '0' || *digit > '9')
            return 0;

        // Digits accumulate left to right: "EQBarMeter_Strip10" reads 1, then 1 * 10 + 0 = 10. A
        // name with nothing after the prefix leaves band at 0, the same as a non-strip name.
        band = band * 10 + (*digit - '0');
    }

    return band;
}

// True when no strip number exceeds ParameterTable::numBands and each band from 1 to numBands has
// exactly one strip: a missing band, a duplicate or an extra strip all make it false. Being
// constexpr lets static_assert run it over the table while compiling.
constexpr bool holdsOneStripPerBand() noexcept
{
    // Numbers above the band count are rejected here, since the per-band count below looks only at
    // 1 to numBands.
    for (const auto& spec : imageTable)
        if (bandStripNumber (spec.name) > ParameterTable::numBands)
            return false;

    for (int band = 1; band <= ParameterTable::numBands; ++band)
    {
        int found = 0;

        // Rows that are not band strips give 0 and so never count toward any band.
        for (const auto& spec : imageTable)
            found += bandStripNumber (spec.name) == band ? 1 : 0;

        // Zero means the band has no strip; two or more mean duplicate rows.
        if (found != 1)
            return false;
    }

    return true;
}

// The build embeds the rows above by name, so a new band needs its strip's row there.
static_assert (holdsOneStripPerBand(), "one spectrum bar strip per band, EQBarMeter_Strip1 ... the band count");

// Exact string match over the image rows only, first matching row wins; aliases are not consulted
// here.
const ImageSpec* findDirect (const char* name) noexcept
{
    for (const auto& spec : imageTable)
        if (std::strcmp (spec.name, name) == 0)
            return &spec;

    return nullptr;
}
} // namespace

Table<ImageSpec> images() noexcept
{
    // Both arrays have static storage, so the returned pointers stay valid for the whole program.
    return { std::begin (imageTable), std::end (imageTable) };
}

Table<Alias> aliases() noexcept
{
    return { std::begin (aliasTable), std::end (aliasTable) };
}

// A null name finds nothing instead of reaching strcmp. Aliases are checked first, so an alias
// name resolves to its target's row; an alias whose target has no row yields nullptr.
const ImageSpec* find (const char* name) noexcept
{
    if (name == nullptr)
        return nullptr;

    for (const auto& alias : aliasTable)
        if (std::strcmp (alias.name, name) == 0)
            return findDirect (alias.target);

    // Not an alias: the name must be an image row itself.
    return findDirect (name);
}
} // namespace ImageInventory
