#pragma once

#include <juce_core/juce_core.h>

// Turns float samples into integers of a given depth, with optional TPDF dither, and keeps count of
// the samples that clipped and of the peak level, for the report after a render.
class SampleQuantiser
{
public:
    // bits is 8, 16 or 24, or 0 for an output that takes floats (a lossy encoder): those are only
    // measured, a sample beyond full scale counting as clipped.
    SampleQuantiser (int bitsToUse, bool ditherToUse) noexcept;

    // Writes each sample as an integer left-aligned in 32 bits, as libsndfile takes them.
    void quantise (const float* samples, int* integers, size_t numSamples) noexcept;

    void measure (const float* samples, size_t numSamples) noexcept;

    juce::int64 getClippedSamples() const noexcept { return clipped; }
    float getPeak() const noexcept { return peak; }

private:
    // Uniform in [0, 1), from a fixed seed so that renders are repeatable.
    double nextUniform() noexcept;

    const int bits;
    const bool dither;
    const double scale;
    const double lowest, highest;
    juce::uint64 state = 0x9e3779b97f4a7c15ull;
    juce::int64 clipped = 0;
    float peak = 0.0f;
};
