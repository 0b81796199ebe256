#pragma once

#include <juce_graphics/juce_graphics.h>

// The one place that builds a font of the default typeface, so the editor compiles with JUCE 7
// (no FontOptions) as well as with JUCE 8 (where the float constructor is deprecated).
inline juce::Font makeFont (float height, int styleFlags)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (height, styleFlags));
#else
    return juce::Font (height, styleFlags);
#endif
}
