#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// The oversampled section's tanh and crush over arrays, written so that the compiler vectorises the
// loops (plain SSE2 on x86-64): no library call and no branch. The base rate keeps its own stages.
namespace dregbox::dsp
{
    // Helpers for loops that must stay free of branches to vectorise.
    namespace branchless
    {
        inline float fromBits (std::uint32_t bits) noexcept
        {
            float value;
            std::memcpy (&value, &bits, sizeof value);
            return value;
        }

        inline std::uint32_t toBits (float value) noexcept
        {
            std::uint32_t bits;
            std::memcpy (&bits, &value, sizeof bits);
            return bits;
        }

        // whenTrue where the condition holds, else whenFalse, by masking: the compiler keeps a
        // conditional expression as a branch, which stops the loop from vectorising.
        inline float select (bool condition, float whenTrue, float whenFalse) noexcept
        {
            const auto mask = 0u - (std::uint32_t) condition;
            return fromBits ((toBits (whenTrue) & mask) | (toBits (whenFalse) & ~mask));
        }

    } // namespace branchless

    // Its largest relative error against the exact tanh is below 4e-7 (the oversampling tests
    // measure it).
    inline void tanhInPlace (float* values, int numValues) noexcept
    {
        using namespace branchless;

        // From here on the float nearest to tanh is 1.
        constexpr float saturatesFrom = 10.0f;

        // Below this the odd Taylor series is used, above it (1 - e) / (1 + e) with e = exp (-2|x|),
        // whose cancellation grows towards zero.
        constexpr float seriesBelow = 0.5f;

        constexpr float minusTwoLog2e = -2.8853900817779268f;
        constexpr float roundingShift = 12582912.0f; // 1.5 * 2^23: adding it rounds to a whole number
        constexpr float ln2 = 0.69314718055994531f;

        for (int i = 0; i < numValues; ++i)
        {
            const auto x = values[i];
            const auto a = std::abs (x);

            // exp (-2a) = 2^n * 2^f, with n whole and |f| <= 1/2.
            const auto t = select (a < saturatesFrom, a, saturatesFrom) * minusTwoLog2e;
            const auto shifted = t + roundingShift;
            const auto n = (std::int32_t) (toBits (shifted) - toBits (roundingShift));
            const auto y = (t - (shifted - roundingShift)) * ln2;
            const auto expY =
                1.0f
                + y
                      * (1.0f
                         + y
                               * (1.0f / 2.0f
                                  + y
                                        * (1.0f / 6.0f
                                           + y
                                                 * (1.0f / 24.0f
                                                    + y
                                                          * (1.0f / 120.0f
                                                             + y
                                                                   * (1.0f / 720.0f
                                                                      + y * (1.0f / 5040.0f)))))));
            const auto e = expY * fromBits ((std::uint32_t) (n + 127) << 23);
            const auto fromExp = (1.0f - e) / (1.0f + e);

            const auto a2 = a * a;
            const auto series =
                a
                * (1.0f
                   + a2
                         * (-1.0f / 3.0f
                            + a2
                                  * (2.0f / 15.0f
                                     + a2
                                           * (-17.0f / 315.0f
                                              + a2
                                                    * (62.0f / 2835.0f
                                                       + a2
                                                             * (-1382.0f / 155925.0f
                                                                + a2
                                                                      * (21844.0f / 6081075.0f
                                                                         + a2
                                                                               * (-929569.0f
                                                                                  / 638512875.0f))))))));

            const auto magnitude = select (a < seriesBelow, series, fromExp);
            values[i] = fromBits (toBits (magnitude) | (toBits (x) & 0x80000000u));
        }
    }

    // Rounds each value to the nearest multiple of 1 / steps, halves away from zero, where steps is
    // not 0, as the base rate's crush does.
    inline void crushInPlace (float* values, const float* steps, int numValues) noexcept
    {
        using namespace branchless;

        constexpr float firstUnitSpacing = 8388608.0f; // 2^23: from here up every float is whole

        for (int i = 0; i < numValues; ++i)
        {
            const auto scaled = values[i] * steps[i];
            const auto hasFraction = std::abs (scaled) < firstUnitSpacing;
            const auto whole = (float) (std::int32_t) select (hasFraction, scaled, 0.0f);
            const auto fraction = scaled - whole;
            const auto rounded =
                whole + select (fraction >= 0.5f, 1.0f, 0.0f) - select (fraction <= -0.5f, 1.0f, 0.0f);
            const auto crushed = select (hasFraction, rounded, scaled) / steps[i];
            values[i] = select (steps[i] != 0.0f, crushed, values[i]);
        }
    }
} // namespace dregbox::dsp
