/*
 * Checks that each factory preset, delivered through each plugin format's own preset mechanism,
 * sets the same parameter values as applying that preset directly to a fresh processor.
 * valuesOfPreset supplies the reference values. hostedValues maps the host's normalised values
 * back to real units so the two can be compared within 1e-4. The VST3 test loads each .vstpreset
 * file through the hosted plugin's extension visitor, the LV2 tests drive a separate test host,
 * and the last test uses the framework's LV2 host and its programs.
 */
#include "tests/common/ExpectedParameters.h"
#include "tests/plugins/HostedPlugins.h"
#include "tests/plugins/Lv2TestHost.h"
#include "tests/plugins/XDisplaySupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dregbox::plugintest;
using dregbox::test::expectedParameters;

namespace
{
    using Values = std::map<juce::String, float>;

    // Item IDs count from 1, so item n is presets[n - 1].
    const auto& presets = DregboxVSTAudioProcessor::getPresets();

    // The values, in real units by parameter ID, that the editor's preset row sets for an item.
    Values valuesOfPreset (int itemId)
    {
        // A fresh processor on each call, so a preset applied earlier leaves no values behind.
        DregboxVSTAudioProcessor processor;
        processor.applyPreset (itemId);

        Values values;

        for (const auto& parameter : expectedParameters)
            values[parameter.id] = processor.parameters.getRawParameterValue (parameter.id)->load();

        return values;
    }

    void expectSameValues (const Values& actual, const Values& expected)
    {
        // The size check catches a missing or extra parameter first. An ASSERT here only returns
        // from this helper, not from the test.
        ASSERT_EQ (actual.size(), expected.size());

        for (const auto& [id, value] : expected)
        {
            const auto found = actual.find (id);
            ASSERT_NE (found, actual.end()) << id;
            EXPECT_NEAR (found->second, value, 1.0e-4f) << id;
        }
    }

    // The hosted plugin's values as its host shows them, in real units by parameter ID.
    Values hostedValues (juce::AudioPluginInstance& plugin)
    {
        Values values;

        // Parameters are matched by name. One the host does not show is left out, and
        // expectSameValues then fails on the size. For example, start 0, end 100 and a hosted
        // value of 0.25 give 25.
        for (const auto& parameter : expectedParameters)
            if (auto* hosted = findParameter (plugin, parameter.name))
                values[parameter.id] =
                    parameter.start + hosted->getValue() * (parameter.end - parameter.start);

        return values;
    }

    juce::File vst3PresetsFolder()
    {
        // A non-empty environment variable overrides the folder compiled in.
        const auto installed = juce::SystemStats::getEnvironmentVariable ("DREGBOX_TEST_VST3_PRESETS", {});
        return juce::File (installed.isNotEmpty() ? installed : juce::String (DREGBOX_VST3_PRESETS_DIR));
    }

    bool loadVst3PresetFile (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes)
    {
        struct Loader : juce::ExtensionsVisitor
        {
            explicit Loader (const juce::MemoryBlock& b)
                : bytes (b)
            {
            }

            // loaded stays false unless the instance offers the VST3 extension, so other formats
            // return false.
            void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (bytes); }

            const juce::MemoryBlock& bytes;
            bool loaded = false;
        };

        Loader loader (bytes);
        plugin.getExtensions (loader);
        return loader.loaded;
    }
} // namespace

class FactoryPresetTest : public ::testing::Test
{
protected:
    FactoryPresetTest() { installXErrorHandler(); }

    const juce::ScopedJuceInitialiser_GUI gui;
};

TEST_F (FactoryPresetTest, Vst3PresetFilesLoadEachPresetsValuesThroughTheHost)
{
    const auto folder = vst3PresetsFolder();
    // An EXPECT, so a wrong file count is reported and the loads are still tried.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.vstpreset"), (int) presets.size())
        << folder.getFullPathName();

    auto plugin = loadPlugin (PluginFormat::vst3);
    ASSERT_NE (plugin, nullptr);

    // Backwards, so that each preset replaces a different one.
    for (auto itemId = (int) presets.size(); itemId >= 1; --itemId)
    {
        const auto file =
            folder.getChildFile (juce::String (presets[(size_t) itemId - 1].name) + ".vstpreset");
        SCOPED_TRACE (file.getFullPathName());

        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        ASSERT_TRUE (loadVst3PresetFile (*plugin, bytes));
        expectSameValues (hostedValues (*plugin), valuesOfPreset (itemId));
    }
}

TEST_F (FactoryPresetTest, Lv2HostsListExactlyTheNamedPresets)
{
    Lv2TestHost host (pluginBundle (PluginFormat::lv2), DREGBOX_LV2_URI);
    ASSERT_TRUE (host.isRunning());

    auto labels = host.presetLabels();

    for (const auto& preset : presets)
    {
        EXPECT_TRUE (labels.contains (preset.name)) << preset.name;
        // Each listed name is removed, so whatever remains at the end is a label that belongs to
        // no preset.
        labels.removeString (preset.name);
    }

    // Not the processor's unnamed program either: hosts would list it as a blank entry.
    EXPECT_TRUE (labels.isEmpty()) << labels.joinIntoString ("|");
}

TEST_F (FactoryPresetTest, Lv2PresetsSetEveryControlPortAndThePluginTakesTheirValues)
{
    Lv2TestHost host (pluginBundle (PluginFormat::lv2), DREGBOX_LV2_URI);
    ASSERT_TRUE (host.isRunning());

    // Consecutive presets share some values; every port is set all the same.
    for (int itemId = 1; itemId <= (int) presets.size(); ++itemId)
    {
        SCOPED_TRACE (presets[(size_t) itemId - 1].name);

        // NaN compares unequal to everything, so any port the preset leaves unset fails
        // EXPECT_NEAR below.
        for (const auto& parameter : expectedParameters)
            host.setControl (parameter.id, std::numeric_limits<float>::quiet_NaN());

        ASSERT_TRUE (host.loadPreset (presets[(size_t) itemId - 1].name));

        Values ports;
        for (const auto& parameter : expectedParameters)
            ports[parameter.id] = host.control (parameter.id);

        expectSameValues (ports, valuesOfPreset (itemId));

        // The plugin takes its port values only when it runs, so they are checked again after a
        // run.
        host.run();
        expectSameValues (host.pluginValues(), valuesOfPreset (itemId));
    }
}

TEST_F (FactoryPresetTest, TheFrameworksLv2HostOffersThePresetsAsProgramsAndLoadsThem)
{
    auto plugin = loadPlugin (PluginFormat::lv2);
    ASSERT_NE (plugin, nullptr);

    juce::StringArray names;

    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        names.add (plugin->getProgramName (i));

    for (const auto& preset : presets)
        EXPECT_TRUE (names.contains (preset.name)) << preset.name;

    // Looked up by name because the program order is the host's. The values are checked against
    // item 2.
    const auto index = names.indexOf ("02 - Gare du Midi");
    ASSERT_GE (index, 0);
    plugin->setCurrentProgram (index);
    deliverParameterChanges (*plugin);
    expectSameValues (hostedValues (*plugin), valuesOfPreset (2));
}
