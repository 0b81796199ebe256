#pragma once

#include <juce_core/juce_core.h>

// A one-line progress bar redrawn in place on stderr, as wide as the terminal. It draws only when
// stderr is a terminal, so logs and pipes stay clean.
class ProgressBar
{
public:
    explicit ProgressBar (bool enabled);
    ~ProgressBar();

    // secondsTotal is negative when the length is unknown: then the audio time done and the speed
    // are shown instead of a bar.
    void update (double secondsDone, double secondsTotal);

    // The line for a terminal this many columns wide, never wider than columns - 1 (a full line
    // would wrap on some terminals). secondsElapsed is the render's own time so far.
    static juce::String format (double secondsDone, double secondsTotal, int columns, double secondsElapsed);

private:
    bool active;
    juce::String lastLine;
    juce::uint32 lastDrawn = 0;
    const double startedAt = juce::Time::getMillisecondCounterHiRes();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressBar)
};
