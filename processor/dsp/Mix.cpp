#include "processor/dsp/ChainConstants.h"
#include "processor/dsp/Stages.h"

namespace dregbox::dsp
{
    const float* takeMix (Smoother& mix, ChainScratch& scratch, int numSamples) noexcept
    {
        return takeFactors (
            mix, scratch, ChainScratch::mix, numSamples, [] (float value) { return value * percent; });
    }

    // The dry signal carries no output trim, so at mix 0 the output is the input exactly.
    void mix (const Channels& dryInOut, const Channels& wet, const float* amount, int numSamples) noexcept
    {
        for (size_t ch = 0; ch < (size_t) dryInOut.count; ++ch)
        {
            auto* x = dryInOut.data[ch];
            auto* y = wet.data[ch];

            for (int i = 0; i < numSamples; ++i)
            {
                const auto dry = x[i];
                const auto dirt = y[i] - dry;
                x[i] = dry + amount[i] * dirt;
                y[i] = dirt;
            }
        }
    }
} // namespace dregbox::dsp
