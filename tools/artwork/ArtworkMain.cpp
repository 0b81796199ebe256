// Draws the editor's two pictures and writes them as PNG files into the given folder
// (normally resources/). The drawing is seeded, so every run gives the same pictures.

#include "editor/Screenshot.h"
#include "tools/artwork/Artwork.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: dregbox-artwork <output folder>\n";
        return 2;
    }

    // Fonts and the image cache need the framework's GUI side running.
    juce::ScopedJuceInitialiser_GUI gui;

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.isDirectory())
    {
        std::cerr << "not a folder: " << argv[1] << "\n";
        return 1;
    }

    const auto illustration = folder.getChildFile ("brusselsbagsillustration.png");
    const auto wordmark = folder.getChildFile ("Dregbox_VST.png");

    if (! writePngReplacing (drawIllustration(), illustration)
        || ! writePngReplacing (drawWordmark(), wordmark))
    {
        std::cerr << "could not write the pictures into " << folder.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << illustration.getFullPathName() << "\nwrote " << wordmark.getFullPathName()
              << "\n";
    return 0;
}
