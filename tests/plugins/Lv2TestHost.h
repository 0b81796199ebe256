#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

namespace dregbox::plugintest
{
    // A bare LV2 host on lilv, the library that LV2 hosts share for discovery, presets and state.
    // It drives the plugin only through its ports and its state interface, as jalv or Ardour do.
    class Lv2TestHost
    {
    public:
        // A control input port as lilv describes it.
        struct ControlPort
        {
            juce::String symbol, name, unit, designation;
            float minimum = 0.0f, maximum = 0.0f, defaultValue = 0.0f;
            bool toggled = false;
        };

        // Loads the plugin with the given URI from one bundle, ignoring every other LV2 folder,
        // instantiates it with its controls at their defaults and activates it. Fails the calling
        // test when that is not possible.
        Lv2TestHost (const juce::File& bundle, const juce::String& pluginUri);
        ~Lv2TestHost();

        bool isRunning() const noexcept;

        // Whether the plugin can be instantiated at the given sample rate, without failing the
        // calling test when it cannot. The instance, if any, runs a block and is freed.
        static bool instantiatesAt (const juce::File& bundle, const juce::String& pluginUri,
                                    double sampleRate);

        // The labels of the presets that apply to the plugin, in the order lilv lists them.
        juce::StringArray presetLabels() const;

        // Restores the preset with the given label through lilv, as hosts load presets: its port
        // values go to the control ports. False when there is no such preset.
        bool loadPreset (const juce::String& label);

        std::vector<ControlPort> controlPorts() const;
        float control (const juce::String& symbol) const;
        void setControl (const juce::String& symbol, float value);

        // Runs one block of silence.
        void run();

        // The state as the plugin saves it (the Base64 text sessions hold), and a restore of such
        // a text, as a host loading a session does. False when the plugin refuses it.
        juce::String savedStateText();
        bool restoreStateText (const juce::String& text);

        // The plugin instance's own handle, which the host gives its UI through instance-access.
        void* instanceHandle() const noexcept;

        // The parameter values in the plugin's saved state, in real units by parameter ID.
        std::map<juce::String, float> pluginValues();

    private:
        struct Impl;
        std::unique_ptr<Impl> impl;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2TestHost)
    };
} // namespace dregbox::plugintest
