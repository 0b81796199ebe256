#include "processor/dsp/ChainConstants.h"
#include "processor/dsp/Simd.h"
#include "processor/dsp/Stages.h"
#include "processor/dsp/VectorPath.h"

#include <cmath>

namespace dregbox::dsp
{
    const float* takeCrushSteps (Smoother& crush, ChainScratch& scratch, int numSamples) noexcept
    {
        if (! crush.isSmoothing() && ! (crush.getTargetValue() * percent > crushThreshold))
            return nullptr;

        return takeFactors (crush,
                            scratch,
                            ChainScratch::crushSteps,
                            numSamples,
                            [] (float value)
                            {
                                const auto amount = value * percent;
                                return amount > crushThreshold
                                           ? std::exp2 (crushTopBits - crushBitRange * amount)
                                           : 0.0f;
                            });
    }

    namespace
    {
        // std::round without the library call, bit for bit the same for every float (checked
        // exhaustively): halves go away from zero and the sign of a zero result is kept.
        float roundHalfAwayFromZero (float value) noexcept
        {
            constexpr float firstUnitSpacing = 8388608.0f; // 2^23: from here up every float is whole

            const auto hasFraction = std::abs (value) < firstUnitSpacing;
            const auto whole = (int) (hasFraction ? value : 0.0f);
            const auto fraction = value - (float) whole;

            // Counting with the comparisons keeps the rounding free of branches that the fraction,
            // which is as good as random, would mispredict.
            const auto rounded = (float) (whole + (fraction >= 0.5f) - (fraction <= -0.5f));
            return hasFraction ? std::copysign (rounded, value) : value;
        }

#if DREGBOX_SSE2_CHAIN
        // The same rounding and division on four samples; lanes where crushing is off keep their
        // sample.
        simd::Floats crushLanes (simd::Floats y, simd::Floats steps) noexcept
        {
            using namespace simd;

            const auto value = y * steps;
            const auto hasFraction = lessThan (abs (value), splat (8388608.0f));
            const auto whole = truncateToInts (select (hasFraction, value, splat (0.0f)));
            const auto fraction = value - toFloats (whole);

            // A true comparison is -1 as an integer, so subtracting it adds one.
            const auto up = lessOrEqual (splat (0.5f), fraction);
            const auto down = lessOrEqual (fraction, splat (-0.5f));
            const auto rounded = toFloats (addInts (subtractInts (whole, up), down));
            const auto crushed = select (hasFraction, copySign (rounded, value), value) / steps;
            const auto on = notEqual (steps, splat (0.0f));
            return select (on, crushed, y);
        }
#endif
    } // namespace

    // Rounds to the nearest multiple of 1 / steps where crushing is on.
    void crush (const Channels& wet, const float* steps, int numSamples) noexcept
    {
        if (steps == nullptr)
            return;

        for (size_t ch = 0; ch < (size_t) wet.count; ++ch)
        {
            auto* y = wet.data[ch];
            int i = 0;

#if DREGBOX_SSE2_CHAIN
            if (vectorPathOn())
                for (; i + 4 <= numSamples; i += 4)
                    simd::store (y + i, crushLanes (simd::load (y + i), simd::load (steps + i)));
#endif

            for (; i < numSamples; ++i)
                if (steps[i] != 0.0f)
                    y[i] = roundHalfAwayFromZero (y[i] * steps[i]) / steps[i];
        }
    }
} // namespace dregbox::dsp
