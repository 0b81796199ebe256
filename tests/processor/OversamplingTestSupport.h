#pragma once

#include "ProcessorTestHelpers.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

// Renders and spectra for the oversampling tests, on one channel at 48 kHz unless told otherwise.
namespace dregbox::test::oversampling
{
    inline constexpr double sampleRate = 48000.0;
    inline constexpr int blockSize = 512;

    inline constexpr std::array<int, 5> factors { 1, 2, 4, 8, 16 };

    // Runs one channel of samples through the processor in blocks, in place.
    inline void render (DregboxVSTAudioProcessor& p, std::vector<float>& samples)
    {
        juce::MidiBuffer midi;

        for (size_t start = 0; start < samples.size(); start += blockSize)
        {
            float* channels[] = { samples.data() + start };
            juce::AudioBuffer<float> block (
                channels, 1, (int) std::min<size_t> (blockSize, samples.size() - start));
            p.processBlock (block, midi);
        }
    }

    // The output for an impulse at sample `at` of a signal of `length` samples.
    inline std::vector<float> impulseResponse (DregboxVSTAudioProcessor& p, int at, int length)
    {
        std::vector<float> samples ((size_t) length, 0.0f);
        samples[(size_t) at] = 1.0f;
        render (p, samples);
        return samples;
    }

    // Magnitudes of the first `order`-sized window of the samples from `start`: one per bin up to
    // the Nyquist frequency, rectangular window.
    inline std::vector<float> magnitudes (const std::vector<float>& samples, size_t start, int order)
    {
        const auto size = (size_t) 1 << order;
        std::vector<float> data (2 * size, 0.0f);
        std::copy_n (
            samples.begin() + (std::ptrdiff_t) start, std::min (size, samples.size() - start), data.begin());
        juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data(), true);
        data.resize (size / 2 + 1);
        return data;
    }
} // namespace dregbox::test::oversampling
