#pragma once

#include <juce_core/juce_core.h>

namespace dregbox::lv2turtle
{
    // The bundle's files besides the presets. binaryFile is the plugin library's file name.
    juce::String manifestTurtle (const juce::String& pluginUri, const juce::String& binaryFile);
    // The plugin, with its ports and its UI, in one file: hosts read the UI's features from it.
    juce::String pluginTurtle (const juce::String& pluginUri, const juce::String& binaryFile);

    extern const char* const pluginFileName;
} // namespace dregbox::lv2turtle
