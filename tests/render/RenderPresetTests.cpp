#include "tests/render/RenderTestFixture.h"

#include "processor/UserPresets.h"

using namespace dregbox::rendertest;

namespace
{
    dregbox::presets::Values factoryValues (int number, const char* id, float value)
    {
        auto values = dregbox::presets::factoryPresets()[(size_t) number - 1].values;
        for (size_t i = 0; i < values.size(); ++i)
            if (juce::String (dregbox::presets::parameterIds[i]) == id)
                values[i] = value;
        return values;
    }
} // namespace

TEST_F (RenderTest, SetReadsADecimalComma)
{
    const auto input = makeInput();

    const auto render = [&] (const juce::String& setting, const juce::String& name)
    {
        const auto output = file (name);
        const auto run = runRenderer ({ "--preset",
                                        "4",
                                        "--set",
                                        setting,
                                        "--seed",
                                        "3",
                                        input.getFullPathName(),
                                        output.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << setting << run.standardError;
        return readAudioFile (output).samples;
    };

    EXPECT_TRUE (identical (render ("mix=62,5", "comma.wav"), render ("mix=62.5", "point.wav")));
    EXPECT_FALSE (identical (render ("mix=62,5", "comma.wav"), render ("mix=62", "whole.wav")));

    for (const auto* bad : { "mix=1,2,3", "mix=6,2.5", "mix=,", "mix=nan,5" })
    {
        const auto run = runRenderer ({ "--set", bad, input.getFullPathName(), path ("bad.wav") });
        EXPECT_EQ (run.exitCode, 2) << bad;
        EXPECT_TRUE (run.standardError.contains ("needs a number")) << bad << ": " << run.standardError;
    }
}

TEST_F (RenderTest, PresetFindsUserPresetsAfterTheFactoryOnesAndListsThem)
{
    const auto presetsFolder = UserPresets::folder();
    ASSERT_EQ (presetsFolder, dataHome.getChildFile ("Dregbox VST/Presets"));

    // Preset 02 with mix 0 passes its input through untouched; "Uccle" is a factory place name too.
    ASSERT_TRUE (UserPresets::save (presetsFolder, "Night Bus", factoryValues (2, "mix", 0.0f)).wasOk());
    ASSERT_TRUE (UserPresets::save (presetsFolder, "Uccle", factoryValues (2, "mix", 0.0f)).wasOk());

    const auto input = makeInput();
    const auto source = readAudioFile (input);

    ASSERT_EQ (runRenderer ({ "--preset", "night bus", input.getFullPathName(), path ("user.wav") }).exitCode,
               0);
    EXPECT_TRUE (identical (readAudioFile (file ("user.wav")).samples, source.samples));

    ASSERT_EQ (runRenderer ({ "--preset", "Uccle", input.getFullPathName(), path ("factory.wav") }).exitCode,
               0);
    ASSERT_EQ (runRenderer ({ "--preset", "10", input.getFullPathName(), path ("ten.wav") }).exitCode, 0);
    EXPECT_TRUE (
        identical (readAudioFile (file ("factory.wav")).samples, readAudioFile (file ("ten.wav")).samples));

    const auto listed = runRenderer ({ "--list-presets" });
    EXPECT_EQ (listed.exitCode, 0);
    const auto lines = juce::StringArray::fromLines (listed.standardOutput.trimEnd());

    // The factory table, then a heading naming the folder, then one row per user preset.
    ASSERT_EQ (lines.size(), 28) << listed.standardOutput;
    EXPECT_TRUE (lines[25].contains (presetsFolder.getFullPathName())) << lines[25];
    EXPECT_TRUE (lines[26].startsWith ("Night Bus")) << lines[26];
    EXPECT_TRUE (lines[26].contains (" on ")) << lines[26];
    EXPECT_TRUE (lines[26].trimEnd().endsWith (" 0")) << lines[26];
    EXPECT_TRUE (lines[27].startsWith ("Uccle")) << lines[27];
    EXPECT_EQ (lines[26].length(), lines[0].length());
}
