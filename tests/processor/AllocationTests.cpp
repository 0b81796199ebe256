#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    std::atomic<bool> counting { false };
    std::atomic<int> allocations { 0 };

    void* allocate (std::size_t size)
    {
        if (counting.load (std::memory_order_relaxed))
            allocations.fetch_add (1, std::memory_order_relaxed);

        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    // Counts the allocations made while it is alive.
    struct AllocationCounter
    {
        AllocationCounter()
        {
            allocations = 0;
            counting = true;
        }

        ~AllocationCounter() { counting = false; }

        int count() const { return allocations.load(); }
    };

    constexpr int blockSize = 512;
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

TEST (AudioThreadAllocation, ProcessingAllocatesNothingOncePreparedWhileToneGainsRest)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int id = 1; id <= 23; ++id)
    {
        SCOPED_TRACE (id);
        DregboxVSTAudioProcessor processor;
        processor.applyPreset (id);
        processor.prepareToPlay (48000.0, blockSize);

        AllocationCounter counter;

        for (int b = 0; b < 40; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (
                        ch, i, 0.6f * std::sin (0.05f * (float) (b * blockSize + i) + (float) ch));

            // Every smoothed parameter moves; the tone gains stay where they are.
            if (b == 20)
            {
                processor.setParameterValue ("drive", 30.0f);
                processor.setParameterValue ("highGain", id % 2 == 0 ? 1.0f : 0.0f);
                processor.setParameterValue ("saturation", 12.0f);
                processor.setParameterValue ("output", -9.0f);
                processor.setParameterValue ("crush", 70.0f);
                processor.setParameterValue ("noise", 44.0f);
                processor.setParameterValue ("wobble", 90.0f);
                processor.setParameterValue ("mix", 60.0f);
            }

            processor.processBlock (buffer, midi);
        }

        EXPECT_EQ (counter.count(), 0);
    }
}

TEST (AudioThreadAllocation, AToneChangeAllocatesOnlyItsCoefficientObjects)
{
    DregboxVSTAudioProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // One coefficient object per redesigned band: the object and its coefficient storage.
    const auto allocationsFor = [&] (std::initializer_list<std::pair<const char*, float>> changes)
    {
        for (auto [id, value] : changes)
            processor.setParameterValue (id, value);

        AllocationCounter counter;
        processor.processBlock (buffer, midi);
        return counter.count();
    };

    const auto perBand = allocationsFor ({ { "mid", -3.0f } });
    EXPECT_GE (perBand, 1);
    EXPECT_LE (perBand, 2);
    EXPECT_EQ (allocationsFor ({ { "bass", 9.0f }, { "treble", 2.0f } }), 2 * perBand);
    EXPECT_EQ (allocationsFor ({ { "bass", 1.0f }, { "mid", 2.0f }, { "treble", 3.0f } }), 3 * perBand);
    EXPECT_EQ (allocationsFor ({}), 0);
}
