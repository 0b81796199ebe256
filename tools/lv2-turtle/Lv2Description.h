#pragma once

#include <juce_core/juce_core.h>

namespace dregbox::lv2turtle
{
    // The bundle's files besides the presets. binaryFile is the plugin library's file name.
    juce::String manifestTurtle (const juce::String& pluginUri, const juce::String& binaryFile);
    juce::String pluginTurtle (const juce::String& pluginUri);
    juce::String uiTurtle (const juce::String& pluginUri, const juce::String& binaryFile);

    extern const char* const pluginFileName;
    extern const char* const uiFileName;
} // namespace dregbox::lv2turtle
