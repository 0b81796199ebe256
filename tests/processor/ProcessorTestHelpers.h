/*
 * Shared helpers that read and set parameters by ID, put the chain in a pass-through setting, fill
 * buffers with a sine and run one processBlock call. Reads go through the raw atomic value in real
 * units. allValues returns the values in the order of parameterIds, so a test can compare a whole
 * setting as one array and index it through that list.
 */
#pragma once

#include "processor/PluginProcessor.h"

#include <array>
#include <cmath>
#include <utility>

namespace dregbox::test
{
    // The index order here is the order of allValues: StateTests reads index 0 as drive and index
    // 10 as mix.
    inline constexpr std::array<const char*, 11> parameterIds { "drive",  "saturation", "bass",     "mid",
                                                                "treble", "output",     "highGain", "crush",
                                                                "noise",  "wobble",     "mix" };

    inline float valueOf (DregboxVSTAudioProcessor& p, const char* id)
    {
        return p.parameters.getRawParameterValue (id)->load();
    }

    inline std::array<float, 11> allValues (DregboxVSTAudioProcessor& p)
    {
        std::array<float, 11> values {};
        for (size_t i = 0; i < parameterIds.size(); ++i)
            values[i] = valueOf (p, parameterIds[i]);
        return values;
    }

    // Sets a parameter in real units through the host-notifying path.
    inline void setValue (DregboxVSTAudioProcessor& p, const char* id, float realValue)
    {
        p.setParameterValue (id, realValue);
    }

    // Drive and saturation at 0, tone flat, crush, noise and wobble off, mix 100: the chain passes its
    // input through (at a higher rate, the wet path is the resampling alone).
    inline void setNeutral (DregboxVSTAudioProcessor& p, float mix = 100.0f)
    {
        for (const auto& [id, value] : { std::pair<const char*, float> { "drive", 0.0f },
                                         { "saturation", 0.0f },
                                         { "bass", 0.0f },
                                         { "mid", 0.0f },
                                         { "treble", 0.0f },
                                         { "output", 0.0f },
                                         { "highGain", 0.0f },
                                         { "crush", 0.0f },
                                         { "noise", 0.0f },
                                         { "wobble", 0.0f } })
            setValue (p, id, value);

        setValue (p, "mix", mix);
    }

    inline void fillSine (juce::AudioBuffer<float>& buffer, int startSample, float amplitude = 0.5f,
                          double frequency = 441.0, double sampleRate = 48000.0)
    {
        // The sample index is absolute, so blocks filled with startSample = b * blockSize join
        // into one unbroken sine. Each channel is shifted by 0.7 radians so the channels differ.
        // With the defaults, 441 Hz at 48 kHz, one period is about 108.8 samples.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch,
                                  i,
                                  amplitude
                                      * (float) std::sin (juce::MathConstants<double>::twoPi * frequency
                                                              * (startSample + i) / sampleRate
                                                          + 0.7 * ch));
    }

    inline void process (DregboxVSTAudioProcessor& p, juce::AudioBuffer<float>& buffer)
    {
        // processBlock needs a MIDI buffer, so an empty one is passed and then dropped.
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
    }
} // namespace dregbox::test
