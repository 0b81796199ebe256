#include "processor/dsp/Simd.h"
#include "processor/dsp/Stages.h"
#include "processor/dsp/VectorPath.h"

#include <cmath>

namespace dregbox::dsp
{
    namespace
    {
        // The framework filter's second-order step (transposed direct form II), on one value or on
        // a register of both channels' values: the same operations in the same order.
        template <typename Value>
        struct Biquad
        {
            Value b0, b1, b2, a1, a2;

            Value process (Value x, Value& s1, Value& s2) const noexcept
            {
                const auto out = (b0 * x) + s1;
                s1 = (b1 * x) - (a1 * out) + s2;
                s2 = (b2 * x) - (a2 * out);
                return out;
            }
        };

        // The design both channels' filters of a band share, as b0, b1, b2, a1, a2 over a0.
        const float* designOf (const ToneFilters& filters, size_t channel) noexcept
        {
            jassert (filters[channel].coefficients->getFilterOrder() == 2);
            return filters[channel].coefficients->getRawCoefficients();
        }

        void toneScalar (const std::array<const ToneFilters*, 3>& bands, ToneHistories& histories,
                         const Channels& wet, int numSamples) noexcept
        {
            for (size_t ch = 0; ch < (size_t) wet.count; ++ch)
            {
                Biquad<float> biquads[3];
                float s1[3];
                float s2[3];

                for (size_t b = 0; b < 3; ++b)
                {
                    const auto* c = designOf (*bands[b], ch);
                    biquads[b] = { c[0], c[1], c[2], c[3], c[4] };
                    s1[b] = histories[b].s1[ch];
                    s2[b] = histories[b].s2[ch];
                }

                auto* y = wet.data[ch];

                for (int i = 0; i < numSamples; ++i)
                {
                    auto sample = y[i];

                    for (size_t b = 0; b < 3; ++b)
                        sample = biquads[b].process (sample, s1[b], s2[b]);

                    y[i] = sample;

                    // A bad value would otherwise stay in the histories and silence the channel
                    // for good.
                    if (! std::isfinite (sample))
                        for (size_t b = 0; b < 3; ++b)
                            s1[b] = s2[b] = 0.0f;
                }

                for (size_t b = 0; b < 3; ++b)
                {
                    histories[b].s1[ch] = s1[b];
                    histories[b].s2[ch] = s2[b];
                }
            }
        }

#if DREGBOX_SSE2_CHAIN
        // Both channels in the low two lanes of one register; in mono the second lane runs on
        // silence and is not kept.
        void toneVector (const std::array<const ToneFilters*, 3>& bands, ToneHistories& histories,
                         const Channels& wet, int numSamples) noexcept
        {
            using namespace simd;

            const auto stereo = wet.count == 2;
            Biquad<Floats> biquads[3];
            Floats s1[3];
            Floats s2[3];

            for (size_t b = 0; b < 3; ++b)
            {
                const auto* left = designOf (*bands[b], 0);
                const auto* right = stereo ? designOf (*bands[b], 1) : left;
                biquads[b] = { pair (left[0], right[0]),
                               pair (left[1], right[1]),
                               pair (left[2], right[2]),
                               pair (left[3], right[3]),
                               pair (left[4], right[4]) };
                s1[b] = pair (histories[b].s1[0], stereo ? histories[b].s1[1] : 0.0f);
                s2[b] = pair (histories[b].s2[0], stereo ? histories[b].s2[1] : 0.0f);
            }

            auto* left = wet.data[0];
            auto* right = stereo ? wet.data[1] : nullptr;
            const auto exponentBits = splatInt (0x7f800000);

            for (int i = 0; i < numSamples; ++i)
            {
                auto sample = pair (left[i], stereo ? right[i] : 0.0f);

                for (size_t b = 0; b < 3; ++b)
                    sample = biquads[b].process (sample, s1[b], s2[b]);

                left[i] = lane0 (sample);

                if (stereo)
                    right[i] = lane1 (sample);

                // Infinities and NaNs have every exponent bit set; their lanes' histories restart.
                const auto bad = equal (bitAnd (bitsOf (sample), exponentBits), exponentBits);

                if (anyLane (bad))
                {
                    for (size_t b = 0; b < 3; ++b)
                    {
                        s1[b] = select (bad, splat (0.0f), s1[b]);
                        s2[b] = select (bad, splat (0.0f), s2[b]);
                    }
                }
            }

            for (size_t b = 0; b < 3; ++b)
            {
                histories[b].s1[0] = lane0 (s1[b]);
                histories[b].s2[0] = lane0 (s2[b]);

                if (stereo)
                {
                    histories[b].s1[1] = lane1 (s1[b]);
                    histories[b].s2[1] = lane1 (s2[b]);
                }
            }
        }
#endif
    } // namespace

    void tone (const ToneFilters& lowShelf, const ToneFilters& midPeak, const ToneFilters& highShelf,
               ToneHistories& histories, const Channels& wet, int numSamples) noexcept
    {
        const std::array<const ToneFilters*, 3> bands { &lowShelf, &midPeak, &highShelf };

#if DREGBOX_SSE2_CHAIN
        if (vectorPathOn() && wet.count > 0)
        {
            toneVector (bands, histories, wet, numSamples);
            return;
        }
#endif

        toneScalar (bands, histories, wet, numSamples);
    }
} // namespace dregbox::dsp
