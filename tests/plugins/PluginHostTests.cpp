#include "tests/common/ExpectedParameters.h"
#include "tests/plugins/HostedPlugins.h"
#include "tests/plugins/XDisplaySupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace dregbox::plugintest;
using dregbox::test::expectedParameters;

namespace
{
    // Every stage on except noise, whose random samples could not be compared.
    constexpr std::array<float, 11> dirtySetting { 24.0f, 80.0f, 5.0f, -3.0f, 6.0f, -4.0f,
                                                   1.0f,  40.0f, 0.0f, 60.0f, 90.0f };

    // Every value away from its default, for the state round trip.
    constexpr std::array<float, 11> everyValueChanged { 24.0f, 80.0f, 5.0f,  -3.0f, 6.0f, -4.0f,
                                                        1.0f,  40.0f, 25.0f, 60.0f, 90.0f };

    bool isWrapperBypass (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter* parameter)
    {
        return parameter == plugin.getBypassParameter();
    }

    std::vector<juce::AudioProcessorParameter*> effectParameters (juce::AudioPluginInstance& plugin)
    {
        std::vector<juce::AudioProcessorParameter*> result;

        for (auto* parameter : plugin.getParameters())
            if (! isWrapperBypass (plugin, parameter))
                result.push_back (parameter);

        return result;
    }

    void applySetting (juce::AudioPluginInstance& plugin, const std::array<float, 11>& values)
    {
        for (size_t i = 0; i < expectedParameters.size(); ++i)
        {
            const auto& expected = expectedParameters[i];
            setRealValue (plugin, expected.name, expected.start, expected.end, values[i]);
        }
    }

    void applySetting (DregboxVSTAudioProcessor& processor, const std::array<float, 11>& values)
    {
        for (size_t i = 0; i < expectedParameters.size(); ++i)
            processor.setParameterValue (expectedParameters[i].id, values[i]);
    }

    // Two seconds of a chord with a slow swell, loud enough to reach the clipper.
    juce::AudioBuffer<float> makeTestSignal (int numChannels, double sampleRate)
    {
        juce::AudioBuffer<float> signal (numChannels, (int) (2.0 * sampleRate));

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
            {
                const auto t = (double) i / sampleRate;
                const auto swell = 0.2 + 0.7 * std::sin (juce::MathConstants<double>::pi * t / 2.0);
                const auto tone = std::sin (2.0 * juce::MathConstants<double>::pi * (110.0 + 55.0 * ch) * t)
                                  + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 2637.0 * t);
                signal.setSample (ch, i, (float) (0.6 * swell * tone));
            }

        return signal;
    }

    // Runs a signal through a processor block by block, in place, as a host does.
    void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& signal, int blockSize)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const auto numSamples = juce::jmin (blockSize, signal.getNumSamples() - start);
            juce::AudioBuffer<float> block (
                signal.getArrayOfWritePointers(), signal.getNumChannels(), start, numSamples);
            processor.processBlock (block, midi);
        }
    }

    juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& input,
                                                  const juce::AudioChannelSet& output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        return layout;
    }

    float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float worst = 0.0f;

        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                worst = juce::jmax (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

        return worst;
    }
} // namespace

class HostedPluginTest : public ::testing::TestWithParam<PluginFormat>
{
protected:
    HostedPluginTest() { installXErrorHandler(); }

    const juce::ScopedJuceInitialiser_GUI gui;
};

TEST_P (HostedPluginTest, HostSeesTheElevenParametersWithTheirRangesDefaultsAndUnits)
{
    auto plugin = loadPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);

    // Both wrappers add a bypass switch of their own; everything else is the effect's.
    ASSERT_NE (plugin->getBypassParameter(), nullptr);
    const auto parameters = effectParameters (*plugin);
    ASSERT_EQ (parameters.size(), expectedParameters.size());

    for (size_t i = 0; i < expectedParameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.name);

        auto* parameter = findParameter (*plugin, expected.name);
        ASSERT_NE (parameter, nullptr);

        // LV2 describes parameters as an unordered set, which the framework's host sorts by URI; a
        // VST3 host sees them in the effect's own order.
        if (GetParam() == PluginFormat::vst3)
        {
            EXPECT_EQ (parameter, parameters[i]);
        }

        EXPECT_NEAR (parameter->getDefaultValue(),
                     (expected.defaultValue - expected.start) / (expected.end - expected.start),
                     1.0e-6f);
        EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1.0e-6f);

        if (expected.isSwitch)
        {
            EXPECT_EQ (parameter->getNumSteps(), 2);
            EXPECT_EQ (parameter->getText (0.0f, 16), "Off");
            EXPECT_EQ (parameter->getText (1.0f, 16), "On");
            continue;
        }

        EXPECT_FLOAT_EQ (parameter->getText (0.0f, 16).getFloatValue(), expected.start);
        EXPECT_FLOAT_EQ (parameter->getText (1.0f, 16).getFloatValue(), expected.end);
        EXPECT_FLOAT_EQ (parameter->getCurrentValueAsText().getFloatValue(), expected.defaultValue);

        // The framework's LV2 wrapper publishes no units.
        if (GetParam() == PluginFormat::vst3)
        {
            EXPECT_EQ (parameter->getLabel(), expected.unit);
        }
    }
}

TEST_P (HostedPluginTest, HostSeesNoProgramsOfItsOwnAndNoMidi)
{
    auto plugin = loadPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);

    // The single unnamed program: the VST3 wrapper publishes no program list for it. The
    // framework's LV2 host lists the bundle's presets as programs: the factory presets alone, which
    // FactoryPresetTests.cpp checks.
    const auto numFactoryPresets =
        GetParam() == PluginFormat::lv2 ? (int) DregboxVSTAudioProcessor::getPresets().size() : 0;
    EXPECT_LE (plugin->getNumPrograms(), std::max (1, numFactoryPresets));

    int numUnnamed = 0;

    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        if (plugin->getProgramName (i).isEmpty())
            ++numUnnamed;

    EXPECT_EQ (numUnnamed, plugin->getNumPrograms() - numFactoryPresets);

    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getName(), "Dregbox VST");
}

TEST (HostedVst3PluginTest, IsADistortionEffect)
{
    installXErrorHandler();
    const juce::ScopedJuceInitialiser_GUI gui;
    auto plugin = loadPlugin (PluginFormat::vst3);
    ASSERT_NE (plugin, nullptr);

    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.category, "Fx|Distortion");
    EXPECT_FALSE (description.isInstrument);
}

TEST_P (HostedPluginTest, AcceptsMatchingMonoOrStereoBusesAndRefusesOthers)
{
    auto plugin = loadPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    EXPECT_EQ (plugin->getBusCount (true), 1);
    EXPECT_EQ (plugin->getBusCount (false), 1);
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (makeLayout (stereo, stereo)));

    // An LV2 plugin has a fixed set of ports, so the framework's LV2 wrapper publishes the stereo
    // layout alone; hosts feed a mono track to both inputs.
    EXPECT_EQ (plugin->checkBusesLayoutSupported (makeLayout (mono, mono)), GetParam() == PluginFormat::vst3);

    EXPECT_FALSE (plugin->checkBusesLayoutSupported (makeLayout (mono, stereo)));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (makeLayout (stereo, mono)));

    // VST3 lets a host deactivate any bus at will, and the wrapper then feeds the effect silence.
    EXPECT_EQ (plugin->checkBusesLayoutSupported (makeLayout (juce::AudioChannelSet::disabled(), stereo)),
               GetParam() == PluginFormat::vst3);
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (
        makeLayout (juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1())));
}

class HostedProcessingTest : public HostedPluginTest
{
protected:
    // Processes the test signal through the hosted plugin and through the processor itself, with
    // the same setting, layout and blocks, and returns the largest difference.
    float compareWithProcessor (const juce::AudioChannelSet& channels, const std::array<float, 11>& setting)
    {
        constexpr double sampleRate = 48000.0;
        constexpr int blockSize = 512;

        auto plugin = loadPlugin (GetParam(), sampleRate, blockSize);

        if (plugin == nullptr)
            return INFINITY;

        const auto layout = makeLayout (channels, channels);
        EXPECT_TRUE (plugin->setBusesLayout (layout));
        prepareWithSetting (
            *plugin, GetParam(), sampleRate, blockSize, [&] { applySetting (*plugin, setting); });

        DregboxVSTAudioProcessor processor;
        EXPECT_TRUE (processor.setBusesLayout (layout));
        applySetting (processor, setting);
        processor.prepareToPlay (sampleRate, blockSize);

        // A tenth of a second of silence first lets every ramp settle, whenever the host delivered
        // the setting; silence leaves no trace in the filters or the delay lines.
        const auto signal = makeTestSignal (channels.size(), sampleRate);
        const auto warmUp = (int) (0.1 * sampleRate);
        juce::AudioBuffer<float> hosted (signal.getNumChannels(), warmUp + signal.getNumSamples());
        hosted.clear();

        for (int ch = 0; ch < signal.getNumChannels(); ++ch)
            hosted.copyFrom (ch, warmUp, signal, ch, 0, signal.getNumSamples());

        auto direct = hosted;
        processInBlocks (*plugin, hosted, blockSize);
        processInBlocks (processor, direct, blockSize);

        plugin->releaseResources();

        // Guards against a comparison of two silent or broken outputs.
        EXPECT_TRUE (std::isfinite (direct.getRMSLevel (0, 0, direct.getNumSamples())));
        EXPECT_GT (direct.getMagnitude (0, direct.getNumSamples()), 0.1f);

        return maxDifference (hosted, direct);
    }
};

TEST_P (HostedProcessingTest, StereoOutputMatchesTheProcessorUsedDirectly)
{
    EXPECT_LE (compareWithProcessor (juce::AudioChannelSet::stereo(), dirtySetting), 1.0e-6f);
}

// An LV2 plugin is stereo only (see above), so mono is hosted as VST3 alone.
using HostedMonoProcessingTest = HostedProcessingTest;

TEST_P (HostedMonoProcessingTest, MonoOutputMatchesTheProcessorUsedDirectly)
{
    EXPECT_LE (compareWithProcessor (juce::AudioChannelSet::mono(), dirtySetting), 1.0e-6f);
}

// The framework's LV2 host saves its control ports as they were before it handed the new values to
// the plugin, so its own restored controls are stale; the LV2 plugin's restore is tested through a
// plain host in Lv2PortTests.cpp.
TEST (HostedVst3PluginStateTest, StateSavedByOneInstanceRestoresEveryValueInAFreshOne)
{
    installXErrorHandler();
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::MemoryBlock state;

    {
        auto original = loadPlugin (PluginFormat::vst3);
        ASSERT_NE (original, nullptr);
        applySetting (*original, everyValueChanged);
        deliverParameterChanges (*original);
        original->getStateInformation (state);
    }

    auto restored = loadPlugin (PluginFormat::vst3);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    deliverParameterChanges (*restored);

    for (size_t i = 0; i < expectedParameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.name);

        auto* parameter = findParameter (*restored, expected.name);
        ASSERT_NE (parameter, nullptr);
        EXPECT_NEAR (parameter->getValue(),
                     (everyValueChanged[i] - expected.start) / (expected.end - expected.start),
                     1.0e-6f);
    }
}

TEST_P (HostedPluginTest, EditorOpensAtItsDesignSize)
{
    auto plugin = loadPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    editor->addToDesktop (0);
    editor->setVisible (true);
    EXPECT_TRUE (editor->isOnDesktop());
    EXPECT_EQ (editor->getWidth(), 500);
    EXPECT_EQ (editor->getHeight(), 800);

    editor->removeFromDesktop();
    editor.reset();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPluginTest,
                          ::testing::Values (PluginFormat::vst3, PluginFormat::lv2),
                          [] (const auto& test) { return formatName (test.param).toStdString(); });
INSTANTIATE_TEST_SUITE_P (Formats, HostedProcessingTest,
                          ::testing::Values (PluginFormat::vst3, PluginFormat::lv2),
                          [] (const auto& test) { return formatName (test.param).toStdString(); });
INSTANTIATE_TEST_SUITE_P (Formats, HostedMonoProcessingTest, ::testing::Values (PluginFormat::vst3),
                          [] (const auto& test) { return formatName (test.param).toStdString(); });
