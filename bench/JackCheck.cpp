#include "tests/app/AppProcess.h"
#include "tests/jack/JackSupport.h"
#include "tests/render/RenderTestSupport.h"

#include <cstdio>
#include <thread>

// The app in real time on a private JACK server (dummy backend, 48 kHz, 64-frame periods) with its
// editor open and a signal running through the effect. Prints the server's xruns while the app runs
// (the target is none), those in the same time before it started, and the app's CPU use. Usage:
//   dregbox-jack-check [seconds]     (60 by default; needs an X display for the editor)
namespace
{
    using namespace dregbox::jacktest;

    constexpr int sampleRate = 48000;
    constexpr int period = 64;
    constexpr int baselineSeconds = 10;

    // The process's user and system CPU time, in clock ticks.
    long long cpuTicks (pid_t pid)
    {
        const auto fields =
            juce::StringArray::fromTokens (juce::File ("/proc/" + juce::String (pid) + "/stat")
                                               .loadFileAsString()
                                               .fromLastOccurrenceOf (")", false, false),
                                           true);
        // After the name: state is field 3 of the line, utime 14 and stime 15.
        return fields.size() > 12 ? fields[11].getLargeIntValue() + fields[12].getLargeIntValue() : 0;
    }

    int secondsFromArguments (int argc, char** argv)
    {
        const auto seconds = argc > 1 ? juce::String (argv[1]).getIntValue() : 60;
        return seconds > 0 ? seconds : 60;
    }
} // namespace

int main (int argc, char** argv)
{
    const auto seconds = secondsFromArguments (argc, argv);
    JackServer server (sampleRate, period);
    if (server.failure().isNotEmpty())
    {
        std::fprintf (stderr, "dregbox-jack-check: %s\n", server.failure().toRawUTF8());
        return 1;
    }

    // The default sound with the input unmuted, under a throw-away HOME.
    const juce::TemporaryFile home;
    const auto settings = home.getFile().getChildFile (".config/Dregbox VST.settings");
    if (! settings.getParentDirectory().createDirectory()
        || ! settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                       "  <VALUE name=\"shouldMuteInput\" val=\"0\"/>\n</PROPERTIES>\n"))
        return 1;

    const auto signal = dregbox::rendertest::makeSignal (2, 4 * sampleRate, sampleRate);
    const auto xrunsWithoutApp = [&]
    {
        PlayAndRecord idle (server.name(), signal, 0, true);
        std::this_thread::sleep_for (std::chrono::seconds (baselineSeconds));
        return idle.xruns();
    }();

    int exitCode = 1;
    {
        dregbox::apptest::AppProcess app (
            home.getFile(), std::nullopt, { "JACK_DEFAULT_SERVER=" + server.name() });
        if (app.started()
            && waitForConnectedPort (server.name(), "Dregbox VST:out_2", std::chrono::seconds (30)))
        {
            PlayAndRecord io (server.name(), signal, 0, true);
            if (io.opened() && io.connectTo ("Dregbox VST"))
            {
                io.start();
                const auto ticks0 = cpuTicks (app.processId());
                std::this_thread::sleep_for (std::chrono::seconds (seconds));
                const auto ticks1 = cpuTicks (app.processId());

                std::printf ("JACK dummy server, %d Hz, %d-frame periods\n", sampleRate, period);
                std::printf ("xruns in %d s with the app running, editor open: %d\n", seconds, io.xruns());
                std::printf ("xruns in %d s before the app started: %d\n", baselineSeconds, xrunsWithoutApp);
                std::printf ("app CPU: %.1f %% of one core\n",
                             100.0 * (double) (ticks1 - ticks0) / (double) sysconf (_SC_CLK_TCK) / seconds);
                exitCode = 0;
            }
        }

        if (exitCode != 0)
            std::fprintf (stderr, "dregbox-jack-check: the app did not come up on the JACK server\n");
    }

    return exitCode;
}
