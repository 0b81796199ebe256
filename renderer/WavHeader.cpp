/*
 * Scans a RIFF or RIFX buffer chunk by chunk from offset 12, reading integers in the file's byte
 * order, until it reaches the data chunk. The first fmt chunk sets channels, rate, block align and
 * a libsndfile codec. The data chunk then settles the status and records where the audio starts
 * and how big it claims to be. Running out of bytes at any step gives incomplete, so the caller
 * can try again with more of the input.
 */
#include "renderer/WavHeader.h"

#include <sndfile.h>

#include <cstring>

namespace
{
    constexpr int formatPcm = 1;
    constexpr int formatFloat = 3;
    constexpr int formatAlaw = 6;
    constexpr int formatUlaw = 7;
    constexpr int formatExtensible = 0xfffe;

    // WAVE_FORMAT_EXTENSIBLE names the encoding by a GUID whose first two bytes are the format
    // tag and whose other fourteen are always these.
    constexpr unsigned char guidTail[] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

    // The libsndfile codec of plain samples, or 0.
    int codecOf (int formatTag, int bitsPerSample) noexcept
    {
        // Only the depths that libsndfile reads as plain samples get a codec; 8-bit WAV PCM is
        // unsigned, hence PCM_U8.
        switch (formatTag)
        {
            case formatPcm:
                return bitsPerSample == 8    ? SF_FORMAT_PCM_U8
                       : bitsPerSample == 16 ? SF_FORMAT_PCM_16
                       : bitsPerSample == 24 ? SF_FORMAT_PCM_24
                       : bitsPerSample == 32 ? SF_FORMAT_PCM_32
                                             : 0;
            case formatFloat:
                return bitsPerSample == 32 ? SF_FORMAT_FLOAT : bitsPerSample == 64 ? SF_FORMAT_DOUBLE : 0;
            case formatAlaw:
                return bitsPerSample == 8 ? SF_FORMAT_ALAW : 0;
            case formatUlaw:
                return bitsPerSample == 8 ? SF_FORMAT_ULAW : 0;
            default:
                return 0;
        }
    }
} // namespace

WavHeader WavHeader::parse (const char* bytes, size_t size) noexcept
{
    WavHeader header;

    // The first twelve bytes hold the RIFF or RIFX id, the size and the WAVE form type.
    if (size < 12)
    {
        header.status = Status::incomplete;
        return header;
    }

    const auto riff = std::memcmp (bytes, "RIFF", 4) == 0;

    // Neither RIFF nor RIFX, or not WAVE: status stays notWav.
    if ((! riff && std::memcmp (bytes, "RIFX", 4) != 0) || std::memcmp (bytes + 8, "WAVE", 4) != 0)
        return header;

    header.bigEndian = ! riff;
    const auto read16 = [&] (size_t at)
    {
        return (int) (riff ? juce::ByteOrder::littleEndianShort (bytes + at)
                           : juce::ByteOrder::bigEndianShort (bytes + at));
    };
    const auto read32 = [&] (size_t at) {
        return riff ? juce::ByteOrder::littleEndianInt (bytes + at)
                    : juce::ByteOrder::bigEndianInt (bytes + at);
    };

    bool haveFormat = false;
    int codec = 0;

    for (size_t chunk = 12;;)
    {
        if (size < chunk + 8)
        {
            header.status = Status::incomplete;
            return header;
        }

        const auto* id = bytes + chunk;
        const auto chunkSize = read32 (chunk + 4);
        const auto body = chunk + 8;

        if (std::memcmp (id, "data", 4) == 0)
        {
            // A data chunk that comes before any fmt, or after one without a supported codec, is
            // otherKind. The byte order in encoding follows RIFF or RIFX.
            header.status = haveFormat && codec != 0 ? Status::samples : Status::otherKind;
            header.encoding = codec | (riff ? SF_ENDIAN_LITTLE : SF_ENDIAN_BIG);
            header.dataStart = body;
            header.dataClaim = chunkSize;
            return header;
        }

        // Only the first fmt chunk is read; a later one is skipped like any unknown chunk.
        if (std::memcmp (id, "fmt ", 4) == 0 && ! haveFormat)
        {
            if (chunkSize < 16)
            {
                header.status = Status::otherKind;
                return header;
            }

            // The extensible form needs 40 body bytes to reach the GUID at body + 24.
            if (size < body + 16 || (chunkSize >= 40 && size < body + 40))
            {
                header.status = Status::incomplete;
                return header;
            }

            auto formatTag = read16 (body);
            header.numChannels = read16 (body + 2);
            header.sampleRate = (int) read32 (body + 4);
            header.blockAlign = read16 (body + 12);
            const auto bitsPerSample = read16 (body + 14);

            // The real tag is the GUID's first two bytes, used only when the other fourteen match.
            if (formatTag == formatExtensible && chunkSize >= 40
                && std::memcmp (bytes + body + 26, guidTail, sizeof (guidTail)) == 0)
                formatTag = read16 (body + 24);

            codec = codecOf (formatTag, bitsPerSample);

            // Samples packed otherwise than whole bytes side by side are left to libsndfile.
            if (header.numChannels <= 0 || header.blockAlign != header.numChannels * (bitsPerSample / 8))
                codec = 0;

            haveFormat = true;
        }

        // Chunks are padded to an even size. A size that runs past 4 GiB is no header.
        const auto next = (juce::uint64) body + chunkSize + (chunkSize & 1);

        if (next > 0xffffffffu)
        {
            header.status = Status::otherKind;
            return header;
        }

        chunk = (size_t) next;
    }
}
