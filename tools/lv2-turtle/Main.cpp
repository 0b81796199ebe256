// Writes the LV2 bundle's description: the manifest, the plugin with its ports and its UI, and the
// factory presets.
//   dregbox-lv2-turtle <bundle folder> <plugin URI> <binary file name>
// The build runs it after every link of the plugin library.

#include "tools/lv2-turtle/Lv2Description.h"
#include "tools/lv2-turtle/Lv2Presets.h"
#include "tools/presets/PresetFiles.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 4)
    {
        std::cerr << "usage: dregbox-lv2-turtle <bundle folder> <plugin URI> <binary file name>\n";
        return 2;
    }

    // The processor's parameter tree needs the message manager.
    const juce::ScopedJuceInitialiser_GUI gui;

    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const juce::String uri (argv[2]);
    const juce::String binary (argv[3]);

    namespace turtle = dregbox::lv2turtle;
    const std::pair<const char*, juce::String> files[] = {
        { turtle::pluginFileName, turtle::pluginTurtle (uri, binary) },
        { turtle::presetsFileName, turtle::presetsTurtle (uri) },
        // Last, so that hosts never find a manifest naming files that are not there yet.
        { "manifest.ttl", turtle::manifestTurtle (uri, binary) },
    };

    for (const auto& [name, text] : files)
    {
        const auto result = dregbox::presets::writeFileReplacing (
            bundle.getChildFile (name), text.toRawUTF8(), text.getNumBytesAsUTF8());

        if (result.failed())
        {
            std::cerr << "dregbox-lv2-turtle: " << result.getErrorMessage() << "\n";
            return 1;
        }
    }

    return 0;
}
