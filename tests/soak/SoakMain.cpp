// Processes audio in real time for a long while (an hour by default) as a busy session would:
// every parameter automated every block, and at intervals the host's other work, from a table.
// Prints the resident memory at the start, after the first minute and at the end, and the number
// of non-finite output samples. Fails when memory grew after the first minute or any output sample
// was not finite.
#include "processor/PluginProcessor.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // Growth allowed after the first minute: the allocator's own slack, far below what a leak per
    // state round trip or preset change would add over an hour.
    constexpr long allowedGrowthKiB = 1024;

    struct Periodic
    {
        const char* name;
        double periodSeconds;
        void (*run) (DregboxVSTAudioProcessor&, juce::Random&);
    };

    // What happens besides automation, and how often.
    const Periodic periodicActions[] = {
        { "factory preset change",
          4.0,
          [] (DregboxVSTAudioProcessor& processor, juce::Random& random) {
              processor.applyPreset (1
                                     + random.nextInt ((int) DregboxVSTAudioProcessor::getPresets().size()));
          } },
        { "oversampling change",
          3.0,
          [] (DregboxVSTAudioProcessor& processor, juce::Random& random)
          {
              static constexpr int factors[] { 1, 2, 4, 8, 16 };
              processor.setOversampling (factors[random.nextInt ((int) std::size (factors))],
                                         DregboxVSTAudioProcessor::sameAsLive);
          } },
        { "state round trip",
          1.0,
          [] (DregboxVSTAudioProcessor& processor, juce::Random&)
          {
              juce::MemoryBlock state;
              processor.getStateInformation (state);
              processor.setStateInformation (state.getData(), (int) state.getSize());
          } },
    };

    // This process's resident memory, from /proc.
    long residentKiB()
    {
        std::ifstream status ("/proc/self/status");
        std::string line;

        while (std::getline (status, line))
            if (line.rfind ("VmRSS:", 0) == 0)
                return std::stol (line.substr (6));

        return -1;
    }

    std::optional<double> readSeconds (int argc, char** argv)
    {
        if (argc == 1)
            return 3600.0;

        const juce::String value (argc == 3 ? argv[2] : "");

        if (argc != 3 || std::string_view (argv[1]) != "--seconds" || ! value.containsOnly ("0123456789.")
            || value.getDoubleValue() <= 0.0)
            return std::nullopt;

        return value.getDoubleValue();
    }

    // Each parameter follows a sine of its own slow rate, so that every block moves all of them.
    void automateEveryParameter (DregboxVSTAudioProcessor& processor, double seconds)
    {
        const auto& parameters = processor.getParameters();

        for (int i = 0; i < parameters.size(); ++i)
        {
            const auto phase = seconds * (0.05 + 0.031 * i) * juce::MathConstants<double>::twoPi;
            parameters[i]->setValueNotifyingHost ((float) (0.5 + 0.5 * std::sin (phase)));
        }
    }
} // namespace

int main (int argc, char** argv)
{
    const auto seconds = readSeconds (argc, argv);

    if (! seconds.has_value())
    {
        std::fprintf (stderr, "usage: %s [--seconds SECONDS]\n", argv[0]);
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    DregboxVSTAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    juce::Random random (1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<double> nextRun (std::size (periodicActions), 0.0);
    std::vector<long> runs (std::size (periodicActions), 0);

    const auto referenceSeconds = std::min (60.0, *seconds / 4.0);
    const auto startKiB = residentKiB();
    long referenceKiB = -1;
    long nonFinite = 0;
    long long samplesDone = 0;
    const auto start = Clock::now();

    std::printf ("soak: %.0f s; resident memory at the start %ld KiB\n", *seconds, startKiB);
    std::fflush (stdout);

    while ((double) samplesDone / sampleRate < *seconds)
    {
        const auto audioSeconds = (double) samplesDone / sampleRate;
        automateEveryParameter (processor, audioSeconds);

        for (size_t i = 0; i < std::size (periodicActions); ++i)
            if (audioSeconds >= nextRun[i])
            {
                periodicActions[i].run (processor, random);
                nextRun[i] += periodicActions[i].periodSeconds;
                ++runs[i];
            }

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel,
                                  i,
                                  0.8f * (float) std::sin (0.05 * (double) (samplesDone + i))
                                      + 0.2f * (random.nextFloat() * 2.0f - 1.0f));

        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    ++nonFinite;

        samplesDone += blockSize;

        if (referenceKiB < 0 && (double) samplesDone / sampleRate >= referenceSeconds)
        {
            referenceKiB = residentKiB();
            std::printf ("soak: resident memory after %.0f s %ld KiB\n", referenceSeconds, referenceKiB);
            std::fflush (stdout);
        }

        // Real time: the next block is due when this one would have finished playing.
        std::this_thread::sleep_until (start
                                       + std::chrono::duration<double> ((double) samplesDone / sampleRate));
    }

    const auto endKiB = residentKiB();
    std::printf ("soak: resident memory at the end %ld KiB (%+ld KiB since %.0f s)\n",
                 endKiB,
                 endKiB - referenceKiB,
                 referenceSeconds);

    for (size_t i = 0; i < std::size (periodicActions); ++i)
        std::printf ("soak: %s: %ld\n", periodicActions[i].name, runs[i]);

    std::printf ("soak: non-finite output samples: %ld\n", nonFinite);

    const auto passed = nonFinite == 0 && endKiB - referenceKiB <= allowedGrowthKiB;
    std::printf ("soak: %s\n", passed ? "passed" : "FAILED");
    return passed ? 0 : 1;
}
