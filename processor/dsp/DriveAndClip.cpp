#include "processor/dsp/ChainConstants.h"
#include "processor/dsp/Stages.h"
#include "processor/dsp/Tanh.h"

#include <cmath>

namespace dregbox::dsp
{
    DriveFactors takeDriveFactors (Smoother& drive, Smoother& boost, Smoother& saturation,
                                   ChainScratch& scratch, int numSamples) noexcept
    {
        auto* gain = scratch[ChainScratch::inputGain];
        auto* compensation = scratch[ChainScratch::compensation];

        // The compensation 1 / sqrt (gain) halves the drive in dB.
        if (drive.isSmoothing() || boost.isSmoothing())
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto driveDb = drive.getNextValue();
                gain[i] = juce::Decibels::decibelsToGain (driveDb + boost.getNextValue());
                compensation[i] = 1.0f / std::sqrt (gain[i]);
            }
        }
        else
        {
            const auto g = juce::Decibels::decibelsToGain (drive.getTargetValue() + boost.getTargetValue());
            std::fill_n (gain, numSamples, g);
            std::fill_n (compensation, numSamples, 1.0f / std::sqrt (g));
        }

        auto* amount = scratch[ChainScratch::saturation];
        auto* clipDrive = scratch[ChainScratch::clipDrive];
        auto* clipNormaliser = scratch[ChainScratch::clipNormaliser];

        if (saturation.isSmoothing())
        {
            for (int i = 0; i < numSamples; ++i)
            {
                amount[i] = saturation.getNextValue() * percent;
                clipDrive[i] = maxExtraClipDrive * amount[i] + 1.0f;
                clipNormaliser[i] = std::tanh (clipDrive[i]);
            }
        }
        else
        {
            const auto s = saturation.getTargetValue() * percent;
            const auto k = maxExtraClipDrive * s + 1.0f;
            std::fill_n (amount, numSamples, s);
            std::fill_n (clipDrive, numSamples, k);
            std::fill_n (clipNormaliser, numSamples, std::tanh (k));
        }

        return { gain, compensation, amount, clipDrive, clipNormaliser };
    }

    // A blend of the driven signal and its normalised tanh, by the saturation amount, scaled back by
    // the compensation. The tanh runs over the chunk on its own, four values at a time, so that the
    // arithmetic around it runs in loops the compiler can vectorise.
    void driveAndClip (const Channels& dry, const Channels& wet, const DriveFactors& factors, float* clipped,
                       int numSamples) noexcept
    {
        for (size_t ch = 0; ch < (size_t) dry.count; ++ch)
        {
            const auto* x = dry.data[ch];
            auto* u = wet.data[ch];

            for (int i = 0; i < numSamples; ++i)
            {
                u[i] = factors.gain[i] * x[i];
                clipped[i] = factors.clipDrive[i] * u[i];
            }

            tanhInPlace (clipped, numSamples);

            for (int i = 0; i < numSamples; ++i)
                u[i] = ((clipped[i] / factors.clipNormaliser[i] - u[i]) * factors.saturation[i] + u[i])
                       * factors.compensation[i];
        }
    }
} // namespace dregbox::dsp
