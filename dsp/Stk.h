#pragma once

#include <vector>

namespace stk
{
class DSPClient;

/** The sample-rate context that the saturators of both engines share. One lives in the plug-in
    processor; the DC filters read its rate when they are tuned.

    Thread: written only while preparing (never while audio runs), read by the blocks while they
    are prepared or tuned on that same thread. */
class Stk
{
public:
    Stk() = default;

    /** Stores a positive rate that differs from the current one and tells every client, in list order. */
    void setSampleRate (double newRate);

    double sampleRate = 44100.0;
    unsigned int rateFactor = 1; ///< the DC filters divide the rate by this; kept at 1
    std::vector<DSPClient*> clients;
};
} // namespace stk
