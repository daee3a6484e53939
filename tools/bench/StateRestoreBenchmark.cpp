// Time to check and convert a stored state blob (the part of a restore that grows with the blob),
// for an element with many attributes, as a damaged preset or host project may carry. The check is
// linear in the blob's size; the damaged shapes show the worst JUCE's parser does within the text
// length limit. Run: SkyloopBench --benchmark_filter=stateBlobRestore

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/StateBlob.h"

#include <string>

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

namespace
{
/** Texts just within the length limit on which JUCE's parser (or a check after it) does the most
    work per byte: many distinct attribute names, many distinct element names, one value made of
    references, and one element with many attributes followed by many small ones. The salt makes
    every name new: JUCE keeps each name it has read in one sorted table for good, and inserting
    into it is the cost. */
std::string damagedText (int shape, int salt)
{
    // Names in falling order: each goes to the front of that table.
    auto name = [salt] (int i) { return "x" + std::to_string (salt) + "_" + std::to_string (999999 - i); };
    const auto limit = static_cast<size_t> (StateBlob::maxTextBytes - 32);
    std::string text ("<T226");

    switch (shape)
    {
        case 0:
            for (int i = 0; text.size() < limit; ++i)
                text += " " + name (i) + "=''";
            return text + "/>";
        case 1:
            text += ">";
            for (int i = 0; text.size() < limit; ++i)
                text += "<" + name (i) + "/>";
            return text + "</T226>";
        case 2:
            text += " a=\"";
            while (text.size() < limit)
                text += "&amp;";
            return text + "\"/>";
        default:
            for (int i = 0; text.size() < limit / 2; ++i)
                text += " " + name (i) + "=''";
            text += ">";
            while (text.size() < limit)
                text += "<C/>";
            return text + "</T226>";
    }
}

void stateBlobRestoreDamaged (benchmark::State& state)
{
    int salt = 0;
    size_t textBytes = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        const auto text = damagedText (static_cast<int> (state.range (0)), ++salt);
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size() + 1);
        out.write (text.data(), text.size() + 1);
        textBytes = text.size();
        state.ResumeTiming();

        benchmark::DoNotOptimize (StateBlob::read (out.getData(), (int) out.getDataSize()));
    }

    state.counters["text_bytes"] = static_cast<double> (textBytes);
}
} // namespace

BENCHMARK (stateBlobRestoreDamaged)->ArgNames ({ "shape" })->DenseRange (0, 3)->Iterations (5)->Unit (benchmark::kMillisecond);
