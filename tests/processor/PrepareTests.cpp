/*
 * Checks prepareToPlay through a test access class that exposes the processor's smoothers, delay
 * lines, wobble phase and random generator. Ramp lengths and delay line sizes must scale with the
 * sample rate. After preparation the smoothers must sit on the present values with no ramp, and
 * the wobble phase must be zero. Preparing twice must give the same output as preparing once, and
 * a freshly prepared processor must not depend on earlier audio.
 */
#include "ProcessorTestAccess.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

using namespace dregbox::test;
using Access = DregboxProcessorTestAccess;

namespace
{
    // Counts the steps a smoother takes to reach a new target.
    template <typename Smoother>
    int rampLength (Smoother& smoother)
    {
        // Raising the target by 1 forces a ramp from the current value.
        smoother.setTargetValue (smoother.getTargetValue() + 1.0f);
        int steps = 0;
        // Each getNextValue call is one ramp step, counted until the smoother reports it is done.
        while (smoother.isSmoothing())
        {
            smoother.getNextValue();
            ++steps;
        }
        return steps;
    }

    struct RateCase
    {
        double sampleRate;
        int ramp;
        int wobbleRamp;
        int maxDelay;
    };

    class PreparationAtRate : public ::testing::TestWithParam<RateCase>
    {
    };
} // namespace

TEST_P (PreparationAtRate, SetsRampLengthsAndDelayLines)
{
    const auto& c = GetParam();
    DregboxVSTAudioProcessor processor;
    processor.prepareToPlay (c.sampleRate, 256);

    const auto smoothers = Access::smoothers (processor);
    // Smoother 6 has the longer ramp. All the others share one length.
    for (size_t i = 0; i < smoothers.size(); ++i)
        EXPECT_EQ (rampLength (*smoothers[i]), i == 6 ? c.wobbleRamp : c.ramp) << "smoother " << i;

    for (auto& line : Access::delayLines (processor))
        EXPECT_EQ (line.getMaximumDelayInSamples(), c.maxDelay);
}

// The ramp is 20 ms (0.02 × 44100 = 882), the longer ramp 50 ms and the delay 12 ms (0.012 × 44100
// = 529.2, kept as 529).
INSTANTIATE_TEST_SUITE_P (Rates, PreparationAtRate,
                          ::testing::Values (RateCase { 44100.0, 882, 2205, 529 },
                                             RateCase { 48000.0, 960, 2400, 576 },
                                             RateCase { 96000.0, 1920, 4800, 1152 }));

TEST (Preparation, StartsFromThePresentValuesWithNoRampAndPhaseZero)
{
    DregboxVSTAudioProcessor processor;
    processor.applyPreset (2);
    processor.prepareToPlay (48000.0, 512);

    const auto smoothers = Access::smoothers (processor);
    // The values for preset 2, in smoother order. Index 6 holds 35, the preset's wobble value.
    const float expected[] = { 32.0f, 12.0f, 96.0f, -6.0f, 55.0f, 30.0f, 35.0f, 100.0f };

    for (size_t i = 0; i < smoothers.size(); ++i)
    {
        EXPECT_FALSE (smoothers[i]->isSmoothing()) << i;
        EXPECT_EQ (smoothers[i]->getCurrentValue(), expected[i]) << i;
    }

    EXPECT_EQ (Access::wobblePhase (processor), 0.0);
}

TEST (Preparation, PreparingTwiceEqualsPreparingOnce)
{
    // Builds a processor with preset 8 and seed 7, sets a meter value, and processes one block. It
    // then switches to preset 3 and prepares the given number of times before rendering six more
    // blocks.
    const auto render = [] (int preparations)
    {
        DregboxVSTAudioProcessor processor;
        processor.applyPreset (8);
        Access::random (processor).setSeed (7);
        processor.prepareToPlay (44100.0, 256);
        processor.outputPeak = 0.4f;

        juce::AudioBuffer<float> buffer (2, 256);
        fillSine (buffer, 0);
        process (processor, buffer); // leaves history, ramps and phase behind

        // Preparation must keep both the random seed and the meter peak as they were.
        const auto seed = Access::random (processor).getSeed();
        const auto peak = processor.outputPeak.load();

        processor.applyPreset (3);
        for (int i = 0; i < preparations; ++i)
            processor.prepareToPlay (44100.0, 256);

        EXPECT_EQ (Access::random (processor).getSeed(), seed);
        EXPECT_EQ (processor.outputPeak.load(), peak);

        std::vector<float> out;
        // Each block appends channel 0, then channel 1, so the two runs are compared sample for
        // sample.
        for (int b = 0; b < 6; ++b)
        {
            fillSine (buffer, b * 256);
            process (processor, buffer);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
            out.insert (out.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + 256);
        }
        return out;
    };

    const auto once = render (1);
    EXPECT_EQ (render (2), once);

    // The same processor prepared afresh must not remember the earlier run either.
    juce::Random noiseAfterFirstBlock (7);
    // Moves a seed-7 generator on by 512 draws. The test takes the first block to use one value
    // per sample on each of its two channels.
    for (int i = 0; i < 2 * 256; ++i)
        noiseAfterFirstBlock.nextFloat();

    DregboxVSTAudioProcessor fresh;
    fresh.applyPreset (3);
    // The fresh processor starts with the generator at that point. Its first block must match the
    // first 256 samples of the once-prepared run.
    Access::random (fresh).setSeed (noiseAfterFirstBlock.getSeed());
    fresh.prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    fillSine (buffer, 0);
    process (fresh, buffer);
    // Only channel 0 is compared, matching the first 256 entries of once.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ (buffer.getSample (0, i), once[(size_t) i]) << i;
}
