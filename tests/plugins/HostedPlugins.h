#pragma once

#include <functional>

#include "processor/PluginProcessor.h"

#include <memory>
#include <ostream>

namespace dregbox::plugintest
{
    enum class PluginFormat
    {
        vst3,
        lv2
    };

    juce::String formatName (PluginFormat format);

    // Lets test listings show "VST3" and "LV2" instead of the enum's bytes.
    void PrintTo (PluginFormat format, std::ostream* stream);

    // The plugin bundle built in this tree, or the installed one that DREGBOX_TEST_VST3_BUNDLE or
    // DREGBOX_TEST_LV2_BUNDLE names.
    juce::File pluginBundle (PluginFormat format);

    // Loads the plugin bundle built in this tree, or the installed one that DREGBOX_TEST_VST3_BUNDLE
    // or DREGBOX_TEST_LV2_BUNDLE names, through the framework's hosting for that format, as a DAW
    // would. Fails the calling test when the bundle cannot be found or instantiated.
    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (PluginFormat format, double sampleRate = 48000.0,
                                                           int blockSize = 512);

    // A parameter of the hosted plugin found by the name a host shows for it.
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin,
                                                  const juce::String& name);

    // An LV2 host hands parameter changes to the plugin with the next processed block, as it does
    // in a running session, and learns of the plugin's own changes from what that block sends
    // back, so settings and loaded states need one block to arrive.
    // Prepares the hosted plugin with a setting applied. The framework's LV2 host prepares by
    // instantiating the plugin anew from a state it saved before the plugin ever ran: its controls
    // hold the setting, its saved state the defaults, and a restored state stands until a control
    // changes. So an LV2 plugin is given the setting after preparing, as automation would be; the
    // plugin then starts at it without a ramp.
    void prepareWithSetting (juce::AudioPluginInstance& plugin, PluginFormat format, double sampleRate,
                             int blockSize, const std::function<void()>& applySetting);

    void deliverParameterChanges (juce::AudioPluginInstance& plugin);

    // Sets a hosted parameter to a value in the parameter's real units.
    void setRealValue (juce::AudioPluginInstance& plugin, const juce::String& name, float start, float end,
                       float realValue);
} // namespace dregbox::plugintest
