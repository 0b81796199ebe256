#pragma once

#include "renderer/InputLengthRules.h"

#include <sndfile.h>

#include <optional>
#include <vector>

// The audio bytes of a WAV input of plain samples, as libsndfile's virtual I/O reads them in raw
// mode, ending where InputLengthRules say the audio ends. A file's length is judged when the
// stream is made; a pipe's when the reading gets to the claimed end, by looking at what follows
// it, or when the pipe ends first. Reads are filled in full except at the end, so that frames
// never split.
class WavAudioStream
{
public:
    struct Source
    {
        int descriptor;
        bool seekable;
        juce::uint64 dataStart;          // where the audio starts, from the start of the descriptor
        std::optional<juce::uint64> end; // where the input ends, for a seekable one
    };

    WavAudioStream (const Source& source, juce::uint32 claim, int blockAlign, bool bigEndian,
                    const InputLengthRules::Thresholds& thresholds);

    static SF_VIRTUAL_IO callbacks();

    // The audio's length in bytes, whole frames, when it is known before reading (files).
    std::optional<juce::uint64> getKnownLength() const noexcept { return knownLength; }

    // Known once the length has been judged; claimHolds until then.
    InputLengthRules::Verdict getVerdict() const noexcept { return verdict; }

    // errno of a failed read, or 0.
    int getReadError() const noexcept { return readError; }

private:
    sf_count_t read (char* destination, sf_count_t size) noexcept;
    sf_count_t readFromPipe (char* destination, sf_count_t size) noexcept;
    sf_count_t seek (sf_count_t offset, int whence) noexcept;
    size_t readDescriptor (char* destination, size_t size) noexcept;
    size_t peekPipeTail (juce::uint64 offset, char* destination, size_t size) noexcept;
    void judgePipeAtClaim() noexcept;

    const Source source;
    const juce::uint32 claim;
    const bool bigEndian;
    const InputLengthRules::Thresholds thresholds;
    std::optional<juce::uint64> knownLength;
    InputLengthRules::Verdict verdict = InputLengthRules::Verdict::claimHolds;
    juce::uint64 position = 0;

    // A pipe's bytes after the claimed end, read to judge them and then handed out as audio.
    std::vector<char> lookahead;
    size_t lookaheadUsed = 0;
    bool judged = false;
    bool ended = false;
    int readError = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavAudioStream)
};
