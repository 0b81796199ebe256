#include "renderer/AudioFileReader.h"
#include "renderer/AudioFileWriter.h"
#include "renderer/OutputDestination.h"
#include "renderer/ParameterSettings.h"
#include "renderer/Renderer.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <vector>

namespace
{
    constexpr int sampleRate = 48000;
    constexpr double fileSeconds = 600.0;
    constexpr int framesPerWrite = 1 << 16;

    // Ten minutes of a stereo 48 kHz, 32-bit float WAV file (230 MB), written once for all runs.
    const juce::File& inputFile()
    {
        static const juce::TemporaryFile file (".wav");
        static const bool written = []
        {
            SF_INFO info {};
            info.samplerate = sampleRate;
            info.channels = 2;
            info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
            auto* sound = sf_open (file.getFile().getFullPathName().toRawUTF8(), SFM_WRITE, &info);

            if (sound == nullptr)
                return false;

            std::vector<float> chunk (2 * (size_t) framesPerWrite);
            juce::Random random (42);
            const auto totalFrames = (juce::int64) (fileSeconds * sampleRate);

            for (juce::int64 start = 0; start < totalFrames; start += framesPerWrite)
            {
                const auto numFrames = (int) juce::jmin ((juce::int64) framesPerWrite, totalFrames - start);

                for (int i = 0; i < numFrames; ++i)
                    for (int ch = 0; ch < 2; ++ch)
                        chunk[(size_t) (2 * i + ch)] =
                            0.5f * (float) std::sin (0.02 * (double) (start + i) * (ch + 1))
                            + 0.1f * (random.nextFloat() - 0.5f);

                sf_writef_float (sound, chunk.data(), numFrames);
            }

            return sf_close (sound) == 0;
        }();

        if (! written)
            std::abort();

        return file.getFile();
    }

    void countAudioSeconds (benchmark::State& state)
    {
        state.counters["audio_seconds_per_second"] =
            benchmark::Counter (fileSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
    }

    // A whole render as dregbox-render does it: read, process in 512-sample blocks, write a float
    // WAV beside the output and rename it into place.
    void renderFile (benchmark::State& state, const char* preset)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        const auto input = inputFile().getFullPathName();
        const juce::TemporaryFile output (".wav");

        for (auto _ : state)
        {
            DregboxVSTAudioProcessor processor;
            ParameterSettings::applyPreset (processor, preset);
            Renderer renderer (processor, {});
            Renderer::Report report;

            if (const auto outcome =
                    renderer.render (input, output.getFile().getFullPathName(), nullptr, report);
                outcome.failed())
                state.SkipWithError (outcome.message.toRawUTF8());
        }

        countAudioSeconds (state);
    }

    // The I/O alone: the same file decoded and written unprocessed through the renderer's reader,
    // writer and output destination, in chunks of the same size.
    void copyFile (benchmark::State& state)
    {
        const auto input = inputFile().getFullPathName();
        const juce::TemporaryFile output (".wav");
        std::vector<float> chunk (2 * (size_t) (1 << 17));

        for (auto _ : state)
        {
            AudioFileReader reader;
            OutputDestination destination;
            AudioFileWriter writer;

            auto outcome = reader.open (input);

            if (! outcome.failed())
                outcome = destination.prepare (output.getFile().getFullPathName());

            if (! outcome.failed())
                outcome = destination.open();

            if (! outcome.failed())
                outcome = writer.open (
                    destination,
                    { SF_FORMAT_WAV | SF_FORMAT_FLOAT, sampleRate, 2, {}, reader.getExpectedLength() });

            for (juce::int64 got; ! outcome.failed() && (got = reader.read (chunk.data(), 1 << 17)) > 0;)
                if (! writer.write (chunk.data(), got))
                    outcome = Outcome::fail ("write failed");

            if (! outcome.failed())
                outcome = writer.close();

            if (! outcome.failed())
                outcome = destination.commit();

            if (outcome.failed())
                state.SkipWithError (outcome.message.toRawUTF8());
        }

        countAudioSeconds (state);
    }
} // namespace

BENCHMARK (copyFile)
    ->Name ("io_baseline_stereo48k_10min")
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations (3);
BENCHMARK_CAPTURE (renderFile, stereo48k_10min_default, "1")
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations (3);
BENCHMARK_CAPTURE (renderFile, stereo48k_10min_gare_du_midi, "2")
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations (3);

BENCHMARK_MAIN();
