/*
 * Models the effect sample by sample: drive and saturation, three tone bands, crush, noise and a
 * modulated delay, on at most two channels, ramped by its own smoothers from the processor's
 * parameter values. prepare() must come first, because it snaps the smoothers to the current
 * values, sizes the delay lines and designs every band. Each process() call retargets the
 * smoothers and redesigns changed bands only once, at the block start.
 */
#pragma once

#include "ProcessorTestHelpers.h"

// A plain, unoptimised model of the effect, written from the formulas with the same framework
// building blocks, sample by sample and channel by channel. The processor must match it bit for bit.
class ReferenceChain
{
public:
    explicit ReferenceChain (juce::int64 noiseSeed)
        : random (noiseSeed)
    {
    }

    void prepare (DregboxVSTAudioProcessor& p, double rate, int blockSize)
    {
        sampleRate = rate;
        // Ramp times in seconds, in readTargets' order. Only wobble's is 0.05 s; 0.02 s is 960
        // samples at 48 kHz.
        const double ramps[8] = { 0.02, 0.02, 0.02, 0.02, 0.02, 0.02, 0.05, 0.02 };
        const auto targets = readTargets (p);

        for (int i = 0; i < 8; ++i)
        {
            smoothers[i].reset (rate, ramps[i]);
            smoothers[i].setCurrentAndTargetValue (targets[(size_t) i]);
        }

        for (auto& line : delays)
        {
            // At 48 kHz this is 576 samples, twice the longest delay process() asks for: (0.005 +
            // 0.001) * 48000 = 288.
            line.setMaximumDelayInSamples ((int) (rate * 0.012));
            line.prepare ({ rate, (juce::uint32) blockSize, 1 });
        }

        for (auto& band : bands)
            for (auto& filter : band)
                filter.reset();

        // No band can have this gain, so design() redesigns all three bands.
        gains = { -999.0f, -999.0f, -999.0f };
        design (p);
        phase = 0.0;
    }

    void process (DregboxVSTAudioProcessor& p, juce::AudioBuffer<float>& buffer)
    {
        const auto targets = readTargets (p);
        for (int i = 0; i < 8; ++i)
            smoothers[i].setTargetValue (targets[(size_t) i]);
        design (p);

        const auto channels = juce::jmin (buffer.getNumChannels(), 2);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            float v[8];
            for (int j = 0; j < 8; ++j)
                v[j] = smoothers[j].getNextValue();

            const float g = juce::Decibels::decibelsToGain (v[0] + v[1]);
            const float s = v[2] * 0.01f;
            const float o = juce::Decibels::decibelsToGain (v[3]);
            const float c = v[4] * 0.01f, n = v[5] * 0.01f, w = v[6] * 0.01f, m = v[7] * 0.01f;
            // k runs from 1 to 10. Dividing by tanh(k) keeps u = 1 at 1, and s blends that curve
            // with the plain u.
            const float k = 9.0f * s + 1.0f;
            const float t = std::tanh (k);
            // The delay is in samples and runs from 0.001 s up to 0.001 + 0.005 w s. At 48 kHz and
            // full wobble that is 48 to 288 samples.
            const double delayTime = (0.005 * w * (0.5 * std::sin (phase) + 0.5) + 0.001) * sampleRate;
            // At n = 1 the noise level is -24 dB, about 0.063. At n = 0.5 it is 0.5 times -48 dB,
            // about 0.002.
            const float a = n > 1.0e-4f ? n * juce::Decibels::decibelsToGain (48.0f * n - 72.0f) : 0.0f;
            // l is the number of steps per unit. At c = 1 it is 2, so values land on multiples of
            // one half.
            const float l = c > 0.001f ? std::exp2 (15.0f - 14.0f * c) : 0.0f;

            for (int ch = 0; ch < channels; ++ch)
            {
                const float x = buffer.getSample (ch, i);
                const float u = g * x;
                // Scaling by 1 / sqrt(g) takes back half the drive in decibels. For example, 12 dB
                // gives g near 3.98 and a factor near 0.5.
                float y = ((std::tanh (k * u) / t - u) * s + u) * (1.0f / std::sqrt (g));

                for (auto& band : bands)
                    y = band[(size_t) ch].processSample (y);

                if (c > 0.001f)
                    y = std::round (y * l) / l;

                // The generator is drawn only while noise is on, once per channel per sample,
                // channel 0 first.
                if (n > 1.0e-4f)
                    y = y + (2.0f * random.nextFloat() - 1.0f) * a;

                delays[(size_t) ch].pushSample (0, y);
                const float z = delays[(size_t) ch].popSample (0, (float) delayTime);
                const float out = (y + w * (z - y)) * o;
                buffer.setSample (ch, i, x + m * (out - x));
            }

            phase += 3.8955748904513436 / sampleRate;
            if (phase >= juce::MathConstants<double>::twoPi)
                phase -= juce::MathConstants<double>::twoPi;
        }
    }

private:
    static std::array<float, 8> readTargets (DregboxVSTAudioProcessor& p)
    {
        using dregbox::test::valueOf;
        return { valueOf (p, "drive"),      valueOf (p, "highGain") > 0.5f ? 12.0f : 0.0f,
                 valueOf (p, "saturation"), valueOf (p, "output"),
                 valueOf (p, "crush"),      valueOf (p, "noise"),
                 valueOf (p, "wobble"),     valueOf (p, "mix") };
    }

    void design (DregboxVSTAudioProcessor& p)
    {
        using dregbox::test::valueOf;
        const float newGains[3] = { valueOf (p, "bass"), valueOf (p, "mid"), valueOf (p, "treble") };
        const float frequencies[3] = { 120.0f, 850.0f, 4200.0f };

        for (size_t b = 0; b < 3; ++b)
        {
            // Because the comparison is negated, a NaN difference also skips the band.
            if (! (std::abs (newGains[b] - gains[b]) > 1.0e-4f))
                continue;

            gains[b] = newGains[b];
            // A is 10^(dB / 40). The floor keeps it above zero, since the peak band divides by it.
            const float A = std::sqrt (juce::jmax (juce::Decibels::decibelsToGain (newGains[b]), 1.0e-15f));
            const float w0 = juce::MathConstants<float>::twoPi * frequencies[b] / (float) sampleRate;
            const float sn = std::sin (w0), cs = std::cos (w0);
            juce::dsp::IIR::Coefficients<float>::Ptr coefficients;

            if (b == 1)
            {
                // This is a peak band with Q = 0.8. The arguments are b0, b1, b2, a0, a1, a2, and
                // the framework normalises them by a0.
                const float alpha = sn / 1.6f;
                coefficients = new juce::dsp::IIR::Coefficients<float> (
                    1 + alpha * A, -2 * cs, 1 - alpha * A, 1 + alpha / A, -2 * cs, 1 - alpha / A);
            }
            else
            {
                const float beta = std::sqrt (A) * sn / 0.707f;
                const float sign = b == 0 ? 1.0f : -1.0f; // the high shelf mirrors cos w0
                const float c = sign * cs;
                coefficients =
                    new juce::dsp::IIR::Coefficients<float> (A * ((A + 1) - (A - 1) * c + beta),
                                                             sign * 2 * A * ((A - 1) - (A + 1) * c),
                                                             A * ((A + 1) - (A - 1) * c - beta),
                                                             (A + 1) + (A - 1) * c + beta,
                                                             sign * -2 * ((A - 1) + (A + 1) * c),
                                                             (A + 1) + (A - 1) * c - beta);
            }

            // Both channels of a band share the one coefficients object.
            for (auto& filter : bands[b])
                filter.coefficients = coefficients;
        }
    }

    double sampleRate = 44100.0;
    double phase = 0.0;
    juce::Random random;
    std::array<float, 3> gains {};
    juce::SmoothedValue<float> smoothers[8];
    std::array<std::array<juce::dsp::IIR::Filter<float>, 2>, 3> bands;
    std::array<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>, 2> delays;
};
