/*
 * Spawns the standalone app with a copy of the test's environment in which HOME, the screenshot
 * variable and each name in the extra list are replaced. Tests can then watch its signal handlers
 * through /proc, signal it, and collect its exit status. Each wait polls every 20 ms for at most
 * 3000 rounds, about a minute.
 */
#include "AppProcess.h"

#include <algorithm>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace dregbox::apptest
{
    namespace
    {
        // Bounds a wait on the app so that a hang fails the test instead of stalling it. It is not
        // a timing requirement: the app normally needs well under a second.
        constexpr auto pollInterval = std::chrono::milliseconds (20);
        constexpr int maxPolls = 60 * 1000 / 20;

        // The signals the process has handlers for, from the kernel's view of it.
        juce::uint64 caughtSignals (pid_t pid)
        {
            // Reads Linux's /proc status for the pid. SigCgt is a hex mask in which bit n - 1 is
            // set when signal n has a handler. Gives 0 if the file or the line is missing.
            const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();
            for (const auto& line : juce::StringArray::fromLines (status))
                if (line.startsWith ("SigCgt:"))
                    return (juce::uint64) line.fromFirstOccurrenceOf (":", false, false)
                        .trim()
                        .getHexValue64();

            return 0;
        }
    } // namespace

    AppProcess::AppProcess (const juce::File& home, std::optional<juce::String> screenshotPath,
                            const juce::StringArray& extraEnvironment)
    {
        juce::StringArray replaced { "HOME=", "DREGBOX_VST_SCREENSHOT=" };
        for (const auto& variable : extraEnvironment)
            replaced.add (variable.upToFirstOccurrenceOf ("=", true, false));

        juce::StringArray environment;
        for (auto** entry = environ; *entry != nullptr; ++entry)
        {
            const juce::String variable (*entry);
            if (std::none_of (replaced.begin(),
                              replaced.end(),
                              [&variable] (const juce::String& name) { return variable.startsWith (name); }))
                environment.add (variable);
        }

        environment.add ("HOME=" + home.getFullPathName());
        if (screenshotPath.has_value())
            environment.add ("DREGBOX_VST_SCREENSHOT=" + *screenshotPath);
        environment.addArray (extraEnvironment);

        // These pointers point into environment's strings, which live until the constructor ends,
        // past the spawn call.
        std::vector<char*> envp;
        for (auto& variable : environment)
            envp.push_back (const_cast<char*> (variable.toRawUTF8()));
        envp.push_back (nullptr);

        const juce::String program (DREGBOX_STANDALONE_PATH);
        char* argv[] = { const_cast<char*> (program.toRawUTF8()), nullptr };

        // A failed spawn leaves pid at -1, so started() is false and the other methods do nothing.
        if (posix_spawn (&pid, argv[0], nullptr, nullptr, argv, envp.data()) != 0)
            pid = -1;
    }

    AppProcess::~AppProcess()
    {
        // Killing and then reaping the child means no process or zombie outlives the test.
        if (pid > 0)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    bool AppProcess::waitUntilCatching (int signal)
    {
        // SIGINT is 2, so its bit in the mask is 1 << 1.
        const auto bit = (juce::uint64) 1 << (signal - 1);
        for (int i = 0; i < maxPolls && pid > 0; ++i)
        {
            if ((caughtSignals (pid) & bit) != 0)
                return true;

            std::this_thread::sleep_for (pollInterval);
        }

        return false;
    }

    void AppProcess::send (int signal)
    {
        if (pid > 0)
            ::kill (pid, signal);
    }

    std::optional<int> AppProcess::waitForExit()
    {
        for (int i = 0; i < maxPolls && pid > 0; ++i)
        {
            int status = 0;
            // WNOHANG returns at once. Once the child is reaped, pid becomes -1, so the destructor
            // will not signal an id that may have been reused. A child ended by a signal gives
            // nothing.
            if (::waitpid (pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                if (WIFEXITED (status))
                    return WEXITSTATUS (status);

                return std::nullopt;
            }

            std::this_thread::sleep_for (pollInterval);
        }

        return std::nullopt;
    }
} // namespace dregbox::apptest
