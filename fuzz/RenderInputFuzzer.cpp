// libFuzzer target: every input is an audio file for dregbox-render, read both as a named file and
// as standard input (a pipe, streamed or copied first as the format needs), up to the first
// processed block. Each way that opens must give usable audio, a block of finite full-scale input
// must come out finite, and a WAV must read the same both ways.
#include "fuzz/FuzzChecks.h"
#include "renderer/AudioFileReader.h"
#include "renderer/Renderer.h"

#include <cmath>
#include <cstring>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{
    using namespace dregbox::fuzz;

    constexpr int framesToRead = 512;

    // What a pipe holds without a reader; larger inputs would block the writer.
    constexpr size_t maxPipedBytes = 65536;

    std::vector<float> readFirstFrames (AudioFileReader& reader)
    {
        const auto numChannels = (size_t) reader.getNumChannels();
        std::vector<float> interleaved (framesToRead * numChannels);
        juce::int64 filled = 0;

        while (filled < framesToRead)
        {
            const auto got =
                reader.read (interleaved.data() + (size_t) filled * numChannels, framesToRead - filled);
            check (got >= 0 && got <= framesToRead - filled, "a read gave more frames than were asked for");

            if (got == 0)
                break;

            filled += got;
        }

        interleaved.resize ((size_t) filled * numChannels);
        return interleaved;
    }

    // Opens "-" while standard input is a pipe that holds the bytes and then ends.
    Outcome openFromPipe (AudioFileReader& reader, const uint8_t* data, size_t size)
    {
        int ends[2];
        check (pipe (ends) == 0, "cannot make a pipe");
        check (size == 0 || write (ends[1], data, size) == (ssize_t) size, "cannot fill the pipe");
        close (ends[1]);

        const auto savedInput = dup (STDIN_FILENO);
        dup2 (ends[0], STDIN_FILENO);
        close (ends[0]);

        auto outcome = reader.open ("-");

        dup2 (savedInput, STDIN_FILENO);
        close (savedInput);
        return outcome;
    }

    void checkFirstBlock (const std::vector<float>& interleaved, int numChannels, int sampleRate)
    {
        DregboxVSTAudioProcessor processor;
        Renderer renderer (processor, {});
        check (! renderer.prepareProcessor (numChannels, sampleRate).failed(),
               "the effect refused the input");
        processor.setNoiseSeed (1);

        const auto numFrames = (int) interleaved.size() / numChannels;
        juce::AudioBuffer<float> block (numChannels, numFrames);
        bool withinFullScale = true;

        for (int i = 0; i < numFrames; ++i)
            for (int channel = 0; channel < numChannels; ++channel)
            {
                const auto sample = interleaved[(size_t) (i * numChannels + channel)];
                withinFullScale = withinFullScale && std::abs (sample) <= 1.0f;
                block.setSample (channel, i, sample);
            }

        juce::MidiBuffer midi;
        processor.processBlock (block, midi);

        if (withinFullScale)
            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < numFrames; ++i)
                    check (std::isfinite (block.getSample (channel, i)), "a processed sample is not finite");

        checkedParameterValues (processor);
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > maxPipedBytes)
        return 0;

    const auto file = scratchFolder().getChildFile ("input");
    check (file.replaceWithData (data, size), "cannot write the input file");

    AudioFileReader fromFile;
    AudioFileReader fromInput;
    const auto fileOpened = ! fromFile.open (file.getFullPathName()).failed();
    const auto inputOpened = ! openFromPipe (fromInput, data, size).failed();

    // Each way that opens must give usable audio; a refusal is a clean error either way, since
    // libsndfile reads some formats differently from a pipe.
    std::vector<float> frames, framesFromInput;
    for (auto [reader, opened, read] : { std::tuple { &fromFile, fileOpened, &frames },
                                         std::tuple { &fromInput, inputOpened, &framesFromInput } })
    {
        if (! opened)
            continue;

        check (reader->getNumChannels() >= 1 && reader->getNumChannels() <= 2,
               "an unusable channel count passed");
        check (reader->getSampleRate() > 0, "an unusable sample rate passed");
        *read = readFirstFrames (*reader);

        if (! read->empty())
            checkFirstBlock (*read, reader->getNumChannels(), reader->getSampleRate());
    }

    // WAV is read by the renderer's own code from a file and from a pipe alike, so the two ways
    // must agree. A stream's length may be known only once it has been read, so lengths are
    // compared where both are known.
    if (! fileOpened || (fromFile.getFormat() & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV)
        return 0;

    check (inputOpened, "standard input refused a WAV file that opens by name");
    check (fromFile.getNumChannels() == fromInput.getNumChannels()
               && fromFile.getSampleRate() == fromInput.getSampleRate()
               && fromFile.getFormat() == fromInput.getFormat()
               && (fromFile.getExpectedLength() < 0 || fromInput.getExpectedLength() < 0
                   || fromFile.getExpectedLength() == fromInput.getExpectedLength()),
           "standard input and the file describe different audio");
    check (frames.size() == framesFromInput.size()
               && std::memcmp (frames.data(), framesFromInput.data(), frames.size() * sizeof (float)) == 0,
           "standard input and the file hold different audio");
    check (! fromInput.isShorterThanItsHeader() || fromFile.isShorterThanItsHeader(),
           "standard input found a truncation that the file does not have");

    return 0;
}
