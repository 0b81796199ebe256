/*
 * Finds, loads and drives the plugin builds under test through the framework's own VST3 and LV2
 * hosting. pluginBundle picks the bundle from an environment variable or the compiled-in path.
 * loadPlugin scans that bundle with a format object that lives for the whole program, then
 * instantiates the single plugin it must hold. The other helpers look up, set and deliver
 * parameter values on the returned instance. Problems are reported as non-fatal gtest failures, so
 * callers receive nullptr and must check it before use.
 */
#include "tests/plugins/HostedPlugins.h"

#include <gtest/gtest.h>

namespace dregbox::plugintest
{
    namespace
    {
        // The framework's LV2 host always scans these folders first, and lilv keeps the first copy
        // of a plugin it finds, so an installed copy there would be tested instead of ours.
        juce::File findShadowingLv2Bundle (const juce::File& expected)
        {
            // Checks three fixed folders in this order and reports the first one holding a bundle
            // with the same file name.
            for (const auto* folder : { "~/.lv2", "/usr/lib/lv2", "/usr/local/lib/lv2" })
            {
                const auto candidate = juce::File (folder).getChildFile (expected.getFileName());

                // A bundle found at the expected path itself is the one under test, so it does not
                // count as shadowing.
                if (candidate.isDirectory() && candidate != expected)
                    return candidate;
            }

            // A default File means nothing shadows; the caller compares against juce::File() to
            // detect this.
            return {};
        }
    } // namespace

    juce::String formatName (PluginFormat format)
    {
        // Any value other than vst3 is reported as "LV2".
        return format == PluginFormat::vst3 ? "VST3" : "LV2";
    }

    void PrintTo (PluginFormat format, std::ostream* stream)
    {
        *stream << formatName (format);
    }

    juce::File pluginBundle (PluginFormat format)
    {
        const auto* environmentVariable =
            format == PluginFormat::vst3 ? "DREGBOX_TEST_VST3_BUNDLE" : "DREGBOX_TEST_LV2_BUNDLE";
        // An unset or empty variable yields an empty string, which falls through to the
        // compiled-in path.
        const auto installed = juce::SystemStats::getEnvironmentVariable (environmentVariable, {});

        if (installed.isNotEmpty())
            return juce::File (installed);

        // The compiled-in paths point at the bundles in this build tree.
        return juce::File (format == PluginFormat::vst3 ? DREGBOX_VST3_BUNDLE : DREGBOX_LV2_BUNDLE);
    }

    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (PluginFormat format, double sampleRate,
                                                           int blockSize)
    {
        // Formats keep the scanned bundles' data for the instances they create, so they live as
        // long as the test program.
        static juce::VST3PluginFormat vst3;
        static juce::LV2PluginFormat lv2;

        juce::OwnedArray<juce::PluginDescription> types;
        juce::AudioPluginFormat* hostFormat = nullptr;

        if (format == PluginFormat::vst3)
        {
            hostFormat = &vst3;
            // VST3 types are found from the bundle's path on disk.
            vst3.findAllTypesForFile (types, pluginBundle (PluginFormat::vst3).getFullPathName());
        }
        else
        {
            // The framework's LV2 host looks only in the system folders until it is told where else.
            hostFormat = &lv2;
            const auto lv2Bundle = pluginBundle (PluginFormat::lv2);

            // The check runs before any scanning, so a shadowing copy fails the test instead of
            // being loaded silently.
            if (const auto shadow = findShadowingLv2Bundle (lv2Bundle); shadow != juce::File())
            {
                ADD_FAILURE() << "the installed " << shadow.getFullPathName() << " hides "
                              << lv2Bundle.getFullPathName()
                              << " from the LV2 host; uninstall it to run these tests";
                return nullptr;
            }

            // Because this is static, the search runs only on the first LV2 load; later loads
            // reuse what the format learned then. It searches the bundle's parent folder
            // non-recursively.
            static const auto searched = lv2.searchPathsForPlugins (
                juce::FileSearchPath (lv2Bundle.getParentDirectory().getFullPathName()), false, false);
            juce::ignoreUnused (searched);
            // LV2 types are looked up by the plugin URI, not by the bundle path.
            lv2.findAllTypesForFile (types, DREGBOX_LV2_URI);
        }

        // Zero types and several types both fail, so an ambiguous bundle is never picked from at
        // random.
        if (types.size() != 1)
        {
            ADD_FAILURE() << "expected one " << formatName (format) << " plugin in the bundle, found "
                          << types.size();
            return nullptr;
        }

        juce::String error;
        // The caller owns the returned instance, and it may be null.
        auto instance = hostFormat->createInstanceFromDescription (*types[0], sampleRate, blockSize, error);

        if (instance == nullptr)
            ADD_FAILURE() << "cannot instantiate the " << formatName (format) << " plugin: " << error;

        return instance;
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        // Names are read at up to 64 characters, so a longer name never equals the one being
        // searched for.
        for (auto* parameter : plugin.getParameters())
            if (parameter->getName (64) == name)
                return parameter;

        return nullptr;
    }

    void prepareWithSetting (juce::AudioPluginInstance& plugin, PluginFormat format, double sampleRate,
                             int blockSize, const std::function<void()>& applySetting)
    {
        if (format == PluginFormat::lv2)
        {
            plugin.prepareToPlay (sampleRate, blockSize);
            applySetting();
            return;
        }

        // VST3 gets the setting before preparing, so the plugin is already at it when it prepares.
        applySetting();
        plugin.prepareToPlay (sampleRate, blockSize);
    }

    void deliverParameterChanges (juce::AudioPluginInstance& plugin)
    {
        // The plugin is prepared at a fixed 48 kHz with 64 samples, processes one block of silence
        // so that pending parameter changes reach it, and is then released.
        constexpr int blockSize = 64;
        plugin.prepareToPlay (48000.0, blockSize);
        // The buffer has as many channels as the plugin has inputs and is cleared before use, so
        // the block never feeds stale data.
        juce::AudioBuffer<float> silence (plugin.getTotalNumInputChannels(), blockSize);
        silence.clear();
        juce::MidiBuffer midi;
        plugin.processBlock (silence, midi);
        plugin.releaseResources();
    }

    void setRealValue (juce::AudioPluginInstance& plugin, const juce::String& name, float start, float end,
                       float realValue)
    {
        auto* parameter = findParameter (plugin, name);
        // On failure the assertion returns from this function only, and the parameter stays
        // unchanged.
        ASSERT_NE (parameter, nullptr) << name;
        // Maps the real value onto 0 to 1. For a range of -12 to 12, a real value of 6 gives (6 +
        // 12) / 24 = 0.75.
        parameter->setValueNotifyingHost ((realValue - start) / (end - start));
    }
} // namespace dregbox::plugintest
