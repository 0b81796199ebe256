#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The saved state's oversampling element, a child of the root after the parameters:
// <OVERSAMPLING live="8" offline="16"/>. It is written only when a setting differs from its
// default (live 1, offline the same as live), and "offline" only when it differs from the live
// one, so a default state is the parameters alone. A state without the element leaves both
// settings as they are.
namespace OversamplingState
{
    inline constexpr const char* tagName = "OVERSAMPLING";

    struct Choice
    {
        int live;
        int offline; // DregboxVSTAudioProcessor::sameAsLive, or a factor
    };

    // Appends the element for the choice to a saved root, unless the choice is the default.
    void append (juce::XmlElement& root, const Choice& choice);

    // True when the root holds no oversampling element, or exactly one that the processor could
    // have written: only the two attributes, each a factor written as the processor writes it, and
    // no content.
    bool admits (const juce::XmlElement& root);

    // The choice of an admitted root's element, if it has one.
    std::optional<Choice> read (const juce::XmlElement& root);
} // namespace OversamplingState
