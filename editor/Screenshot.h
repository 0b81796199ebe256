#pragma once

#include <juce_graphics/juce_graphics.h>

// The file named by the screenshot variable's value: an absolute path as it stands, a relative one
// taken from the working directory. An empty value names no file (juce::File()).
juce::File screenshotTargetFile (const juce::String& value);

// Writes the image as PNG to a temporary file beside target and renames it into place, so target
// ends up holding either what it held before or the complete new picture, never a mix. An existing
// file is replaced, not appended to. Returns whether target now holds the new picture.
bool writePngReplacing (const juce::Image& image, const juce::File& target);
