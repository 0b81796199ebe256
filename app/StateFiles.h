#pragma once

#include "processor/PluginProcessor.h"

#include <juce_core/juce_core.h>

// The app's "Save current state..." and "Load a saved state..." commands, apart from their dialogs.
namespace StateFiles
{
    inline constexpr const char* defaultFileName = "Dregbox VST.state";

    // The file the save dialog proposes: the file last saved or loaded, or else a file named
    // defaultFileName in the folder last used (the user's documents folder at first).
    juce::File proposedFile (const juce::File& lastFile);

    // Writes the processor's state to the file whole, replacing what it held.
    juce::Result save (DregboxVSTAudioProcessor&, const juce::File&);

    // Loads a state file as one undo step. A file the effect does not accept changes nothing and
    // fails with a message that says so.
    juce::Result load (DregboxVSTAudioProcessor&, const juce::File&);
} // namespace StateFiles
