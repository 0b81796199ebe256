#pragma once

#include "renderer/ExitStatus.h"
#include "renderer/InputLengthRules.h"
#include "renderer/OutputDestination.h"
#include "renderer/WavHeader.h"

#include <sndfile.h>

#include <memory>

class WavAudioStream;

// Reads an audio file, or standard input for "-", through libsndfile, as 32-bit float frames.
// A WAV file of plain samples is read as raw samples between the limits that InputLengthRules
// set, from a file or straight from a pipe, so that a stream is read to its end whatever its
// header claims. Other formats are read by libsndfile itself; on a pipe, those it cannot read
// from a pipe are first copied to an unnamed temporary file.
class AudioFileReader
{
public:
    explicit AudioFileReader (const InputLengthRules::Thresholds& thresholdsToUse = {});
    ~AudioFileReader();

    Outcome open (const juce::String& pathToUse);

    // Reads up to numFrames interleaved frames; fewer at the end of the file, 0 after it.
    juce::int64 read (float* interleaved, juce::int64 numFrames) noexcept;

    int getNumChannels() const noexcept { return info.channels; }
    int getSampleRate() const noexcept { return info.samplerate; }
    int getFormat() const noexcept { return format; }
    std::optional<OutputDestination::FileIdentity> getIdentity() const noexcept { return identity; }

    // The length known before reading, or -1.
    juce::int64 getExpectedLength() const noexcept { return expectedLength; }

    // True once the file has turned out to hold less audio than its header announces.
    bool isShorterThanItsHeader() const noexcept;

    // True once a WAV stream has turned out to hold more audio than its header announces, other
    // than behind a streaming writer's placeholder.
    bool isLongerThanItsHeader() const noexcept;

    // A failure to read the input that ended the audio early, or an empty string.
    juce::String getReadError() const;

private:
    Outcome openWavSamples (const WavHeader& header, std::optional<juce::int64> start);
    Outcome openWithLibsndfile (bool seekable);
    Outcome copyToTemporaryFile();

    const InputLengthRules::Thresholds thresholds;
    juce::String path, name;
    SF_INFO info {};
    SNDFILE* file = nullptr;
    int descriptor = -1; // ours until libsndfile takes it
    int format = 0;      // libsndfile's, as if it had read the file itself
    std::unique_ptr<WavAudioStream> wavStream;
    std::optional<OutputDestination::FileIdentity> identity;
    juce::int64 expectedLength = -1;
    juce::int64 claimedLength = -1; // what libsndfile's reading of the header announces
    juce::int64 framesRead = 0;
    bool shorterThanHeader = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFileReader)
};
