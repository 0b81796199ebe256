#include "renderer/AudioFileReader.h"
#include "renderer/ParameterSettings.h"
#include "renderer/Renderer.h"
#include "tests/render/RenderTestFixture.h"
#include "tests/render/StreamGenerator.h"

using namespace dregbox::rendertest;

namespace
{
    struct ReadBack
    {
        std::vector<float> samples;
        juce::int64 expectedLength = 0;
        bool shorter = false, longer = false;
    };

    ReadBack readThrough (const juce::String& path, const InputLengthRules::Thresholds& thresholds)
    {
        AudioFileReader reader (thresholds);
        ReadBack result;
        const auto outcome = reader.open (path);
        EXPECT_FALSE (outcome.failed()) << outcome.message;

        if (outcome.failed())
            return result;

        result.expectedLength = reader.getExpectedLength();
        std::vector<float> chunk (2 * 1000);

        for (juce::int64 got; (got = reader.read (chunk.data(), 1000)) > 0;)
            result.samples.insert (result.samples.end(), chunk.begin(), chunk.begin() + got * 2);

        result.shorter = reader.isShorterThanItsHeader();
        result.longer = reader.isLongerThanItsHeader();
        return result;
    }

} // namespace

// The generator writes a placeholder and four times as much audio behind it. With the placeholder
// among the known ones (injected here, as 0x7FFFF000 is by default) the stream is read to its end
// silently; a size that is no placeholder is read to the end too, but flagged.
TEST_F (RenderTest, APipeIsReadPastItsPlaceholderToItsEnd)
{
    constexpr juce::uint32 placeholder = 24000 * 8;
    const auto list = std::string ("LIST") + std::string ("\x04\0\0\0INFO", 8);

    InputLengthRules::Thresholds injected;
    injected.placeholders = { placeholder };
    const InputLengthRules::Thresholds standard;

    struct Case
    {
        const char* what;
        std::string stream;
        const InputLengthRules::Thresholds& thresholds;
        int expectedFrames;
        bool shorter, longer;
    };

    const Case cases[] = {
        { "the placeholder", streamedWav (placeholder, 96000), injected, 96000, false, false },
        { "no placeholder", streamedWav (placeholder, 96000), standard, 96000, false, true },
        { "0x7FFFF000", streamedWav (0x7ffff000u, 96000), standard, 96000, false, false },
        { "a LIST chunk after the claim",
          streamedWav (placeholder, 24000, list),
          standard,
          24000,
          false,
          false },
        { "cut before the claim", streamedWav (placeholder, 10000), standard, 10000, true, false },
        { "cut before the placeholder", streamedWav (placeholder, 10000), injected, 10000, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const GeneratorPipe pipe (c.stream);
        const auto fromPipe = readThrough (pipe.path(), c.thresholds);
        EXPECT_EQ (fromPipe.expectedLength, -1);
        EXPECT_EQ (fromPipe.samples.size(), 2 * (size_t) c.expectedFrames);
        EXPECT_TRUE (fromPipe.samples == ramp (c.expectedFrames));
        EXPECT_EQ (fromPipe.shorter, c.shorter);
        EXPECT_EQ (fromPipe.longer, c.longer);

        // The same bytes in a file give the same audio, and its length up front.
        ASSERT_TRUE (file ("stream.wav").replaceWithData (c.stream.data(), c.stream.size()));
        const auto fromFile = readThrough (path ("stream.wav"), c.thresholds);
        EXPECT_EQ (fromFile.expectedLength, c.expectedFrames);
        EXPECT_TRUE (fromFile.samples == fromPipe.samples);
        EXPECT_EQ (fromFile.shorter, c.shorter);
        EXPECT_EQ (fromFile.longer, c.longer);
    }
}

// The program end to end: standard input from a pipe, and the same stream as a file.
TEST_F (RenderTest, StreamsAreRenderedToTheirEndWithAWarningOnlyForAnOddSize)
{
    struct Case
    {
        const char* what;
        juce::uint32 claim;
        const char* warning; // after "<input> ", or empty
    };

    const Case cases[] = {
        { "0x7FFFF000", 0x7ffff000u, "" },
        { "0xFFFFFFFF", 0xffffffffu, "" },
        { "a size the stream outgrows",
          4800 * 8,
          "holds more audio than its header says; rendered all 30000 frames, to its end" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto stream = streamedWav (c.claim, 30000);
        ASSERT_TRUE (file ("stream.wav").replaceWithData (stream.data(), stream.size()));

        const auto piped = runShell ("cat " + quoteForShell (path ("stream.wav"))
                                     + " | \"$RENDER\" --set mix=0 - " + quoteForShell (path ("piped.wav")));
        const auto fromFile = runRenderer ({ "--set", "mix=0", path ("stream.wav"), path ("file.wav") });

        for (const auto& [result, name] : { std::pair { piped, juce::String ("standard input") },
                                            std::pair { fromFile, "input '" + path ("stream.wav") + "'" } })
        {
            ASSERT_EQ (result.exitCode, 0) << result.standardError;
            EXPECT_EQ (result.standardError,
                       juce::String (c.warning).isEmpty()
                           ? juce::String()
                           : "dregbox-render: warning: " + name + " " + c.warning + "\n");
        }

        const auto rendered = readAudioFile (file ("piped.wav"));
        EXPECT_EQ (rendered.samples.getNumSamples(), 30000);
        EXPECT_TRUE (identical (rendered.samples, readAudioFile (file ("file.wav")).samples));
        EXPECT_EQ (rendered.samples.getSample (1, 29999), ramp (30000).back());
    }
}

// WAV, AIFF, W64 and Ogg come straight from the pipe: they render even with no temporary folder.
// CAF and FLAC need a copy, which fails there with a message that names the folder.
TEST_F (RenderTest, StandardInputIsStreamedWhereTheFormatAllowsAndCopiedOtherwise)
{
    struct Case
    {
        const char* name;
        int format;
        bool streamed;
    };

    const Case cases[] = {
        { "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, true },
        { "ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, true },
        { "in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, true },
        { "in.w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT, true },
        { "in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, true },
        { "in.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, false },
        { "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (writeSoundFile (file (c.name), makeSignal (2, 30000, 48000.0), 48000.0, c.format));
        ASSERT_EQ (runRenderer ({ "--set", "mix=0", path (c.name), path ("file.wav") }).exitCode, 0);

        const auto pipeInto = [&] (const juce::String& environment)
        {
            return runShell ("cat " + quoteForShell (path (c.name)) + " | " + environment
                             + " \"$RENDER\" --set mix=0 - " + quoteForShell (path ("piped.wav")));
        };

        const auto piped = pipeInto ("");
        ASSERT_EQ (piped.exitCode, 0) << piped.standardError;
        EXPECT_TRUE (piped.standardError.isEmpty()) << piped.standardError;
        EXPECT_TRUE (identical (readAudioFile (file ("piped.wav")).samples,
                                readAudioFile (file ("file.wav")).samples));

        const auto nowhere = path ("no-such-folder");
        const auto withoutTemporaryFolder = pipeInto ("TMPDIR=" + quoteForShell (nowhere));
        EXPECT_EQ (withoutTemporaryFolder.exitCode, c.streamed ? 0 : 1)
            << withoutTemporaryFolder.standardError;

        if (! c.streamed)
        {
            EXPECT_TRUE (withoutTemporaryFolder.standardError.startsWith (
                "dregbox-render: cannot make a temporary file in " + nowhere + " for standard input: "))
                << withoutTemporaryFolder.standardError;
        }
    }
}
