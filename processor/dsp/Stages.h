#pragma once

#include "processor/dsp/ChainScratch.h"
#include "processor/dsp/WobbleLine.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <atomic>

// The signal chain's stages, each over a chunk of samples of the processed channels, in the chain's
// order. A stage's per-sample factors come from its take* function, which advances the stage's
// smoothers by the chunk's length: a smoother at rest gives a factor computed once for the chunk.
namespace dregbox::dsp
{
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using Filter = juce::dsp::IIR::Filter<float>;

    // The first one or two channels of a chunk.
    struct Channels
    {
        std::array<float*, 2> data;
        int count;
    };

    // The row holding toFactor of each of the smoother's next numSamples values.
    template <typename ToFactor>
    const float* takeFactors (Smoother& smoother, ChainScratch& scratch, ChainScratch::Row row,
                              int numSamples, ToFactor&& toFactor) noexcept
    {
        if (! smoother.isSmoothing())
            return scratch.steady (row, smoother.getTargetValue(), numSamples, toFactor);

        auto* values = scratch[row];

        for (int i = 0; i < numSamples; ++i)
            values[i] = toFactor (smoother.getNextValue());

        return values;
    }

    // 1. Drive and soft clip.
    struct DriveFactors
    {
        const float* gain;
        const float* compensation;
        const float* saturation;
        const float* clipDrive;
        const float* clipNormaliser;
    };

    DriveFactors takeDriveFactors (Smoother& drive, Smoother& boost, Smoother& saturation,
                                   ChainScratch& scratch, int numSamples) noexcept;
    void driveAndClip (const Channels& dry, const Channels& wet, const DriveFactors& factors, float* clipped,
                       int numSamples) noexcept;

    // 2. Tone: the three bands, one filter of each per channel. The filters hold the designs, one
    // shared by both channels of a band; the stage keeps the filters' histories itself, so that
    // both channels run in one register. A non-finite result clears the channel's histories at
    // once, so that the next sample starts clean.
    using ToneFilters = std::array<Filter, 2>;

    struct BandHistory
    {
        std::array<float, 2> s1 {};
        std::array<float, 2> s2 {};
    };

    using ToneHistories = std::array<BandHistory, 3>;

    void tone (const ToneFilters& lowShelf, const ToneFilters& midPeak, const ToneFilters& highShelf,
               ToneHistories& histories, const Channels& wet, int numSamples) noexcept;

    // 3. Crush. The steps are null when crushing is off for the whole chunk, and 0 at each sample
    // where it is off.
    const float* takeCrushSteps (Smoother& crush, ChainScratch& scratch, int numSamples) noexcept;
    void crush (const Channels& wet, const float* steps, int numSamples) noexcept;

    // 4. Noise. The draws are taken up front in the generator's order, per sample channel 0 then
    // channel 1, and only where noise is on; the amplitude is null when it is off for the whole chunk.
    struct NoiseFactors
    {
        const float* amplitude;
        const float* draws[2];
    };

    NoiseFactors takeNoise (Smoother& noise, juce::Random& random, int numChannels, ChainScratch& scratch,
                            int numSamples) noexcept;
    void addNoise (const Channels& wet, const NoiseFactors& noise, int numSamples) noexcept;

    // 5. Wobble delay. Taking the factors advances the oscillator phase. A non-finite input clears
    // the delay line at once.
    struct WobbleFactors
    {
        const float* amount;
        const float* delaySamples;
    };

    WobbleFactors takeWobble (Smoother& wobble, double& phase, double sampleRate, ChainScratch& scratch,
                              int numSamples) noexcept;
    void wobbleDelay (std::array<WobbleLine, 2>& lines, const Channels& wet, const WobbleFactors& factors,
                      int numSamples) noexcept;

    // 6. Output trim.
    const float* takeOutputGain (Smoother& output, ChainScratch& scratch, int numSamples) noexcept;
    void applyOutputGain (const Channels& wet, const float* gain, int numSamples) noexcept;

    // 7. Dry/wet mix, written over the dry input; the wet buffer is left holding the dirt, wet - dry.
    const float* takeMix (Smoother& mix, ChainScratch& scratch, int numSamples) noexcept;
    void mix (const Channels& dryInOut, const Channels& wet, const float* amount, int numSamples) noexcept;

    // 8. Meters.
    struct BlockPeaks
    {
        float output = 0.0f;
        float dirt = 0.0f;
    };

    void measurePeaks (const Channels& output, const Channels& dirt, int numSamples,
                       BlockPeaks& peaks) noexcept;
    void publishPeaks (const BlockPeaks& peaks, std::atomic<float>& outputPeak,
                       std::atomic<float>& dirtPeak) noexcept;

    // Every stage's factors for one chunk.
    struct ChunkFactors
    {
        DriveFactors drive;
        const float* crushSteps;
        NoiseFactors noise;
        WobbleFactors wobble;
        const float* outputGain;
        const float* mix;
    };
} // namespace dregbox::dsp
