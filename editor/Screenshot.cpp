#include "editor/Screenshot.h"

#include <cstdio>

juce::File screenshotTargetFile (const juce::String& value)
{
    if (value.isEmpty())
        return {};

    return juce::File::getCurrentWorkingDirectory().getChildFile (value);
}

bool writePngReplacing (const juce::Image& image, const juce::File& target)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    // Deletes the temporary file on the way out unless it was renamed into place.
    juce::TemporaryFile temporary (target);

    {
        juce::FileOutputStream stream (temporary.getFile());
        if (! stream.openedOk())
            return false;

        juce::PNGImageFormat png;
        if (! png.writeImageToStream (image, stream))
            return false;

        stream.flush();
        if (stream.getStatus().failed())
            return false;
    }

    // rename() swaps the new file in with one step; File::moveFileTo would delete the old one first.
    return std::rename (temporary.getFile().getFullPathName().toRawUTF8(),
                        target.getFullPathName().toRawUTF8())
           == 0;
}
