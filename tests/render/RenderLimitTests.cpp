#include "renderer/ParameterSettings.h"
#include "renderer/Renderer.h"
#include "tests/render/RenderTestFixture.h"
#include "tests/render/StreamGenerator.h"

#include <sndfile.h>

using namespace dregbox::rendertest;

namespace
{
    juce::String idAt (const juce::File& file, int offset)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data.getSize() >= (size_t) offset + 4
                   ? juce::String (static_cast<const char*> (data.getData()) + offset, 4)
                   : juce::String();
    }

    // A render in this process, with the output limits shrunk so that small files show them.
    Outcome renderWithLimits (const juce::String& input, const juce::String& output, juce::uint64 largestFile)
    {
        DregboxVSTAudioProcessor processor;
        ParameterSettings::applySetting (processor, "mix=0");
        Renderer::Settings settings;
        settings.outputLimits.largestFile = largestFile;
        settings.outputLimits.headerRoom = 1000;
        Renderer renderer (processor, settings);
        Renderer::Report report;
        return renderer.render (input, output, nullptr, report);
    }
} // namespace

TEST_F (RenderTest, WavOutputIsPlainWhenItFitsAndRf64Otherwise)
{
    const auto input = makeInput ("input.wav", 2, 24000);

    // Known and small: plain WAV, "fmt " right after the RIFF header, as ever.
    ASSERT_EQ (runRenderer ({ "--set", "mix=0", input.getFullPathName(), path ("plain.wav") }).exitCode, 0);
    EXPECT_EQ (idAt (file ("plain.wav"), 0), "RIFF");
    EXPECT_EQ (idAt (file ("plain.wav"), 12), "fmt ");
    const auto expected = readAudioFile (file ("plain.wav")).samples;
    EXPECT_EQ (expected.getNumSamples(), 24000);

    // A stream of unknown length, and a known length past the (shrunk) limit, are written as RF64,
    // which libsndfile turns into WAV with a JUNK chunk when the file ends under 4 GiB.
    const auto piped = runShell ("cat " + quoteForShell (input.getFullPathName())
                                 + " | \"$RENDER\" --set mix=0 - " + quoteForShell (path ("piped.wav")));
    ASSERT_EQ (piped.exitCode, 0) << piped.standardError;
    const auto large = renderWithLimits (input.getFullPathName(), path ("large.wav"), 24000 * 8);
    ASSERT_FALSE (large.failed()) << large.message;

    for (const auto* name : { "piped.wav", "large.wav" })
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (idAt (file (name), 0), "RIFF");
        EXPECT_EQ (idAt (file (name), 12), "JUNK");
        EXPECT_TRUE (identical (readAudioFile (file (name)).samples, expected));
    }

    // On a pipe, a known length past the limit is RF64 with its sizes written in advance.
    juce::MemoryBlock streamed;
    int ends[2];
    ASSERT_EQ (pipe2 (ends, O_CLOEXEC), 0);
    std::thread reader (
        [&]
        {
            char buffer[65536];

            for (ssize_t got; (got = read (ends[0], buffer, sizeof (buffer))) > 0;)
                streamed.append (buffer, (size_t) got);
        });
    const auto toPipe =
        renderWithLimits (input.getFullPathName(), "/dev/fd/" + juce::String (ends[1]), 24000 * 8);
    close (ends[1]);
    reader.join();
    close (ends[0]);
    ASSERT_FALSE (toPipe.failed()) << toPipe.message;
    ASSERT_GT (streamed.getSize(), 24000u * 8);

    const auto* bytes = static_cast<const char*> (streamed.getData());
    EXPECT_EQ (juce::String (bytes, 4), "RF64");
    EXPECT_EQ (juce::String (bytes + 12, 4), "ds64");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (bytes + 20), (juce::int64) streamed.getSize() - 8);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (bytes + 28), 24000 * 8);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (bytes + 36), 24000);
    ASSERT_TRUE (file ("streamed.wav").replaceWithData (streamed.getData(), streamed.getSize()));
    EXPECT_TRUE (identical (readAudioFile (file ("streamed.wav")).samples, expected));
}

TEST_F (RenderTest, AiffThatWouldPassItsLimitIsRefusedAndLeavesNothing)
{
    const auto input = makeInput ("input.wav", 2, 24000);
    const auto limit = (juce::uint64) 12000 * 8 + 1000;

    // Known in advance: refused before rendering, as a bad command line.
    const auto known = renderWithLimits (input.getFullPathName(), path ("known.aiff"), limit);
    EXPECT_EQ (known.status, 2);
    EXPECT_TRUE (known.message.contains ("would pass the 4 GiB that an AIFF file can hold")) << known.message;
    EXPECT_TRUE (known.message.contains ("use .w64, .caf, .flac or .wav (which becomes RF64) instead"))
        << known.message;

    // A stream: stopped before the limit, with no output left behind.
    const GeneratorPipe pipe (streamedWav (0xffffffffu, 24000));
    const auto streamed = renderWithLimits (pipe.path(), path ("streamed.aiff"), limit);
    EXPECT_EQ (streamed.status, 1);
    EXPECT_TRUE (
        streamed.message.startsWith ("the output reached the 4 GiB that an AIFF file can hold after "))
        << streamed.message;
    EXPECT_TRUE (streamed.message.contains ("use .w64, .caf, .flac or .wav (which becomes RF64) instead"))
        << streamed.message;

    // Under the limit, both render.
    const auto fits = renderWithLimits (input.getFullPathName(), path ("fits.aiff"), limit * 2);
    EXPECT_FALSE (fits.failed()) << fits.message;
    EXPECT_EQ (readAudioFile (file ("fits.aiff")).samples.getNumSamples(), 24000);
    EXPECT_EQ (strayFiles ({ "input.wav", "fits.aiff" }), juce::StringArray());
}
