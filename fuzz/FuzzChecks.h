#pragma once

#include "processor/PluginProcessor.h"

#include <vector>

// The invariants that every fuzz target checks on the processor it ends with. A failed check stops
// the run; libFuzzer then keeps the input that got there as the reproducer.
namespace dregbox::fuzz
{
    void check (bool condition, const char* what);

    // Every parameter finite and in its range, the switch 0 or 1; returns the values.
    std::vector<float> checkedParameterValues (DregboxVSTAudioProcessor&);

    // One full-scale stereo block with sharp edges comes out finite.
    void checkProcessedBlockIsFinite (DregboxVSTAudioProcessor&);

    // A place for the files a target writes, made once per run and emptied when the run ends.
    juce::File scratchFolder();
} // namespace dregbox::fuzz
