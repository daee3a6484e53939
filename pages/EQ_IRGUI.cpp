/*
 * Hosts the response graph. The graph pulls what it plots through responseDataSource, which
 * returns the processor's last response magnitudes. One timer asks the processor to measure, and
 * the other keeps the graph's sample rate in step with the host. The rate is set before the
 * graph's first calculation and reset whenever the whole-hertz rate differs.
 */
#include "pages/EQ_IRGUI.h"

#include "processor/PluginProcessor.h"

EQ_IRGUI::EQ_IRGUI (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      responseMagnitudes ([&p] { return p.readResponseMagnitudes(); })
{
    // The lambda holds this page, and the graph is a member, so the graph never calls it after the
    // page is gone.
    graph.dataSource = [this] { return responseDataSource(); };
    addAndMakeVisible (graph);
    graph.graphSampleRate = (float) audioProcessor.hostSampleRate.load();
    graph.updateCalculation();
    startTimer (rateTimerId, rateIntervalMs);
    startTimer (measureTimerId, measureIntervalMs);
}

EQ_IRGUI::~EQ_IRGUI()
{
    stopTimer (rateTimerId);
    stopTimer (measureTimerId);
    // The graph's own timer is stopped along with this page's two timers.
    graph.stopTimer();
}

void EQ_IRGUI::resized()
{
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();
    graph.setBounds ((int) (0.035 * w), (int) (0.05 * h), (int) (0.965 * w), (int) (0.95 * h));
}

bool EQ_IRGUI::isCalculatorPrepared() const
{
    return audioProcessor.isResponseCalculatorPrepared();
}

void EQ_IRGUI::timerCallback (int timerID)
{
    if (timerID == measureTimerId)
    {
        // Measures only when prepared, and never while the host prepares the engines.
        audioProcessor.calculateImpulseResponse();
    }
    else if (timerID == rateTimerId)
    {
        // The host's rate as the Main engine was last prepared with it.
        const auto rate = audioProcessor.hostSampleRate.load();

        // Rates are compared in whole hertz: 44100.0 against 44100.4 keeps the current
        // calculation, while 48000 against 44100 recalculates.
        if ((int) graph.graphSampleRate != (int) rate)
        {
            graph.graphSampleRate = (float) rate;
            graph.updateCalculation();
        }
    }
}

std::vector<double> EQ_IRGUI::responseDataSource()
{
    return responseMagnitudes();
}
