#pragma once

#include "processor/dsp/Halfband.h"
#include "processor/dsp/OversampledTone.h"
#include "processor/dsp/Stages.h"

#include <array>
#include <vector>

namespace dregbox::dsp
{
    // Drive and clip, tone and crush at 2, 4, 8 or 16 times the base rate: the dry input is
    // upsampled through half-band steps, processed, and brought back down into the wet buffer. The
    // dry signal is delayed by the same latency, so that the mix does not comb. Every factor's
    // memory is allocated at construction: changing the factor while audio runs allocates nothing.
    class OversampledSection
    {
    public:
        static constexpr std::array<int, 5> factors { 1, 2, 4, 8, 16 };
        static constexpr int maxFactor = 16;

        OversampledSection();

        static bool isFactor (int factor) noexcept;

        // The delay that a factor adds, in base-rate samples: 0 at 1.
        static int latencyFor (int factor) noexcept;

        // Clears all state for a new base rate.
        void prepare (double baseRate) noexcept;

        // Runs at `factor` and delays the whole output by `latency` base-rate samples, at least the
        // factor's own. Either change clears the section's state; the same choice again does nothing.
        void select (int factor, int latency) noexcept;

        bool isOversampling() const noexcept { return factor > 1; }

        void setToneGains (float bassDb, float midDb, float trebleDb) noexcept;

        // Writes the processed dry signal into wet and delays the dry signal in place by the factor's
        // latency.
        void process (const Channels& dryInOut, const Channels& wet, const DriveFactors& drive,
                      const float* crushSteps, int numSamples) noexcept;

        // Delays the output by what the chosen latency adds to the factor's own; nothing when that
        // is 0.
        void padLatency (const Channels& output, int numSamples) noexcept;

    private:
        static constexpr int maxSteps = 4;
        static constexpr int subChunk = 128; // base-rate samples per pass through the steps

        // A delay of up to the largest latency, for one channel.
        class Delay
        {
        public:
            Delay();
            void setLength (int samples) noexcept;
            void process (float* samples, int numSamples) noexcept;

        private:
            std::vector<float> buffer;
            int length = 0;
            int position = 0;
        };

        void processSubChunk (const Channels& dryInOut, const Channels& wet, const DriveFactors& drive,
                              const float* crushSteps, int offset, int numSamples) noexcept;
        void clip (const Channels& top, int numTop) noexcept;

        int numSteps() const noexcept;
        static int topPadFor (int factor) noexcept;

        double baseRate = 44100.0;
        int factor = 1;
        int latency = 0;
        int topPad = 0;

        std::array<std::array<HalfbandUpsampler, 2>, maxSteps> upsamplers;
        std::array<std::array<HalfbandDownsampler, 2>, maxSteps> downsamplers;

        // Per channel, the signal between steps, at 2x to 8x the base rate.
        std::array<std::array<std::vector<float>, 2>, maxSteps - 1> between;

        // Per channel, at the top rate: the pad that rounds the latency to whole base-rate samples,
        // then the samples of the pass.
        std::array<std::vector<float>, 2> top;

        // The drive factors and crush steps at the top rate, shared by both channels.
        enum Row
        {
            gainRow,
            clipDriveRow,
            clippedWeightRow,
            drivenWeightRow,
            crushRow,
            clippedRow,
            numRows
        };

        std::array<std::vector<float>, numRows> rows;

        OversampledTone tone;
        std::array<Delay, 2> dryDelays;
        std::array<Delay, 2> outputDelays;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OversampledSection)
    };
} // namespace dregbox::dsp
