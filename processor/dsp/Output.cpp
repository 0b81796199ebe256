/*
 * Turns the output trim smoother's dB values into linear gains, one per sample (a steady row while
 * it rests), then scales every wet channel by them sample by sample.
 */
#include "processor/dsp/Stages.h"

namespace dregbox::dsp
{
    const float* takeOutputGain (Smoother& output, ChainScratch& scratch, int numSamples) noexcept
    {
        return takeFactors (output,
                            scratch,
                            ChainScratch::outputGain,
                            numSamples,
                            [] (float db) { return juce::Decibels::decibelsToGain (db); });
    }

    // The gain row must hold at least numSamples values; 0 dB gives exactly 1.
    void applyOutputGain (const Channels& wet, const float* gain, int numSamples) noexcept
    {
        for (size_t ch = 0; ch < (size_t) wet.count; ++ch)
        {
            auto* y = wet.data[ch];

            for (int i = 0; i < numSamples; ++i)
                y[i] = y[i] * gain[i];
        }
    }
} // namespace dregbox::dsp
