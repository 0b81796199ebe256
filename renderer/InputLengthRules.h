#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// How much audio a WAV input holds when the data size in its header is not the whole story.
// A program streaming WAV to a pipe cannot go back to fill in that size, so it writes a
// placeholder there and keeps writing audio past it. A whole file, on the other hand, may carry
// chunks after its audio (LIST, id3). What follows the claimed end of the audio tells them apart.
namespace InputLengthRules
{
    struct Thresholds
    {
        // Data sizes that streaming writers put in a header they cannot finish: a stream that
        // outgrows one of these is read to its end without a warning.
        std::vector<juce::uint32> placeholders { 0u, 0x7ffff000u, 0x7fffffffu, 0xffffffffu };

        // The most bytes of chunks that may follow the audio of a whole file. Audio that happens
        // to start like a chunk header almost never continues like a short run of whole chunks.
        juce::uint32 largestTrailer = 8u << 20;
    };

    // What follows the claimed end of the audio (after its pad byte, when the size is odd).
    enum class Tail
    {
        nothing, // the input ends there
        chunks,  // whole chunks, up to the end of the input
        audio    // anything else
    };

    // Copies up to size bytes from offset bytes into the tail, and returns how many it copied:
    // fewer only where the input ends.
    using Peek = std::function<size_t (juce::uint64 offset, char* destination, size_t size)>;

    // bigEndian: the sizes are big-endian, as in a RIFX file.
    Tail classifyTail (const Peek& peek, bool bigEndian, const Thresholds& thresholds);

    // True for four printable ASCII characters that do not start with a space ("LIST", "id3 ").
    bool isChunkId (const char* id) noexcept;

    bool isPlaceholder (juce::uint32 claim, const Thresholds& thresholds) noexcept;

    enum class Verdict
    {
        claimHolds,  // the audio ends where the header says
        placeholder, // a streaming writer's placeholder: read to the end
        outgrown,    // read to the end, with a warning
        truncated    // the input ends before the claimed end: read what there is, with a warning
    };

    // endedBeforeClaim: the input ended before the claimed end of the audio; otherwise tail says
    // what follows it.
    Verdict judge (juce::uint32 claim, bool endedBeforeClaim, Tail tail,
                   const Thresholds& thresholds) noexcept;
} // namespace InputLengthRules
