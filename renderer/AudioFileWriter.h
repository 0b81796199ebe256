#pragma once

#include "renderer/ExitStatus.h"
#include "renderer/OutputDestination.h"

#include <sndfile.h>

#include <memory>
#include <optional>

// Writes an audio file through libsndfile to an opened OutputDestination. A WAV file going to an
// output that cannot seek (a pipe, a FIFO) is streamed: libsndfile writes it into memory until the
// audio starts, the sizes in that header are filled in (0xFFFFFFFF, "unknown", when the length is
// not known in advance), and from then on every byte goes straight out.
class AudioFileWriter
{
public:
    struct Settings
    {
        int format; // libsndfile's full format
        int sampleRate;
        int numChannels;
        std::optional<int> quality;      // 0 to 10, lossy formats only
        juce::int64 expectedLength = -1; // frames, when known in advance
    };

    AudioFileWriter();
    ~AudioFileWriter();

    Outcome open (OutputDestination& destination, const Settings& settings);

    // Interleaved frames: floats as they are, or integers left-aligned in 32 bits.
    bool write (const float* interleaved, juce::int64 numFrames) noexcept;
    bool write (const int* interleaved, juce::int64 numFrames) noexcept;

    // Completes the file (its final header, trailers); the destination is then ready to commit.
    Outcome close();

    class StreamingSink;

private:
    bool afterWrite (bool written) noexcept;

    juce::String outputName;
    SNDFILE* file = nullptr;
    std::unique_ptr<StreamingSink> sink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFileWriter)
};
