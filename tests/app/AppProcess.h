#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <sys/types.h>

namespace dregbox::apptest
{
    // The built standalone app, started as a child process with a private HOME and, when a path is
    // given, in screenshot mode; extra variables ("NAME=value") are added to its environment. The
    // process is killed on destruction if it is still running.
    class AppProcess
    {
    public:
        AppProcess (const juce::File& home, std::optional<juce::String> screenshotPath,
                    const juce::StringArray& extraEnvironment = {});
        ~AppProcess();

        bool started() const noexcept { return pid > 0; }
        pid_t processId() const noexcept { return pid; }

        // Waits until the app handles the signal itself, i.e. has installed its handler.
        bool waitUntilCatching (int signal);

        void send (int signal);

        // The exit status once the app has ended by itself, or nothing if it was killed by a signal
        // or did not end within a generous bound.
        std::optional<int> waitForExit();

    private:
        pid_t pid = -1;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppProcess)
    };
} // namespace dregbox::apptest
