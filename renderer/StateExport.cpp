/*
 * Saves the processor's state blob through an OutputDestination. prepare checks the path, open
 * gives a descriptor, writeAll sends every byte, and commit finishes the output; each failure
 * returns its Outcome before commit is reached.
 */
#include "renderer/StateExport.h"

#include "renderer/OutputDestination.h"

#include <cerrno>
#include <cstring>

Outcome saveStateFile (DregboxVSTAudioProcessor& processor, const juce::String& path)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    OutputDestination destination ("state file");

    if (auto outcome = destination.prepare (path); outcome.failed())
        return outcome;

    if (auto outcome = destination.open(); outcome.failed())
        return outcome;

    if (! OutputDestination::writeAll (destination.getDescriptor(), state.getData(), state.getSize()))
        return Outcome::fail ("cannot write state file '" + path
                              + "': " + juce::String (std::strerror (errno)));

    return destination.commit();
}
