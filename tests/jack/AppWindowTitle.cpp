#include "AppWindowTitle.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <thread>

namespace dregbox::jacktest
{
    namespace
    {
        int ignoreXError (Display*, XErrorEvent*)
        {
            return 0;
        }

        // A window property of the type and format asked for, as Xlib hands it over.
        struct Property
        {
            Property (Display* display, Window window, Atom name, Atom type, int format)
            {
                Atom actualType = None;
                int actualFormat = 0;
                unsigned long remaining = 0;
                if (XGetWindowProperty (display,
                                        window,
                                        name,
                                        0,
                                        1024,
                                        False,
                                        type,
                                        &actualType,
                                        &actualFormat,
                                        &count,
                                        &remaining,
                                        &data)
                        != Success
                    || actualType != type || actualFormat != format)
                    count = 0;
            }

            ~Property()
            {
                if (data != nullptr)
                    XFree (data);
            }

            unsigned char* data = nullptr;
            unsigned long count = 0;

            JUCE_DECLARE_NON_COPYABLE (Property)
        };

        std::optional<juce::String> windowTitle (Display* display, Window window)
        {
            const Property name (display, window, XA_WM_NAME, XInternAtom (display, "UTF8_STRING", False), 8);
            if (name.data == nullptr)
                return std::nullopt;

            return juce::String::fromUTF8 (reinterpret_cast<const char*> (name.data), (int) name.count);
        }

        std::optional<pid_t> windowPid (Display* display, Window window)
        {
            const Property pid (
                display, window, XInternAtom (display, "_NET_WM_PID", False), XA_CARDINAL, 32);
            if (pid.count != 1)
                return std::nullopt;

            return (pid_t) * reinterpret_cast<const unsigned long*> (pid.data);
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
                        title = windowTitle (display, children[i]);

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

        // Other programs' windows come and go while they are looked at; Xlib's default handler
        // would end this process on the first one gone, leaving the app running.
        const auto previousHandler = XSetErrorHandler (ignoreXError);

        const auto end = std::chrono::steady_clock::now() + limit;
        auto title = titleOf (display, pid);

        while (! title.has_value() && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            title = titleOf (display, pid);
        }

        XCloseDisplay (display);
        XSetErrorHandler (previousHandler);
        return title;
    }
} // namespace dregbox::jacktest
