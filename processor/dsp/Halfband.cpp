#include "processor/dsp/Halfband.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace dregbox::dsp
{
    namespace
    {
        // The zeroth-order modified Bessel function of the first kind, by its power series.
        double besselI0 (double x) noexcept
        {
            double sum = 1.0, term = 1.0;

            for (int k = 1; term > 1.0e-17 * sum; ++k)
            {
                term *= (x / (2.0 * k)) * (x / (2.0 * k));
                sum += term;
            }

            return sum;
        }

        // Keeps the last `count` samples of a history buffer that has just had `added` appended.
        void keepHistory (std::vector<float>& buffer, int count, int added) noexcept
        {
            std::copy_n (buffer.begin() + added, count, buffer.begin());
        }
    } // namespace

    std::vector<double> designHalfband (int halfLength)
    {
        const auto pi = juce::MathConstants<double>::pi;
        const auto beta = 0.1102 * (halfbandStopbandDb - 8.7);

        std::vector<double> taps;

        for (int offset = 1; offset <= halfLength; offset += 2)
        {
            const auto ratio = (double) offset / halfLength;
            const auto window = besselI0 (beta * std::sqrt (1.0 - ratio * ratio)) / besselI0 (beta);
            taps.push_back (std::sin (0.5 * pi * offset) / (pi * offset) * window);
        }

        // Both sides together then add 0.5 to the centre tap's 0.5.
        const auto scale = 0.25 / std::accumulate (taps.begin(), taps.end(), 0.0);

        for (auto& tap : taps)
            tap *= scale;

        return taps;
    }

    void HalfbandUpsampler::prepare (int newHalfLength, int maxInputSamples)
    {
        halfLength = newHalfLength;
        const auto taps = designHalfband (halfLength);

        pairTaps.clear();

        for (auto tap = taps.rbegin(); tap != taps.rend(); ++tap)
            pairTaps.push_back ((float) (2.0 * *tap));

        history.assign ((size_t) (halfLength + maxInputSamples), 0.0f);
        sums.assign ((size_t) maxInputSamples, 0.0f);
    }

    void HalfbandUpsampler::reset() noexcept
    {
        std::fill (history.begin(), history.end(), 0.0f);
    }

    // Of each output pair, the second is the input delayed (the centre tap) and the first is the
    // odd taps' sum, folded by symmetry. Taps run in the outer loop, so that the inner one runs over
    // samples and vectorises without reordering any sum.
    void HalfbandUpsampler::process (const float* input, float* output, int numSamples) noexcept
    {
        auto* x = history.data();
        std::copy_n (input, numSamples, x + halfLength);

        auto* sum = sums.data();
        std::fill_n (sum, numSamples, 0.0f);

        for (int r = 0; r < (int) pairTaps.size(); ++r)
        {
            const auto tap = pairTaps[(size_t) r];
            const auto* newer = x + halfLength - r;
            const auto* older = x + r;

            for (int p = 0; p < numSamples; ++p)
                sum[p] += tap * (newer[p] + older[p]);
        }

        const auto* delayed = x + (halfLength + 1) / 2;

        for (int p = 0; p < numSamples; ++p)
        {
            output[2 * p] = sum[p];
            output[2 * p + 1] = delayed[p];
        }

        keepHistory (history, halfLength, numSamples);
    }

    void HalfbandDownsampler::prepare (int newHalfLength, int maxOutputSamples)
    {
        halfLength = newHalfLength;
        const auto taps = designHalfband (halfLength);
        pairTaps.assign (taps.rbegin(), taps.rend());
        even.assign ((size_t) (halfLength + maxOutputSamples), 0.0f);
        odd.assign ((size_t) (halfLength + maxOutputSamples), 0.0f);
    }

    void HalfbandDownsampler::reset() noexcept
    {
        std::fill (even.begin(), even.end(), 0.0f);
        std::fill (odd.begin(), odd.end(), 0.0f);
    }

    // The odd inputs meet only the centre tap and the even ones only the odd taps, so the two are
    // split first; the sum then runs like the upsampler's.
    void HalfbandDownsampler::process (const float* input, float* output, int numSamples) noexcept
    {
        auto* e = even.data();
        auto* o = odd.data();

        for (int p = 0; p < numSamples; ++p)
        {
            e[halfLength + p] = input[2 * p];
            o[halfLength + p] = input[2 * p + 1];
        }

        const auto* centre = o + (halfLength - 1) / 2;

        for (int p = 0; p < numSamples; ++p)
            output[p] = 0.5f * centre[p];

        for (int r = 0; r < (int) pairTaps.size(); ++r)
        {
            const auto tap = pairTaps[(size_t) r];
            const auto* newer = e + halfLength - r;
            const auto* older = e + r;

            for (int p = 0; p < numSamples; ++p)
                output[p] += tap * (newer[p] + older[p]);
        }

        keepHistory (even, halfLength, numSamples);
        keepHistory (odd, halfLength, numSamples);
    }
} // namespace dregbox::dsp
