#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dregbox::lv2
{
    // Declares the window's present size as its minimum, maximum and natural (base) size in its X11
    // size hints. A host's X11 embedding reads these: it sizes its socket to them and keeps the
    // window within them, so the host follows the editor when it grows and when it shrinks. Call
    // after each change of size, before the host hears of it; the framework rewrites the hints when it
    // moves the window.
    void declareFixedSize (juce::Component& window);
} // namespace dregbox::lv2
