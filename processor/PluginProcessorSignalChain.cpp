#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    constexpr float shelfQ = 0.707f;
    constexpr float bellQ = 0.8f;

    struct BandDesign
    {
        float a; // 10^(G/40)
        float sinw;
        float cosw;
    };

    BandDesign makeBandDesign (float gainDb, float frequency, double sampleRate) noexcept
    {
        const auto g = juce::Decibels::decibelsToGain (gainDb);
        const auto a = std::sqrt (juce::jmax (g, 1.0e-15f));
        const auto omega = juce::MathConstants<float>::twoPi * frequency / (float) sampleRate;
        return { a, std::sin (omega), std::cos (omega) };
    }

    Coefficients::Ptr makeLowShelf (const BandDesign& d)
    {
        const auto a = d.a;
        const auto beta = std::sqrt (a) * d.sinw / shelfQ;
        return new Coefficients (a * ((a + 1.0f) - (a - 1.0f) * d.cosw + beta),
                                 2.0f * a * ((a - 1.0f) - (a + 1.0f) * d.cosw),
                                 a * ((a + 1.0f) - (a - 1.0f) * d.cosw - beta),
                                 (a + 1.0f) + (a - 1.0f) * d.cosw + beta,
                                 -2.0f * ((a - 1.0f) + (a + 1.0f) * d.cosw),
                                 (a + 1.0f) + (a - 1.0f) * d.cosw - beta);
    }

    Coefficients::Ptr makeHighShelf (const BandDesign& d)
    {
        const auto a = d.a;
        const auto beta = std::sqrt (a) * d.sinw / shelfQ;
        return new Coefficients (a * ((a + 1.0f) + (a - 1.0f) * d.cosw + beta),
                                 -2.0f * a * ((a - 1.0f) + (a + 1.0f) * d.cosw),
                                 a * ((a + 1.0f) + (a - 1.0f) * d.cosw - beta),
                                 (a + 1.0f) - (a - 1.0f) * d.cosw + beta,
                                 2.0f * ((a - 1.0f) - (a + 1.0f) * d.cosw),
                                 (a + 1.0f) - (a - 1.0f) * d.cosw - beta);
    }

    Coefficients::Ptr makeBell (const BandDesign& d)
    {
        const auto a = d.a;
        const auto alpha = d.sinw / (2.0f * bellQ);
        return new Coefficients (1.0f + alpha * a,
                                 -2.0f * d.cosw,
                                 1.0f - alpha * a,
                                 1.0f + alpha / a,
                                 -2.0f * d.cosw,
                                 1.0f - alpha / a);
    }

    template <typename MakeCoefficients>
    void updateBand (std::array<juce::dsp::IIR::Filter<float>, 2>& filters, float& lastGain, float gain,
                     float frequency, double sampleRate, MakeCoefficients&& make)
    {
        // A NaN difference compares false and so counts as no change.
        if (! (std::abs (gain - lastGain) > 1.0e-4f))
            return;

        lastGain = gain;
        const auto coefficients = make (makeBandDesign (gain, frequency, sampleRate));
        filters[0].coefficients = coefficients;
        filters[1].coefficients = coefficients;
    }

    void updatePeak (std::atomic<float>& held, float blockPeak, float decay) noexcept
    {
        const auto capped = juce::jmin (blockPeak, 1.2f);
        const auto current = held.load (std::memory_order_relaxed);
        held.store (current < capped ? capped : decay * current, std::memory_order_relaxed);
    }
} // namespace

void DregboxVSTAudioProcessor::updateFilterCoefficients (float bassGain, float midGain, float trebleGain)
{
    updateBand (lowShelfFilters, lastBassGain, bassGain, 120.0f, currentSampleRate, makeLowShelf);
    updateBand (midPeakFilters, lastMidGain, midGain, 850.0f, currentSampleRate, makeBell);
    updateBand (highShelfFilters, lastTrebleGain, trebleGain, 4200.0f, currentSampleRate, makeHighShelf);
}

void DregboxVSTAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    for (const auto& [smoother, value] : smoothedTargets())
        smoother->setTargetValue (value);

    const auto bass = parameterValue ("bass");
    const auto mid = parameterValue ("mid");
    const auto treble = parameterValue ("treble");
    updateFilterCoefficients (bass, mid, treble);

    const auto numChannels = buffer.getNumChannels();
    const auto numProcessed = juce::jmin (numChannels, 2);

    float outputBlockPeak = 0.0f;
    float dirtBlockPeak = 0.0f;

    // Set when a channel's filters or delay line took in a non-finite value during this block.
    bool channelPoisoned[2] = { false, false };

    const auto phaseIncrement = 3.8955748904513436 / currentSampleRate;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto d = smoothedDrive.getNextValue();
        const auto h = smoothedHighGain.getNextValue();
        const auto s = smoothedSaturation.getNextValue() * 0.01f;
        const auto o = juce::Decibels::decibelsToGain (smoothedOutput.getNextValue());
        const auto c = smoothedCrush.getNextValue() * 0.01f;
        const auto n = smoothedNoise.getNextValue() * 0.01f;
        const auto w = smoothedWobble.getNextValue() * 0.01f;
        const auto m = smoothedMix.getNextValue() * 0.01f;

        const auto g = juce::Decibels::decibelsToGain (d + h);
        const auto k = 9.0f * s + 1.0f;
        const auto t = std::tanh (k);

        const auto delay =
            (float) ((0.005 * w * (0.5 * std::sin (wobblePhase) + 0.5) + 0.001) * currentSampleRate);

        const auto noiseOn = n > 1.0e-4f;
        const auto noiseAmplitude = noiseOn ? n * juce::Decibels::decibelsToGain (48.0f * n - 72.0f) : 0.0f;

        const auto crushOn = c > 0.001f;
        const auto steps = crushOn ? std::exp2 (15.0f - 14.0f * c) : 0.0f;

        if (numProcessed > 0)
        {
            const auto q = 1.0f / std::sqrt (g);

            for (int ch = 0; ch < numProcessed; ++ch)
            {
                auto* samples = buffer.getWritePointer (ch);
                const auto x = samples[i];

                const auto u = g * x;
                auto y = ((std::tanh (k * u) / t - u) * s + u) * q;

                y = lowShelfFilters[(size_t) ch].processSample (y);
                y = midPeakFilters[(size_t) ch].processSample (y);
                y = highShelfFilters[(size_t) ch].processSample (y);

                if (crushOn)
                    y = std::round (y * steps) / steps;

                if (noiseOn)
                    y = y + (2.0f * random.nextFloat() - 1.0f) * noiseAmplitude;

                channelPoisoned[ch] |= ! std::isfinite (y);

                auto& delayLine = wobbleDelayLines[(size_t) ch];
                delayLine.pushSample (0, y);
                const auto z = delayLine.popSample (0, delay);

                const auto v = (y + w * (z - y)) * o;
                const auto e = v - x;
                const auto out = x + m * e;
                samples[i] = out;

                dirtBlockPeak = juce::jmax (dirtBlockPeak, std::abs (e));
                outputBlockPeak = juce::jmax (outputBlockPeak, std::abs (out));
            }
        }

        wobblePhase += phaseIncrement;

        if (wobblePhase >= juce::MathConstants<double>::twoPi)
            wobblePhase -= juce::MathConstants<double>::twoPi;
    }

    // One bad sample would otherwise stay in the filter histories and the delay line and silence
    // the channel until the next preparation.
    for (size_t ch = 0; ch < (size_t) numProcessed; ++ch)
    {
        if (channelPoisoned[ch])
        {
            lowShelfFilters[ch].reset();
            midPeakFilters[ch].reset();
            highShelfFilters[ch].reset();
            wobbleDelayLines[ch].reset();
        }
    }

    updatePeak (outputPeak, outputBlockPeak, 0.88f);
    updatePeak (dirtPeak, dirtBlockPeak, 0.85f);
}
