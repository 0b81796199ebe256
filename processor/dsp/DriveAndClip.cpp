#include "processor/dsp/ChainConstants.h"
#include "processor/dsp/Stages.h"
#include "processor/dsp/Tanh.h"

#include <cmath>

namespace dregbox::dsp
{
    DriveFactors takeDriveFactors (Smoother& drive, Smoother& boost, Smoother& saturation,
                                   ChainScratch& scratch, int numSamples) noexcept
    {
        const float* gain;
        const float* compensation;

        // The compensation 1 / sqrt (gain) halves the drive in dB.
        if (drive.isSmoothing() || boost.isSmoothing())
        {
            auto* gains = scratch[ChainScratch::inputGain];
            auto* compensations = scratch[ChainScratch::compensation];

            for (int i = 0; i < numSamples; ++i)
            {
                const auto driveDb = drive.getNextValue();
                gains[i] = juce::Decibels::decibelsToGain (driveDb + boost.getNextValue());
                compensations[i] = 1.0f / std::sqrt (gains[i]);
            }

            gain = gains;
            compensation = compensations;
        }
        else
        {
            gain = scratch.steady (ChainScratch::inputGain,
                                   drive.getTargetValue() + boost.getTargetValue(),
                                   numSamples,
                                   [] (float db) { return juce::Decibels::decibelsToGain (db); });
            compensation = scratch.steady (ChainScratch::compensation,
                                           gain[0],
                                           numSamples,
                                           [] (float g) { return 1.0f / std::sqrt (g); });
        }

        if (saturation.isSmoothing())
        {
            auto* amount = scratch[ChainScratch::saturation];
            auto* clipDrive = scratch[ChainScratch::clipDrive];
            auto* clipNormaliser = scratch[ChainScratch::clipNormaliser];

            for (int i = 0; i < numSamples; ++i)
            {
                amount[i] = saturation.getNextValue() * percent;
                clipDrive[i] = maxExtraClipDrive * amount[i] + 1.0f;
                clipNormaliser[i] = std::tanh (clipDrive[i]);
            }

            return { gain, compensation, amount, clipDrive, clipNormaliser };
        }

        const auto* amount = scratch.steady (ChainScratch::saturation,
                                             saturation.getTargetValue(),
                                             numSamples,
                                             [] (float s) { return s * percent; });
        const auto* clipDrive = scratch.steady (ChainScratch::clipDrive,
                                                amount[0],
                                                numSamples,
                                                [] (float s) { return maxExtraClipDrive * s + 1.0f; });
        const auto* clipNormaliser = scratch.steady (
            ChainScratch::clipNormaliser, clipDrive[0], numSamples, [] (float k) { return std::tanh (k); });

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
