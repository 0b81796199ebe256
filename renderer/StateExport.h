#pragma once

#include "processor/PluginProcessor.h"
#include "renderer/ExitStatus.h"

// Writes the processor's state, the blob that the app's "Load a saved state..." reads, to a file
// ("-" for standard output), as safely as the audio output.
Outcome saveStateFile (DregboxVSTAudioProcessor& processor, const juce::String& path);
