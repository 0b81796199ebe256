// The framework's X11 declarations, before anything includes its GUI module without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "lv2/Lv2WindowHints.h"

namespace dregbox::lv2
{
    void declareFixedSize (juce::Component& window)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        const auto handle = (::Window) reinterpret_cast<juce::pointer_sized_uint> (window.getWindowHandle());

        if (display == nullptr || handle == 0)
            return;

        const juce::XWindowSystemUtilities::ScopedXLock lock;
        auto& x11 = *juce::X11Symbols::getInstance();

        if (auto* hints = x11.xAllocSizeHints())
        {
            hints->flags = PMinSize | PMaxSize | PBaseSize;
            hints->min_width = hints->max_width = hints->base_width = window.getWidth();
            hints->min_height = hints->max_height = hints->base_height = window.getHeight();
            x11.xSetWMNormalHints (display, handle, hints);
            x11.xFree (hints);
        }

        // The host reads the hints through a connection of its own, so they must have reached the
        // server, with the window's new size, before the host is told of the size.
        x11.xSync (display, False);
    }
} // namespace dregbox::lv2
