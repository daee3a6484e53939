#include "pages/EQ_IRGUI.h"

#include "processor/PluginProcessor.h"

EQ_IRGUI::EQ_IRGUI (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p)
{
    graph.dataSource = [this] { return responseDataSource(); };
    addAndMakeVisible (graph);
    graph.graphSampleRate = (float) processor.hostSampleRate.load();
    graph.updateCalculation();
    startTimer (rateTimerId, rateIntervalMs);
    startTimer (measureTimerId, measureIntervalMs);
}

EQ_IRGUI::~EQ_IRGUI()
{
    stopTimer (rateTimerId);
    stopTimer (measureTimerId);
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
    const auto& calculator = processor.irProcessor;
    return calculator.spec.sampleRate > 0.0 && calculator.spec.maximumBlockSize > 0 && calculator.spec.numChannels > 0
        && calculator.impulseBuffer.getNumChannels() > 0 && calculator.impulseBuffer.getNumSamples() > 0;
}

void EQ_IRGUI::timerCallback (int timerID)
{
    if (timerID == measureTimerId)
    {
        if (isCalculatorPrepared())
            processor.calculateImpulseResponse();
    }
    else if (timerID == rateTimerId)
    {
        // The host's rate as the Main engine was last prepared with it.
        const auto rate = processor.hostSampleRate.load();

        if ((int) graph.graphSampleRate != (int) rate)
        {
            graph.graphSampleRate = (float) rate;
            graph.updateCalculation();
        }
    }
}

std::vector<double> EQ_IRGUI::responseDataSource()
{
    return processor.irProcessor.readMagnitudes();
}
