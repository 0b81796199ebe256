#pragma once

#include "processor/PluginProcessor.h"

namespace dregbox::presets
{
    // A preset's name in lower case, with each run of other characters than letters and digits
    // turned into one dash: "02 - Gare du Midi" gives "02-gare-du-midi".
    juce::String slugOf (const juce::String& presetName);

    // Replaces the target with the given bytes in one step, so that no reader ever sees a
    // half-written file.
    juce::Result writeFileReplacing (const juce::File& target, const void* data, size_t numBytes);
} // namespace dregbox::presets
