#pragma once

#include "renderer/ExitStatus.h"
#include "renderer/OutputDestination.h"

#include <sndfile.h>

// Reads an audio file, or standard input for "-", through libsndfile, as 32-bit float frames.
// Standard input that cannot seek (a pipe) is first copied to an unnamed temporary file, so that
// every format can be read from a pipe and a stream of unknown length is read to its end.
class AudioFileReader
{
public:
    AudioFileReader() = default;
    ~AudioFileReader();

    Outcome open (const juce::String& pathToUse);

    // Reads up to numFrames interleaved frames; fewer at the end of the file, 0 after it.
    juce::int64 read (float* interleaved, juce::int64 numFrames) noexcept;

    int getNumChannels() const noexcept { return info.channels; }
    int getSampleRate() const noexcept { return info.samplerate; }
    int getFormat() const noexcept { return info.format; }
    std::optional<OutputDestination::FileIdentity> getIdentity() const noexcept { return identity; }

    // The length known before reading, or -1.
    juce::int64 getExpectedLength() const noexcept { return expectedLength; }

    // True once the file has turned out to hold less audio than its header announces.
    bool isShorterThanItsHeader() const noexcept { return shorterThanHeader; }

private:
    Outcome openStandardInput (int& descriptor);

    juce::String path;
    SF_INFO info {};
    SNDFILE* file = nullptr;
    std::optional<OutputDestination::FileIdentity> identity;
    juce::int64 expectedLength = -1;
    juce::int64 framesRead = 0;
    bool shorterThanHeader = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFileReader)
};
