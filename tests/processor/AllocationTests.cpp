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
#if ! defined(__cpp_sized_deallocation)
// Without sized deallocation (clang's default) the standard headers leave these two undeclared.
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
#endif

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

TEST (AudioThreadAllocation, ProcessingAllocatesNothingOncePrepared)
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

            // Every smoothed parameter moves once; the tone gains move in every block after that.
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

            if (b >= 20)
            {
                processor.setParameterValue ("bass", -12.0f + 0.5f * (float) (b - 20));
                processor.setParameterValue ("mid", 12.0f - 0.7f * (float) (b - 20));
                processor.setParameterValue ("treble", -3.0f + 0.3f * (float) (b % 3));
            }

            processor.processBlock (buffer, midi);
        }

        EXPECT_EQ (counter.count(), 0);
    }
}

// A host block longer than the prepared size is processed in pieces, with the same buffers.
TEST (AudioThreadAllocation, BlocksLongerThanPreparedAllocateNothing)
{
    DregboxVSTAudioProcessor processor;
    processor.applyPreset (2);
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 3000);
    juce::MidiBuffer midi;
    buffer.clear();
    processor.processBlock (buffer, midi);

    AllocationCounter counter;
    processor.setParameterValue ("drive", 3.0f);
    processor.setParameterValue ("treble", 9.0f);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (counter.count(), 0);
}

// Every factor is prepared up front: switching between them, live or offline, allocates nothing in
// processBlock. Only the blocks are counted; the switches are made between them, as the editor
// makes them on the message thread.
TEST (AudioThreadAllocation, ChangingTheOversamplingFactorAllocatesNothing)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    DregboxVSTAudioProcessor processor;
    processor.applyPreset (2);
    processor.prepareToPlay (48000.0, blockSize);

    const int liveFactors[] = { 2, 16, 1, 8, 4, 16, 2, 1 };
    int allocationsInBlocks = 0;

    for (int b = 0; b < 48; ++b)
    {
        processor.setOversampling (liveFactors[(b / 3) % 8], b % 5 == 0 ? 16 : 0);
        processor.setNonRealtime (b % 7 == 3);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.6f * std::sin (0.05f * (float) (b * blockSize + i) + (float) ch));

        if (b == 30)
            processor.setParameterValue ("bass", 7.0f);

        AllocationCounter counter;
        processor.processBlock (buffer, midi);
        allocationsInBlocks += counter.count();
    }

    EXPECT_EQ (allocationsInBlocks, 0);
}
