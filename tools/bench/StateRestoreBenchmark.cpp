// Time to check and convert a stored state blob (the part of a restore that grows with the blob),
// for an element with many attributes, as a damaged preset or host project may carry. The check is
// linear in the blob's size. Run: SkyloopBench --benchmark_filter=stateBlobRestore

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/StateBlob.h"

namespace
{
void stateBlobRestore (benchmark::State& state)
{
    const auto numAttributes = static_cast<int> (state.range (0));
    juce::XmlElement root ("T226");
    auto* element = root.createNewChildElement ("PARAM");

    for (int i = 0; i < numAttributes; ++i)
        element->setAttribute ("a" + juce::String (i), i);

    juce::MemoryBlock blob;
    StateBlob::write (root, blob);

    for (auto _ : state)
    {
        auto xml = StateBlob::read (blob.getData(), (int) blob.getSize());
        auto tree = juce::ValueTree::fromXml (*xml);
        benchmark::DoNotOptimize (tree);
    }

    state.counters["blob_bytes"] = static_cast<double> (blob.getSize());
}
} // namespace

BENCHMARK (stateBlobRestore)->ArgNames ({ "attributes" })->Arg (1000)->Arg (4000)->Unit (benchmark::kMillisecond);
