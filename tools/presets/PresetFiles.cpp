#include "tools/presets/PresetFiles.h"

namespace dregbox::presets
{
    juce::String slugOf (const juce::String& presetName)
    {
        juce::String slug;
        bool pendingDash = false;

        for (const auto character : presetName.toLowerCase())
        {
            if (! juce::CharacterFunctions::isLetterOrDigit (character))
            {
                pendingDash = slug.isNotEmpty();
                continue;
            }

            if (pendingDash)
                slug << '-';

            slug << juce::String::charToString (character);
            pendingDash = false;
        }

        return slug;
    }

    juce::Result writeFileReplacing (const juce::File& target, const void* data, size_t numBytes)
    {
        // Deletes the temporary file on the way out unless it has replaced the target.
        const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

        {
            juce::FileOutputStream stream (temporary.getFile());

            if (stream.failedToOpen() || ! stream.write (data, numBytes))
                return juce::Result::fail ("cannot write " + target.getFullPathName());

            stream.flush();

            if (stream.getStatus().failed())
                return juce::Result::fail ("cannot write " + target.getFullPathName());
        }

        if (! temporary.overwriteTargetFileWithTemporary())
            return juce::Result::fail ("cannot replace " + target.getFullPathName());

        return juce::Result::ok();
    }
} // namespace dregbox::presets
