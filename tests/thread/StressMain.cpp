// Plays a host for a fixed time: an audio thread processing small and odd blocks and applying
// automation, the message thread working through its table of user and host actions with the
// editor open part of the time, and an autosave thread saving the state. Built with
// ThreadSanitizer, any race between them is a report, which fails the run; so do non-finite output
// and a saved state that does not load.
#include "StressActions.h"
#include "StressHost.h"
#include "tests/editor/XErrors.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>

namespace juce
{
    // The Linux message loop's own step function, declared as the framework's plugin client does.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
    using namespace dregbox::stress;
    using Clock = std::chrono::steady_clock;

    struct Options
    {
        double seconds = 60.0;
        juce::int64 seed = 1;
    };

    std::optional<Options> readOptions (int argc, char** argv)
    {
        Options options;

        for (int i = 1; i + 1 < argc; i += 2)
        {
            const std::string_view name (argv[i]);
            const juce::String value (argv[i + 1]);

            if (name == "--seconds" && value.containsOnly ("0123456789.") && value.getDoubleValue() > 0.0)
                options.seconds = value.getDoubleValue();
            else if (name == "--seed" && value.containsOnly ("0123456789") && value.isNotEmpty())
                options.seed = value.getLargeIntValue();
            else
                return std::nullopt;
        }

        if (argc % 2 == 0)
            return std::nullopt;

        return options;
    }

    // How often each action of a table ran, so that the summary shows that every one did.
    struct ActionCounts
    {
        explicit ActionCounts (const std::vector<Action>& tableToCount)
            : table (tableToCount)
            , counts (tableToCount.size())
        {
        }

        void runOne (StressHost& host, juce::Random& random)
        {
            const auto index = (size_t) random.nextInt ((int) table.size());
            table[index].run (host, random);
            ++counts[index];
        }

        void print (const char* thread) const
        {
            for (size_t i = 0; i < table.size(); ++i)
                std::printf ("  %s: %s: %ld\n", thread, table[i].name, counts[i]);
        }

        const std::vector<Action>& table;
        std::vector<long> counts;
    };

    // Small and odd sizes as well as the usual ones, up to the size announced in prepareToPlay.
    constexpr int blockSizes[] = { 1, 2, 3, 7, 16, 31, 64, 127, 256, 441, StressHost::maximumBlockSize };

    long playAudio (StressHost& host, ActionCounts& actions, const std::atomic<bool>& stop, juce::int64 seed)
    {
        juce::Random random (seed);
        juce::AudioBuffer<float> buffer (2, StressHost::maximumBlockSize);
        juce::MidiBuffer midi;
        long blocks = 0;

        while (! stop.load())
        {
            if (random.nextInt (4) == 0)
                actions.runOne (host, random);

            const auto numSamples = blockSizes[random.nextInt ((int) std::size (blockSizes))];
            buffer.setSize (2, numSamples, false, false, true);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < numSamples; ++i)
                    buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

            {
                // As the plugin wrappers do around every block.
                const juce::ScopedLock lock (host.processor.getCallbackLock());
                host.processor.processBlock (buffer, midi);
            }

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < numSamples; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        ++host.nonFiniteSamples;

            ++blocks;

            // A quarter of the block's duration: faster than real time, without taking a whole core.
            std::this_thread::sleep_for (std::chrono::microseconds (numSamples * 1000000 / 48000 / 4));
        }

        return blocks;
    }

    void autosaveRegularly (StressHost& host, ActionCounts& actions, const std::atomic<bool>& stop,
                            juce::int64 seed)
    {
        juce::Random random (seed);

        while (! stop.load())
        {
            actions.runOne (host, random);
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    }

    void deliverPendingMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }
} // namespace

int main (int argc, char** argv)
{
    const auto options = readOptions (argc, argv);

    if (! options.has_value())
    {
        std::fprintf (stderr, "usage: %s [--seconds SECONDS] [--seed N]\n", argv[0]);
        return 2;
    }

    // The editor reads and writes its size file under HOME: a private one keeps the user's as it is.
    const juce::TemporaryFile home;
    home.getFile().createDirectory();
    setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    unsetenv ("DREGBOX_VST_SCREENSHOT");

    const juce::ScopedJuceInitialiser_GUI juce;
    ignoreXErrors();
    auto host = std::make_unique<StressHost>();
    host->processor.prepareToPlay (StressHost::sampleRate, StressHost::maximumBlockSize);

    ActionCounts messageActions (messageThreadActions());
    ActionCounts audioActions (audioThreadActions());
    ActionCounts autosaveActions (autosaveThreadActions());

    std::atomic<bool> stop { false };
    long blocks = 0;
    std::thread audio ([&] { blocks = playAudio (*host, audioActions, stop, options->seed + 1); });
    std::thread autosave ([&] { autosaveRegularly (*host, autosaveActions, stop, options->seed + 2); });

    juce::Random random (options->seed);
    const auto end = Clock::now() + std::chrono::duration<double> (options->seconds);

    while (Clock::now() < end)
    {
        messageActions.runOne (*host, random);
        deliverPendingMessages();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    stop = true;
    audio.join();
    autosave.join();

    host->editor = nullptr;
    deliverPendingMessages();

    std::printf ("thread stress: %.0f s, %ld blocks\n", options->seconds, blocks);
    messageActions.print ("message thread");
    audioActions.print ("audio thread");
    autosaveActions.print ("autosave thread");
    std::printf ("  non-finite output samples: %ld\n  failed checks: %ld\n",
                 host->nonFiniteSamples.load(),
                 host->failedChecks.load());

    const auto passed = host->nonFiniteSamples == 0 && host->failedChecks == 0;
    host = nullptr;
    return passed ? 0 : 1;
}
