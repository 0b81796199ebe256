#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace dregbox::dsp
{
    // One channel's delay line for the wobble: the framework delay line's linear interpolation,
    // bit for bit, as one push and one read a sample. Each sample is stored twice, a line's length
    // apart, so that the two samples a read interpolates between always lie side by side and the
    // read needs no wrap.
    class WobbleLine
    {
    public:
        WobbleLine() { setMaximumDelayInSamples (0); }

        // Allocates, and clears the line.
        void setMaximumDelayInSamples (int maximumDelay)
        {
            length = juce::jmax (4, maximumDelay + 1);
            samples.assign ((size_t) (2 * length), 0.0f);
            position = 0;
        }

        int getMaximumDelayInSamples() const noexcept { return length - 1; }

        void reset() noexcept
        {
            std::fill (samples.begin(), samples.end(), 0.0f);
            position = 0;
        }

        // Stores the sample, then returns the line's signal delaySamples ago (clamped to the
        // line), interpolated between its two nearest samples. The position runs downwards, so
        // older samples lie at higher indices.
        float pushAndRead (float sample, float delaySamples) noexcept
        {
            samples[(size_t) position] = sample;
            samples[(size_t) (position + length)] = sample;

            // The clamped delay is not negative, so truncating it is the framework's floor.
            const auto delay = juce::jlimit (0.0f, (float) (length - 1), delaySamples);
            const auto whole = (int) delay;
            const auto fraction = delay - (float) whole;
            const auto* nearest = samples.data() + position + whole;

            position = (position == 0 ? length : position) - 1;
            return nearest[0] + fraction * (nearest[1] - nearest[0]);
        }

    private:
        std::vector<float> samples;
        int length = 0;
        int position = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WobbleLine)
    };
} // namespace dregbox::dsp
