#include "processor/dsp/ToneDesign.h"

#include <cmath>

namespace dregbox::dsp
{
    namespace
    {
        // Below Nyquist with a margin, so that every band stays stable at low sample rates; from
        // 22,050 Hz up no band reaches it.
        constexpr float maxFrequencyPerSampleRate = 0.45f;

        struct BandShape
        {
            float a; // 10^(G/40)
            float sinw;
            float cosw;
        };

        BandShape shapeFor (float gainDb, float frequency, double sampleRate) noexcept
        {
            const auto g = juce::Decibels::decibelsToGain (gainDb);
            const auto a = std::sqrt (juce::jmax (g, 1.0e-15f));
            const auto designFrequency =
                juce::jmin (frequency, maxFrequencyPerSampleRate * (float) sampleRate);
            const auto omega = juce::MathConstants<float>::twoPi * designFrequency / (float) sampleRate;
            return { a, std::sin (omega), std::cos (omega) };
        }
    } // namespace

    BiquadDesign makeLowShelf (float gainDb, float frequency, double sampleRate) noexcept
    {
        const auto d = shapeFor (gainDb, frequency, sampleRate);
        const auto a = d.a;
        const auto beta = std::sqrt (a) * d.sinw / shelfQ;
        return { a * ((a + 1.0f) - (a - 1.0f) * d.cosw + beta), 2.0f * a * ((a - 1.0f) - (a + 1.0f) * d.cosw),
                 a * ((a + 1.0f) - (a - 1.0f) * d.cosw - beta), (a + 1.0f) + (a - 1.0f) * d.cosw + beta,
                 -2.0f * ((a - 1.0f) + (a + 1.0f) * d.cosw),    (a + 1.0f) + (a - 1.0f) * d.cosw - beta };
    }

    BiquadDesign makeHighShelf (float gainDb, float frequency, double sampleRate) noexcept
    {
        const auto d = shapeFor (gainDb, frequency, sampleRate);
        const auto a = d.a;
        const auto beta = std::sqrt (a) * d.sinw / shelfQ;
        return {
            a * ((a + 1.0f) + (a - 1.0f) * d.cosw + beta), -2.0f * a * ((a - 1.0f) + (a + 1.0f) * d.cosw),
            a * ((a + 1.0f) + (a - 1.0f) * d.cosw - beta), (a + 1.0f) - (a - 1.0f) * d.cosw + beta,
            2.0f * ((a - 1.0f) - (a + 1.0f) * d.cosw),     (a + 1.0f) - (a - 1.0f) * d.cosw - beta
        };
    }

    BiquadDesign makeBell (float gainDb, float frequency, double sampleRate) noexcept
    {
        const auto d = shapeFor (gainDb, frequency, sampleRate);
        const auto a = d.a;
        const auto alpha = d.sinw / (2.0f * bellQ);
        return { 1.0f + alpha * a, -2.0f * d.cosw, 1.0f - alpha * a,
                 1.0f + alpha / a, -2.0f * d.cosw, 1.0f - alpha / a };
    }

    void updateBand (std::array<juce::dsp::IIR::Filter<float>, 2>& filters, float& lastGainDb, float gainDb,
                     const ToneBand& band, double sampleRate)
    {
        // A NaN difference compares false and so counts as no change.
        if (! (std::abs (gainDb - lastGainDb) > 1.0e-4f))
            return;

        lastGainDb = gainDb;

        if (filters[1].coefficients != filters[0].coefficients)
            filters[1].coefficients = filters[0].coefficients;

        *filters[0].coefficients = band.design (gainDb, band.frequency, sampleRate);
    }
} // namespace dregbox::dsp
