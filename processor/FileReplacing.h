#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Writes a temporary file beside target through write() and renames it into place, so target ends
// up holding either what it held before or the complete new contents, never a mix. An existing file
// is replaced, not appended to. Returns whether target now holds the new contents.
bool replaceFileWith (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);
