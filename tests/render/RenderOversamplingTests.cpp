#include "tests/render/RenderTestFixture.h"

using namespace dregbox::rendertest;

namespace
{
    // Every stage neutral, so that the output is the input through the resampling alone.
    const juce::StringArray neutral { "--set", "drive=0", "--set", "saturation=0", "--set", "bass=0",
                                      "--set", "mid=0",   "--set", "treble=0",     "--set", "mix=100" };

    // The largest difference between the output and the input moved by `shift` samples.
    float largestDifference (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input,
                             int shift)
    {
        float largest = 0.0f;

        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            for (int i = std::max (0, shift); i < input.getNumSamples() + std::min (0, shift); ++i)
                largest =
                    std::max (largest, std::abs (output.getSample (ch, i) - input.getSample (ch, i - shift)));

        return largest;
    }
} // namespace

// The latency is compensated: no leading silence, no cut tail, the input's length.
TEST_F (RenderTest, OversampledOutputIsAlignedWithItsInput)
{
    const auto input = makeInput();
    const auto original = readAudioFile (input).samples;

    for (const auto* factor : { "8", "16" })
    {
        SCOPED_TRACE (factor);
        auto arguments = neutral;
        arguments.addArray ({ "--oversampling", factor, input.getFullPathName(), path ("out.wav") });
        const auto result = runRenderer (arguments);
        ASSERT_EQ (result.exitCode, 0) << result.standardError;

        const auto output = readAudioFile (file ("out.wav")).samples;
        ASSERT_EQ (output.getNumSamples(), original.getNumSamples());
        ASSERT_EQ (output.getNumChannels(), original.getNumChannels());

        EXPECT_LT (largestDifference (output, original, 0), 1.0e-3f);
        EXPECT_GT (largestDifference (output, original, 1), 1.0e-2f);
    }
}

// The state's offline factor is used unless --oversampling overrides it, which is saved as the
// offline factor.
TEST_F (RenderTest, RendersAtTheStatesOfflineFactorUnlessOverridden)
{
    const auto input = makeInput ("input.wav", 2, 4800);

    DregboxVSTAudioProcessor processor;
    processor.setOversampling (1, 16);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto stateFile = makeStateFile ("offline16.state", state);

    const auto render = [&] (const juce::StringArray& extra, const juce::String& output)
    {
        juce::StringArray arguments { "--state", stateFile.getFullPathName() };
        arguments.addArray (extra);
        arguments.addArray ({ input.getFullPathName(), path (output) });
        const auto result = runRenderer (arguments);
        EXPECT_EQ (result.exitCode, 0) << result.standardError;
        return readAudioFile (file (output)).samples;
    };

    const auto fromState = render ({}, "state.wav");
    const auto at16 = render ({ "--oversampling", "16" }, "16.wav");
    const auto at1 = render ({ "--oversampling", "1", "--save-state", path ("saved.state") }, "1.wav");

    EXPECT_EQ (largestDifference (fromState, at16, 0), 0.0f);
    EXPECT_GT (largestDifference (fromState, at1, 0), 1.0e-4f);

    DregboxVSTAudioProcessor reloaded;
    juce::MemoryBlock savedBlock;
    file ("saved.state").loadFileAsData (savedBlock);
    reloaded.setStateInformation (savedBlock.getData(), (int) savedBlock.getSize());
    EXPECT_EQ (reloaded.getOfflineOversampling(), 1);

    for (const auto* bad : { "3", "0", "-1", "32", "x", "4294967298" })
    {
        const auto result =
            runRenderer ({ "--oversampling", bad, input.getFullPathName(), path ("bad.wav") });
        EXPECT_EQ (result.exitCode, 2) << bad;
        EXPECT_TRUE (result.standardError.contains ("--oversampling must be 1, 2, 4, 8 or 16"))
            << result.standardError;
    }

    EXPECT_TRUE (runRenderer ({ "--help" }).standardOutput.contains ("--oversampling N"));
    EXPECT_TRUE (runRenderer ({ "--list-params" }).standardOutput.contains ("--oversampling 1|2|4|8|16"));
}
