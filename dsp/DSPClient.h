#pragma once

namespace stk
{
/** Base of the objects that want to hear when the shared sample-rate context changes its rate.
    Nothing registers itself today; the hook stays so a rate-dependent block can join later. */
class DSPClient
{
public:
    virtual ~DSPClient() = default;

    /** Called by stk::Stk::setSampleRate with the new and the previous rate, on the preparing thread. */
    virtual void sampleRateChanged (double newRate, double oldRate);
};
} // namespace stk
