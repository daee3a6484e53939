#include "pages/IRGraph.h"

#include <cmath>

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
    updateCalculation();

    if (auto* parent = getParentComponent(); parent != nullptr && parent->isVisible())
        repaint();
}

void IRGraph::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    scopeRect = { (int) (0.07f * w), (int) (0.10f * h), (int) (0.85f * w), (int) (0.80f * h) };
    updateCalculation();
}

void IRGraph::setTargetIfChanged (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& range, float target)
{
    if (! juce::approximatelyEqual (target, range.getTargetValue()))
        range.setTargetValue (target);
}

void IRGraph::updateCalculation()
{
    lowerRange.skip (rangeStepsPerUpdate);
    upperRange.skip (rangeStepsPerUpdate);
    peakAbsDb = 0.0f;

    if (dataSource == nullptr || getWidth() == 0)
        return;

    const auto data = dataSource();
    curvePath.clear();
    curvePath.startNewSubPath (0.0f, 0.0f);

    const auto logOfBase = std::log ((float) logBase);
    const auto lo = std::log (minFrequency) / logOfBase;
    const auto hi = std::log (0.5f * graphSampleRate) / logOfBase;
    const auto binSpan = 2.0f * (float) data.size();

    // A rate that leaves no axis (0, or at most twice the lowest frequency) has no curve to draw.
    if (std::isfinite (hi) && hi > lo)
    {
        for (size_t i = 0; i < data.size(); ++i)
        {
            auto m = data[i];

            if (! std::isfinite (m))
                m = 1.0;

            const auto f = ((float) i * graphSampleRate) / binSpan;
            const auto u = f > 0.0f ? juce::jlimit (lo, hi, std::log (f) / logOfBase) : lo;
            const auto p = std::pow (juce::jlimit (0.0f, 1.0f, (u - lo) / (hi - lo)), (float) axisSkew);

            const auto db = m > 0.0 ? juce::jmax (floorDb, (float) (20.0 * std::log10 (m))) : floorDb;
            peakAbsDb = juce::jmax (peakAbsDb, std::abs (db));

            setTargetIfChanged (lowerRange, -(peakAbsDb + rangeMarginDb));
            setTargetIfChanged (upperRange, peakAbsDb + rangeMarginDb);

            const auto lower = lowerRange.getCurrentValue();
            const auto upper = upperRange.getCurrentValue();
            const auto y = juce::jlimit (0.0f, 1.0f, 1.0f - (db - lower) / (upper - lower));

            if (i == 0)
                curvePath.startNewSubPath (p, y);
            else
                curvePath.lineTo (p, y);
        }
    }

    curvePath.applyTransform (juce::AffineTransform::scale ((float) scopeRect.getWidth(), (float) scopeRect.getHeight())
                                  .translated ((float) scopeRect.getX(), (float) scopeRect.getY()));
}

juce::Point<float> IRGraph::nearestCurvePoint (juce::Point<float> p) const
{
    juce::Point<float> best;
    auto bestDistance = std::numeric_limits<float>::max();
    juce::PathFlatteningIterator segments (curvePath, {}, 0.6f);

    while (segments.next())
    {
        const juce::Line<float> segment (segments.x1, segments.y1, segments.x2, segments.y2);
        const auto candidate = segment.findNearestPointTo (p);
        const auto distance = candidate.getDistanceFrom (p);

        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = candidate;
        }
    }

    return best;
}

void IRGraph::paintOverChildren (juce::Graphics& g)
{
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (scopeRect.getPosition());
        drawYAxisGuides (g);
    }

    if (! curvePath.isEmpty())
    {
        const auto stroke = [&] (juce::Colour colour, float thickness) {
            g.setColour (colour);
            g.strokePath (curvePath, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        };

        stroke (juce::Colours::blue.withAlpha (0.4f), 12.0f);
        stroke (juce::Colours::blue.withAlpha (0.5f), 8.0f);
        stroke (juce::Colours::white.withAlpha (0.9f), 2.0f);
    }

    drawReadOut (g);

    if (isWaitingForData())
        drawWaitingMessage (g, getLocalBounds());
}

bool IRGraph::isShowingReadOut() const
{
    return mouseIsDown && curvePath.getBounds().getWidth() > 0.0f;
}

void IRGraph::drawReadOut (juce::Graphics& g)
{
    if (! isShowingReadOut())
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto point = nearestCurvePoint (mousePosition.toFloat());
    g.setColour (curveColour);
    g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (point));

    const auto text = getPopupTextForNormalizedScopePosition ((point.x - (float) scopeRect.getX()) / (float) scopeRect.getWidth(),
                                                              (point.y - (float) scopeRect.getY()) / (float) scopeRect.getHeight());
    const juce::Font font (0.6f * h / 10.0f, juce::Font::plain);
    const juce::Rectangle<int> area (juce::roundToInt (w / 4.0f), 0, juce::roundToInt (w / 2.0f), juce::roundToInt (h / 10.0f));

    // On a dark plate: the faders' value boxes stand where the text goes.
    const auto textWidth = juce::jmin ((float) area.getWidth(), font.getStringWidthFloat (text));
    g.setColour (juce::Colours::black.withAlpha (waitingPlateAlpha));
    g.fillRoundedRectangle (juce::Rectangle<float> (textWidth + font.getHeight(), (float) area.getHeight()).withCentre (area.toFloat().getCentre()),
                            0.25f * font.getHeight());

    g.setFont (font);
    g.setColour (juce::Colours::white);
    g.drawFittedText (text, area, juce::Justification::centred, 1);
}

bool IRGraph::isWaitingForData() const
{
    return curvePath.getBounds().getWidth() <= 0.0f;
}

void IRGraph::drawWaitingMessage (juce::Graphics& g, juce::Rectangle<int> graphArea)
{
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

    if (! (upper > lower))
        return labels;

    for (const auto v : { lower, lower / 3.0f, 2.0f * lower / 3.0f, 2.0f * upper / 3.0f, upper / 3.0f, upper })
        labels.push_back ({ juce::String ((int) v), (int) (scopeHeight - scopeHeight * 0.94f * (v - lower) / (upper - lower)) - 16 });

    return labels;
}

void IRGraph::drawYAxisGuides (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff5d9aff).withBrightness (0.8f));
    g.setFont (juce::Font (0.05f * (float) getHeight(), juce::Font::plain).withHorizontalScale (0.7f));
    const auto rightColumn = (int) (0.94f * (float) scopeRect.getWidth());

    for (const auto& label : axisLabels ((float) scopeRect.getHeight()))
    {
        g.drawFittedText (label.text, -10, label.row, 40, 20, juce::Justification::centred, 1);
        g.drawFittedText (label.text, rightColumn, label.row, 40, 20, juce::Justification::centred, 1);
    }
}

juce::String IRGraph::getPopupTextForNormalizedScopePosition (float x, float y)
{
    const auto u = std::pow (juce::jlimit (0.0f, 1.0f, x), 1.0f / (float) axisSkew);
    const auto logOfBase = std::log ((float) logBase);
    const auto lo = std::log (minFrequency) / logOfBase;
    const auto hi = std::log (0.5f * graphSampleRate) / logOfBase;
    const auto f = std::pow ((float) logBase, lo + (hi - lo) * u);
    const auto a = upperRange.getCurrentValue() + y * (lowerRange.getCurrentValue() - upperRange.getCurrentValue());

    return "Freq: " + juce::String (f, 1) + "Hz | " + "Amp: " + juce::String (a, 1) + "dB";
}
