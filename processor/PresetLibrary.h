#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>
#include <vector>

// Sounds as eleven values, the factory and user presets side by side, which preset a set of values
// is, and finding a preset by number or name. The editor and the renderer both go through here.
namespace dregbox::presets
{
    // Every parameter's value in its real units (the switch as 0 or 1), in parameter order.
    using Values = std::array<float, 11>;

    inline constexpr std::array<const char*, 11> parameterIds { "drive",  "saturation", "bass",     "mid",
                                                                "treble", "output",     "highGain", "crush",
                                                                "noise",  "wobble",     "mix" };

    inline constexpr size_t highGainIndex = 6;

    struct NamedPreset
    {
        juce::String name;
        Values values {};
        bool isFactory = false;
    };

    Values currentValues (const juce::AudioProcessorValueTreeState&);

    // Writes each value through the host-notifying path, in parameter order. With `only`, only the
    // parameters whose values differ between `only` and `values` are written.
    void applyValues (juce::AudioProcessorValueTreeState&, const Values& values,
                      const std::optional<Values>& only = std::nullopt);

    // Two sets of values are the same sound when they agree on the parameters' 0.1 grid, so that a
    // value that went through a float round trip still matches.
    bool sameSound (const Values&, const Values&) noexcept;

    std::vector<NamedPreset> factoryPresets();

    // The 23 factory presets, then the user presets found in the folder.
    std::vector<NamedPreset> allPresets (const juce::File& userFolder);

    // What the preset row says about the values: the preset they are, or the chosen preset marked
    // as modified, or a neutral text when neither applies.
    struct RowState
    {
        juce::String text;
        int index = -1; // into the list, or -1 for the neutral text
        bool modified = false;
    };

    inline constexpr const char* neutralRowText = "Custom settings";
    inline constexpr const char* modifiedMark = " *";

    RowState describe (const Values&, const std::vector<NamedPreset>& list, const juce::String& chosenName);

    // A factory preset by number (1 to 23, leading zeros allowed), full name ("02 - Gare du Midi") or
    // place name ("gare du midi"), then a user preset by name; letter case does not matter.
    std::optional<NamedPreset> find (const juce::String& numberOrName, const juce::File& userFolder);
} // namespace dregbox::presets
