// Writes the factory presets as VST3 preset files, for hosts' preset browsers:
//   dregbox-presets vst3 <VST3 bundle> <output folder> one .vstpreset per preset
// The build runs it on the bundle it has just built. The LV2 presets are part of the bundle's
// description, which dregbox-lv2-turtle writes.

#include "tools/presets/Vst3Presets.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    juce::File argumentFile (const char* argument)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
    }
} // namespace

int main (int argc, char* argv[])
{
    const juce::StringArray arguments (argv + 1, argc - 1);
    const auto format = arguments[0];

    if (format != "vst3" || arguments.size() != 3)
    {
        std::cerr << "usage: dregbox-presets vst3 <VST3 bundle> <output folder>\n";
        return 2;
    }

    // The processor's parameter tree and the hosted plugin need the message manager.
    const juce::ScopedJuceInitialiser_GUI gui;

    const auto result = dregbox::presets::writeVst3Presets (argumentFile (argv[2]), argumentFile (argv[3]));

    if (result.failed())
    {
        std::cerr << "dregbox-presets: " << result.getErrorMessage() << "\n";
        return 1;
    }

    return 0;
}
