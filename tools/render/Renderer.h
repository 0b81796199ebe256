#pragma once

#include "processor/PluginProcessor.h"

#include <atomic>
#include <functional>

// Streams an audio file through a configured processor, block by block as a host would, into a
// WAV file. The output appears only when the whole render has succeeded: it is written to a hidden
// temporary file beside OUTPUT and renamed over it at the end.
class Renderer
{
public:
    struct Settings
    {
        int blockSize = 512;
        int bitsPerSample = 32; // 32 writes floating point, 16 and 24 write integers
    };

    // Called with the fraction done, 0 to 1, whenever it has grown by at least a percent.
    using ProgressCallback = std::function<void (double)>;

    Renderer (DregboxVSTAudioProcessor& processorToUse, Settings settingsToUse);

    // Rendering stops with a failure, and leaves no output, once this flag is set.
    void setCancelFlag (const std::atomic<bool>* flag) noexcept;

    juce::Result render (const juce::File& input, const juce::File& output, const ProgressCallback& progress);

private:
    juce::Result openInput (const juce::File& input, std::unique_ptr<juce::AudioFormatReader>& reader);
    juce::Result prepareProcessor (int numChannels, double sampleRate);
    juce::Result process (juce::AudioFormatReader& reader, juce::AudioFormatWriter& writer,
                          const ProgressCallback& progress);

    DregboxVSTAudioProcessor& processor;
    Settings settings;
    juce::AudioFormatManager formats;
    const std::atomic<bool>* cancelFlag = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Renderer)
};
