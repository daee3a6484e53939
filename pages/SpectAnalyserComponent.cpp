/*
 * Runs the analyser's timer. In sight, a tick drains the FIFO into the producer. Out of sight, a
 * tick only drops stale blocks and slows to once a second.
 */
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

void SpectAnalyserComponent::tick()
{
    if (inSight != nullptr && ! inSight())
    {
        producer.discardStaleBlocks();

        if (getTimerInterval() != outOfSightIntervalMs)
            startTimer (outOfSightIntervalMs);

        return;
    }

    update();
    // This restarts the timer only when the interval differs, so the usual 16 ms ticks are left
    // undisturbed.
    cameIntoSight();
}

void SpectAnalyserComponent::cameIntoSight()
{
    if (getTimerInterval() != intervalMs)
        startTimer (intervalMs);
}

void SpectAnalyserComponent::update()
{
    producer.process (processor.getSampleRate());
}
