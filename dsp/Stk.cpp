/*
 * Stores a new shared sample rate and tells each registered client the new and old rates;
 * non-positive or unchanged rates do nothing.
 */
#include "dsp/Stk.h"

#include "dsp/DSPClient.h"

namespace stk
{
void Stk::setSampleRate (double newRate)
{
    if (newRate > 0.0 && newRate != sampleRate)
    {
        const auto oldRate = sampleRate;
        sampleRate = newRate;

        for (auto* client : clients)
            if (client != nullptr)
                client->sampleRateChanged (newRate, oldRate);
    }
}
} // namespace stk
