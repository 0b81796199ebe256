#pragma once

#include "renderer/ExitStatus.h"
#include "renderer/OutputDestination.h"
#include "renderer/OutputLimits.h"

#include <sndfile.h>

#include <memory>
#include <optional>

// Writes an audio file through libsndfile to an opened OutputDestination. A WAV file going to an
// output that cannot seek (a pipe, a FIFO) is streamed: libsndfile writes it into memory until the
// audio starts, the sizes in that header are filled in (0xFFFFFFFF, "unknown", when the length is
// not known in advance), and from then on every byte goes straight out.
// WAV output that may pass 4 GiB is RF64 (see OutputLimits); AIFF output stops short of it.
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
        OutputLimits::Thresholds limits {};
    };

    AudioFileWriter();
    ~AudioFileWriter();

    Outcome open (OutputDestination& destination, const Settings& settings);

    // Interleaved frames: floats as they are, or integers left-aligned in 32 bits.
    bool write (const float* interleaved, juce::int64 numFrames) noexcept;
    bool write (const int* interleaved, juce::int64 numFrames) noexcept;

    // Completes the file (its final header, trailers); the destination is then ready to commit.
    Outcome close();

    // True once a write was refused because the file would have passed its format's limit.
    bool hasReachedItsLimit() const noexcept { return reachedLimit; }

    class StreamingSink;

private:
    bool makesRoomFor (juce::int64 numFrames) noexcept;
    bool afterWrite (bool written) noexcept;

    juce::String outputName;
    SNDFILE* file = nullptr;
    std::unique_ptr<StreamingSink> sink;
    juce::int64 frameLimit = -1; // -1: none
    juce::int64 framesWritten = 0;
    bool reachedLimit = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFileWriter)
};
