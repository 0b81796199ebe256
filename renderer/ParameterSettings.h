#pragma once

#include "processor/PluginProcessor.h"

// Setting up the processor from the command line: factory presets, saved states and single
// parameter values, each checked so that a mistake is reported instead of silently ignored.
namespace ParameterSettings
{
    // Applies the factory preset named by its number (1-23, leading zeros allowed), its full name
    // ("02 - Gare du Midi") or its place name ("gare du midi"), or else the user preset of that
    // name; letter case does not matter.
    juce::Result applyPreset (DregboxVSTAudioProcessor& processor, const juce::String& presetText);

    // Loads a state file written by the app's "Save current state..." command.
    juce::Result applyStateFile (DregboxVSTAudioProcessor& processor, const juce::File& stateFile);

    // Sets one parameter from "ID=VALUE" in the parameter's real units, with "." or "," as the
    // decimal point. The ID must be known and
    // the value a finite number inside the parameter's range ("highGain" takes 0/1 or off/on).
    juce::Result applySetting (DregboxVSTAudioProcessor& processor, const juce::String& assignment);

    juce::String describePresets();
    juce::String describeParameters (DregboxVSTAudioProcessor& processor);
} // namespace ParameterSettings
