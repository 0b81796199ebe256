#pragma once

#include "processor/dsp/Stages.h"

#include <array>

namespace dregbox::dsp
{
    // The tone section at an oversampled rate: the same three band designs as at the base rate,
    // designed for the higher rate and run in double precision. In single precision the low shelf's
    // coefficients crowd so close to 1 at 16 x 48 kHz that its curve ends up dB off.
    class OversampledTone
    {
    public:
        // Designs every band for the rate with the last gains given, and clears the histories.
        void prepare (double oversampledRate) noexcept;

        // Redesigns each band whose gain moved more than 1e-4 dB from its design's, as the base
        // rate tone does; the histories carry on.
        void setGains (float bassDb, float midDb, float trebleDb) noexcept;

        void process (const Channels& wet, int numSamples) noexcept;

    private:
        struct Biquad
        {
            double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        };

        // Both channels side by side, so that each step of a band is one instruction for the two.
        using ChannelPair = double __attribute__ ((vector_size (16)));

        struct History
        {
            ChannelPair s1 {}, s2 {};
        };

        void design (size_t band) noexcept;
        void clear (size_t channel) noexcept;

        double rate = 44100.0;
        std::array<float, 3> gains { 0.0f, 0.0f, 0.0f };
        std::array<Biquad, 3> bands;
        std::array<History, 3> histories;
    };
} // namespace dregbox::dsp
