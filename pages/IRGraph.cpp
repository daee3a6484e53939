/*
 * Draws a magnitude curve on a log-skewed frequency axis. Its own timer calls updateCalculation,
 * which turns the data source's bins into a unit-space curve and scales it into scopeRect. The
 * vertical range eases linearly toward plus and minus (peak + margin). A new curve bumps
 * curveVersion, which keys the cached stroke outlines. Each tick compares a Picture of everything
 * paint depends on with the last one painted, and repaints only when they differ. The
 * pressed-mouse read-out interpolates the stored per-bin levels.
 */
#include "pages/IRGraph.h"

#include <algorithm>
#include <cmath>
#include <functional>

// The ranges start symmetric at plus and minus startRangeDb, so the axis has a span before any
// data arrives. From then on, each update eases them by rangeStepsPerUpdate of their rangeSteps.
IRGraph::IRGraph()
{
    upperRange.reset (rangeSteps);
    lowerRange.reset (rangeSteps);
    upperRange.setCurrentAndTargetValue (startRangeDb);
    lowerRange.setCurrentAndTargetValue (-startRangeDb);
    startTimer (intervalMs);
}

IRGraph::~IRGraph()
{
    stopTimer();
}

void IRGraph::timerCallback()
{
    // Runs before the visibility check, so the ranges keep easing and the curve keeps up while the
    // page is hidden; only the repaint is skipped.
    updateCalculation();

    auto* parent = getParentComponent();

    if (parent == nullptr || ! parent->isVisible())
        return;

    // The tick is only the moment to look: a picture like the last one asked for is not painted again.
    const auto picture = currentPicture();

    if (picture != lastPicture)
    {
        lastPicture = picture;
        repaint();
    }
}

// The mouse position counts only while the read-out shows, so moving the mouse without a press
// repaints nothing. Floats compare exactly, so every step of an easing range counts as a change.
bool IRGraph::Picture::operator== (const Picture& other) const noexcept
{
    const auto sameFloat = std::equal_to<float>();
    return curveVersion == other.curveVersion && sameFloat (lower, other.lower) && sameFloat (upper, other.upper)
           && readOut == other.readOut && (! readOut || mouse == other.mouse) && bounds == other.bounds;
}

IRGraph::Picture IRGraph::currentPicture() const
{
    return { curveVersion, lowerRange.getCurrentValue(), upperRange.getCurrentValue(), isShowingReadOut(), mousePosition, getLocalBounds() };
}

// Exact comparisons throughout: any change in the data, the rate, the axis settings, the current
// range or the scope forces a rebuild.
bool IRGraph::CurveInputs::operator== (const CurveInputs& other) const noexcept
{
    const auto sameFloat = std::equal_to<float>();
    const auto sameDouble = std::equal_to<double>();
    return sameFloat (sampleRate, other.sampleRate) && sameFloat (minFrequency, other.minFrequency)
           && sameDouble (logBase, other.logBase) && sameDouble (axisSkew, other.axisSkew) && sameFloat (lower, other.lower)
           && sameFloat (upper, other.upper) && scope == other.scope && data == other.data;
}

void IRGraph::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // At 400 x 200 this gives {28, 20, 340, 160}. The curve is rebuilt at once so that it fits the
    // new scope.
    scopeRect = { (int) (0.07f * w), (int) (0.10f * h), (int) (0.85f * w), (int) (0.80f * h) };
    updateCalculation();
}

void IRGraph::setTargetIfChanged (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& range, float target)
{
    // Only a target that differs beyond approximatelyEqual's tolerance is set, so tiny jitter in
    // the peak does not keep restarting the linear ramp.
    if (! juce::approximatelyEqual (target, range.getTargetValue()))
        range.setTargetValue (target);
}

void IRGraph::updateCalculation()
{
    // Because the current range values are part of CurveInputs, the curve keeps rebuilding on
    // every call until both ramps settle.
    lowerRange.skip (rangeStepsPerUpdate);
    upperRange.skip (rangeStepsPerUpdate);

    // With no source or no width, the peak resets, but the last curve and the cached inputs stay
    // as they were.
    if (dataSource == nullptr || getWidth() == 0)
    {
        peakAbsDb = 0.0f;
        return;
    }

    CurveInputs inputs { dataSource(), graphSampleRate, minFrequency, logBase, axisSkew,
                         lowerRange.getCurrentValue(), upperRange.getCurrentValue(), scopeRect };

    // The same data on the same axes at a settled range draws the same curve.
    if (inputs == builtFrom)
        return;

    // The inputs are stored before the build, so a rate that yields no axis is not retried until
    // something changes.
    builtFrom = std::move (inputs);
    const auto& data = builtFrom.data;
    peakAbsDb = 0.0f;
    curveX.clear();
    curveDb.clear();

    juce::Path path;
    // If no bins are added, the path keeps only this start point and has zero-width bounds, which
    // isWaitingForData reads as no curve.
    path.startNewSubPath (0.0f, 0.0f);

    const auto logOfBase = std::log ((float) logBase);
    const auto lo = std::log (minFrequency) / logOfBase;
    const auto hi = std::log (0.5f * graphSampleRate) / logOfBase;
    // The data holds the first half of the bins, so bin i lies at i * rate / binSpan: with 1024
    // values at 48000 Hz, bin 100 lies at 2343.75 Hz.
    const auto binSpan = 2.0f * (float) data.size();

    // A rate that leaves no axis (0, or at most twice the lowest frequency) has no curve to draw.
    if (std::isfinite (hi) && hi > lo)
    {
        for (size_t i = 0; i < data.size(); ++i)
        {
            auto m = data[i];

            // A non-finite magnitude is drawn as 1.0, that is 0 dB.
            if (! std::isfinite (m))
                m = 1.0;

            const auto f = ((float) i * graphSampleRate) / binSpan;
            // Bin 0 (0 Hz) is pinned to the left edge, and every frequency is clamped to the axis.
            const auto u = f > 0.0f ? juce::jlimit (lo, hi, std::log (f) / logOfBase) : lo;
            // With axisSkew 1.5, a point halfway along the log axis lands at 0.5^1.5, about 0.354
            // of the width.
            const auto p = std::pow (juce::jlimit (0.0f, 1.0f, (u - lo) / (hi - lo)), (float) axisSkew);

            // A zero or negative magnitude, and anything quieter than floorDb, is drawn at
            // floorDb; a magnitude of 0.5 gives about -6.02 dB.
            const auto db = m > 0.0 ? juce::jmax (floorDb, (float) (20.0 * std::log10 (m))) : floorDb;
            peakAbsDb = juce::jmax (peakAbsDb, std::abs (db));

            // The targets follow the running peak as it grows through the loop, always symmetric
            // around 0 dB.
            setTargetIfChanged (lowerRange, -(peakAbsDb + rangeMarginDb));
            setTargetIfChanged (upperRange, peakAbsDb + rangeMarginDb);

            const auto lower = lowerRange.getCurrentValue();
            const auto upper = upperRange.getCurrentValue();
            // The upper bound maps to the top (0) and the lower bound to the bottom (1): with a
            // range of plus and minus 20 dB, -6 dB gives 1 - 14/40 = 0.65.
            const auto y = juce::jlimit (0.0f, 1.0f, 1.0f - (db - lower) / (upper - lower));

            if (i == 0)
                path.startNewSubPath (p, y);
            else
                path.lineTo (p, y);

            // For a positive axisSkew, curveX never decreases along i, which the binary search in
            // curveLevelAt relies on.
            curveX.push_back (p);
            curveDb.push_back (db);
        }
    }

    // The path is built in unit coordinates and only here mapped into scopeRect's pixels.
    path.applyTransform (juce::AffineTransform::scale ((float) scopeRect.getWidth(), (float) scopeRect.getHeight())
                             .translated ((float) scopeRect.getX(), (float) scopeRect.getY()));

    // curveVersion moves only when the geometry really changes; both Picture and the stroke cache
    // key on it.
    if (path != curvePath)
    {
        curvePath.swapWithPath (path);
        ++curveVersion;
    }
}

// Interpolates linearly in dB between neighbouring bins and holds the end levels beyond the first
// and last bin. It returns no value while no curve is drawn.
std::optional<float> IRGraph::curveLevelAt (float x) const
{
    if (curveX.empty() || curvePath.getBounds().getWidth() <= 0.0f)
        return std::nullopt;

    if (x <= curveX.front())
        return curveDb.front();

    if (x >= curveX.back())
        return curveDb.back();

    // The first bin right of x; the one before it lies at or left of x.
    const auto next = (size_t) (std::upper_bound (curveX.begin(), curveX.end(), x) - curveX.begin());
    // Since x lies strictly between front and back, next is at least 1 and below the size. At x0 =
    // 0.2, x1 = 0.3 and x = 0.25, t is 0.5, so the level lies midway.
    const auto x0 = curveX[next - 1], x1 = curveX[next];
    const auto t = (x - x0) / (x1 - x0);
    return curveDb[next - 1] + t * (curveDb[next] - curveDb[next - 1]);
}

float IRGraph::frequencyAt (float x) const
{
    // Inverts the mapping in updateCalculation: first undo the skew, then exponentiate the log
    // position. With base 10, a 20 Hz floor and 44100 Hz, x = 0 gives 20 Hz and x = 1 gives 22050
    // Hz.
    const auto u = std::pow (juce::jlimit (0.0f, 1.0f, x), 1.0f / (float) axisSkew);
    const auto logOfBase = std::log ((float) logBase);
    const auto lo = std::log (minFrequency) / logOfBase;
    const auto hi = std::log (0.5f * graphSampleRate) / logOfBase;
    return std::pow ((float) logBase, lo + (hi - lo) * u);
}

juce::Point<float> IRGraph::readOutPoint() const
{
    const auto scope = scopeRect.toFloat();
    // x is held inside the scope. Without a curve, the dot sits at the scope's vertical centre.
    const auto x = juce::jlimit (scope.getX(), scope.getRight(), (float) mousePosition.x);
    const auto level = curveLevelAt ((x - scope.getX()) / scope.getWidth());

    if (! level.has_value())
        return { x, scope.getCentreY() };

    const auto lower = lowerRange.getCurrentValue();
    const auto upper = upperRange.getCurrentValue();
    const auto y = juce::jlimit (0.0f, 1.0f, 1.0f - (*level - lower) / (upper - lower));
    return { x, scope.getY() + y * scope.getHeight() };
}

void IRGraph::paintOverChildren (juce::Graphics& g)
{
    {
        // The saved state keeps the guide origin shift from moving the curve and the read-out.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (scopeRect.getPosition());
        drawYAxisGuides (g);
    }

    if (! curvePath.isEmpty())
        strokeCurve (g);

    drawReadOut (g);

    if (isWaitingForData())
        drawWaitingMessage (g, getLocalBounds());

    // Recorded here so that a paint caused by anything else also counts as painted, and the next
    // tick does not repeat it.
    lastPicture = currentPicture();
}

void IRGraph::strokeCurve (juce::Graphics& g)
{
    struct Stroke
    {
        juce::Colour colour;
        float thickness;
    };

    // Wide to narrow: two translucent blue strokes under a thin white line.
    static const std::array<Stroke, 3> strokes { { { juce::Colours::blue.withAlpha (0.4f), 12.0f },
                                                   { juce::Colours::blue.withAlpha (0.5f), 8.0f },
                                                   { juce::Colours::white.withAlpha (0.9f), 2.0f } } };

    // Stroking a thousand-point curve is most of a paint's work: the outlines are made once per curve,
    // exactly as Graphics::strokePath makes them, and filled on every paint.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The outlines depend on the physical pixel scale too, so moving to a display with a different
    // scale rebuilds them.
    if (strokedVersion != curveVersion || ! std::equal_to<float>() (strokedScale, scale))
    {
        for (size_t i = 0; i < strokes.size(); ++i)
        {
            strokeOutlines[i].clear();
            juce::PathStrokeType (strokes[i].thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
                .createStrokedPath (strokeOutlines[i], curvePath, {}, scale);
        }

        strokedVersion = curveVersion;
        strokedScale = scale;
    }

    for (size_t i = 0; i < strokes.size(); ++i)
    {
        g.setColour (strokes[i].colour);
        g.fillPath (strokeOutlines[i]);
    }
}

bool IRGraph::isShowingReadOut() const
{
    // The read-out shows only while the mouse is pressed and a curve exists.
    return mouseIsDown && curvePath.getBounds().getWidth() > 0.0f;
}

void IRGraph::drawReadOut (juce::Graphics& g)
{
    if (! isShowingReadOut())
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto point = readOutPoint();
    g.setColour (curveColour);
    g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (point));

    const auto text = getPopupTextForNormalizedScopePosition ((point.x - (float) scopeRect.getX()) / (float) scopeRect.getWidth(),
                                                              (point.y - (float) scopeRect.getY()) / (float) scopeRect.getHeight());
    const juce::Font font (0.6f * h / 10.0f, juce::Font::plain);
    // The text takes the middle half of the top tenth: at 400 x 200 the area is (100, 0, 200, 20)
    // with a 12-point font.
    const juce::Rectangle<int> area (juce::roundToInt (w / 4.0f), 0, juce::roundToInt (w / 2.0f), juce::roundToInt (h / 10.0f));

    // On a dark plate: the faders' value boxes stand where the text goes.
    const auto textWidth = juce::jmin ((float) area.getWidth(), font.getStringWidthFloat (text));
    // The plate is as wide as the text (capped to the area), plus one font height.
    g.setColour (juce::Colours::black.withAlpha (waitingPlateAlpha));
    g.fillRoundedRectangle (juce::Rectangle<float> (textWidth + font.getHeight(), (float) area.getHeight()).withCentre (area.toFloat().getCentre()),
                            0.25f * font.getHeight());

    g.setFont (font);
    g.setColour (juce::Colours::white);
    g.drawFittedText (text, area, juce::Justification::centred, 1);
}

bool IRGraph::isWaitingForData() const
{
    // Also true before the first measurement and while the rate leaves no axis.
    return curvePath.getBounds().getWidth() <= 0.0f;
}

void IRGraph::drawWaitingMessage (juce::Graphics& g, juce::Rectangle<int> graphArea)
{
    // The font is a tenth of the area's height; the plate is 1.4 font heights tall and centred on
    // the area.
    const juce::Font font (0.1f * (float) graphArea.getHeight(), juce::Font::plain);
    const auto textWidth = juce::jmin ((float) graphArea.getWidth(), font.getStringWidthFloat (waitingText));

    // A dark plate behind the words keeps them legible over whatever stands in front of the graph.
    const auto plate = juce::Rectangle<float> (textWidth + font.getHeight(), 1.4f * font.getHeight())
                           .withCentre (graphArea.toFloat().getCentre());
    g.setColour (juce::Colours::black.withAlpha (waitingPlateAlpha));
    g.fillRoundedRectangle (plate, 0.25f * font.getHeight());

    g.setFont (font);
    g.setColour (juce::Colours::white);
    g.drawFittedText (waitingText, graphArea, juce::Justification::centred, 1);
}

std::vector<IRGraph::AxisLabel> IRGraph::axisLabels (float scopeHeight) const
{
    const auto lower = lowerRange.getCurrentValue();
    const auto upper = upperRange.getCurrentValue();
    std::vector<AxisLabel> labels;

    // A range with no span would divide by zero below, so no labels are made.
    if (! (upper > lower))
        return labels;

    // Rows span 94% of the height, shifted up 16 px, and values truncate toward zero. At height
    // 160 with a range of plus and minus 30, 30 sits at row -7 and -30 at row 144, and a lower
    // bound of -25 labels its third as "-8".
    for (const auto v : { lower, lower / 3.0f, 2.0f * lower / 3.0f, 2.0f * upper / 3.0f, upper / 3.0f, upper })
        labels.push_back ({ juce::String ((int) v), (int) (scopeHeight - scopeHeight * 0.94f * (v - lower) / (upper - lower)) - 16 });

    return labels;
}

void IRGraph::drawYAxisGuides (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff5d9aff).withBrightness (0.8f));
    // The font is 5% of the component's height and narrowed to 70% width.
    g.setFont (juce::Font (0.05f * (float) getHeight(), juce::Font::plain).withHorizontalScale (0.7f));

    // One column, on the left: the right edge of the plot is where the band faders' own dB marks stand,
    // and two scales in one place read as neither.
    for (const auto& label : axisLabels ((float) scopeRect.getHeight()))
        g.drawFittedText (label.text, -10, label.row, 40, 20, juce::Justification::centred, 1);
}

juce::String IRGraph::getPopupTextForNormalizedScopePosition (float x, float y)
{
    // The curve's own level at that frequency; with no curve drawn, the level the height stands for.
    const auto level = curveLevelAt (juce::jlimit (0.0f, 1.0f, x));
    // Without a curve, y = 0 reads as the upper bound and y = 1 as the lower; with a range of plus
    // and minus 30, y = 0.25 reads 15 dB.
    const auto a = level.has_value() ? *level
                                     : upperRange.getCurrentValue() + y * (lowerRange.getCurrentValue() - upperRange.getCurrentValue());

    // Reads, for example, "Freq: 1000.0Hz | Amp: -3.2dB".
    return "Freq: " + juce::String (frequencyAt (x), 1) + "Hz | " + "Amp: " + juce::String (a, 1) + "dB";
}
