#include "renderer/ProgressBar.h"

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
    int terminalColumns() noexcept
    {
        struct winsize size = {};

        if (ioctl (STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
            return size.ws_col;

        return 80;
    }

    // "1:02:03" for audio times of an hour or more, "2:03" below.
    juce::String clockTime (double seconds)
    {
        const auto whole = (juce::int64) seconds;
        const auto secondsPart = ":" + juce::String (whole % 60).paddedLeft ('0', 2);

        if (whole < 3600)
            return juce::String (whole / 60) + secondsPart;

        return juce::String (whole / 3600) + ":" + juce::String (whole / 60 % 60).paddedLeft ('0', 2)
               + secondsPart;
    }
} // namespace

ProgressBar::ProgressBar (bool enabled)
    : active (enabled && isatty (STDERR_FILENO) == 1)
{
}

ProgressBar::~ProgressBar()
{
    // Leaves the cursor on a fresh line, whether or not the render got to the end.
    if (lastLine.isNotEmpty())
        std::fputs ("\n", stderr);
}

juce::String ProgressBar::format (double secondsDone, double secondsTotal, int columns, double secondsElapsed)
{
    const auto usable = juce::jmax (1, columns - 1);

    if (secondsTotal < 0.0)
    {
        auto line = "Rendering: " + clockTime (secondsDone) + " of audio";

        if (secondsElapsed > 0.0)
            line << ", " << juce::String (secondsDone / secondsElapsed, 1) << "x real time";

        return line.substring (0, usable);
    }

    const auto fraction = secondsTotal > 0.0 ? juce::jlimit (0.0, 1.0, secondsDone / secondsTotal) : 1.0;
    const auto percent = juce::String ((int) (fraction * 100.0)).paddedLeft (' ', 3) + "%";
    const auto barWidth = usable - (int) juce::String ("Rendering [] 100%").length();

    if (barWidth < 4)
        return percent;

    const auto filled = (int) (fraction * barWidth);
    return "Rendering [" + juce::String::repeatedString ("#", filled)
           + juce::String::repeatedString ("-", barWidth - filled) + "] " + percent;
}

void ProgressBar::update (double secondsDone, double secondsTotal)
{
    if (! active)
        return;

    const auto line = format (secondsDone,
                              secondsTotal,
                              terminalColumns(),
                              (juce::Time::getMillisecondCounterHiRes() - startedAt) / 1000.0);
    const auto now = juce::Time::getMillisecondCounter();
    const auto finished = secondsTotal >= 0.0 && secondsDone >= secondsTotal;

    // Redraws only what changed, and at most 20 times a second, except for the final state.
    if (line == lastLine || (now - lastDrawn < 50 && ! finished))
        return;

    // Clears what a longer previous line (before a resize) left behind.
    std::fprintf (stderr, "\r%s\033[K", line.toRawUTF8());
    std::fflush (stderr);
    lastLine = line;
    lastDrawn = now;
}
