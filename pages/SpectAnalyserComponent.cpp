#include "pages/SpectAnalyserComponent.h"

#include "processor/PluginProcessor.h"

SpectAnalyserComponent::SpectAnalyserComponent (PluginProcessor& p)
    : processor (p),
      producer (p.postFifo)
{
    setInterceptsMouseClicks (false, false);
    startTimer (intervalMs);
}

SpectAnalyserComponent::~SpectAnalyserComponent()
{
    stopTimer();
}

void SpectAnalyserComponent::timerCallback()
{
    if (inSight != nullptr && ! inSight())
    {
        producer.discardStaleBlocks();
        return;
    }

    update();
}

void SpectAnalyserComponent::update()
{
    producer.process (processor.getSampleRate());
}
