#include "renderer/InputLengthRules.h"
#include "renderer/OutputLimits.h"
#include "renderer/WavHeader.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <string>

namespace
{
    using namespace InputLengthRules;

    std::string chunk (const char* id, const std::string& body)
    {
        std::string bytes (id, 4);
        const auto size = (juce::uint32) body.size();

        for (int i = 0; i < 4; ++i)
            bytes += (char) ((size >> (8 * i)) & 0xff);

        bytes += body;

        if (body.size() % 2 != 0)
            bytes += '\0';

        return bytes;
    }

    Tail classify (const std::string& tail, const Thresholds& thresholds = {})
    {
        return classifyTail (
            [&] (juce::uint64 offset, char* destination, size_t size) -> size_t
            {
                if (offset >= tail.size())
                    return 0;

                const auto count = std::min (size, tail.size() - (size_t) offset);
                std::memcpy (destination, tail.data() + offset, count);
                return count;
            },
            false,
            thresholds);
    }

    std::string floats (std::initializer_list<float> values)
    {
        std::string bytes;

        for (const auto value : values)
            bytes.append (reinterpret_cast<const char*> (&value), sizeof (value));

        return bytes;
    }
} // namespace

TEST (InputLengthRules, WhatFollowsTheClaimedAudioTellsAFileFromAStream)
{
    const auto list = chunk (
        "LIST", std::string ("INFOISFT") + std::string ("\x08\0\0\0", 4) + "dregbox" + std::string (1, '\0'));
    const auto id3 = chunk ("id3 ", std::string (300, 'i'));

    struct Case
    {
        const char* what;
        std::string tail;
        Tail expected;
    };

    const Case cases[] = {
        { "the input ends at the claim", "", Tail::nothing },
        { "a LIST chunk", list, Tail::chunks },
        { "LIST then id3", list + id3, Tail::chunks },
        { "an odd-sized chunk without its pad byte", chunk ("id3 ", "abc").substr (0, 11), Tail::chunks },
        { "a chunk and a stray pad byte", list + std::string (1, '\0'), Tail::chunks },
        { "a chunk cut short", list.substr (0, list.size() - 3), Tail::audio },
        { "a chunk followed by audio", list + floats ({ 0.25f, -0.5f, 0.125f }), Tail::audio },
        { "silence", std::string (4096, '\0'), Tail::audio },
        { "float audio", floats ({ 0.1f, -0.2f, 0.3f, -0.4f }), Tail::audio },
        { "fewer bytes than a chunk header", std::string ("\x01\x02\x03", 3), Tail::audio },
        { "a printable id with an absurd size",
          std::string ("abcd\xff\xff\xff\x7f", 8) + "more",
          Tail::audio },
        { "a space-led id", chunk (" abc", "xy"), Tail::audio },
    };

    for (const auto& c : cases)
        EXPECT_EQ (classify (c.tail), c.expected) << c.what;

    // The most bytes a trailer may take is a threshold, so small ones show the rule.
    Thresholds small;
    small.largestTrailer = 64;
    EXPECT_EQ (classify (chunk ("LIST", std::string (56, 'a')), small), Tail::chunks);
    EXPECT_EQ (classify (chunk ("LIST", std::string (58, 'a')), small), Tail::audio);
    EXPECT_EQ (
        classify (chunk ("LIST", std::string (30, 'a')) + chunk ("id3 ", std::string (30, 'b')), small),
        Tail::audio);

    // RIFX files keep big-endian sizes.
    const std::string bigEndianChunk ("LIST\0\0\0\x04"
                                      "abcd",
                                      12);
    const auto peek = [&] (juce::uint64 offset, char* destination, size_t size) -> size_t
    {
        const auto count =
            offset >= bigEndianChunk.size() ? 0 : std::min (size, bigEndianChunk.size() - (size_t) offset);
        std::memcpy (destination, bigEndianChunk.data() + offset, count);
        return count;
    };
    EXPECT_EQ (classifyTail (peek, true, {}), Tail::chunks);
    EXPECT_EQ (classifyTail (peek, false, {}), Tail::audio);
}

TEST (InputLengthRules, TheVerdictDependsOnTheClaimAndWhatFollowsIt)
{
    Thresholds injected;
    injected.placeholders = { 4800u };

    struct Case
    {
        juce::uint32 claim;
        bool endedBeforeClaim;
        Tail tail;
        const Thresholds& thresholds;
        Verdict expected;
    };

    const Thresholds standard;
    const Case cases[] = {
        { 0x7ffff000u, false, Tail::audio, standard, Verdict::placeholder },
        { 0xffffffffu, false, Tail::audio, standard, Verdict::placeholder },
        { 0u, false, Tail::audio, standard, Verdict::placeholder },
        { 0x7ffff000u, true, Tail::nothing, standard, Verdict::placeholder },
        { 0x7ffff000u, false, Tail::chunks, standard, Verdict::claimHolds },
        { 0x7ffff000u, false, Tail::nothing, standard, Verdict::claimHolds },
        { 4800u, false, Tail::audio, standard, Verdict::outgrown },
        { 4800u, true, Tail::nothing, standard, Verdict::truncated },
        { 4800u, false, Tail::chunks, standard, Verdict::claimHolds },
        { 4800u, false, Tail::audio, injected, Verdict::placeholder },
        { 4800u, true, Tail::nothing, injected, Verdict::placeholder },
        { 0x7ffff000u, false, Tail::audio, injected, Verdict::outgrown },
    };

    for (const auto& c : cases)
        EXPECT_EQ (judge (c.claim, c.endedBeforeClaim, c.tail, c.thresholds), c.expected)
            << std::hex << c.claim << " ended " << c.endedBeforeClaim << " tail " << (int) c.tail;
}

TEST (WavHeader, DescribesPlainSamplesAndLeavesTheRestToLibsndfile)
{
    const auto header =
        [] (const char* riff, int tag, int channels, int bits, int blockAlign, const std::string& extra = {})
    {
        juce::MemoryOutputStream out;
        out.write (riff, 4);
        out.writeInt (0);
        out.write ("WAVE", 4);
        out.write (extra.data(), extra.size());
        out.write ("fmt ", 4);
        out.writeInt (tag == 0xfffe ? 40 : 16);
        out.writeShort ((short) tag);
        out.writeShort ((short) channels);
        out.writeInt (44100);
        out.writeInt (44100 * blockAlign);
        out.writeShort ((short) blockAlign);
        out.writeShort ((short) bits);

        if (tag == 0xfffe)
        {
            const unsigned char extensible[] = { 22, 0, 32,   0, 3,    0, 0, 0,    3, 0,    0,    0,
                                                 0,  0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
            out.write (extensible, sizeof (extensible));
        }

        out.write ("data", 4);
        out.writeInt (0x7ffff000);
        return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
    };

    using Status = WavHeader::Status;

    struct Case
    {
        const char* what;
        std::string bytes;
        Status status;
        int encoding;
        juce::uint64 dataStart;
    };

    const auto pcm16 = header ("RIFF", 1, 2, 16, 4);
    const Case cases[] = {
        { "16-bit", pcm16, Status::samples, SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 44 },
        { "8-bit", header ("RIFF", 1, 1, 8, 1), Status::samples, SF_FORMAT_PCM_U8 | SF_ENDIAN_LITTLE, 44 },
        { "float", header ("RIFF", 3, 2, 32, 8), Status::samples, SF_FORMAT_FLOAT | SF_ENDIAN_LITTLE, 44 },
        { "double", header ("RIFF", 3, 1, 64, 8), Status::samples, SF_FORMAT_DOUBLE | SF_ENDIAN_LITTLE, 44 },
        { "u-law", header ("RIFF", 7, 2, 8, 2), Status::samples, SF_FORMAT_ULAW | SF_ENDIAN_LITTLE, 44 },
        { "extensible float",
          header ("RIFF", 0xfffe, 2, 32, 8),
          Status::samples,
          SF_FORMAT_FLOAT | SF_ENDIAN_LITTLE,
          68 },
        { "a chunk before fmt",
          header ("RIFF", 1, 2, 24, 6, chunk ("JUNK", std::string (27, 'j'))),
          Status::samples,
          SF_FORMAT_PCM_24 | SF_ENDIAN_LITTLE,
          80 },
        { "IMA ADPCM", header ("RIFF", 0x11, 2, 4, 2048), Status::otherKind, 0, 0 },
        { "20-bit samples", header ("RIFF", 1, 2, 20, 6), Status::otherKind, 0, 0 },
        { "no channels", header ("RIFF", 1, 0, 16, 0), Status::otherKind, 0, 0 },
        { "cut before the data chunk", pcm16.substr (0, 40), Status::incomplete, 0, 0 },
        { "too short to tell", pcm16.substr (0, 8), Status::incomplete, 0, 0 },
        { "AIFF", std::string ("FORM\0\0\0\0AIFF", 12), Status::notWav, 0, 0 },
        { "a chunk size past 4 GiB",
          std::string ("RIFF\0\0\0\0WAVEJUNK\xff\xff\xff\xff", 20),
          Status::otherKind,
          0,
          0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto parsed = WavHeader::parse (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (parsed.status, c.status);

        if (c.status == Status::samples)
        {
            EXPECT_EQ (parsed.encoding, c.encoding);
            EXPECT_EQ (parsed.dataStart, c.dataStart);
            EXPECT_EQ (parsed.dataClaim, 0x7ffff000u);
        }
    }

    // RIFX reads big-endian: a header written little-endian makes no sense in it, but the same
    // header written big-endian does.
    const std::string rifx ("RIFX\0\0\0\0WAVEfmt \0\0\0\x10\0\x01\0\x02\0\0\xac\x44\0\x02\xb1\x10\0\x04\0\x10"
                            "data\0\0\x10\0",
                            44);
    const auto parsed = WavHeader::parse (rifx.data(), rifx.size());
    EXPECT_EQ (parsed.status, Status::samples);
    EXPECT_EQ (parsed.encoding, SF_FORMAT_PCM_16 | SF_ENDIAN_BIG);
    EXPECT_EQ (parsed.dataClaim, 0x1000u);
    EXPECT_TRUE (parsed.bigEndian);
}

TEST (OutputLimits, WavBecomesRf64OnlyWhenItMayPassTheLimit)
{
    using Form = OutputLimits::WavForm;
    const OutputLimits::Thresholds standard;
    OutputLimits::Thresholds small;
    small.largestFile = 1000;
    small.headerRoom = 100;

    struct Case
    {
        juce::int64 frames;
        bool seekable;
        const OutputLimits::Thresholds& thresholds;
        Form expected;
    };

    // Stereo float: 8 bytes a frame. 3.5 hours at 48 kHz is 4.84 GB.
    const auto threeAndAHalfHours = (juce::int64) 48000 * 12600;
    const Case cases[] = {
        { 48000, true, standard, Form::plain },
        { threeAndAHalfHours, true, standard, Form::rf64OrPlain },
        { -1, true, standard, Form::rf64OrPlain },
        { 48000, false, standard, Form::plain },
        { threeAndAHalfHours, false, standard, Form::rf64Streamed },
        { -1, false, standard, Form::plain },
        { 112, true, small, Form::plain },
        { 113, true, small, Form::rf64OrPlain },
        { 113, false, small, Form::rf64Streamed },
    };

    for (const auto& c : cases)
        EXPECT_EQ (OutputLimits::wavFormFor (c.frames, 8, c.seekable, c.thresholds), c.expected)
            << c.frames << (c.seekable ? " seekable" : " pipe");

    EXPECT_EQ (OutputLimits::aiffFrameLimit (8, small), 112);
    EXPECT_EQ (OutputLimits::aiffFrameLimit (4, standard), (0xffffffffLL - 65536) / 4);
    EXPECT_EQ (OutputLimits::bytesPerFrame (SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2), 6);
    EXPECT_EQ (OutputLimits::bytesPerFrame (SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1), 4);
}
