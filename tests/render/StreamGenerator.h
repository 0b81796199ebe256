#pragma once

#include "tests/render/StreamingWavHeader.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Streams as programs that write WAV to a pipe send them, and a real pipe to send them through.
namespace dregbox::rendertest
{
    constexpr int streamRate = 48000;

    // A stereo float WAV as a streaming writer sends it: the header with the given data size,
    // numFrames of a ramp, then whatever trailer follows.
    inline std::string streamedWav (juce::uint32 claim, int numFrames, const std::string& trailer = {})
    {
        const auto header = streamingWavHeader (streamRate, claim);
        juce::MemoryOutputStream out;
        out.write (header.data(), header.size());

        for (int i = 0; i < 2 * numFrames; ++i)
            out.writeFloat ((float) (i % 1000) / 1000.0f - 0.5f);

        out.write (trailer.data(), trailer.size());
        return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
    }

    // A real pipe, fed by a thread as a generator program would feed it, in pieces.
    class GeneratorPipe
    {
    public:
        explicit GeneratorPipe (std::string bytesToSend)
            : bytes (std::move (bytesToSend))
        {
            EXPECT_EQ (pipe2 (ends, O_CLOEXEC), 0);
            writer = std::thread (
                [this]
                {
                    // A reader that stops early makes write() fail rather than end the tests.
                    sigset_t pipeSignal;
                    sigemptyset (&pipeSignal);
                    sigaddset (&pipeSignal, SIGPIPE);
                    pthread_sigmask (SIG_BLOCK, &pipeSignal, nullptr);

                    for (size_t sent = 0; sent < bytes.size();)
                    {
                        const auto written = write (
                            ends[1], bytes.data() + sent, std::min ((size_t) 7000, bytes.size() - sent));

                        if (written <= 0)
                            break;

                        sent += (size_t) written;
                    }

                    close (ends[1]);
                });
        }

        ~GeneratorPipe()
        {
            close (ends[0]);
            writer.join();
        }

        juce::String path() const { return "/dev/fd/" + juce::String (ends[0]); }

    private:
        const std::string bytes;
        int ends[2] { -1, -1 };
        std::thread writer;
    };

    // The samples that streamedWav sends.
    inline std::vector<float> ramp (int numFrames)
    {
        std::vector<float> samples;

        for (int i = 0; i < 2 * numFrames; ++i)
            samples.push_back ((float) (i % 1000) / 1000.0f - 0.5f);

        return samples;
    }
} // namespace dregbox::rendertest
