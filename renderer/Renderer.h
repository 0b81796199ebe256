#pragma once

#include "processor/PluginProcessor.h"
#include "renderer/ExitStatus.h"
#include "renderer/InputLengthRules.h"
#include "renderer/OutputFormat.h"
#include "renderer/OutputLimits.h"

#include <functional>
#include <optional>

class AudioFileReader;
class AudioFileWriter;
class OutputDestination;

// Streams an audio file through a configured processor, block by block as a host would, into an
// audio file (see OutputDestination for how outputs are written safely). Files are read and
// written in large chunks through buffers made once per render.
class Renderer
{
public:
    struct Settings
    {
        int blockSize = 512;
        const OutputFormat* type = nullptr; // nullptr: by the output's extension
        std::optional<int> bits;
        std::optional<int> quality;
        bool dither = true;
        bool overwriteInput = false;
        InputLengthRules::Thresholds inputLimits {};
        OutputLimits::Thresholds outputLimits {};
    };

    // What a finished render found worth telling.
    struct Report
    {
        juce::int64 frames = 0;
        bool inputShorterThanHeader = false;
        bool inputLongerThanHeader = false;
        juce::int64 clippedSamples = 0; // counted for integer and lossy outputs
        float peak = 0.0f;
    };

    // Called with the seconds of audio done and in all (negative when the length is unknown).
    using ProgressCallback = std::function<void (double secondsDone, double secondsTotal)>;

    Renderer (DregboxVSTAudioProcessor& processorToUse, Settings settingsToUse);

    Outcome render (const juce::String& input, const juce::String& output, const ProgressCallback& progress,
                    Report& report);

    // Sets the processor's layout, rate and block size for an input with these channels and rate,
    // as a render does before its first block.
    Outcome prepareProcessor (int numChannels, double sampleRate);

private:
    Outcome chooseFormat (const OutputDestination& destination, const OutputFormat*& format) const;
    Outcome checkOutputFits (const OutputDestination& destination, const AudioFileReader& reader,
                             int encoding) const;
    Outcome process (AudioFileReader& reader, AudioFileWriter& writer, int format, bool lossy,
                     const ProgressCallback& progress, Report& report);

    DregboxVSTAudioProcessor& processor;
    Settings settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Renderer)
};
