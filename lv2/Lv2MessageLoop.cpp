// The framework's X11 declarations, before anything includes its GUI module without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include "lv2/Lv2MessageLoop.h"

namespace dregbox::lv2
{
    struct MessageThreadUse::Impl
    {
        juce::SharedResourcePointer<juce::MessageThread> thread;
    };

    MessageThreadUse::MessageThreadUse()
        : impl (std::make_unique<Impl>())
    {
    }

    MessageThreadUse::~MessageThreadUse() = default;

    struct HostDrivenMessageLoop::Impl
    {
        juce::SharedResourcePointer<juce::HostDrivenEventLoop> loop;
    };

    HostDrivenMessageLoop::HostDrivenMessageLoop()
        : impl (std::make_unique<Impl>())
    {
    }

    HostDrivenMessageLoop::~HostDrivenMessageLoop() = default;

    void HostDrivenMessageLoop::dispatchPendingMessages()
    {
        impl->loop->processPendingEvents();
    }
} // namespace dregbox::lv2
