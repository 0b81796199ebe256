#include "processor/dsp/OversampledTone.h"

#include "processor/dsp/ToneDesign.h"

#include <cmath>

namespace dregbox::dsp
{
    namespace
    {
        enum class Shape
        {
            lowShelf,
            bell,
            highShelf
        };

        struct Band
        {
            Shape shape;
            double frequency;
        };

        constexpr std::array<Band, 3> toneBands { { { Shape::lowShelf, bassBand.frequency },
                                                    { Shape::bell, midBand.frequency },
                                                    { Shape::highShelf, trebleBand.frequency } } };

        // The base rate's cookbook formulas (ToneDesign.cpp), in double precision.
        std::array<double, 6> rawDesign (Shape shape, double gainDb, double frequency, double rate) noexcept
        {
            const auto a = std::pow (10.0, gainDb / 40.0);
            const auto omega = juce::MathConstants<double>::twoPi * frequency / rate;
            const auto sinw = std::sin (omega);
            const auto cosw = std::cos (omega);

            if (shape == Shape::bell)
            {
                const auto alpha = sinw / (2.0 * (double) bellQ);
                return { 1.0 + alpha * a, -2.0 * cosw, 1.0 - alpha * a,
                         1.0 + alpha / a, -2.0 * cosw, 1.0 - alpha / a };
            }

            const auto beta = std::sqrt (a) * sinw / (double) shelfQ;
            const auto sign = shape == Shape::lowShelf ? 1.0 : -1.0;
            const auto c = sign * cosw;
            return { a * ((a + 1.0) - (a - 1.0) * c + beta),    sign * 2.0 * a * ((a - 1.0) - (a + 1.0) * c),
                     a * ((a + 1.0) - (a - 1.0) * c - beta),    (a + 1.0) + (a - 1.0) * c + beta,
                     -sign * 2.0 * ((a - 1.0) + (a + 1.0) * c), (a + 1.0) + (a - 1.0) * c - beta };
        }
    } // namespace

    void OversampledTone::prepare (double oversampledRate) noexcept
    {
        rate = oversampledRate;

        for (size_t band = 0; band < bands.size(); ++band)
            design (band);

        clear (0);
        clear (1);
    }

    void OversampledTone::setGains (float bassDb, float midDb, float trebleDb) noexcept
    {
        const std::array<float, 3> newGains { bassDb, midDb, trebleDb };

        for (size_t band = 0; band < bands.size(); ++band)
        {
            // A NaN difference compares false and so counts as no change.
            if (! (std::abs (newGains[band] - gains[band]) > 1.0e-4f))
                continue;

            gains[band] = newGains[band];
            design (band);
        }
    }

    void OversampledTone::design (size_t band) noexcept
    {
        const auto& shape = toneBands[band];
        const auto raw = rawDesign (shape.shape, (double) gains[band], shape.frequency, rate);
        bands[band] = { raw[0] / raw[3], raw[1] / raw[3], raw[2] / raw[3], raw[4] / raw[3], raw[5] / raw[3] };
    }

    void OversampledTone::clear (size_t channel) noexcept
    {
        histories[channel].fill ({});
    }

    // Transposed direct form II, samples outside and channels inside, as at the base rate.
    void OversampledTone::process (const Channels& wet, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            for (size_t ch = 0; ch < (size_t) wet.count; ++ch)
            {
                auto value = (double) wet.data[ch][i];

                for (size_t band = 0; band < bands.size(); ++band)
                {
                    const auto& f = bands[band];
                    auto& h = histories[ch][band];
                    const auto out = f.b0 * value + h.s1;
                    h.s1 = f.b1 * value - f.a1 * out + h.s2;
                    h.s2 = f.b2 * value - f.a2 * out;
                    value = out;
                }

                wet.data[ch][i] = (float) value;

                // A bad value would otherwise stay in the histories and silence the channel for good.
                if (! std::isfinite (value))
                    clear (ch);
            }
        }
    }
} // namespace dregbox::dsp
