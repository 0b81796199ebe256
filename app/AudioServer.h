#pragma once

#include <juce_core/juce_core.h>

// The device the app opens when the user has chosen none and a JACK server (or PipeWire's JACK)
// answers: the client the framework's JACK device type lists first, normally "system". Empty when
// no server answers; the framework then picks its first device type with devices (ALSA) as before.
juce::String runningJackDeviceName();
