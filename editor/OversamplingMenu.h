#pragma once

#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace oversamplingmenu
{
    // Adds the "Oversampling" and "When rendering offline" submenus to the panel's menu, each with
    // a tick on the current choice. The items act while `owner` is alive, which keeps the processor
    // alive too.
    void addTo (juce::PopupMenu& menu, DregboxVSTAudioProcessor& processor, juce::Component& owner);
} // namespace oversamplingmenu
