#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>

// libFuzzer's entry points, which each target defines.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/** What every fuzz target does with one input once the plug-in has taken it.

    Each input is restored over one of a few starting states with different settings (chosen from
    the input's bytes, so that a find replays), not over the defaults, so that a parameter that
    went to its default cannot pass for one that kept its value. After the input:
    - refused (nothing reached the state): the state is still the starting one;
    - accepted: the input's text is well-formed as an independent reading of it sees it (close tags
      name the element they close, one root, closed, nothing after it but white space and comments,
      no typed "base64:" attribute), every parameter holds what the text's last child naming it says
      (its legal value; its default when the text names none or its value is not finite), every
      other child's id/value pair is in the saved state, the saved state stays within the reader's
      limit, restores into a second processor set differently and saves back byte for byte, and the
      audio stays finite.

    A violated property aborts, so libFuzzer records the input as a crash. */
namespace FuzzHarness
{
/** The one JUCE initialiser and processor of the fuzzing process, made on first use. The
    processor's user data goes to a temporary folder. */
juce::AudioProcessor& getProcessor();

/** Puts the processor into the starting state the input's bytes choose (unless it is there already:
    most inputs are refused whole, and a restore is the costliest step of an input) and starts
    counting the changes that reach the state. */
void startFromStateChosenBy (juce::AudioProcessor& processor, const uint8_t* data, size_t size);

/** Checks the properties above; stateBlob is the blob the processor was handed (empty when the
    input never reached it). */
void checkProcessorAfterInput (juce::AudioProcessor& processor, const juce::MemoryBlock& stateBlob);

/** Writes the starting states into folder as starting inputs, when the folder is given. */
void writeSeeds (const juce::File& folder, const juce::String& extension);
} // namespace FuzzHarness
