#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace NumberReading
{
    // Reads the decimal number at the start of the text, after any white space, and ignores what
    // follows it (a unit, say). "inf" and "infinity" count as numbers; NaN, hex and text without a
    // number give nothing. Independent of the C locale, which a host may have changed.
    std::optional<double> readLeadingNumber (juce::StringRef text);

    // The same for text a person typed, where a comma may stand for the decimal point ("2,5" is
    // 2.5). Saved states are read with readLeadingNumber: the effect writes them with a point.
    std::optional<double> readTypedNumber (juce::StringRef text);
} // namespace NumberReading
