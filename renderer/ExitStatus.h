#pragma once

#include <juce_core/juce_core.h>

// dregbox-render's exit statuses, and a result that carries one.
namespace ExitStatus
{
    constexpr int success = 0;
    constexpr int failure = 1;
    constexpr int usage = 2; // a bad command line; the message ends in "(see --help)"
} // namespace ExitStatus

struct Outcome
{
    static Outcome ok() { return {}; }
    static Outcome fail (const juce::String& text) { return { ExitStatus::failure, text }; }
    static Outcome usage (const juce::String& text) { return { ExitStatus::usage, text + " (see --help)" }; }

    bool failed() const noexcept { return status != ExitStatus::success; }

    int status = ExitStatus::success;
    juce::String message;
};
