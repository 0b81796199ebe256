/*
 * Tests the processor's signal path, both against ReferenceChain and against fixed expectations.
 * The expectations cover exact pass-through at mix 0, near pass-through at neutral settings, crush
 * steps, use of the noise generator, mono handling, empty blocks, meter rise and decay, the boost
 * ramp and recovery from one non-finite input. The fixture prepares a stereo or mono layout at 48
 * kHz with 512-sample blocks. run() feeds a continuous sine through whole blocks and collects what
 * comes out.
 */
#include "ProcessorTestAccess.h"
#include "ProcessorTestHelpers.h"
#include "ReferenceChain.h"

#include "processor/dsp/VectorPath.h"

#include <gtest/gtest.h>

using namespace dregbox::test;
using Access = DregboxProcessorTestAccess;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    class SignalChain : public ::testing::Test
    {
    protected:
        void prepare (int numChannels = 2)
        {
            processor.setPlayConfigDetails (numChannels, numChannels, rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
        }

        // Processes `blocks` blocks of a sine; returns everything that came out, channel by channel.
        std::vector<std::vector<float>> run (int blocks, int numChannels = 2, float amplitude = 0.5f)
        {
            std::vector<std::vector<float>> out ((size_t) numChannels);
            juce::AudioBuffer<float> buffer (numChannels, blockSize);

            for (int b = 0; b < blocks; ++b)
            {
                // Each block starts at b * blockSize, so the sine runs on across blocks without a
                // jump.
                fillSine (buffer, b * blockSize, amplitude);
                process (processor, buffer);

                for (int ch = 0; ch < numChannels; ++ch)
                    out[(size_t) ch].insert (out[(size_t) ch].end(),
                                             buffer.getReadPointer (ch),
                                             buffer.getReadPointer (ch) + blockSize);
            }

            return out;
        }

        // Checks that what run() returned is the sine it was fed, within the tolerance.
        static void expectInputBack (const std::vector<std::vector<float>>& out, float tolerance)
        {
            // The input is rebuilt with fillSine's default amplitude, so this only fits output
            // from run() with amplitude 0.5 and at least two channels.
            const auto blocks = (int) out[0].size() / blockSize;
            juce::AudioBuffer<float> input (2, blockSize);

            for (int b = 0; b < blocks; ++b)
            {
                fillSine (input, b * blockSize);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        ASSERT_NEAR (out[(size_t) ch][(size_t) (b * blockSize + i)],
                                     input.getSample (ch, i),
                                     tolerance)
                            << "block " << b << " channel " << ch << " sample " << i;
            }
        }

        void setUnitySettings() { setNeutral (processor); }

        DregboxVSTAudioProcessor processor;
    };

    // A preset, a host block size and whether the stages run their vector code; the processor is
    // prepared for 512-sample blocks.
    class EveryPreset : public SignalChain, public ::testing::WithParamInterface<std::tuple<int, int, bool>>
    {
    protected:
        // The vector-path switch is global. Resetting it stops a portable-code case from carrying
        // into later tests.
        void TearDown() override { dregbox::dsp::useVectorPath (true); }
    };
} // namespace

TEST_P (EveryPreset, MatchesTheReferenceChainBitForBitThroughAutomation)
{
    constexpr juce::int64 seed = 0x5eed;
    constexpr int totalSamples = 12 * blockSize;
    const auto [presetId, hostBlockSize, vectorPath] = GetParam();

    dregbox::dsp::useVectorPath (vectorPath);
    processor.applyPreset (presetId);
    prepare();
    // Reseeding after prepare() gives the processor's generator the reference's seed, so the noise
    // samples agree.
    Access::random (processor).setSeed (seed);

    ReferenceChain reference (seed);
    reference.prepare (processor, rate, blockSize);

    juce::AudioBuffer<float> actual (2, hostBlockSize), expected (2, hostBlockSize);
    bool presetChanged = false;

    // With a host block of 7 the preset switch comes at sample 3073, the first block start at or
    // past 3072. Sizes that do not divide 6144 run a little past it.
    for (int start = 0; start < totalSamples; start += hostBlockSize)
    {
        // Move to the next preset half way through: every smoother ramps, tone bands redesign.
        if (! presetChanged && start >= totalSamples / 2)
        {
            // This maps 1 to 22 onto the next ID and 23 onto 1, so the preset always changes.
            processor.applyPreset (presetId % 23 + 1);
            presetChanged = true;
        }

        fillSine (actual, start, 0.8f);
        expected.makeCopyOf (actual);
        process (processor, actual);
        reference.process (processor, expected);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < hostBlockSize; ++i)
                ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i))
                    << "sample " << start + i << " channel " << ch;
    }
}

// Block sizes of one sample, an odd size, the small sizes of live playing, the prepared size, and
// longer than the prepared size; the vector code and the portable code.
INSTANTIATE_TEST_SUITE_P (Presets, EveryPreset,
                          ::testing::Combine (::testing::Range (1, 24),
                                              ::testing::Values (1, 7, 16, 32, 512, 1500),
                                              ::testing::Bool()));

TEST_F (SignalChain, MixAtZeroGivesTheInputBackExactly)
{
    // With output at +12 dB, any leak of the wet path would show. A tolerance of 0 demands the
    // input bit for bit.
    for (int id : { 2, 8, 20 })
    {
        SCOPED_TRACE (id);
        processor.applyPreset (id);
        setValue (processor, "mix", 0.0f);
        setValue (processor, "output", 12.0f);
        prepare();

        expectInputBack (run (4), 0.0f);
    }
}

TEST_F (SignalChain, UnitySettingsGiveTheInputBack)
{
    setUnitySettings();
    prepare();
    expectInputBack (run (3), 2.0e-6f);
}

TEST_F (SignalChain, FullCrushGivesMultiplesOfOneHalf)
{
    setUnitySettings();
    // Full crush gives steps of one half. With saturation 0, drive 20 dB makes g = 10 and y = x *
    // sqrt(10), so a 0.9 peak reaches about 2.85 and several levels appear.
    setValue (processor, "crush", 100.0f);
    setValue (processor, "drive", 20.0f);
    prepare();

    std::set<float> levels;
    for (const auto& channel : run (3, 2, 0.9f))
        for (auto sample : channel)
        {
            const auto steps = sample * 2.0f;
            ASSERT_NEAR (steps, std::round (steps), 1.0e-6f);
            levels.insert (std::round (steps) / 2.0f);
        }

    EXPECT_GE (levels.size(), 3u);
}

TEST_F (SignalChain, NoiseDrawsOncePerProcessedChannelAndSampleOnlyWhileOn)
{
    setValue (processor, "noise", 0.0f);
    prepare();
    auto& random = Access::random (processor);
    random.setSeed (42);

    run (3);
    // Nothing is drawn at noise 0, so the seed is still 42.
    EXPECT_EQ (random.getSeed(), 42);

    setValue (processor, "noise", 30.0f);
    prepare();
    run (2);

    juce::Random expected (42);
    // Two blocks of two channels of 512 samples make 2048 draws. The check relies on prepare()
    // leaving the generator's seed as it was.
    for (int i = 0; i < 2 * 2 * blockSize; ++i)
        expected.nextFloat();
    EXPECT_EQ (random.getSeed(), expected.getSeed());
}

TEST_F (SignalChain, MonoBuffersProcessChannelZeroLikeStereoDoes)
{
    processor.applyPreset (2);
    // Noise is off because the draws alternate between channels, so a mono run would consume a
    // different sequence from the stereo one.
    setValue (processor, "noise", 0.0f);
    prepare (1);
    const auto mono = run (4, 1);

    DregboxVSTAudioProcessor stereoProcessor;
    stereoProcessor.applyPreset (2);
    setValue (stereoProcessor, "noise", 0.0f);
    stereoProcessor.prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (int b = 0; b < 4; ++b)
    {
        fillSine (buffer, b * blockSize);
        process (stereoProcessor, buffer);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (mono[0][(size_t) (b * blockSize + i)], buffer.getSample (0, i));
    }
}

TEST_F (SignalChain, BlocksWithoutChannelsOrSamplesStillAdvanceAndDecay)
{
    prepare();
    // One 512-sample block runs first, so the wobble phase has already moved 512 steps.
    run (1);
    processor.outputPeak = 1.0f;
    processor.dirtPeak = 1.0f;

    setValue (processor, "drive", 20.0f);
    juce::AudioBuffer<float> noChannels (0, 480);
    process (processor, noChannels);

    // Drive ramps from its default of 8 toward 20 over 960 samples. After 480 samples it stands at
    // 8 + 12 / 2 = 14, even though the block had no channels.
    EXPECT_NEAR (
        Access::driveSmoother (processor).getCurrentValue(), 14.0f, 1.0e-4f); // half of a 960-sample ramp
    EXPECT_NEAR (Access::wobblePhase (processor),
                 std::fmod ((512 + 480) * 3.8955748904513436 / rate, juce::MathConstants<double>::twoPi),
                 1.0e-9);
    // Each block multiplies the output meter by 0.88 and the dirt meter by 0.85, whatever the
    // block's length.
    EXPECT_FLOAT_EQ (processor.outputPeak.load(), 0.88f);
    EXPECT_FLOAT_EQ (processor.dirtPeak.load(), 0.85f);

    setValue (processor, "treble", 6.0f);
    juce::AudioBuffer<float> noSamples (2, 0);
    process (processor, noSamples);

    // A zero-length block still redesigns the tone: a 6 dB high shelf gives half its gain, 3 dB,
    // at its 4200 Hz corner.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (
                     Access::highShelf (processor)[0].coefficients->getMagnitudeForFrequency (4200.0, rate)),
                 3.0,
                 0.01);
    // With zero samples the smoother does not move, but the meters decay once more.
    EXPECT_NEAR (Access::driveSmoother (processor).getCurrentValue(), 14.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (processor.outputPeak.load(), 0.88f * 0.88f);
    EXPECT_FLOAT_EQ (processor.dirtPeak.load(), 0.85f * 0.85f);
}

TEST_F (SignalChain, MetersRiseAtOnceCapAtOnePointTwoAndOtherwiseDecay)
{
    setUnitySettings();
    prepare();

    juce::AudioBuffer<float> buffer (2, 64);
    const auto blockOf = [&] (float level)
    {
        buffer.clear();
        buffer.setSample (0, 10, level);
        process (processor, buffer);
    };

    blockOf (3.0f);
    // At unity settings the 3.0 input passes unchanged, and the meter caps it at 1.2.
    EXPECT_FLOAT_EQ (processor.outputPeak.load(), 1.2f);

    processor.outputPeak = 1.0f;
    blockOf (0.95f);
    // 0.95 is below the meter's 1.0, so the meter decays to 0.88 instead of showing 0.95. The next
    // peak, 0.9, is above 0.88 and is taken at once.
    EXPECT_FLOAT_EQ (processor.outputPeak.load(), 0.88f);

    blockOf (0.9f);
    EXPECT_NEAR (processor.outputPeak.load(), 0.9f, 1.0e-5f);

    setValue (processor, "output", -24.0f);
    setValue (processor, "mix", 100.0f);
    prepare();
    processor.dirtPeak = 0.0f;
    blockOf (0.5f);
    // The expected value is the gap between the 0.5 input and its -24 dB output: 0.5 * (1 -
    // 0.063), about 0.468.
    EXPECT_NEAR (processor.dirtPeak.load(), 0.5f * (1.0f - juce::Decibels::decibelsToGain (-24.0f)), 1.0e-4f);
}

TEST_F (SignalChain, SwitchingTheBoostRampsOverTwentyMilliseconds)
{
    prepare();
    setValue (processor, "highGain", 1.0f);
    juce::AudioBuffer<float> buffer (2, 480);
    fillSine (buffer, 0);
    process (processor, buffer);
    // The 12 dB boost ramps over 960 samples at 48 kHz, so after 480 samples it stands at 6 dB.
    EXPECT_NEAR (Access::highGainSmoother (processor).getCurrentValue(), 6.0f, 1.0e-4f);

    process (processor, buffer);
    EXPECT_FLOAT_EQ (Access::highGainSmoother (processor).getCurrentValue(), 12.0f);
    EXPECT_FALSE (Access::highGainSmoother (processor).isSmoothing());
}

namespace
{
    // One non-finite input value and the host block size it arrives in.
    struct BadSampleCase
    {
        float bad;
        int blockSize;
    };

    class OneBadSample : public ::testing::TestWithParam<BadSampleCase>
    {
    };
} // namespace

// The filters and the delay line of the channel that took in the bad value are cleared at that
// sample, whatever the host's block size.
TEST_P (OneBadSample, LeavesTheOutputFiniteFromTheNextSampleOn)
{
    const auto [bad, hostBlockSize] = GetParam();
    DregboxVSTAudioProcessor processor;
    processor.applyPreset (4); // wobble, crush and noise on
    processor.prepareToPlay (rate, hostBlockSize);

    juce::AudioBuffer<float> buffer (2, hostBlockSize);
    // The bad sample sits in the middle of the fourth block: sample 224 for 64-sample blocks,
    // 14336 for 4096-sample blocks.
    const auto badIndex = 3 * hostBlockSize + hostBlockSize / 2;

    for (int start = 0; start < 8 * hostBlockSize; start += hostBlockSize)
    {
        fillSine (buffer, start);
        if (badIndex >= start && badIndex < start + hostBlockSize)
            buffer.setSample (0, badIndex - start, bad);

        process (processor, buffer);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < hostBlockSize; ++i)
                if (ch != 0 || start + i != badIndex)
                {
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)))
                        << "channel " << ch << " sample " << start + i;
                }
    }
}

INSTANTIATE_TEST_SUITE_P (BadValuesAndBlockSizes, OneBadSample,
                          ::testing::Values (BadSampleCase { std::numeric_limits<float>::quiet_NaN(), 64 },
                                             BadSampleCase { std::numeric_limits<float>::infinity(), 64 },
                                             BadSampleCase { std::numeric_limits<float>::quiet_NaN(), 4096 },
                                             BadSampleCase { -std::numeric_limits<float>::infinity(),
                                                             4096 }));
