#pragma once

#include <juce_core/juce_core.h>
#include <sndfile.h>

// libsndfile's last error for a file (or for the last failed open, with nullptr), without the
// "Error : " that some of its messages start with.
inline juce::String describeSndfileError (SNDFILE* file)
{
    const auto text = juce::String (sf_strerror (file)).trim();
    return text.startsWith ("Error : ") ? text.substring (8) : text;
}
