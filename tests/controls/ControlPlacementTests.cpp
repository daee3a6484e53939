#include "ControlTestSupport.h"

#include "controls/ControlPlacement.h"
#include "controls/MSlider.h"
#include "controls/MToggleButton.h"

using namespace skyloop::test;
using LAFs::ButtonLAF;
using LAFs::SliderLAF;

namespace
{
/** A control laid out twice, as a window resize does: the second placement must win whole. */
struct PlacementCase
{
    const char* name;
    juce::Rectangle<int> first;
    juce::Rectangle<int> second;
};

void PrintTo (const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

const PlacementCase placementCases[] = {
    { "grows", { 10, 10, 30, 24 }, { 20, 30, 150, 120 } },
    { "shrinks to odd sizes", { 5, 5, 160, 130 }, { 40, 20, 61, 47 } },
    { "moves without resizing", { 0, 0, 90, 90 }, { 100, 50, 90, 90 } },
};

/** The points just inside a component's corners (edge pixels may be blended by the resampling). */
std::array<juce::Point<int>, 4> innerCorners (juce::Rectangle<int> local)
{
    const auto r = local.reduced (1);
    return { r.getTopLeft(), r.getTopRight() - juce::Point<int> (1, 0), r.getBottomLeft() - juce::Point<int> (0, 1),
             r.getBottomRight() - juce::Point<int> (1, 1) };
}

class ControlPlacementTest : public ::testing::TestWithParam<PlacementCase>
{
};

/** Places the control at each of the case's two bounds in turn and hands the bounds and a snapshot
    of the placed control to check. */
template <typename Control, typename LookAndFeel, typename Check>
void placeAtEach (const PlacementCase& boundsPair, Control& control, LookAndFeel& laf, Check&& check)
{
    for (const auto bounds : { boundsPair.first, boundsPair.second })
    {
        SCOPED_TRACE (bounds.toString());
        ControlPlacement::place (control, laf, bounds);
        check (bounds, control.createComponentSnapshot (control.getLocalBounds(), true, 1.0f));
    }
}
} // namespace

TEST_P (ControlPlacementTest, ButtonImageAndTextFillTheButtonItWasPlacedAt)
{
    TestWindow window;
    ButtonLAF::Artwork artwork;
    artwork.strip = makeStrip (ControlImages::bypassButton);
    ButtonLAF laf (ButtonLAF::BypassButton, false, false, artwork);
    MToggleButton button;
    button.setLookAndFeel (&laf);
    window.addAndMakeVisible (button);

    placeAtEach (GetParam(), button, laf, [&] (juce::Rectangle<int> bounds, const juce::Image& image) {
        EXPECT_EQ (button.getBounds(), bounds);
        EXPECT_EQ (laf.imageBounds, button.getLocalBounds().toFloat());
        EXPECT_EQ (laf.textArea, juce::Point<float> ((float) bounds.getWidth(), (float) bounds.getHeight()));
        EXPECT_EQ (laf.attachedButton.getComponent(), &button);
        for (const auto p : innerCorners (button.getLocalBounds()))
            EXPECT_EQ (frameIndexOf (image.getPixelAt (p.x, p.y)), 0) << p.toString();
    });

    button.setLookAndFeel (nullptr);
}

TEST_P (ControlPlacementTest, SliderFrameSpansTheSliderItWasPlacedAt)
{
    TestWindow window ({ 0, 0, 400, 300 });
    SliderLAF::Artwork artwork;
    artwork.strip = makeStrip (ControlImages::mainKnob);
    SliderLAF laf (SliderLAF::MainKnob, SliderLAF::Continuous, artwork);
    MSlider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setLookAndFeel (&laf);
    window.addAndMakeVisible (slider);

    placeAtEach (GetParam(), slider, laf, [&] (juce::Rectangle<int> bounds, const juce::Image& image) {
        // The main knob's frames are square: the frame is as wide and as high as the slider is wide.
        const auto w = (float) bounds.getWidth();
        EXPECT_EQ (slider.getBounds(), bounds);
        EXPECT_EQ (laf.frameBounds, juce::Rectangle<float> (0.0f, 0.0f, w, w));
        EXPECT_EQ (laf.attachedSlider.getComponent(), &slider);
        const auto drawn = slider.getLocalBounds().withHeight (juce::jmin (bounds.getWidth(), bounds.getHeight()));
        for (const auto p : innerCorners (drawn))
            EXPECT_EQ (frameIndexOf (image.getPixelAt (p.x, p.y)), 0) << p.toString();
    });

    slider.setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Layouts, ControlPlacementTest, ::testing::ValuesIn (placementCases),
                          [] (const auto& instance) {
                              return juce::String (instance.param.name).replaceCharacter (' ', '_').toStdString();
                          });
