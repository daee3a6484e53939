#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** What every fuzz target does with one input once the plug-in has taken it: the processor must
    not crash, must hand back a state that restores to itself, and must keep its audio finite.

    A violated property aborts, so libFuzzer records the input as a crash. */
namespace FuzzHarness
{
/** The one JUCE initialiser and processor of the fuzzing process, made on first use. The
    processor's user data goes to a temporary folder. */
juce::AudioProcessor& getProcessor();

/** The state of a fresh processor (every input starts from it). */
const juce::MemoryBlock& getDefaultState();

/** Puts the processor back to the default state before an input, unless the previous input left it
    there (most inputs are refused whole, and a restore is the costliest step of an input), and
    starts counting the changes that reach the state. */
void startFromDefaultState (juce::AudioProcessor& processor);

/** Checks the properties above on the processor after it has taken an input. When nothing reached
    the state (no change of the parameter tree, no announced parameter change: the input was
    refused whole), the state is still the default one and is not even read back; a state read back
    byte for byte as the default one (restored exactly the default) is not checked further either.
    The default state's round trip and audio were checked once when the process started, and so was
    the counting itself (a parameter change and a restore are both counted). */
void checkProcessorAfterInput (juce::AudioProcessor& processor);

/** Writes the default state into folder as a starting input, when the folder is given. */
void writeSeed (const juce::File& folder, const juce::String& fileName);
} // namespace FuzzHarness
