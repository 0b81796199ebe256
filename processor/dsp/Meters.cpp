#include "processor/dsp/ChainConstants.h"
#include "processor/dsp/Simd.h"
#include "processor/dsp/Stages.h"
#include "processor/dsp/VectorPath.h"

#include <cmath>

namespace dregbox::dsp
{
    namespace
    {
        // A value that is not a number compares false and leaves the peak as it was. Four running
        // peaks, folded at the end, give the same maximum with shorter dependency chains.
        float peakOf (float peak, const float* samples, int numSamples) noexcept
        {
            float lanes[4] = { peak, peak, peak, peak };
            int i = 0;

#if DREGBOX_SSE2_CHAIN
            if (vectorPathOn())
            {
                auto peaks = simd::splat (peak);

                // With the new value first, a NaN leaves the peak as jmax does.
                for (; i + 4 <= numSamples; i += 4)
                    peaks = simd::maxOf (simd::abs (simd::load (samples + i)), peaks);

                simd::store (lanes, peaks);
            }
#endif

            for (; i + 4 <= numSamples; i += 4)
                for (int lane = 0; lane < 4; ++lane)
                    lanes[lane] = juce::jmax (lanes[lane], std::abs (samples[i + lane]));

            for (; i < numSamples; ++i)
                lanes[0] = juce::jmax (lanes[0], std::abs (samples[i]));

            return juce::jmax (juce::jmax (lanes[0], lanes[1]), juce::jmax (lanes[2], lanes[3]));
        }

        void publish (std::atomic<float>& held, float blockPeak, float decay) noexcept
        {
            const auto capped = juce::jmin (blockPeak, peakCap);
            const auto current = held.load (std::memory_order_relaxed);
            held.store (current < capped ? capped : decay * current, std::memory_order_relaxed);
        }
    } // namespace

    void measurePeaks (const Channels& output, const Channels& dirt, int numSamples,
                       BlockPeaks& peaks) noexcept
    {
        for (size_t ch = 0; ch < (size_t) output.count; ++ch)
        {
            peaks.output = peakOf (peaks.output, output.data[ch], numSamples);
            peaks.dirt = peakOf (peaks.dirt, dirt.data[ch], numSamples);
        }
    }

    void publishPeaks (const BlockPeaks& peaks, std::atomic<float>& outputPeak,
                       std::atomic<float>& dirtPeak) noexcept
    {
        publish (outputPeak, peaks.output, outputPeakDecay);
        publish (dirtPeak, peaks.dirt, dirtPeakDecay);
    }
} // namespace dregbox::dsp
