/*
 * Checks the image inventory against itself and against the layout tables. Each name must be
 * unique, each strip must split into equal frames, and each alias must resolve to the same entry
 * as its target. Each listed image must cover its panel rectangle at artworkScale times the design
 * size. The band gain fader, spectrum bar and gain overlay must share one rectangle, and the
 * design-to-pixel conversions must truncate as the panels do. The spec helper turns a failed
 * lookup into an exception, so a missing name fails the test that asked for it instead of being
 * dereferenced as null.
 */
#include "controls/LayoutTables.h"
#include "resources/ImageInventory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace
{
const ImageInventory::ImageSpec& spec (const char* name)
{
    const auto* found = ImageInventory::find (name);

    // GoogleTest reports an exception thrown out of a test body as a failure of that test, with
    // this message naming the image.
    if (found == nullptr)
        throw std::runtime_error (std::string ("no image named ") + name);

    return *found;
}

TEST (ImageInventory, NamesAreUniqueAndStripsCutIntoWholeFrames)
{
    std::set<std::string> names;

    for (const auto& image : ImageInventory::images())
    {
        SCOPED_TRACE (image.name);
        // insert reports false in .second when the name is already in the set, which is how a
        // repeated name is caught.
        EXPECT_TRUE (names.insert (image.name).second) << "duplicate name";
        // ASSERT rather than EXPECT ends the test at a zero or negative count, before the frame
        // arithmetic below is checked on it.
        ASSERT_GT (image.frameCount, 0);
        // Multiplying back catches a strip whose total height is not frameCount frames of
        // frameHeight() each.
        EXPECT_EQ (image.frameHeight() * image.frameCount, image.height) << "frames of unequal height";
        // The single layout and a one-frame count must agree both ways: a one-frame strip with
        // another layout fails, and so does a single image with several frames.
        EXPECT_EQ (image.layout == ImageInventory::FrameLayout::single, image.frameCount == 1);
    }
}

TEST (ImageInventory, AliasesNameSharedImagesAndUnknownNamesFindNothing)
{
    for (const auto& alias : ImageInventory::aliases())
    {
        SCOPED_TRACE (alias.name);
        // Pointers are compared, not names, so the alias and its target must find the very same
        // inventory entry; the next line rules out both being null.
        EXPECT_EQ (ImageInventory::find (alias.name), ImageInventory::find (alias.target));
        EXPECT_NE (ImageInventory::find (alias.name), nullptr);
    }

    // An unknown name, an empty string and a null pointer must all find nothing.
    EXPECT_EQ (ImageInventory::find ("ButtonLAF_NoSuchButton"), nullptr);
    EXPECT_EQ (ImageInventory::find (""), nullptr);
    EXPECT_EQ (ImageInventory::find (nullptr), nullptr);
}

/** A frame or picture must cover its place on the panel at exactly twice the design size, or the
    artwork's captions and the controls drift apart. */
struct Placement
{
    const char* image;
    // Compared after multiplying by artworkScale, since the images are measured in artwork pixels.
    LayoutTables::UnitRect place; // design units
    bool wholeWidthOnly;          // the look-and-feel keeps the frame's aspect at the control's width
};

class ArtworkFitsItsPlace : public testing::TestWithParam<Placement>
{
};

// Width is always checked; height only when wholeWidthOnly is false, because those controls scale
// the frame to the control's width and keep its aspect, so their frame height need not equal the
// place's.
TEST_P (ArtworkFitsItsPlace, FrameIsTwiceTheDesignRectangle)
{
    const auto& p = GetParam();
    const auto& image = spec (p.image);
    // EXPECT_FLOAT_EQ allows only a few units of float rounding, so the pixel width must equal w
    // times artworkScale almost exactly.
    EXPECT_FLOAT_EQ (static_cast<float> (image.width), p.place.w * LayoutTables::artworkScale);

    if (! p.wholeWidthOnly)
    {
        EXPECT_FLOAT_EQ (static_cast<float> (image.frameHeight()), p.place.h * LayoutTables::artworkScale);
    }
}

using namespace LayoutTables;

// Only the first band's and first engine's rectangles are checked for repeated controls.
// ButtonLAF_ActiveButton appears twice because it must fit both the band and drive switches. The
// panel switch row uses half the switch's height because its upper half has an image of its own.
const Placement placements[] = {
    { "PluginGUI_Background", { 0.0f, 0.0f, editorWidth, editorHeight }, false },
    { "EQGUI_UnlitScreen", MainPanel::page, false },
    { "EQGUI_LitScreen", MainPanel::page, false },
    { "EQ_SldrGUI_Overlay", { 0.0f, 0.0f, pageWidth, pageHeight }, false },
    { "DriveGUI_Overlay", { 0.0f, 0.0f, pageWidth, pageHeight }, false },
    { "LabelDisplay_Background", MainPanel::helpStrip, false },
    { "ButtonLAF_PowerButton", MainPanel::powerButton, false },
    { "ButtonLAF_FlipEqButton", MainPanel::flipEqButton, false },
    { "ButtonLAF_PressedOverlay", MainPanel::scaleStepButton, false },
    { "SliderLAF_PanelSwitchUpper", { 0.0f, 0.0f, MainPanel::panelSwitch.w, MainPanel::panelSwitch.h * 0.5f }, false },
    { "ButtonLAF_BypassButton", MainPanel::bypassButton, false },
    { "ButtonLAF_PhaseButton", MainPanel::polarityButton, false },
    { "ButtonLAF_AbCompareButton", MainPanel::abCompareButton, false },
    { "ButtonLAF_AbCopyButton", MainPanel::abCopyButton, false },
    { "ButtonLAF_MenuButton", Editor::menuButton, false },
    { "ButtonLAF_TooltipSwitch", MainPanel::tooltipSwitch, false },
    { "ButtonLAF_SoloButton", MainPanel::soloButton, false },
    { "ButtonLAF_ActiveButton", BandPanel::onOffSwitch (0), false },
    { "ButtonLAF_ActiveButton", DrivePage::onOffSwitch (0), false },
    { "ButtonLAF_LinkButton", BandPanel::linkButton (0), false },
    { "SliderLAF_GraphTypeSelector", EQPage::graphTypeSelector, false },
    { "SliderLAF_QKnob", BandPanel::gridToPage (BandPanel::maxQKnobGrid (0)), false },
    { "ExtraComponent_IndicatorStrip", DrivePage::indicator (0), false },
    { "SliderLAF_MainKnob", MainPanel::driveKnob, true },
    { "SliderLAF_TrimKnob", MainPanel::trimInKnob, true },
    { "SliderLAF_BandGainSlider", BandPanel::gridToPage (BandPanel::gainFaderGrid (0)), true },
    { "SliderLAF_DriveEngineSlider", DrivePage::fader (0), true },
    { "IOMeter_BarStrip", MainPanel::inputMeter, true },
};

// The index is appended because image names repeat in the table and GoogleTest requires each
// parameter name to be unique, for example ButtonLAF_ActiveButton_17 and
// ButtonLAF_ActiveButton_18.
INSTANTIATE_TEST_SUITE_P (Layout, ArtworkFitsItsPlace, testing::ValuesIn (placements),
                          [] (const auto& instance) { return std::string (instance.param.image) + "_" + std::to_string (instance.index); });

TEST (ImageInventory, GainFaderFrameSpectrumBarAndOverlayShareOneRectangle)
{
    // The band gain frame stands on the fader's bottom edge; the spectrum bar and the gain overlay are
    // drawn into the same place, so the three line up on every band.
    const auto& fader = spec ("SliderLAF_BandGainSlider");

    for (int k = 0; k < BandPanel::numBands; ++k)
    {
        SCOPED_TRACE (k);
        // bottomAlignedFrame places a frame of the fader image's own pixel size on the bottom of
        // the band's fader rectangle; the spectrum bar rectangle must match it on all four values.
        const auto frame = bottomAlignedFrame (BandPanel::gridToPage (BandPanel::gainFaderGrid (k)), static_cast<float> (fader.width),
                                               static_cast<float> (fader.frameHeight()));
        const auto bar = SpectrumPanel::barMeter (k);
        EXPECT_FLOAT_EQ (frame.x, bar.x);
        EXPECT_FLOAT_EQ (frame.y, bar.y);
        EXPECT_FLOAT_EQ (frame.w, bar.w);
        EXPECT_FLOAT_EQ (frame.h, bar.h);
        // Strip names count from 1, so band k = 0 looks up EQBarMeter_Strip1.
        EXPECT_EQ (spec (("EQBarMeter_Strip" + std::to_string (k + 1)).c_str()).frameHeight(), fader.frameHeight());
    }

    // The overlay is one picture, so its whole height must equal a single fader frame.
    EXPECT_EQ (spec ("SliderLAF_BandGainOverlay").height, fader.frameHeight());
}

TEST (ImageInventory, LayoutConversionTruncatesLikeThePanels)
{
    // At the design size every rectangle is the design rectangle truncated; at twice the size, doubled.
    const auto atDesign = editorToPixels (MainPanel::presetManager, 931, 489);
    // At 931 x 489 the converted preset manager rectangle must land on these whole pixels.
    EXPECT_EQ (atDesign.x, 232);
    EXPECT_EQ (atDesign.y, 4);
    EXPECT_EQ (atDesign.w, 465);
    EXPECT_EQ (atDesign.h, 244);

    // 1862 x 978 is twice 931 x 489; the scale box with 15 rows must come to 297 pixels high
    // there.
    const auto scaleBox = editorToPixels ({ MainPanel::scaleBoxX, MainPanel::scaleBoxY, MainPanel::scaleBoxW, MainPanel::scaleBoxHeight (15) }, 1862, 978);
    EXPECT_EQ (scaleBox.h, 297);
    // matrixBoxHeight answers in design units, so it is checked without any conversion.
    EXPECT_FLOAT_EQ (MainPanel::matrixBoxHeight (5), 102.0f);

    // The band panel's doubled grid: the first band's fader of the ten-band design.
    const auto fader = BandPanel::gridToPixels ({ 468.0f, 234.0f, 92.0f, 369.0f }, 642, 306);
    // Here the grid maps at half scale: width 92 becomes 46 and height 369 becomes 184.5,
    // truncated to 184.
    EXPECT_EQ (fader.x, 87);
    EXPECT_EQ (fader.y, 71);
    EXPECT_EQ (fader.w, 46);
    EXPECT_EQ (fader.h, 184);
}
} // namespace
