#pragma once

#include <juce_core/juce_core.h>

namespace dregbox::lv2turtle
{
    // The file of the plugin's bundle that holds every factory preset: one pset:Preset each, with
    // its name as label and the value of each parameter's control port.
    juce::String presetsTurtle (const juce::String& pluginUri);

    // The manifest entries that make hosts find the presets in presetsTurtle's file.
    juce::String presetManifestEntries (const juce::String& pluginUri);

    extern const char* const presetsFileName;
} // namespace dregbox::lv2turtle
