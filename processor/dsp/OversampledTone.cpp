/*
 * Runs three biquads in series, a low shelf, a bell and a high shelf, designed in double precision
 * for the oversampled rate and run over both channels side by side. prepare designs every band for
 * a rate and clears the histories, setGains redesigns only the bands whose gain moved, and process
 * runs each sample through the three bands in turn, clearing a channel's histories when its result
 * goes non-finite.
 */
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

        // The order process runs the bands in: each band's output feeds the next.
        constexpr std::array<Band, 3> toneBands { { { Shape::lowShelf, bassBand.frequency },
                                                    { Shape::bell, midBand.frequency },
                                                    { Shape::highShelf, trebleBand.frequency } } };

        // The base rate's cookbook formulas (ToneDesign.cpp), in double precision.
        std::array<double, 6> rawDesign (Shape shape, double gainDb, double frequency, double rate) noexcept
        {
            // a is the square root of the linear gain, so 6 dB gives 10^0.15 ≈ 1.41; at 0 dB a is
            // 1, each shape's numerator equals its denominator and the band is flat.
            const auto a = std::pow (10.0, gainDb / 40.0);
            const auto omega = juce::MathConstants<double>::twoPi * frequency / rate;
            const auto sinw = std::sin (omega);
            const auto cosw = std::cos (omega);

            if (shape == Shape::bell)
            {
                const auto alpha = sinw / (2.0 * (double) bellQ);
                // The six values are b0, b1, b2 then a0, a1, a2, the order design divides by.
                return { 1.0 + alpha * a, -2.0 * cosw, 1.0 - alpha * a,
                         1.0 + alpha / a, -2.0 * cosw, 1.0 - alpha / a };
            }

            const auto beta = std::sqrt (a) * sinw / (double) shelfQ;
            // One expression serves both shelves: the high shelf is the low shelf with the cosine
            // and the first-order terms' sign flipped.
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

        // The old histories belong to the previous designs, so they start from zero.
        histories.fill ({});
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
        // Dividing by a0 (raw[3]) makes the leading feedback coefficient 1, so Biquad keeps only
        // the other five.
        bands[band] = { raw[0] / raw[3], raw[1] / raw[3], raw[2] / raw[3], raw[4] / raw[3], raw[5] / raw[3] };
    }

    void OversampledTone::clear (size_t channel) noexcept
    {
        for (auto& h : histories)
        {
            // Only the given lane is zeroed, so the other channel's filtering carries on.
            h.s1[channel] = 0.0;
            h.s2[channel] = 0.0;
        }
    }

    // Transposed direct form II over both channels at once; a mono chunk runs silence beside it.
    void OversampledTone::process (const Channels& wet, int numSamples) noexcept
    {
        if (wet.count == 0)
            return;

        auto* left = wet.data[0];
        auto* right = wet.count > 1 ? wet.data[1] : nullptr;

        for (int i = 0; i < numSamples; ++i)
        {
            // A mono chunk feeds 0 into lane 1, which is never written out.
            ChannelPair value { (double) left[i], right != nullptr ? (double) right[i] : 0.0 };

            for (size_t band = 0; band < bands.size(); ++band)
            {
                const auto& f = bands[band];
                auto& h = histories[band];
                const auto out = f.b0 * value + h.s1;
                h.s1 = f.b1 * value - f.a1 * out + h.s2;
                h.s2 = f.b2 * value - f.a2 * out;
                value = out;
            }

            // The sample is written before the finite check, so only the following samples start
            // from cleared histories.
            left[i] = (float) value[0];

            if (right != nullptr)
                right[i] = (float) value[1];

            // A bad value would otherwise stay in the histories and silence the channel for good.
            for (size_t ch = 0; ch < 2; ++ch)
                if (! std::isfinite (value[ch]))
                    clear (ch);
        }
    }
} // namespace dregbox::dsp
