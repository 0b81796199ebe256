#pragma once

#include "processor/PresetLibrary.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>
#include <vector>

// The user's own presets: one file per preset, named after it, in the user's data folder. A file
// holds the state's XML as plain text. Files are outside input: each goes through the state gate,
// and one that does not hold all eleven values is skipped.
namespace UserPresets
{
    inline constexpr int maxNameLength = 40;
    inline constexpr const char* fileExtension = ".xml";

    // A preset file is a few hundred bytes; anything far larger is not one.
    inline constexpr juce::int64 maxFileSize = 64 * 1024;

    // $XDG_DATA_HOME/Dregbox VST/Presets, with ~/.local/share when the variable is unset, empty or
    // not an absolute path.
    juce::File folder();

    // Why the name cannot be used, or an empty string when it can. Names are trimmed first.
    juce::String nameProblem (const juce::String& name);

    juce::File fileFor (const juce::File& folder, const juce::String& name);
    bool exists (const juce::File& folder, const juce::String& name);

    // The values held by a preset file's text, or nothing when the text is not a preset.
    std::optional<dregbox::presets::Values> readPresetText (std::string_view text);
    std::optional<dregbox::presets::Values> readPresetFile (const juce::File&);

    // The readable presets in the folder, sorted by name; unreadable files are left out.
    std::vector<dregbox::presets::NamedPreset> list (const juce::File& folder);

    // The text a preset file holds.
    juce::String presetText (const dregbox::presets::Values&);

    // Writes the preset's file whole, replacing one of the same name; creates the folder if needed.
    juce::Result save (const juce::File& folder, const juce::String& name, const dregbox::presets::Values&);

    // Replaces a preset of the new name, if there is one.
    juce::Result rename (const juce::File& folder, const juce::String& oldName, const juce::String& newName);

    juce::Result remove (const juce::File& folder, const juce::String& name);
} // namespace UserPresets
