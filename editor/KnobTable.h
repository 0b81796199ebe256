#pragma once

#include <array>

// The ten knobs in the order they are created and stacked: the parameter each one controls, its
// tooltip, its place in the Tab order (reading order, with the switch at 8 and the preset row after
// the knobs) and where the knob and its caption sit on the 500 x 800 design canvas. Captions, unit
// suffixes and double-click values come from the parameters themselves.
namespace dregbox
{
    struct DesignBox
    {
        float x, y, width, height;
    };

    struct KnobSpec
    {
        const char* parameterId;
        const char* tooltip;
        int focusOrder;
        DesignBox knob;
        DesignBox caption;
    };

    // clang-format off
    inline constexpr std::array<KnobSpec, 10> knobTable { {
        { "drive",      "Drive: Up to +36 dB of input gain before distortion.",      7, { 22, 390, 160, 160 },  { 42, 574, 120, 20 } },
        { "saturation", "Saturation: Soft clipping curve texture and harmonics.",    9, { 318, 390, 160, 160 }, { 291, 574, 200, 20 } },
        { "bass",       "Bass: Low shelf filter at 120 Hz.",                         1, { 65, 121, 96, 96 },    { 63, 220, 100, 18 } },
        { "mid",        "Mid: Bell peak filter at 850 Hz.",                          2, { 201, 121, 96, 96 },   { 199, 220, 100, 18 } },
        { "treble",     "Treble: High shelf filter at 4.2 kHz.",                     3, { 337, 121, 96, 96 },   { 335, 220, 100, 18 } },
        { "output",     "Output: Master output trim level (-24 to +12 dB).",        10, { 125, 614, 80, 80 },   { 115, 702, 100, 14 } },
        { "crush",      "Crush: Digital debris bit depth reduction.",                4, { 65, 255, 96, 96 },    { 63, 354, 100, 18 } },
        { "noise",      "Noise: Level-aware broadband municipal hiss.",              5, { 201, 255, 96, 96 },   { 199, 354, 100, 18 } },
        { "wobble",     "Wobble: Unstable modulated delay pitch drift.",             6, { 337, 255, 96, 96 },   { 335, 354, 100, 18 } },
        { "mix",        "Dry/Wet: Balance between clean and trashed signal.",       11, { 295, 614, 80, 80 },   { 285, 702, 100, 14 } },
    } };
    // clang-format on

    inline constexpr int switchFocusOrder = 8;
    inline constexpr int firstPresetRowFocusOrder = 12;
} // namespace dregbox
