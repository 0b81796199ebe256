#pragma once

#include <juce_core/juce_core.h>

// WAV and AIFF keep their sizes in 32-bit fields, so a file of either ends at 4 GiB. Past that,
// WAV becomes RF64; AIFF has no such form and is refused. These rules decide before and during a
// render, from the length when it is known.
namespace OutputLimits
{
    struct Thresholds
    {
        // The largest file that 32-bit sizes describe.
        juce::uint64 largestFile = 0xffffffffu;

        // Room for the header and the chunks around the audio.
        juce::uint64 headerRoom = 1 << 16;
    };

    enum class WavForm
    {
        plain,       // a WAV file, as ever
        rf64OrPlain, // RF64 while writing, turned into WAV at the end if it stayed small enough
        rf64Streamed // RF64 with its sizes written in advance, for a pipe
    };

    // expectedFrames is -1 when the length is unknown; seekable says whether the header can be
    // rewritten at the end.
    WavForm wavFormFor (juce::int64 expectedFrames, int bytesPerFrame, bool seekable,
                        const Thresholds& thresholds) noexcept;

    // The most frames that an AIFF file holds.
    juce::int64 aiffFrameLimit (int bytesPerFrame, const Thresholds& thresholds) noexcept;

    // The bytes one frame takes in a WAV, W64, AIFF or CAF file of libsndfile's format.
    int bytesPerFrame (int format, int numChannels) noexcept;

    // For the messages: what to write instead of an AIFF file that would be too large.
    inline constexpr const char* aiffAlternatives =
        "use .w64, .caf, .flac or .wav (which becomes RF64) instead";
} // namespace OutputLimits
