#include "processor/dsp/ChainConstants.h"
#include "processor/dsp/Stages.h"

#include <cmath>

namespace dregbox::dsp
{
    WobbleFactors takeWobble (Smoother& wobble, double& phase, double sampleRate, ChainScratch& scratch,
                              int numSamples) noexcept
    {
        auto* amount = scratch[ChainScratch::wobble];
        auto* delaySamples = scratch[ChainScratch::delaySamples];
        const auto ramping = wobble.isSmoothing();
        takeFactors (wobble, amount, numSamples, [] (float value) { return value * percent; });

        const auto phaseIncrement = juce::MathConstants<double>::twoPi * wobbleRateHz / sampleRate;
        const auto delayAt = [sampleRate] (float w, double oscillatorPhase)
        {
            const auto sweep = 0.5 * std::sin (oscillatorPhase) + 0.5;
            return (float) ((wobbleDepthSeconds * w * sweep + minDelaySeconds) * sampleRate);
        };

        // With no wobble the sine has no weight, so the delay is the same at every phase.
        const auto still = ! ramping && numSamples > 0 && amount[0] == 0.0f;

        if (still)
            std::fill_n (delaySamples, numSamples, delayAt (0.0f, phase));

        for (int i = 0; i < numSamples; ++i)
        {
            if (! still)
                delaySamples[i] = delayAt (amount[i], phase);

            phase += phaseIncrement;

            if (phase >= juce::MathConstants<double>::twoPi)
                phase -= juce::MathConstants<double>::twoPi;
        }

        return { amount, delaySamples };
    }

    // The wet signal moves towards its delayed copy by the wobble amount.
    void wobbleDelay (std::array<WobbleLine, 2>& lines, const Channels& wet, const WobbleFactors& factors,
                      int numSamples) noexcept
    {
        for (size_t ch = 0; ch < (size_t) wet.count; ++ch)
        {
            auto& line = lines[ch];
            auto* samples = wet.data[ch];

            for (int i = 0; i < numSamples; ++i)
            {
                const auto y = samples[i];
                const auto z = line.pushAndRead (y, factors.delaySamples[i]);
                samples[i] = y + factors.amount[i] * (z - y);

                if (! std::isfinite (y))
                    line.reset();
            }
        }
    }
} // namespace dregbox::dsp
