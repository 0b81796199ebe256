#pragma once

#include <juce_graphics/juce_graphics.h>

// The street scene behind the editor's panel: 1488 x 1057, opaque RGB.
juce::Image drawIllustration();

// The product's wordmark on a transparent ground: 1151 x 231, ARGB.
juce::Image drawWordmark();
