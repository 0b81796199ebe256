/*
 * Decides how much of a WAV input is audio when its header's data size may not be the whole story.
 * classifyTail walks what follows the claimed end of the audio through a Peek callback, counting
 * whole chunks, and judge combines that with whether the input ended early and whether the claimed
 * size is a known placeholder.
 */
#include "renderer/InputLengthRules.h"

#include <algorithm>

namespace InputLengthRules
{
    bool isChunkId (const char* id) noexcept
    {
        const auto printable = [] (char c) { return c >= 0x20 && c <= 0x7e; };
        // A space is printable but may not come first; later spaces pass, as in "id3 ".
        return id[0] != ' ' && std::all_of (id, id + 4, printable);
    }

    bool isPlaceholder (juce::uint32 claim, const Thresholds& thresholds) noexcept
    {
        return std::find (thresholds.placeholders.begin(), thresholds.placeholders.end(), claim)
               != thresholds.placeholders.end();
    }

    Tail classifyTail (const Peek& peek, bool bigEndian, const Thresholds& thresholds)
    {
        juce::uint64 offset = 0;
        int numChunks = 0;

        for (;;)
        {
            char header[8];
            const auto got = peek (offset, header, sizeof (header));

            // Offsets are relative to the start of the tail; an empty tail is nothing, and a run
            // that ends right after a whole chunk is chunks.
            if (got == 0)
                return numChunks == 0 ? Tail::nothing : Tail::chunks;

            // A lone pad byte after the last chunk is a writer's slip, not audio.
            if (got < sizeof (header))
                return numChunks > 0 && got == 1 ? Tail::chunks : Tail::audio;

            if (! isChunkId (header))
                return Tail::audio;

            const auto size = (juce::uint64) (bigEndian ? juce::ByteOrder::bigEndianInt (header + 4)
                                                        : juce::ByteOrder::littleEndianInt (header + 4));
            const auto end = offset + sizeof (header) + size;

            // The chunk's end, counted from the start of the tail, must stay within
            // largestTrailer.
            if (end > thresholds.largestTrailer)
                return Tail::audio;

            // The chunk's body must be there in full.
            char last = 0;

            // Peeking the chunk's last byte proves the whole body is there without reading it.
            if (size > 0 && peek (end - 1, &last, 1) != 1)
                return Tail::audio;

            ++numChunks;
            // A LIST chunk of 27 bytes at offset 0 ends at 35 and, with its pad byte, puts the
            // next header at 36.
            offset = end + (size & 1);
        }
    }

    Verdict judge (juce::uint32 claim, bool endedBeforeClaim, Tail tail,
                   const Thresholds& thresholds) noexcept
    {
        // An input that ends early is judged before its tail, which does not exist then.
        if (endedBeforeClaim)
            return isPlaceholder (claim, thresholds) ? Verdict::placeholder : Verdict::truncated;

        if (tail != Tail::audio)
            return Verdict::claimHolds;

        return isPlaceholder (claim, thresholds) ? Verdict::placeholder : Verdict::outgrown;
    }
} // namespace InputLengthRules
