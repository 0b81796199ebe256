#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Helpers for tests that run the built dregbox-render program on generated files.
namespace dregbox::rendertest
{
    struct RunResult
    {
        int exitCode = -1;
        juce::String standardOutput;
        juce::String standardError;
    };

    // Runs dregbox-render with the arguments, stdout and stderr captured separately. With
    // inTerminal, stderr and stdout are a pseudo-terminal (through script(1)) and are captured
    // together in standardError.
    RunResult runRenderer (const juce::StringArray& arguments, bool inTerminal = false);

    // A deterministic test signal: a tone per channel with a swell, after leadingSilence seconds of
    // silence.
    juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, double sampleRate,
                                         double leadingSilence = 0.0);

    // Writes the buffer with the format that the file's extension names (wav, aif, flac, ogg).
    [[nodiscard]] bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& buffer,
                                       double sampleRate, int bitsPerSample);

    struct AudioFile
    {
        juce::AudioBuffer<float> samples;
        double sampleRate = 0.0;
        int bitsPerSample = 0;
        bool usesFloatingPointData = false;
        juce::String formatName;
    };

    // Reads a whole audio file; the returned buffer has no channels when the file is unreadable.
    AudioFile readAudioFile (const juce::File& file);
} // namespace dregbox::rendertest
