/*
 * Lists the eleven parameters, each with its id, display name, range, default, unit and a switch
 * flag, as a fixed table that tests compare the processor's parameters against.
 */
#pragma once

#include <array>

namespace dregbox::test
{
    struct ExpectedParameter
    {
        const char* id;
        const char* name;
        // start and end are the range in the parameter's own units, for example 0 to 36 dB for
        // drive, not normalised values.
        float start;
        float end;
        float defaultValue;
        const char* unit;
        // True only for highGain, the one entry with a 0 to 1 range and no unit.
        bool isSwitch;
    };

    // The parameters as a host must see them, in registration (index) order.
    inline constexpr std::array<ExpectedParameter, 11> expectedParameters { {
        { "drive", "Drive", 0.0f, 36.0f, 8.0f, "dB", false },
        { "saturation", "Saturation", 0.0f, 100.0f, 65.0f, "%", false },
        { "bass", "Bass", -12.0f, 12.0f, 4.0f, "dB", false },
        { "mid", "Mid", -12.0f, 12.0f, 1.5f, "dB", false },
        { "treble", "Treble", -12.0f, 12.0f, -4.0f, "dB", false },
        { "output", "Output", -24.0f, 12.0f, 0.0f, "dB", false },
        { "highGain", "High Input Gain", 0.0f, 1.0f, 0.0f, "", true },
        { "crush", "Crush", 0.0f, 100.0f, 0.0f, "%", false },
        { "noise", "Noise", 0.0f, 100.0f, 0.0f, "%", false },
        { "wobble", "Wobble", 0.0f, 100.0f, 0.0f, "%", false },
        { "mix", "Dry/Wet", 0.0f, 100.0f, 100.0f, "%", false },
    } };
} // namespace dregbox::test
