// Compares the vector tanh with the C library's tanhf for all 2^32 float bit patterns, NaNs
// included, bit for bit: once with the default floating-point mode and once with denormals flushed
// to zero, as the chain runs. It takes minutes, so CTest does not run it; run
// build/tests/processor/dregbox-tanh-exhaustive [threads]. Exits with 0 when every pattern
// matches in both modes.
#include "processor/dsp/Tanh.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if DREGBOX_SSE2_CHAIN
namespace
{
    struct Mismatches
    {
        std::atomic<std::uint64_t> count { 0 };
        std::atomic<std::uint32_t> first { 0 };
    };

    std::uint32_t bitsOf (float value)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    // Patterns [begin, end), four at a time.
    void compareRange (std::uint64_t begin, std::uint64_t end, bool flushDenormals, Mismatches& mismatches)
    {
        std::unique_ptr<juce::ScopedNoDenormals> flushing;

        if (flushDenormals)
            flushing = std::make_unique<juce::ScopedNoDenormals>();

        std::uint64_t found = 0;

        for (auto pattern = begin; pattern < end; pattern += 4)
        {
            float in[4];
            float out[4];

            for (std::uint32_t lane = 0; lane < 4; ++lane)
            {
                const auto bits = (std::uint32_t) pattern + lane;
                std::memcpy (&in[lane], &bits, sizeof (float));
            }

            dregbox::dsp::simd::store (out, dregbox::dsp::tanhReplica (dregbox::dsp::simd::load (in)));

            for (int lane = 0; lane < 4; ++lane)
            {
                if (bitsOf (out[lane]) == bitsOf (std::tanh (in[lane])))
                    continue;

                if (found++ == 0)
                    mismatches.first = bitsOf (in[lane]);
            }
        }

        mismatches.count += found;
    }

    bool checkAll (unsigned numThreads, bool flushDenormals)
    {
        const auto started = std::chrono::steady_clock::now();
        constexpr std::uint64_t numPatterns = std::uint64_t { 1 } << 32;
        const auto share = numPatterns / numThreads;
        Mismatches mismatches;
        std::vector<std::thread> threads;

        for (unsigned t = 0; t < numThreads; ++t)
        {
            const auto begin = share * t;
            const auto end = t + 1 == numThreads ? numPatterns : begin + share;
            threads.emplace_back ([=, &mismatches]
                                  { compareRange (begin, end, flushDenormals, mismatches); });
        }

        for (auto& thread : threads)
            thread.join();

        const auto seconds =
            std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        std::printf ("%s: %llu of %llu patterns differ",
                     flushDenormals ? "denormals flushed" : "default mode",
                     (unsigned long long) mismatches.count.load(),
                     (unsigned long long) numPatterns);

        if (mismatches.count > 0)
            std::printf (" (the first at 0x%08x)", mismatches.first.load());

        std::printf (", %.1f s on %u threads\n", seconds, numThreads);
        return mismatches.count == 0;
    }
} // namespace

int main (int argc, char** argv)
{
    const auto numThreads = argc > 1 ? (unsigned) std::max (1, std::atoi (argv[1]))
                                     : std::max (1u, std::thread::hardware_concurrency());
    const auto plain = checkAll (numThreads, false);
    const auto flushed = checkAll (numThreads, true);
    return plain && flushed ? 0 : 1;
}
#else
int main()
{
    std::printf ("This build has no vector tanh to check.\n");
    return 0;
}
#endif
