/*
 * Benchmarks the renderer with Google Benchmark in three ways. The first is full in-process
 * renders of a generated ten-minute WAV under two presets. The second is a plain decode-and-write
 * copy of the same file through the renderer's reader, writer and output destination, as an I/O
 * baseline. The third is an hour-long stream piped into a separately spawned render program, whose
 * peak memory and CPU time come from wait4(). inputFile() makes the input lazily and shares it
 * between the in-process cases, and each case reports audio seconds handled per measured second
 * through a rate counter.
 */
#include "renderer/AudioFileReader.h"
#include "renderer/AudioFileWriter.h"
#include "renderer/OutputDestination.h"
#include "renderer/ParameterSettings.h"
#include "renderer/Renderer.h"
#include "tests/render/StreamingWavHeader.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
    constexpr int sampleRate = 48000;
    constexpr double fileSeconds = 600.0;
    // Frames per sf_writef_float call while generating the input; the chunk holds two interleaved
    // channels, so 131072 floats.
    constexpr int framesPerWrite = 1 << 16;

    // Ten minutes of a stereo 48 kHz, 32-bit float WAV file (230 MB), written once for all runs.
    const juce::File& inputFile()
    {
        // Function-local statics: the file is created and filled on the first call only, later
        // calls return the same path, and the TemporaryFile removes it when the program ends.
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
            // 600 s at 48000 Hz is 28,800,000 frames, so the loop makes 439 full writes of 65536
            // frames and a last one of 28,800,000 - 28,770,304 = 29,696 frames.
            const auto totalFrames = (juce::int64) (fileSeconds * sampleRate);

            for (juce::int64 start = 0; start < totalFrames; start += framesPerWrite)
            {
                const auto numFrames = (int) juce::jmin ((juce::int64) framesPerWrite, totalFrames - start);

                // Interleaved: frame i goes to indices 2i and 2i + 1, the right channel's sine
                // runs at twice the left's rate, and seeded noise is added on top.
                for (int i = 0; i < numFrames; ++i)
                    for (int ch = 0; ch < 2; ++ch)
                        chunk[(size_t) (2 * i + ch)] =
                            0.5f * (float) std::sin (0.02 * (double) (start + i) * (ch + 1))
                            + 0.1f * (random.nextFloat() - 0.5f);

                sf_writef_float (sound, chunk.data(), numFrames);
            }

            // Only a clean close counts as written; a failed open or close aborts the program
            // rather than timing renders of a broken file.
            return sf_close (sound) == 0;
        }();

        if (! written)
            std::abort();

        return file.getFile();
    }

    void countAudioSeconds (benchmark::State& state)
    {
        // kIsRate makes the library divide the total by the measured time, so three iterations of
        // the 600 s file taking 6 s in all report 1800 / 6 = 300.
        state.counters["audio_seconds_per_second"] =
            benchmark::Counter (fileSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
    }

    // A whole render as dregbox-render does it: read, process in 512-sample blocks, write a float
    // WAV beside the output and rename it into place.
    void renderFile (benchmark::State& state, const char* preset)
    {
        // Built before the loop, so framework set-up and tear-down stay outside the timed
        // iterations.
        const juce::ScopedJuceInitialiser_GUI gui;
        // Called before the loop so the one-time file generation is never timed.
        const auto input = inputFile().getFullPathName();
        const juce::TemporaryFile output (".wav");

        for (auto _ : state)
        {
            // A fresh processor and renderer each iteration, so every timed render starts from the
            // preset's state with nothing carried over from the last one.
            DregboxVSTAudioProcessor processor;
            ParameterSettings::applyPreset (processor, preset);
            Renderer renderer (processor, {});
            Renderer::Report report;

            // A failed render marks the run with the renderer's own message.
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
        // Sized for 1 << 17 interleaved stereo frames, twice the generation chunk.
        std::vector<float> chunk (2 * (size_t) (1 << 17));

        for (auto _ : state)
        {
            AudioFileReader reader;
            OutputDestination destination;
            AudioFileWriter writer;

            // Each step runs only if all earlier ones succeeded, so outcome ends up holding the
            // first failure in the order: open input, prepare and open destination, open writer,
            // copy, close writer, commit.
            auto outcome = reader.open (input);

            if (! outcome.failed())
                outcome = destination.prepare (output.getFile().getFullPathName());

            if (! outcome.failed())
                outcome = destination.open();

            if (! outcome.failed())
                outcome = writer.open (
                    destination,
                    { SF_FORMAT_WAV | SF_FORMAT_FLOAT, sampleRate, 2, {}, reader.getExpectedLength() });

            // Copies until read returns zero or less, or the first failed write.
            for (juce::int64 got; ! outcome.failed() && (got = reader.read (chunk.data(), 1 << 17)) > 0;)
                if (! writer.write (chunk.data(), got))
                    outcome = Outcome::fail ("write failed");

            if (! outcome.failed())
                outcome = writer.close();

            // Reached only after the writer closed cleanly, so a failed write or close never gets
            // committed.
            if (! outcome.failed())
                outcome = destination.commit();

            if (outcome.failed())
                state.SkipWithError (outcome.message.toRawUTF8());
        }

        countAudioSeconds (state);
    }
    // The long case: an hour of stereo 48 kHz float WAV, streamed by this program into the real
    // dregbox-render through a pipe, as a recorder's or a converter's output would be: its header
    // carries a streaming placeholder for the data size, so the renderer reads it to its end and
    // writes RF64 until it knows the length. The renderer's peak memory is its own, from wait4().
    constexpr double longSeconds = 3600.0;
    // A peak resident size at or above this marks the long run as failed.
    constexpr double memoryTargetMegabytes = 32.0;

    std::vector<char> streamedWavHeader()
    {
        // Copies the header bytes into a char vector for writeAll.
        const auto header = dregbox::rendertest::streamingWavHeader (sampleRate, 0x7ffff000);
        return { header.begin(), header.end() };
    }

    // Writes every byte, looping over partial writes and retrying after EINTR; any other error or
    // a zero-byte write returns false, e.g. EPIPE once the renderer has exited.
    bool writeAll (int descriptor, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = write (descriptor, data, size);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            data += written;
            size -= (size_t) written;
        }

        return true;
    }

    void renderLongStream (benchmark::State& state)
    {
        const juce::TemporaryFile output (".wav");
        const auto outputPath = output.getFile().getFullPathName().toStdString();

        // One second of signal, sent again and again.
        std::vector<float> second (2 * (size_t) sampleRate);

        // i / 2 is the frame and i % 2 the channel, so the right channel's sine runs at twice the
        // left's rate.
        for (size_t i = 0; i < second.size(); ++i)
            second[i] = 0.4f * (float) std::sin (0.031 * (double) (i / 2) * (double) (i % 2 + 1));

        // Ignored so that writing to a pipe whose reader has gone fails in write instead of
        // killing the benchmark.
        std::signal (SIGPIPE, SIG_IGN);

        for (auto _ : state)
        {
            int ends[2];

            // O_CLOEXEC keeps both ends out of the child except the read end that the file action
            // dup2s onto stdin; otherwise the child would hold the write end and never see end of
            // input.
            if (pipe2 (ends, O_CLOEXEC) != 0)
            {
                state.SkipWithError ("cannot make a pipe");
                break;
            }

            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            posix_spawn_file_actions_adddup2 (&actions, ends[0], STDIN_FILENO);
            // Quiet output, preset 2, input "-" read from the redirected stdin, and the temporary
            // output path.
            const char* arguments[] = { DREGBOX_RENDER_PROGRAM, "--quiet", "--preset", "2", "-",
                                        outputPath.c_str(),     nullptr };
            pid_t child = 0;
            const auto spawned = posix_spawn (&child,
                                              DREGBOX_RENDER_PROGRAM,
                                              &actions,
                                              nullptr,
                                              const_cast<char* const*> (arguments),
                                              environ);
            posix_spawn_file_actions_destroy (&actions);
            // Closed in the parent straight away so that, once the child exits, writes fail
            // instead of blocking.
            close (ends[0]);

            if (spawned != 0)
            {
                close (ends[1]);
                state.SkipWithError ("cannot start dregbox-render");
                break;
            }

            const auto header = streamedWavHeader();
            // Header first, then 3600 copies of the 384,000-byte second; sending stops at the
            // first failed write.
            auto sent = writeAll (ends[1], header.data(), header.size());

            for (int s = 0; sent && s < (int) longSeconds; ++s)
                sent = writeAll (
                    ends[1], reinterpret_cast<const char*> (second.data()), second.size() * sizeof (float));

            // Closing the write end gives the renderer end of input, which it needs before it can
            // finish and exit.
            close (ends[1]);

            int status = 0;
            rusage usage {};
            // wait4 reaps the child and returns its own resource usage, so memory and CPU figures
            // are the renderer's, not this process's.
            wait4 (child, &status, 0, &usage);

            if (! sent || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
            {
                state.SkipWithError ("dregbox-render failed on the long stream");
                break;
            }

            // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
            const auto megabytes = (double) usage.ru_maxrss / 1024.0;
            state.counters["max_rss_mb"] = megabytes;
            // Renderer CPU is user plus system time, seconds and microseconds combined.
            state.counters["renderer_cpu_s"] =
                (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
                + 1.0e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);

            if (megabytes >= memoryTargetMegabytes)
                state.SkipWithError ("dregbox-render used 32 MB or more");
        }

        // Uses the hour of streamed audio rather than the ten-minute file's length.
        state.counters["audio_seconds_per_second"] =
            benchmark::Counter (longSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
    }
} // namespace

BENCHMARK (renderLongStream)
    ->Name ("stream_stereo48k_1h_gare_du_midi")
    ->Unit (benchmark::kSecond)
    ->UseRealTime()
    ->Iterations (1);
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
