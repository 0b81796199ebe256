#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// The tone section's three band designs: a low shelf, a bell and a high shelf, as the six raw
// biquad values b0, b1, b2, a0, a1, a2.
namespace dregbox::dsp
{
    using BiquadDesign = std::array<float, 6>;

    // The bands' Q: the shelves take 0.707 exactly, not 1 / sqrt (2).
    inline constexpr float shelfQ = 0.707f;
    inline constexpr float bellQ = 0.8f;

    struct ToneBand
    {
        float frequency;
        BiquadDesign (*design) (float gainDb, float frequency, double sampleRate);
    };

    BiquadDesign makeLowShelf (float gainDb, float frequency, double sampleRate) noexcept;
    BiquadDesign makeBell (float gainDb, float frequency, double sampleRate) noexcept;
    BiquadDesign makeHighShelf (float gainDb, float frequency, double sampleRate) noexcept;

    inline constexpr ToneBand bassBand { 120.0f, makeLowShelf };
    inline constexpr ToneBand midBand { 850.0f, makeBell };
    inline constexpr ToneBand trebleBand { 4200.0f, makeHighShelf };

    // Redesigns both channels' filters of a band in place, into the coefficient object they share,
    // when the gain has moved more than 1e-4 dB from the gain of the current design. Allocates
    // nothing once the two filters share their object, which the first design arranges.
    void updateBand (std::array<juce::dsp::IIR::Filter<float>, 2>& filters, float& lastGainDb, float gainDb,
                     const ToneBand& band, double sampleRate);
} // namespace dregbox::dsp
