#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <sys/types.h>

namespace dregbox::jacktest
{
    // The title of the top-level window that the process shows on the X display, once it shows
    // one within the limit.
    std::optional<juce::String> waitForWindowTitle (pid_t pid, std::chrono::milliseconds limit);
} // namespace dregbox::jacktest
