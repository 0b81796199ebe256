#include "processor/dsp/ChainConstants.h"
#include "processor/dsp/Stages.h"

#include <cmath>

namespace dregbox::dsp
{
    WobbleFactors takeWobble (Smoother& wobble, double& phase, double sampleRate, ChainScratch& scratch,
                              int numSamples) noexcept
    {
        const auto ramping = wobble.isSmoothing();
        const auto* amount = takeFactors (
            wobble, scratch, ChainScratch::wobble, numSamples, [] (float value) { return value * percent; });

        const auto phaseIncrement = juce::MathConstants<double>::twoPi * wobbleRateHz / sampleRate;
        const auto delayAt = [sampleRate] (float w, double oscillatorPhase)
        {
            const auto sweep = 0.5 * std::sin (oscillatorPhase) + 0.5;
            return (float) ((wobbleDepthSeconds * w * sweep + minDelaySeconds) * sampleRate);
        };

        const auto advance = [&phase, phaseIncrement]
        {
            phase += phaseIncrement;

            if (phase >= juce::MathConstants<double>::twoPi)
                phase -= juce::MathConstants<double>::twoPi;
        };

        // With no wobble the sine has no weight, so the delay is the same at every phase (and the
        // sample rate, the other thing it depends on, changes only with a new allocation).
        if (! ramping && numSamples > 0 && amount[0] == 0.0f)
        {
            const auto* delaySamples = scratch.steady (
                ChainScratch::delaySamples, 0.0f, numSamples, [&] (float w) { return delayAt (w, phase); });

            for (int i = 0; i < numSamples; ++i)
                advance();

            return { amount, delaySamples };
        }

        auto* delaySamples = scratch[ChainScratch::delaySamples];

        for (int i = 0; i < numSamples; ++i)
        {
            delaySamples[i] = delayAt (amount[i], phase);
            advance();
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
