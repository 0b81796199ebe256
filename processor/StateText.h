#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The bytes held by a state blob written as text in the framework's Base64 form (as the app's
// settings and LV2 sessions keep it): a decimal byte count, a dot, then exactly the characters that
// many bytes encode to. Any other text gives nothing. The count is checked against the text before
// anything is allocated, so a forged count cannot demand memory, and a count beyond the state
// gate's size limit is refused unread.
std::optional<juce::MemoryBlock> decodeStateText (const juce::String& text);
