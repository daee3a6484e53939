#include <gtest/gtest.h>

#include "../controls/ControlTestSupport.h"
#include "../processor/ProcessorTestSupport.h"
#include "controls/ControlImages.h"
#include "controls/LayoutTables.h"
#include "pages/EQ_SldrGUI.h"
#include "processor/PluginProcessor.h"
#include "resources/Images.h"

#include <cmath>

namespace
{
/** Centres (alpha-weighted, in rows) of the separate runs of drawn pixels down one column. */
std::vector<float> drawnRunCentres (const juce::Image& image, int x, int fromRow, int toRow)
{
    std::vector<float> centres;
    float weight = 0.0f, weightedRow = 0.0f;

    for (int y = fromRow; y <= toRow; ++y)
    {
        const auto alpha = y < toRow ? image.getPixelAt (x, y).getFloatAlpha() : 0.0f;

        if (alpha > 0.02f)
        {
            weight += alpha;
            weightedRow += alpha * ((float) y + 0.5f);
        }
        else if (weight > 0.0f)
        {
            centres.push_back (weightedRow / weight);
            weight = weightedRow = 0.0f;
        }
    }

    return centres;
}

/** The centre row of a fader cap in one frame of the band gain strip: the cap's light index line is
    the brightest thing in a column through the cap beside the slot. */
float capCentreRow (const juce::Image& frame)
{
    const auto x = frame.getWidth() / 2 - 12;
    float brightest = 0.0f;

    for (int y = 0; y < frame.getHeight(); ++y)
        brightest = juce::jmax (brightest, frame.getPixelAt (x, y).getBrightness());

    float weight = 0.0f, weightedRow = 0.0f;

    for (int y = 0; y < frame.getHeight(); ++y)
    {
        const auto b = frame.getPixelAt (x, y).getBrightness();

        if (b > 0.85f * brightest)
        {
            weight += b;
            weightedRow += b * ((float) y + 0.5f);
        }
    }

    return weightedRow / weight;
}
} // namespace

/** The marks printed beside the band faders (+14, +7, 0, -7, -14 dB, top to bottom) stand where a
    fader's cap stands when the fader reads that gain: found in the embedded artwork (mark lines in the
    page overlay, cap positions in the fader strip) and read through a real fader of the page. */
TEST (EQPageArtwork, AFaderOnEachDbMarkReadsTheMarkedGain)
{
    using namespace LayoutTables;
    skyloop::test::ScopedDocumentsFolder documents;
    PluginProcessor processor;
    EQ_SldrGUI panel (processor);
    panel.setBounds (0, 0, 642, 306);
    auto& fader = *panel.gainSliders[4];

    const auto overlay = Images::get ("EQ_SldrGUI_Overlay");
    const auto strip = Images::get (ControlImages::bandGainSlider.resourceName);
    ASSERT_TRUE (overlay.isValid());
    ASSERT_TRUE (strip.isValid());

    // The overlay is drawn at twice the page; a strip frame is drawn 1:1 into the fader's frame area.
    const auto frameArea = bottomAlignedFrame (BandPanel::gridToPage (BandPanel::gainFaderGrid (0)), (float) ControlImages::bandGainSlider.width,
                                               (float) ControlImages::bandGainSlider.frameHeight());
    const auto frameTop = frameArea.y * artworkScale;
    const auto frameHeight = ControlImages::bandGainSlider.frameHeight();
    const auto gapColumn = (int) ((BandPanel::gridToPage (BandPanel::gainFaderGrid (4)).right() + 0.25f) * artworkScale);

    auto markRows = drawnRunCentres (overlay, gapColumn, (int) frameTop, (int) frameTop + frameHeight);
    ASSERT_EQ (markRows.size(), 5u);

    // Cap centre of every frame, in overlay rows.
    std::vector<float> capRows;

    for (int i = 0; i < ControlImages::bandGainSlider.frames; ++i)
        capRows.push_back (frameTop + capCentreRow (strip.getClippedImage ({ 0, i * frameHeight, strip.getWidth(), frameHeight })));

    const float printed[] = { 14.0f, 7.0f, 0.0f, -7.0f, -14.0f };

    for (size_t m = 0; m < markRows.size(); ++m)
    {
        SCOPED_TRACE (printed[m]);

        // The fader position whose cap sits on the mark (between the two nearest frames).
        float proportion = -1.0f;

        for (size_t i = 0; i + 1 < capRows.size(); ++i)
        {
            const auto a = capRows[i], b = capRows[i + 1];

            if ((markRows[m] - a) * (markRows[m] - b) <= 0.0f)
            {
                const auto t = std::abs (b - a) > 0.0f ? (markRows[m] - a) / (b - a) : 0.0f;
                proportion = ((float) i + t) / (float) (capRows.size() - 1);
                break;
            }
        }

        // The end marks stand on the ends of the travel (within the centres' sub-pixel error).
        if (proportion < 0.0f && std::abs (markRows[m] - capRows.front()) < 0.5f)
            proportion = 0.0f;
        if (proportion < 0.0f && std::abs (markRows[m] - capRows.back()) < 0.5f)
            proportion = 1.0f;

        ASSERT_GE (proportion, 0.0f) << "mark row " << markRows[m] << " lies outside the cap's travel";
        fader.setValue (fader.proportionOfLengthToValue (proportion), juce::sendNotificationSync);
        EXPECT_NEAR (fader.getValue(), printed[m], 0.1);
    }
}
