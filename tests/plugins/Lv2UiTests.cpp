#include "tests/common/ExpectedParameters.h"
#include "tests/plugins/HostedPlugins.h"
#include "tests/plugins/Lv2TestHost.h"
#include "tests/plugins/XDisplaySupport.h"

#include <gtest/gtest.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <array>
#include <climits>
#include <map>
#include <thread>

using namespace dregbox::plugintest;
using dregbox::test::expectedParameters;

namespace juce
{
    // Sizes in failure messages as "width x height".
    static void PrintTo (const Point<int>& size, std::ostream* stream)
    {
        *stream << size.x << " x " << size.y;
    }
} // namespace juce

namespace
{
    // Hosts the plugin's UI as suil's X11 embedding does for jalv.gtk3: a parent window, the
    // ui:resize feature and the idle interface. Such a host sizes the editor's window to the
    // minimum and natural sizes it reads from the window's size hints (the requested size when
    // there is no minimum, the first size when there is no base size) and clamps it to them.
    class UiHost
    {
    public:
        explicit UiHost (Lv2TestHost& plugin)
        {
            if (display == nullptr)
                return;

            parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 500, 800, 0, 0, 0);
            XMapWindow (display, parent);
            XSync (display, False);

            const auto bundle = pluginBundle (PluginFormat::lv2);
            library = dlopen (bundle.getChildFile ("Dregbox VST.so").getFullPathName().toRawUTF8(), RTLD_NOW);
            auto* descriptorFunction =
                library != nullptr
                    ? reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor"))
                    : nullptr;
            descriptor = descriptorFunction != nullptr ? descriptorFunction (0) : nullptr;

            if (descriptor == nullptr)
                return;

            const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, plugin.instanceHandle() };
            const LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (parent) };
            const LV2_Feature resizeFeature { LV2_UI__resize, &resize };
            const LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
            const std::array<const LV2_Feature*, 5> features {
                &instanceAccess, &parentFeature, &resizeFeature, &idleFeature, nullptr
            };

            LV2UI_Widget widget = nullptr;
            ui = descriptor->instantiate (descriptor,
                                          DREGBOX_LV2_URI,
                                          (bundle.getFullPathName() + "/").toRawUTF8(),
                                          onWrite,
                                          this,
                                          &widget,
                                          features.data());
            window = (Window) reinterpret_cast<uintptr_t> (widget);
            idle =
                static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface));
            pump (0.5);

            XWindowAttributes attributes {};
            XGetWindowAttributes (display, window, &attributes);
            initialSize = { attributes.width, attributes.height };
        }

        ~UiHost()
        {
            if (ui != nullptr)
                descriptor->cleanup (ui);

            if (library != nullptr)
                dlclose (library);

            if (display != nullptr)
            {
                XDestroyWindow (display, parent);
                XCloseDisplay (display);
            }
        }

        bool isOpen() const noexcept { return ui != nullptr && window != 0 && idle != nullptr; }

        // Lets the UI run its events for the given time, as the host's idle calls do.
        void pump (double seconds)
        {
            const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

            while (juce::Time::getMillisecondCounterHiRes() < end)
            {
                idle->idle (ui);
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
        }

        // Opens the editor's menu with a right click and picks the size with the keyboard, as a
        // user would, while the UI keeps running.
        void chooseSize (int sizeIndex)
        {
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
            const auto scale = (double) currentSize().x / 500.0;
            const auto clickX = x + (int) (25 * scale), clickY = y + (int) (150 * scale);

            juce::StringArray command { "xdotool",
                                        "mousemove",
                                        juce::String (clickX),
                                        juce::String (clickY),
                                        "click",
                                        "3",
                                        "sleep",
                                        "0.8",
                                        "mousemove",
                                        juce::String (clickX + (int) (35 * scale)),
                                        juce::String (clickY + (int) (250 * scale)),
                                        "sleep",
                                        "0.8",
                                        "key",
                                        "Right",
                                        "sleep",
                                        "0.4" };
            for (int i = 0; i <= sizeIndex; ++i)
                command.addArray ({ "key", "Down", "sleep", "0.2" });
            command.addArray ({ "key", "Return", "sleep", "0.3", "key", "Escape" });

            juce::ChildProcess xdotool;
            ASSERT_TRUE (xdotool.start (command)) << "xdotool is not installed";

            while (xdotool.isRunning())
                pump (0.05);

            pump (1.0);
        }

        juce::Point<int> currentSize() const
        {
            XWindowAttributes attributes {};
            XGetWindowAttributes (display, window, &attributes);
            return { attributes.width, attributes.height };
        }

        // What suil's embedding reads as the window's minimum and natural sizes, and its maximum.
        struct Reported
        {
            juce::Point<int> minimum, natural, maximum;
        };

        Reported reported() const
        {
            XSizeHints hints {};
            long supplied = 0;
            XGetWMNormalHints (display, window, &hints, &supplied);

            Reported sizes;
            sizes.minimum = (hints.flags & PMinSize) != 0
                                ? juce::Point<int> (hints.min_width, hints.min_height)
                                : lastRequest;
            sizes.natural = (hints.flags & PBaseSize) != 0
                                ? juce::Point<int> (hints.base_width, hints.base_height)
                                : initialSize;
            sizes.maximum = (hints.flags & PMaxSize) != 0
                                ? juce::Point<int> (hints.max_width, hints.max_height)
                                : juce::Point<int> (INT_MAX, INT_MAX);
            return sizes;
        }

        juce::Point<int> lastRequest;
        int numRequests = 0;

        // The control values the UI wrote to the host, by port index.
        std::map<uint32_t, float> written;

    private:
        static void onWrite (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                             const void* data)
        {
            ASSERT_EQ (size, sizeof (float));
            ASSERT_EQ (format, 0u);
            static_cast<UiHost*> (controller)->written[port] = *static_cast<const float*> (data);
        }

        static int onResize (LV2UI_Feature_Handle handle, int width, int height)
        {
            auto& host = *static_cast<UiHost*> (handle);
            host.lastRequest = { width, height };
            ++host.numRequests;
            XResizeWindow (host.display, host.parent, (unsigned) width, (unsigned) height);
            return 0;
        }

        Display* display = XOpenDisplay (nullptr);
        Window parent = 0, window = 0;
        void* library = nullptr;
        const LV2UI_Descriptor* descriptor = nullptr;
        LV2UI_Handle ui = nullptr;
        const LV2UI_Idle_Interface* idle = nullptr;
        LV2UI_Resize resize { this, onResize };
        juce::Point<int> initialSize;
    };

    juce::String savedPercent()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
            .getChildFile (".config/Dregbox VST/editor.properties")
            .loadFileAsString()
            .fromFirstOccurrenceOf ("size=", false, false)
            .trim();
    }
} // namespace

TEST (Lv2Ui, TellsTheHostItsValuesAndTakesEveryMenuSizeExactlyGrowingAndShrinking)
{
    installXErrorHandler();
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto settings = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                              .getChildFile (".config/Dregbox VST/editor.properties");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText ("size=100\n"));

    Lv2TestHost plugin (pluginBundle (PluginFormat::lv2), DREGBOX_LV2_URI);
    ASSERT_TRUE (plugin.isRunning());
    UiHost host (plugin);
    ASSERT_TRUE (host.isOpen());

    EXPECT_EQ (host.currentSize(), juce::Point<int> (500, 800));
    EXPECT_EQ (host.lastRequest, juce::Point<int> (500, 800));

    // On opening, the UI tells the host's controls the values the plugin holds.
    ASSERT_EQ (host.written.size(), expectedParameters.size());
    for (uint32_t port = 0; port < expectedParameters.size(); ++port)
        EXPECT_EQ (host.written[port], expectedParameters[port].defaultValue) << expectedParameters[port].id;

    // The menu's sizes in order, and a path through them that grows and shrinks.
    const std::array<int, 5> percents { 75, 100, 125, 150, 200 };
    for (const auto index : { 3, 0, 4, 2, 1, 0, 3, 1 })
    {
        const auto percent = percents[(size_t) index];
        SCOPED_TRACE (juce::String (percent) + " %");
        const juce::Point<int> expected { 5 * percent, 8 * percent };

        // A click or key lost on a loaded machine leaves the menu closed or open without a choice;
        // such a try is given up and the choice made again.
        for (int attempt = 1; attempt <= 3 && savedPercent() != juce::String (percent); ++attempt)
            host.chooseSize (index);

        ASSERT_EQ (savedPercent(), juce::String (percent)) << "the menu choice did not land in three tries";

        EXPECT_EQ (host.lastRequest, expected);
        EXPECT_EQ (host.currentSize(), expected);

        const auto reported = host.reported();
        EXPECT_EQ (reported.minimum, expected);
        EXPECT_EQ (reported.natural, expected);
        EXPECT_EQ (reported.maximum, expected);
    }
}
