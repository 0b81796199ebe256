#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// Linear-phase half-band filters for the oversampled section: one 2x step up or down each. A step
// at rate r passes up to passEdge * r and stops from (0.5 - passEdge) * r, so its transition band
// is centred on its lower rate's Nyquist frequency.
namespace dregbox::dsp
{
    // Stopband attenuation of every step. Its ripple is also the passband's, far below 0.001 dB.
    inline constexpr double halfbandStopbandDb = 100.0;

    // The steps from the base rate up, first to last, by their pass edges (of the step's higher
    // rate). The first one's transition band runs from 20 to 28 kHz at a base rate of 48 kHz: what
    // it lets through between 24 and 28 kHz folds back above 20 kHz. A later step only has to keep
    // the images of that band apart, so it is short.
    inline constexpr std::array<double, 4> halfbandPassEdges { 20.0 / 96.0,
                                                               20.0 / 192.0,
                                                               20.0 / 384.0,
                                                               20.0 / 768.0 };

    // The Kaiser estimate of a step's half length for its band edges and attenuation, made odd so
    // that the outermost taps are not zero. A step delays by this many samples at its lower rate.
    constexpr int halfbandHalfLength (double passEdge) noexcept
    {
        const auto transition = 0.5 - 2.0 * passEdge;
        const auto taps =
            (halfbandStopbandDb - 7.95) / (2.285 * 2.0 * juce::MathConstants<double>::pi * transition);
        const auto half = taps / 2.0;
        const auto whole = (int) half + ((double) (int) half < half ? 1 : 0);
        return whole % 2 == 1 ? whole : whole + 1;
    }

    // The taps at the odd offsets 1, 3, ..., halfLength of a step's filter, whose centre tap is 0.5
    // and whose other even taps are zero; the filter is symmetric. They sum to 0.5, so that the
    // filter passes DC exactly.
    std::vector<double> designHalfband (int halfLength);

    // One channel's 2x upsampler: each input sample becomes two, low-pass filtered at the input's
    // Nyquist frequency, delayed by halfLength output samples.
    class HalfbandUpsampler
    {
    public:
        HalfbandUpsampler() = default;

        void prepare (int halfLength, int maxInputSamples);
        void reset() noexcept;

        // Writes 2 * numSamples samples to output.
        void process (const float* input, float* output, int numSamples) noexcept;

    private:
        std::vector<float> pairTaps; // twice the design's taps, outermost pair first
        std::vector<float> history;  // halfLength past inputs, then the new ones
        std::vector<float> sums;
        int halfLength = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalfbandUpsampler)
    };

    // One channel's 2x downsampler: low-pass filters at the output's Nyquist frequency and keeps
    // every other sample; with the upsampler above, a round trip delays by halfLength samples.
    class HalfbandDownsampler
    {
    public:
        HalfbandDownsampler() = default;

        void prepare (int halfLength, int maxOutputSamples);
        void reset() noexcept;

        // Reads 2 * numSamples samples from input.
        void process (const float* input, float* output, int numSamples) noexcept;

    private:
        std::vector<float> pairTaps; // the design's taps, outermost pair first
        std::vector<float> even;     // even-numbered inputs: halfLength past ones, then the new ones
        std::vector<float> odd;      // odd-numbered inputs, likewise
        int halfLength = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalfbandDownsampler)
    };
} // namespace dregbox::dsp
