#pragma once

#include "processor/PluginProcessor.h"

#include <atomic>
#include <memory>
#include <vector>

namespace dregbox::stress
{
    // What a host holds while it plays: the processor, the editor that the message thread opens and
    // closes, and the states it saved. Each thread reaches only the processor's host interface.
    struct StressHost
    {
        static constexpr double sampleRate = 48000.0;
        static constexpr int maximumBlockSize = 512;

        DregboxVSTAudioProcessor processor;

        // Message thread only.
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::vector<juce::MemoryBlock> savedStates;

        // Found by any thread; the run fails if either is above zero at the end.
        std::atomic<long> nonFiniteSamples { 0 };
        std::atomic<long> failedChecks { 0 };
    };

    // An action that one of the host's threads performs now and then, with that thread's own random
    // generator.
    struct Action
    {
        const char* name;
        void (*run) (StressHost&, juce::Random&);
    };

    // Counts a failed check and says which on stderr.
    void reportFailure (StressHost&, const char* what);
} // namespace dregbox::stress
