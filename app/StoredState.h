#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The settings key under which the framework's standalone wrapper keeps the effect's state.
inline constexpr const char* storedStateKey = "filterState";

// Removes the stored state from the settings when the wrapper could not decode it or the effect
// would ignore it. The app then starts with defaults, and the bad text is never saved back as if
// it were the effect's state. Every other setting stays as it is.
void dropUnusableStoredState (juce::PropertySet& settings);

// The framework's XML reader hangs or reads out of bounds on some malformed files, and its property
// set slows to a halt with many keys. A settings file that the state gate does not admit within
// StateGate::settingsFileLimits is therefore moved aside, beside itself with ".unreadable" added to
// its name, before the framework reads it: the app starts afresh and the user's bytes are kept.
// Returns true when the file was moved.
bool setAsideUnreadableSettings (const juce::File& settingsFile);
