#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The framework needs a message thread. Inside an LV2 host it has none of its own: while a plugin
// instance exists, a thread of the framework's runs the message loop; while an editor is open, the
// host's UI thread takes that role instead, and the host drives it through the UI's idle calls.
// The framework's classes that do this need its X11 declarations, which stay inside this pair of
// files.
namespace dregbox::lv2
{
    // Keeps the framework's message thread running for as long as any instance holds one.
    class MessageThreadUse
    {
    public:
        MessageThreadUse();
        ~MessageThreadUse();

    private:
        struct Impl;
        std::unique_ptr<Impl> impl;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageThreadUse)
    };

    // Makes the calling thread (the host's UI thread) the message thread until destroyed.
    class HostDrivenMessageLoop
    {
    public:
        HostDrivenMessageLoop();
        ~HostDrivenMessageLoop();

        // Dispatches every message that is waiting, then returns.
        void dispatchPendingMessages();

    private:
        struct Impl;
        std::unique_ptr<Impl> impl;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostDrivenMessageLoop)
    };
} // namespace dregbox::lv2
