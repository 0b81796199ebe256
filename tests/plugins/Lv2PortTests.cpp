/*
 * Checks the LV2 build directly through lilv. The checks cover its control ports and the
 * host-designated ports, loading and refusing saved state texts, how sent control values are
 * clamped, which sample rates it instantiates at, and whether lv2apply produces the same samples
 * as the renderer. Each Lv2PortTest builds a fresh framework initialiser and an Lv2TestHost on the
 * LV2 bundle. Expected values come from a plain DregboxVSTAudioProcessor with a preset applied,
 * read through the same parameter ids the host reports.
 */
#include "processor/PluginProcessor.h"
#include "tests/common/AddressSanitized.h"
#include "tests/common/ExpectedParameters.h"
#include "tests/plugins/HostedPlugins.h"
#include "tests/plugins/Lv2TestHost.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace dregbox::plugintest;
using dregbox::test::expectedParameters;

namespace
{
    // These are the namespace prefixes from which the expected designation and unit URIs are
    // built.
    constexpr const char* lv2Core = "http://lv2plug.in/ns/lv2core#";
    constexpr const char* lv2Units = "http://lv2plug.in/ns/extensions/units#";

    // This is the item id passed to applyPreset; the tests use this one preset throughout.
    constexpr int gareDuMidi = 2;

    // A session's state as every build has saved it: the Base64 text of the processor's state.
    juce::String stateTextOfPreset (int itemId)
    {
        // Each call uses a fresh processor, so the preset is applied over the defaults and not
        // over earlier changes.
        DregboxVSTAudioProcessor processor;
        processor.applyPreset (itemId);

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state.toBase64Encoding();
    }

    std::map<juce::String, float> valuesOfPreset (int itemId)
    {
        DregboxVSTAudioProcessor processor;
        processor.applyPreset (itemId);

        std::map<juce::String, float> values;
        // Only the ids in expectedParameters are collected, so the map has exactly that many
        // entries.
        for (const auto& parameter : expectedParameters)
            values[parameter.id] = processor.parameters.getRawParameterValue (parameter.id)->load();

        return values;
    }

    void expectValues (const std::map<juce::String, float>& actual,
                       const std::map<juce::String, float>& expected)
    {
        // Equal sizes mean a missing id would throw in at() rather than pass silently. On failure,
        // only this helper returns.
        ASSERT_EQ (actual.size(), expected.size());

        for (const auto& [id, value] : expected)
            EXPECT_NEAR (actual.at (id), value, 1.0e-4f) << id;
    }

    class Lv2PortTest : public ::testing::Test
    {
    protected:
        // Declared before the host, so the framework is initialised before the host is built and
        // torn down after it is destroyed.
        const juce::ScopedJuceInitialiser_GUI gui;
        Lv2TestHost host { pluginBundle (PluginFormat::lv2), DREGBOX_LV2_URI };
    };
} // namespace

TEST_F (Lv2PortTest, TheElevenParametersComeFirstAsControlPortsWithTheirRangesDefaultsAndUnits)
{
    const auto ports = host.controlPorts();
    ASSERT_GE (ports.size(), expectedParameters.size());

    // The parameter ports must come first and in the same order as expectedParameters.
    for (size_t i = 0; i < expectedParameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        const auto& port = ports[i];
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (port.symbol, expected.id);
        EXPECT_EQ (port.name, expected.name);
        EXPECT_EQ (port.minimum, expected.start);
        EXPECT_EQ (port.maximum, expected.end);
        EXPECT_EQ (port.defaultValue, expected.defaultValue);
        EXPECT_EQ (port.toggled, expected.isSwitch);
        // Plugin parameters carry no designation; only the host's own ports do.
        EXPECT_EQ (port.designation, "");

        const juce::String unit = expected.unit;
        // "dB" must map to the units db URI, "%" to pc, and every other unit to no unit at all.
        EXPECT_EQ (port.unit,
                   unit == "dB"  ? juce::String (lv2Units) + "db"
                   : unit == "%" ? juce::String (lv2Units) + "pc"
                                 : juce::String());
    }
}

TEST_F (Lv2PortTest, TheHostsOwnControlsAreTheBypassAndFreeWheelingSwitches)
{
    const auto ports = host.controlPorts();
    // Exactly two ports follow the parameters.
    ASSERT_EQ (ports.size(), expectedParameters.size() + 2);

    const auto& enabled = ports[expectedParameters.size()];
    EXPECT_EQ (enabled.symbol, "enabled");
    EXPECT_EQ (enabled.designation, juce::String (lv2Core) + "enabled");
    EXPECT_EQ (enabled.defaultValue, 1.0f);
    EXPECT_TRUE (enabled.toggled);

    const auto& freeWheeling = ports[expectedParameters.size() + 1];
    EXPECT_EQ (freeWheeling.symbol, "freeWheeling");
    EXPECT_EQ (freeWheeling.designation, juce::String (lv2Core) + "freeWheeling");
    EXPECT_EQ (freeWheeling.defaultValue, 0.0f);
}

TEST_F (Lv2PortTest, AnOlderSessionsStateLoadsAndKeepsItsValuesUntilTheHostMovesAControl)
{
    ASSERT_TRUE (host.isRunning());
    ASSERT_TRUE (host.restoreStateText (stateTextOfPreset (gareDuMidi)));

    // The controls still hold the defaults, as an older session has no port values to restore.
    host.run();
    host.run();
    // Restored values are compared against a processor that has the same preset applied.
    auto expected = valuesOfPreset (gareDuMidi);
    expectValues (host.pluginValues(), expected);

    // A control the host moves afterwards counts; the others keep the restored values.
    host.setControl ("drive", 20.0f);
    // Only drive is expected to change after this block; every other parameter keeps its restored
    // value.
    host.run();
    expected["drive"] = 20.0f;
    expectValues (host.pluginValues(), expected);
}

TEST_F (Lv2PortTest, ControlsTheHostMovesReachTheParametersSnappedToTheirRanges)
{
    struct Case
    {
        const char* symbol;
        float sent;
        float taken;
    };

    // Cases run in order on one host with no reset in between. The NaN case expects the 42 left by
    // the case before it. Out-of-range values clamp: 99 for drive becomes 36, and -40 for bass
    // becomes -12. The toggle's 0.37 is taken as 0.
    const Case cases[] = {
        { "drive", 12.5f, 12.5f },
        { "drive", 99.0f, 36.0f },
        { "bass", -40.0f, -12.0f },
        { "highGain", 1.0f, 1.0f },
        { "highGain", 0.37f, 0.0f },
        { "mix", 42.0f, 42.0f },
        { "mix", std::numeric_limits<float>::quiet_NaN(), 42.0f },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (juce::String (testCase.symbol) + " = " + juce::String (testCase.sent));
        host.setControl (testCase.symbol, testCase.sent);
        // Each sent value is read back after one processed block.
        host.run();
        EXPECT_NEAR (host.pluginValues()[testCase.symbol], testCase.taken, 1.0e-4f);
    }
}

TEST_F (Lv2PortTest, AStateTextThatIsNotTheEffectsIsRefusedAndChangesNothing)
{
    // These are eight bytes of XML that are not the plugin's state, used for a well-formed Base64
    // text with the wrong content.
    juce::MemoryBlock notAState ("<OTHER/>", 8);

    // The texts are empty, too short, malformed around the expected form, the real preset text
    // missing its last character, valid Base64 of the wrong content, and non-ASCII text.
    const juce::String texts[] = {
        "",
        "abc",
        "-1.AAAA",
        "99999999.AAAA",
        stateTextOfPreset (gareDuMidi).dropLastCharacters (1),
        notAState.toBase64Encoding(),
        juce::String::fromUTF8 ("12.\xc3\xa9\xc3\xa9\xc3\xa9"),
    };

    // The values are captured once, so every refused text must leave the plugin exactly where it
    // started.
    const auto before = host.pluginValues();

    for (const auto& text : texts)
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (host.restoreStateText (text));
        // A block is run before comparing, so any change the refused text had queued would already
        // show.
        host.run();
        expectValues (host.pluginValues(), before);
    }
}

TEST (Lv2Instantiation, RefusesSampleRatesThatAreNoRatesAndRunsAtOddOnes)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto bundle = pluginBundle (PluginFormat::lv2);

    // Zero, negative, NaN and infinite rates must all fail to instantiate.
    for (const auto rate :
         { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        EXPECT_FALSE (Lv2TestHost::instantiatesAt (bundle, DREGBOX_LV2_URI, rate)) << rate;

    // Rates from 1 kHz to 384 kHz must instantiate and run one block.
    for (const auto rate : { 1000.0, 11025.0, 44100.0, 192000.0, 384000.0 })
        EXPECT_TRUE (Lv2TestHost::instantiatesAt (bundle, DREGBOX_LV2_URI, rate)) << rate;
}

// lv2apply is a plain host: control ports and audio, no atom ports, controls set before the
// plugin is activated and one frame per run. It must give the renderer's output to the bit.
TEST (Lv2Apply, RendersAFileAsTheRendererDoesWithTheSameSettings)
{
#if DREGBOX_ADDRESS_SANITIZED
    // Skips before any file is written.
    GTEST_SKIP()
        << "lv2apply is not instrumented and cannot load the instrumented plugin; the plain build runs this";
#endif
    using namespace dregbox::rendertest;
    constexpr double sampleRate = 48000.0;

    const juce::TemporaryFile input (".wav"), rendered (".wav"), applied (".wav");
    // The input is 2 channels of 24000 samples at 48 kHz, which is half a second, written at 32
    // bits.
    ASSERT_TRUE (writeAudioFile (input.getFile(), makeSignal (2, 24000, sampleRate), sampleRate, 32));

    const auto result = runRenderer ({ "--preset",
                                       juce::String (gareDuMidi),
                                       "--set",
                                       "noise=0",
                                       "--set",
                                       "wobble=0",
                                       input.getFile().getFullPathName(),
                                       rendered.getFile().getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.standardError;

    // lv2apply gets the same values as the renderer: the preset's values with noise and wobble set
    // to 0.
    auto values = valuesOfPreset (gareDuMidi);
    values["noise"] = 0.0f;
    values["wobble"] = 0.0f;

    juce::StringArray command {
        "lv2apply", "-i", input.getFile().getFullPathName(), "-o", applied.getFile().getFullPathName()
    };
    for (const auto& [symbol, value] : values)
        command.addArray ({ "-c", symbol, juce::String (value, 9) });
    command.add (DREGBOX_LV2_URI);

    // LV2_PATH names the folder that holds the bundle, so lv2apply finds this build.
    const auto lv2Path = pluginBundle (PluginFormat::lv2).getParentDirectory().getFullPathName();
    // Each argument is quoted for the shell, so paths with spaces or special characters reach
    // lv2apply intact.
    const auto quoted = [] (const juce::String& argument) { return quoteForShell (argument); };
    juce::StringArray quotedCommand;
    for (const auto& argument : command)
        quotedCommand.add (quoted (argument));

    const auto applyResult =
        runShell ("LV2_PATH=" + quoteForShell (lv2Path) + " " + quotedCommand.joinIntoString (" "));
    ASSERT_EQ (applyResult.exitCode, 0) << applyResult.standardError;

    const auto expected = readAudioFile (rendered.getFile()).samples;
    const auto actual = readAudioFile (applied.getFile()).samples;
    ASSERT_EQ (actual.getNumChannels(), 2);
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());

    for (int ch = 0; ch < 2; ++ch)
    {
        // Differences are counted per channel, so one failure reports how many samples differ
        // instead of failing once per sample.
        int differing = 0;
        for (int i = 0; i < actual.getNumSamples(); ++i)
            differing += actual.getSample (ch, i) != expected.getSample (ch, i) ? 1 : 0;

        EXPECT_EQ (differing, 0) << "channel " << ch;
    }

    // The rendered output must be clearly non-silent, so that zero differences is not a trivial
    // match.
    EXPECT_GT (expected.getMagnitude (0, expected.getNumSamples()), 0.1f);
}
