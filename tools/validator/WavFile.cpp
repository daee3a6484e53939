/*
 * Reads audio files into float buffers and writes float buffers out as 32-bit WAV files. Each
 * function reports failure by returning false with a message in error. On failure, read leaves
 * sampleRate unchanged.
 */
#include "WavFile.h"

bool WavFile::read (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate, juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "cannot read audio from " + file.getFullPathName();
        return false;
    }

    // lengthInSamples is 64-bit, but AudioBuffer counts samples in int. This check rejects empty
    // files and any length above half the int range.
    if (reader->lengthInSamples <= 0 || reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
    {
        error = "unusable length in " + file.getFullPathName();
        return false;
    }

    buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    sampleRate = reader->sampleRate;
    return true;
}

bool WavFile::write (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, juce::String& error)
{
    // JUCE file output streams append to an existing file, so the old file is deleted first to
    // start the new one empty.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), 32, {}, 0));

    // If no writer was made, the unique_ptr still owns the stream and closes it on return.
    if (writer == nullptr)
    {
        error = "cannot create a WAV writer for " + file.getFullPathName();
        return false;
    }

    stream.release(); // the writer owns the stream now

    if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
    {
        error = "writing failed: " + file.getFullPathName();
        return false;
    }

    // The writer is destroyed on return, which flushes it and finishes the WAV header.
    return true;
}
