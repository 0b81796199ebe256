#include "processor/FileReplacing.h"

#include <cstdio>

bool replaceFileWith (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    // Deletes the temporary file on the way out unless it was renamed into place.
    juce::TemporaryFile temporary (target);

    {
        juce::FileOutputStream stream (temporary.getFile());
        if (! stream.openedOk() || ! write (stream))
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
