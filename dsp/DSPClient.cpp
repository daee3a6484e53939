/*
 * The default rate-change hook does nothing; subclasses override it when needed.
 */
#include "dsp/DSPClient.h"

namespace stk
{
void DSPClient::sampleRateChanged (double, double) {}
} // namespace stk
