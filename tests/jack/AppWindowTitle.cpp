#include "AppWindowTitle.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <thread>

namespace dregbox::jacktest
{
    namespace
    {
        std::optional<juce::String> textProperty (Display* display, Window window, Atom property, Atom type)
        {
            Atom actualType = None;
            int format = 0;
            unsigned long count = 0, remaining = 0;
            unsigned char* data = nullptr;
            std::optional<juce::String> text;

            if (XGetWindowProperty (display,
                                    window,
                                    property,
                                    0,
                                    1024,
                                    False,
                                    type,
                                    &actualType,
                                    &format,
                                    &count,
                                    &remaining,
                                    &data)
                    == Success
                && data != nullptr && actualType == type && format == 8)
                text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) count);

            if (data != nullptr)
                XFree (data);

            return text;
        }

        std::optional<pid_t> windowPid (Display* display, Window window)
        {
            Atom actualType = None;
            int format = 0;
            unsigned long count = 0, remaining = 0;
            unsigned char* data = nullptr;
            std::optional<pid_t> pid;

            if (XGetWindowProperty (display,
                                    window,
                                    XInternAtom (display, "_NET_WM_PID", False),
                                    0,
                                    1,
                                    False,
                                    XA_CARDINAL,
                                    &actualType,
                                    &format,
                                    &count,
                                    &remaining,
                                    &data)
                    == Success
                && data != nullptr && format == 32 && count == 1)
                pid = (pid_t) * reinterpret_cast<const unsigned long*> (data);

            if (data != nullptr)
                XFree (data);

            return pid;
        }

        // The app names its window before it shows it, so a shown window's title is the final one.
        bool isShown (Display* display, Window window)
        {
            XWindowAttributes attributes {};
            return XGetWindowAttributes (display, window, &attributes) != 0
                   && attributes.map_state == IsViewable;
        }

        std::optional<juce::String> titleOf (Display* display, pid_t pid)
        {
            Window root = None, parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            std::optional<juce::String> title;

            if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
                for (unsigned int i = 0; i < count && ! title.has_value(); ++i)
                    if (windowPid (display, children[i]) == pid && isShown (display, children[i]))
                        title = textProperty (
                            display, children[i], XA_WM_NAME, XInternAtom (display, "UTF8_STRING", False));

            if (children != nullptr)
                XFree (children);

            return title;
        }
    } // namespace

    std::optional<juce::String> waitForWindowTitle (pid_t pid, std::chrono::milliseconds limit)
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return std::nullopt;

        const auto end = std::chrono::steady_clock::now() + limit;
        auto title = titleOf (display, pid);

        while (! title.has_value() && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            title = titleOf (display, pid);
        }

        XCloseDisplay (display);
        return title;
    }
} // namespace dregbox::jacktest
