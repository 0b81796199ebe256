#include "renderer/SignalCleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
    // Two slots, so that the handler never reads a path while it is being rewritten: the new path
    // goes into the slot not in use, then the index switches over.
    char paths[2][PATH_MAX] {};
    std::atomic<int> current { -1 };

    constexpr int handledSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGPIPE };

    void say (const char* text) noexcept
    {
        const auto ignored = write (STDERR_FILENO, text, std::strlen (text));
        (void) ignored;
    }

    void onSignal (int signalNumber)
    {
        if (const auto slot = current.load(); slot >= 0)
            unlink (paths[slot]);

        // The shell reports a broken pipe itself; any other signal gets a line saying why.
        if (signalNumber != SIGPIPE)
        {
            say ("dregbox-render: interrupted by ");
            say (signalNumber == SIGINT ? "SIGINT\n" : signalNumber == SIGTERM ? "SIGTERM\n" : "SIGHUP\n");
        }

        _exit (128 + signalNumber);
    }
} // namespace

namespace SignalCleanup
{
    void install()
    {
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset (&action.sa_mask);

        for (const auto signalNumber : handledSignals)
            sigaddset (&action.sa_mask, signalNumber);

        // A signal that the caller ignores (nohup, a background job) stays ignored.
        for (const auto signalNumber : handledSignals)
        {
            struct sigaction previous = {};

            if (sigaction (signalNumber, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
                sigaction (signalNumber, &action, nullptr);
        }
    }

    void setTemporaryFile (const char* path) noexcept
    {
        if (path == nullptr || path[0] == '\0' || std::strlen (path) >= PATH_MAX)
        {
            current.store (-1);
            return;
        }

        const auto next = current.load() == 0 ? 1 : 0;
        std::strcpy (paths[next], path);
        current.store (next);
    }
} // namespace SignalCleanup
