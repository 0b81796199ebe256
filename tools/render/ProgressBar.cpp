#include "tools/render/ProgressBar.h"

#include <cstdio>
#include <unistd.h>

ProgressBar::ProgressBar (bool enabled)
    : active (enabled && isatty (STDERR_FILENO) == 1)
{
}

ProgressBar::~ProgressBar()
{
    // Leaves the cursor on a fresh line, whether or not the render got to the end.
    if (drawn)
        std::fputs ("\n", stderr);
}

void ProgressBar::update (double fractionDone)
{
    if (! active)
        return;

    constexpr int width = 40;
    const auto fraction = juce::jlimit (0.0, 1.0, fractionDone);
    const auto filled = (int) (fraction * width);

    char bar[width + 1];

    for (int i = 0; i < width; ++i)
        bar[i] = i < filled ? '#' : '-';

    bar[width] = '\0';

    std::fprintf (stderr, "\rRendering [%s] %3d%%", bar, (int) (fraction * 100.0));
    std::fflush (stderr);
    drawn = true;
}
