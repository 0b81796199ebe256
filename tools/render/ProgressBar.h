#pragma once

#include <juce_core/juce_core.h>

// A one-line progress bar redrawn in place on stderr. It draws only when stderr is a terminal, so
// logs and pipes stay clean.
class ProgressBar
{
public:
    explicit ProgressBar (bool enabled);
    ~ProgressBar();

    void update (double fractionDone);

private:
    bool active;
    bool drawn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressBar)
};
