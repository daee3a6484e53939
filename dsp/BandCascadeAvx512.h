#pragma once

struct WideBandRun;

/** The band cascade's wide run with AVX-512F: four filters per vector, each a sample behind the one
    before (the layout and its rules: WideBandRun). Processing thread only; no allocation. */
class BandCascadeAvx512
{
public:
    /** Runs the gathered filters over the block in place and leaves the working values and states in
        run. Only where the processor has the instruction set (CpuFeatures). */
    static void run (WideBandRun& run, double* channel0, double* channel1, int numSamples) noexcept;
};
