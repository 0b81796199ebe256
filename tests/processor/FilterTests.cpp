#include "ProcessorTestAccess.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

using namespace dregbox::test;
using Access = DregboxProcessorTestAccess;

namespace
{
    double magnitudeDb (juce::dsp::IIR::Filter<float>& filter, double frequency, double sampleRate)
    {
        return juce::Decibels::gainToDecibels (
            filter.coefficients->getMagnitudeForFrequency (frequency, sampleRate), -200.0);
    }

    struct ResponseCase
    {
        double sampleRate;
        float gainDb;
    };

    class FilterResponse : public ::testing::TestWithParam<ResponseCase>
    {
    };
} // namespace

// Shelves reach half their gain at the corner and the full gain far past it; the bell reaches its
// full gain at the centre and fades away from it.
TEST_P (FilterResponse, MagnitudeMatchesTheDesignIntent)
{
    const auto [sampleRate, gain] = GetParam();
    DregboxVSTAudioProcessor processor;
    setValue (processor, "bass", gain);
    setValue (processor, "mid", gain);
    setValue (processor, "treble", gain);
    processor.prepareToPlay (sampleRate, 256);

    auto& low = Access::lowShelf (processor)[0];
    auto& bell = Access::midPeak (processor)[0];
    auto& high = Access::highShelf (processor)[0];
    const auto nyquistish = 0.49 * sampleRate;

    // Single-precision coefficients for a corner this far below the sample rate are a few
    // hundredths of a decibel off.
    EXPECT_NEAR (magnitudeDb (low, 120.0, sampleRate), gain / 2.0, 0.06);
    EXPECT_NEAR (magnitudeDb (low, 3.0, sampleRate), gain, 0.06);
    EXPECT_NEAR (magnitudeDb (low, nyquistish, sampleRate), 0.0, 0.01);

    EXPECT_NEAR (magnitudeDb (bell, 850.0, sampleRate), gain, 0.01);
    EXPECT_NEAR (magnitudeDb (bell, 5.0, sampleRate), 0.0, 0.01);
    EXPECT_NEAR (magnitudeDb (bell, nyquistish, sampleRate), 0.0, 0.05);

    EXPECT_NEAR (magnitudeDb (high, 4200.0, sampleRate), gain / 2.0, 0.01);
    EXPECT_NEAR (magnitudeDb (high, 3.0, sampleRate), 0.0, 0.01);
    EXPECT_NEAR (magnitudeDb (high, sampleRate / 2.0, sampleRate), gain, 0.01);
}

INSTANTIATE_TEST_SUITE_P (RatesAndGains, FilterResponse,
                          ::testing::Values (ResponseCase { 44100.0, 12.0f }, ResponseCase { 44100.0, -7.5f },
                                             ResponseCase { 96000.0, 12.0f },
                                             ResponseCase { 96000.0, -12.0f },
                                             ResponseCase { 96000.0, 3.3f }));

class FilterDesign : public ::testing::Test
{
protected:
    void SetUp() override { processor.prepareToPlay (48000.0, 512); }

    std::array<const void*, 6> coefficientObjects()
    {
        return { Access::lowShelf (processor)[0].coefficients.get(),
                 Access::lowShelf (processor)[1].coefficients.get(),
                 Access::midPeak (processor)[0].coefficients.get(),
                 Access::midPeak (processor)[1].coefficients.get(),
                 Access::highShelf (processor)[0].coefficients.get(),
                 Access::highShelf (processor)[1].coefficients.get() };
    }

    DregboxVSTAudioProcessor processor;
};

TEST_F (FilterDesign, BothChannelsOfABandShareOneDesign)
{
    const auto objects = coefficientObjects();
    EXPECT_EQ (objects[0], objects[1]);
    EXPECT_EQ (objects[2], objects[3]);
    EXPECT_EQ (objects[4], objects[5]);
    EXPECT_NE (objects[0], objects[2]);
}

TEST_F (FilterDesign, ChangesWithinATenThousandthOfADecibelKeepTheDesigns)
{
    const auto before = coefficientObjects();
    Access::updateFilters (processor, 4.0f + 5.0e-5f, 1.5f - 9.0e-5f, -4.0f);
    EXPECT_EQ (coefficientObjects(), before);

    Access::updateFilters (processor, std::nanf (""), 1.5f, -4.0f);
    EXPECT_EQ (coefficientObjects(), before);

    Access::updateFilters (processor, 4.0f, 1.5f, -4.0f + 2.0e-4f);
    const auto after = coefficientObjects();
    EXPECT_EQ (after[0], before[0]);
    EXPECT_EQ (after[2], before[2]);
    EXPECT_NE (after[4], before[4]);
    EXPECT_EQ (after[4], after[5]);
}

TEST_F (FilterDesign, ASlowRampRedesignsOnceItsTotalMoveIsLargeEnough)
{
    const auto before = coefficientObjects()[0];
    auto gain = 4.0f;

    for (int step = 1; step <= 3; ++step)
    {
        gain += 3.0e-5f;
        Access::updateFilters (processor, gain, 1.5f, -4.0f);
        EXPECT_EQ (coefficientObjects()[0], before) << "step " << step;
    }

    gain += 3.0e-5f;
    Access::updateFilters (processor, gain, 1.5f, -4.0f);
    EXPECT_NE (coefficientObjects()[0], before);
}

TEST_F (FilterDesign, ProcessingPicksUpToneChangesAtTheNextBlock)
{
    juce::AudioBuffer<float> buffer (2, 64);
    fillSine (buffer, 0);
    process (processor, buffer);
    const auto before = coefficientObjects();

    setValue (processor, "mid", -6.0f);
    fillSine (buffer, 64);
    process (processor, buffer);

    const auto after = coefficientObjects();
    EXPECT_EQ (after[0], before[0]);
    EXPECT_NE (after[2], before[2]);
    EXPECT_NEAR (magnitudeDb (Access::midPeak (processor)[1], 850.0, 48000.0), -6.0, 0.01);
}

TEST_F (FilterDesign, FlatGainsPassTheSignalUnchanged)
{
    Access::updateFilters (processor, 0.0f, 0.0f, 0.0f);

    auto signal = 0.3f;
    for (int i = 0; i < 2000; ++i)
    {
        signal = -0.97f * signal + 0.01f * (float) (i % 7);
        auto y = Access::lowShelf (processor)[0].processSample (signal);
        y = Access::midPeak (processor)[0].processSample (y);
        y = Access::highShelf (processor)[0].processSample (y);
        ASSERT_NEAR (y, signal, 2.0e-6f) << "sample " << i;
    }
}

TEST_F (FilterDesign, PreparingAtANewRateRedesignsEveryBand)
{
    const auto before = coefficientObjects();
    processor.prepareToPlay (44100.0, 512);
    const auto after = coefficientObjects();

    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NE (after[i], before[i]) << i;

    EXPECT_NEAR (magnitudeDb (Access::midPeak (processor)[0], 850.0, 44100.0), 1.5, 0.01);
    EXPECT_NEAR (magnitudeDb (Access::highShelf (processor)[0], 4200.0, 44100.0), -2.0, 0.01);
}
