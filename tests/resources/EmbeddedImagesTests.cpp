/*
 * Checks the embedded image strips against the image inventory: each decodes at its listed size
 * with an alpha channel and no two neighbouring frames alike, aliases give the same pixels as
 * their targets, and unknown names give an invalid image. A strip holds its frames stacked top to
 * bottom, spec.frameHeight() rows each, and the helpers cut it into frames and reduce a frame to
 * one number: a pointer angle, a centroid coordinate, a count of lit pixels or a sum of light. The
 * parameterised suites then require that number to move one way across a strip, or an on frame to
 * give clearly more light than its off frame.
 */
#include "CaseName.h"
#include "controls/ControlImages.h"
#include "resources/ImageInventory.h"
#include "resources/Images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
juce::Image frameOf (const juce::Image& strip, const ImageInventory::ImageSpec& spec, int frame)
{
    // Frame f starts at row f * frameHeight, so with 40-row frames frame 3 covers rows 120 to 159.
    return strip.getClippedImage ({ 0, frame * spec.frameHeight(), spec.width, spec.frameHeight() });
}

/** Every frame of the embedded strip of that name; none when the inventory or the embedded data lacks it. */
std::vector<juce::Image> framesOf (const char* name)
{
    std::vector<juce::Image> frames;
    const auto* spec = ImageInventory::find (name);
    const auto strip = Images::get (name);

    // A missing spec or an invalid strip gives an empty vector, so the tests fail on their own
    // size or emptiness asserts instead of indexing past the end.
    if (spec != nullptr && strip.isValid())
        for (int f = 0; f < spec->frameCount; ++f)
            frames.push_back (frameOf (strip, *spec, f));

    return frames;
}

// Both images must be at least as large as a and in the same pixel format, because only a's size
// and a's pixel stride are used.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

    // The comparison goes row by row because a clipped frame's rows sit inside the wider rows of
    // its strip, so only width times pixelStride bytes of each line belong to the frame.
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), static_cast<size_t> (a.getWidth() * da.pixelStride)) != 0)
            return false;

    return true;
}

/** Visits every pixel of a frame with its position and its un-premultiplied colour. */
void forEachPixel (const juce::Image& frame, const std::function<void (int, int, juce::Colour)>& visit)
{
    const juce::Image::BitmapData data (frame, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < frame.getHeight(); ++y)
        for (int x = 0; x < frame.getWidth(); ++x)
            visit (x, y, data.getPixelColour (x, y));
}

bool isLegendWhite (juce::Colour c)
{
    // Legend white means nearly opaque with every channel bright, so coloured light and dark body
    // pixels are left out.
    return c.getAlpha() >= 200 && c.getRed() >= 215 && c.getGreen() >= 215 && c.getBlue() >= 215;
}

bool isLit (juce::Colour c)
{
    const auto brightest = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
    // The saturation floor leaves out the white legend and grey highlights, so only bright
    // coloured pixels count as lit.
    return c.getAlpha() >= 200 && brightest >= 150 && c.getSaturation() >= 0.35f;
}

juce::Point<double> centroid (const juce::Image& frame, bool (*select) (juce::Colour))
{
    double sx = 0.0, sy = 0.0, n = 0.0;
    forEachPixel (frame, [&] (int x, int y, juce::Colour c) {
        if (select (c))
        {
            sx += x + 0.5;
            sy += y + 0.5;
            n += 1.0;
        }
    });
    // With no selected pixel the result is (-1, -1), which callers read as a position rather than
    // a failure.
    return n > 0.0 ? juce::Point<double> (sx / n, sy / n) : juce::Point<double> (-1.0, -1.0);
}

/** The angle (degrees, 0 = up, clockwise) of the light pointer around a centre. */
double pointerAngle (const juce::Image& frame, juce::Point<double> centre)
{
    const auto c = centroid (frame, isLegendWhite);
    // Screen y grows downwards, so atan2 (dx, centre.y - c.y) gives 0 for straight up and positive
    // angles clockwise: a centroid right of the centre gives 90, one left of it gives -90. The
    // range is -180 to 180, so a rising sequence needs the pointer never to pass straight down
    // between frames.
    return juce::radiansToDegrees (std::atan2 (c.x - centre.x, centre.y - c.y));
}

double litPixels (const juce::Image& frame)
{
    double n = 0.0;
    forEachPixel (frame, [&] (int, int, juce::Colour c) { n += isLit (c) ? 1.0 : 0.0; });
    return n;
}

/** How much light a frame gives: the sum of brightness times opacity. */
double luminousEnergy (const juce::Image& frame)
{
    double sum = 0.0;
    forEachPixel (frame, [&] (int, int, juce::Colour c) { sum += c.getFloatAlpha() * c.getBrightness(); });
    return sum;
}

//==============================================================================
class EveryEmbeddedImage : public testing::TestWithParam<ImageInventory::ImageSpec>
{
};

TEST_P (EveryEmbeddedImage, DecodesAtItsExactSizeAndItsFramesDiffer)
{
    const auto& spec = GetParam();
    const auto image = Images::get (spec.name);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), spec.width);
    EXPECT_EQ (image.getHeight(), spec.height);
    EXPECT_TRUE (image.hasAlphaChannel());

    // Only neighbouring frames are compared, and a strip with one frame is checked only for its
    // size and alpha.
    for (int f = 0; f + 1 < spec.frameCount; ++f)
        EXPECT_FALSE (samePixels (frameOf (image, spec, f), frameOf (image, spec, f + 1))) << "frames " << f << " and " << f + 1 << " are the same";
}

std::vector<ImageInventory::ImageSpec> allSpecs()
{
    return { ImageInventory::images().begin(), ImageInventory::images().end() };
}

INSTANTIATE_TEST_SUITE_P (Inventory, EveryEmbeddedImage, testing::ValuesIn (allSpecs()), skyloop::test::CaseName());

TEST (EmbeddedImages, AliasesGiveTheSharedImageAndUnknownNamesNothing)
{
    for (const auto& alias : ImageInventory::aliases())
    {
        SCOPED_TRACE (alias.name);
        const auto viaAlias = Images::get (alias.name);
        const auto direct = Images::get (alias.target);
        ASSERT_TRUE (viaAlias.isValid());
        EXPECT_TRUE (samePixels (viaAlias, direct));
    }

    // Owners of one image share its decoded pixels while it is cached.
    EXPECT_EQ (Images::get ("SliderLAF_MainKnob").getPixelData(), Images::get ("SliderLAF_MainKnob").getPixelData());

    EXPECT_FALSE (Images::get ("ButtonLAF_NoSuchButton").isValid());
    EXPECT_FALSE (Images::get ({}).isValid());
    EXPECT_FALSE (Images::get ("EmbeddedFont_Regular").isValid()) << "the font is no image";
}

//==============================================================================
/** A measurable property that must move one way from frame to frame of a strip. */
struct OrderedStrip
{
    const char* name;
    std::function<double (const juce::Image&)> measure;
    bool rises;           // the measure grows with the frame (else it falls)
    double minimumTravel; // between the first and the last frame
    double tolerance;     // a step backwards smaller than this is pixel noise
};

class StripFramesAreOrdered : public testing::TestWithParam<OrderedStrip>
{
};

TEST_P (StripFramesAreOrdered, MeasureMovesOneWayFromFirstToLastFrame)
{
    const auto& p = GetParam();
    const auto frames = framesOf (p.name);
    ASSERT_FALSE (frames.empty());

    std::vector<double> values;

    for (const auto& frame : frames)
        values.push_back (p.measure (frame));

    for (size_t f = 1; f < values.size(); ++f)
    {
        // Multiplying by -1 for falling measures lets one check serve both directions. For a
        // falling whiteY that goes 120.0 to 120.005, the step is -0.005, which is above -0.01 and
        // passes as noise.
        const auto step = (values[f] - values[f - 1]) * (p.rises ? 1.0 : -1.0);
        EXPECT_GT (step, -p.tolerance) << "frame " << f << ": " << values[f - 1] << " -> " << values[f];
    }

    // Besides never stepping back, the strip must cover at least minimumTravel overall, so a strip
    // whose frames barely move still fails.
    EXPECT_GE ((values.back() - values.front()) * (p.rises ? 1.0 : -1.0), p.minimumTravel);
}

double whiteX (const juce::Image& f) { return centroid (f, isLegendWhite).x; }
double whiteY (const juce::Image& f) { return centroid (f, isLegendWhite).y; }
double opaqueY (const juce::Image& f)
{
    // The hold strip has no legend white, so only opacity selects the pixels whose height is
    // tracked.
    return centroid (f, [] (juce::Colour c) { return c.getAlpha() >= 200; }).y;
}

/** How far the Q knob's pointer travels: along its track, which ends where the value text begins, less
    the pointer's own width and a few pixels' margin. */
const double qKnobPointerTravel = ControlImages::qKnob.width * LayoutTables::BandPanel::qKnobValueTextX - 16.0;

// The pointer-angle centres are in each frame's own pixel coordinates. The tolerances are wider
// where a measure is noisier: 2 degrees for the trim knob and half a pixel for the pixel counts.
const OrderedStrip orderedStrips[] = {
    { "SliderLAF_MainKnob", [] (const juce::Image& f) { return pointerAngle (f, { 83.5, 83.5 }); }, true, 260.0, 0.01 },
    { "SliderLAF_TrimKnob", [] (const juce::Image& f) { return pointerAngle (f, { 75.0, 19.5 }); }, true, 240.0, 2.0 },
    { "ExtraComponent_IndicatorStrip", [] (const juce::Image& f) { return pointerAngle (f, { 55.5, 50.0 }); }, true, 200.0, 1.0 },
    { "SliderLAF_QKnob", whiteX, true, qKnobPointerTravel, 0.01 }, // the track leaves the right part to the value text
    { "SliderLAF_Type13", whiteX, true, 30.0, 0.01 },
    { "SliderLAF_BandGainSlider", whiteY, false, 250.0, 0.01 },
    { "SliderLAF_DriveEngineSlider", whiteY, false, 250.0, 0.01 },
    { "IOMeter_HoldStrip", opaqueY, false, 300.0, 0.01 },
    { "IOMeter_BarStrip", litPixels, true, 3000.0, 0.5 },
    { "EQBarMeter_Strip1", litPixels, true, 3000.0, 0.5 },
    { "EQBarMeter_Strip5", litPixels, true, 3000.0, 0.5 },
    { "EQBarMeter_Strip10", litPixels, true, 3000.0, 0.5 },
};

INSTANTIATE_TEST_SUITE_P (Strips, StripFramesAreOrdered, testing::ValuesIn (orderedStrips), skyloop::test::CaseName());

//==============================================================================
/** Frame pairs (off, on) whose on frame must give clearly more light. */
struct LitPair
{
    const char* name;
    int offFrame, onFrame;
};

class LitFrameShowsAtAGlance : public testing::TestWithParam<LitPair>
{
};

TEST_P (LitFrameShowsAtAGlance, OnFrameIsClearlyBrighter)
{
    const auto& p = GetParam();
    const auto frames = framesOf (p.name);
    // Both frame indices must lie inside the strip before either frame is taken.
    ASSERT_GT (frames.size(), static_cast<size_t> (juce::jmax (p.offFrame, p.onFrame)));
    const auto off = luminousEnergy (frames[static_cast<size_t> (p.offFrame)]);
    const auto on = luminousEnergy (frames[static_cast<size_t> (p.onFrame)]);
    // Clearly brighter means at least 10 percent more of brightness times opacity than the off
    // frame.
    EXPECT_GT (on, off * 1.1) << "off " << off << ", on " << on;
}

const LitPair litPairs[] = {
    { "ButtonLAF_PowerButton", 0, 1 },
    { "ButtonLAF_FlipEqButton", 0, 1 },
    { "ButtonLAF_BypassButton", 0, 1 },
    { "ButtonLAF_PhaseButton", 0, 1 },
    { "ButtonLAF_AbCopyButton", 0, 1 },
    { "ButtonLAF_AbCopyButton", 2, 3 },
    { "ButtonLAF_MenuButton", 0, 1 },
    { "ButtonLAF_PrevPresetArrow", 0, 1 },
    { "ButtonLAF_NextPresetArrow", 0, 1 },
    { "ButtonLAF_SaveSizeButton", 0, 1 },
    { "ButtonLAF_MeterModeButton", 0, 1 },
    { "ButtonLAF_SoloButton", 0, 1 },
    { "ButtonLAF_ActiveButton", 0, 1 },
    { "ButtonLAF_LinkButton", 0, 1 },
    { "ButtonLAF_TooltipSwitch", 0, 1 },
    { "SliderLAF_PanelSwitchUpper", 0, 1 },
    { "SliderLAF_PanelSwitchLower", 0, 1 },
    { "ButtonLAF_SpareMomentaryButton", 0, 1 },
};

// The on frame is part of each case name because one button is listed twice, and case names must
// be unique.
INSTANTIATE_TEST_SUITE_P (Buttons, LitFrameShowsAtAGlance, testing::ValuesIn (litPairs),
                          [] (const auto& instance) { return std::string (instance.param.name) + "_" + std::to_string (instance.param.onFrame); });

TEST (EmbeddedImages, CompareButtonLightsTheActiveSlotAndSelectorTheActiveView)
{
    // The lit half of the compare button and the lit cell of the graph selector move to the right.
    auto litX = [] (const char* name, size_t frame) { return centroid (framesOf (name).at (frame), isLit).x; };

    EXPECT_LT (litX ("ButtonLAF_AbCompareButton", 0), litX ("ButtonLAF_AbCompareButton", 1));
    EXPECT_LT (litX ("SliderLAF_GraphTypeSelector", 0), litX ("SliderLAF_GraphTypeSelector", 1));
    EXPECT_LT (litX ("SliderLAF_GraphTypeSelector", 1), litX ("SliderLAF_GraphTypeSelector", 2));
}
} // namespace
