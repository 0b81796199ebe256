#pragma once

#include <string_view>

// Admits only the narrow XML form that the processor itself writes, so that the framework's XML
// parser never sees the input it mishandles (invalid UTF-8, cut-off references, DTDs and entity
// declarations, processing instructions, deep nesting, huge attribute lists).
namespace StateGate
{
    inline constexpr int maxDepth = 16;
    inline constexpr int maxAttributesPerElement = 32;

    // True for valid UTF-8 holding: an optional leading XML declaration, then one element, with
    // white space around. Elements carry attributes (each name at most once) and text, and close
    // with a matching tag or "/>". References are the five predefined entities and complete
    // numeric character references. No DOCTYPE, comment, CDATA or other processing instruction.
    bool admits (std::string_view text) noexcept;

    // True for an oversampling factor as the processor writes it: exactly "1", "2", "4", "8" or
    // "16", no sign, space, leading zero or decimal point.
    bool admitsOversamplingFactor (std::string_view text) noexcept;
} // namespace StateGate
