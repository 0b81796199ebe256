/*
 * Converts blocks of float samples to left-aligned integers at a set depth, or only measures them
 * when the depth is 0. The peak and the clip count build up over every call, and so does the
 * dither generator's state, so one quantiser has to serve a whole render for its totals to be
 * right.
 */
#include "renderer/SampleQuantiser.h"

#include <cmath>

// For 16 bits, scale is 2^15 = 32768, so values run from lowest -32768 to highest 32767; with 0
// bits dither is off and the range is ±1.
SampleQuantiser::SampleQuantiser (int bitsToUse, bool ditherToUse) noexcept
    : bits (bitsToUse)
    , dither (ditherToUse && bitsToUse > 0)
    , scale (bitsToUse > 0 ? std::ldexp (1.0, bitsToUse - 1) : 1.0)
    , lowest (-scale)
    , highest (bitsToUse > 0 ? scale - 1.0 : 1.0)
{
}

double SampleQuantiser::nextUniform() noexcept
{
    // xorshift64*: fast, and good enough for dither noise.
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return (double) ((state * 0x2545f4914f6cdd1dull) >> 11) * 0x1.0p-53;
}

void SampleQuantiser::quantise (const float* samples, int* integers, size_t numSamples) noexcept
{
    const auto shift = 32 - bits;

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto sample = samples[i];
        peak = juce::jmax (peak, std::abs (sample));

        // Triangular noise of one step peak to peak each side: the sum of two uniform variables.
        const auto noise = dither ? nextUniform() - nextUniform() : 0.0;
        auto value = std::floor ((double) sample * scale + noise + 0.5);

        // Written as a negated range test because NaN fails both comparisons, so it is counted as
        // clipped too.
        if (! (value >= lowest && value <= highest))
        {
            ++clipped;
            value = value > highest ? highest : value < lowest ? lowest : 0.0; // NaN becomes silence
        }

        // A 16-bit value is shifted by 16 into the top half of the 32-bit word, so that each depth
        // spans the same full range.
        integers[i] = (int) ((juce::uint32) (juce::int32) value << shift);
    }
}

void SampleQuantiser::measure (const float* samples, size_t numSamples) noexcept
{
    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto magnitude = std::abs (samples[i]);
        peak = juce::jmax (peak, magnitude);

        if (magnitude > 1.0f)
            ++clipped;
    }
}
