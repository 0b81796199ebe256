#pragma once

#include <lv2/ui/ui.h>

namespace dregbox::lv2
{
    // The plugin's own editor as an LV2 X11 UI. It reaches the processor through the host's
    // instance-access feature and embeds itself in the window the host gives; the host drives its
    // events through the idle interface.
    const LV2UI_Descriptor& uiDescriptor() noexcept;
} // namespace dregbox::lv2
