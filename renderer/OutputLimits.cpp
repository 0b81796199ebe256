/*
 * Decides the size limits of WAV and AIFF output by plain arithmetic. A length fits when frames
 * times bytes per frame stays within largestFile minus headerRoom. wavFormFor() picks a WAV form
 * from that test and from whether the output can seek. aiffFrameLimit() gives the most frames an
 * AIFF file can hold.
 */
#include "renderer/OutputLimits.h"

#include <sndfile.h>

namespace OutputLimits
{
    namespace
    {
        bool fits (juce::int64 frames, int frameBytes, const Thresholds& thresholds) noexcept
        {
            // Thresholds that leave no room for audio let only an empty file fit. The check also
            // keeps the subtraction below from wrapping around.
            if (thresholds.largestFile <= thresholds.headerRoom)
                return frames == 0;

            // Dividing instead of multiplying keeps huge frame counts from overflowing. With the
            // defaults, 4294967295 − 65536 = 4294901759 bytes, and 4 bytes per frame (stereo
            // 16-bit) allows 1073725439 frames.
            return (juce::uint64) frames
                   <= (thresholds.largestFile - thresholds.headerRoom) / (juce::uint64) frameBytes;
        }
    } // namespace

    WavForm wavFormFor (juce::int64 expectedFrames, int frameBytes, bool seekable,
                        const Thresholds& thresholds) noexcept
    {
        // jmax guards against a frame size of zero. A negative expectedFrames means the length is
        // unknown and skips the fit test.
        if (expectedFrames >= 0 && fits (expectedFrames, juce::jmax (1, frameBytes), thresholds))
            return WavForm::plain;

        // A stream of unknown length on a pipe gets a WAV header of "unknown" sizes, which
        // readers take as "read to the end"; an RF64 header would need the sizes in advance.
        if (! seekable)
            return expectedFrames < 0 ? WavForm::plain : WavForm::rf64Streamed;

        // A seekable output that is too large, or of unknown length, starts as RF64 and can still
        // end as plain WAV.
        return WavForm::rf64OrPlain;
    }

    juce::int64 aiffFrameLimit (int frameBytes, const Thresholds& thresholds) noexcept
    {
        if (thresholds.largestFile <= thresholds.headerRoom)
            return 0;

        return (juce::int64) ((thresholds.largestFile - thresholds.headerRoom)
                              / (juce::uint64) juce::jmax (1, frameBytes));
    }

    int bytesPerFrame (int format, int numChannels) noexcept
    {
        switch (format & SF_FORMAT_SUBMASK)
        {
            case SF_FORMAT_PCM_S8:
            case SF_FORMAT_PCM_U8:
                return numChannels;
            case SF_FORMAT_PCM_16:
                return 2 * numChannels;
            case SF_FORMAT_PCM_24:
                return 3 * numChannels;
            case SF_FORMAT_DOUBLE:
                return 8 * numChannels;
            default:
                // Float and every other subtype not listed above take 4 bytes per sample.
                return 4 * numChannels;
        }
    }
} // namespace OutputLimits
