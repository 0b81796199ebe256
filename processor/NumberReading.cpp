#include "processor/NumberReading.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include <locale.h>

namespace
{
    bool isDigit (char c) noexcept
    {
        return c >= '0' && c <= '9';
    }

    // The end of a run of digits starting at `from`.
    size_t skipDigits (const std::string& text, size_t from) noexcept
    {
        while (from < text.size() && isDigit (text[from]))
            ++from;

        return from;
    }

    bool startsWithIgnoringCase (const std::string& text, size_t from, const char* word) noexcept
    {
        for (; *word != 0; ++word, ++from)
            if (from >= text.size() || std::tolower ((unsigned char) text[from]) != *word)
                return false;

        return true;
    }

    // The length of the number at the start of the text (after an optional sign), or 0. With
    // commaIsPoint, a comma in the decimal point's place counts as one.
    size_t lengthOfNumber (const std::string& text, bool commaIsPoint) noexcept
    {
        const size_t position = (! text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;

        if (startsWithIgnoringCase (text, position, "infinity"))
            return position + 8;

        if (startsWithIgnoringCase (text, position, "inf"))
            return position + 3;

        const auto integerEnd = skipDigits (text, position);
        auto end = integerEnd;
        auto hasDigits = integerEnd > position;

        if (end < text.size() && (text[end] == '.' || (commaIsPoint && text[end] == ',')))
        {
            end = skipDigits (text, end + 1);
            hasDigits = hasDigits || end > integerEnd + 1;
        }

        if (! hasDigits)
            return 0;

        if (end < text.size() && (text[end] == 'e' || text[end] == 'E'))
        {
            auto exponent = end + 1;

            if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
                ++exponent;

            const auto exponentEnd = skipDigits (text, exponent);

            if (exponentEnd > exponent)
                end = exponentEnd;
        }

        return end;
    }

    // strtod in the "C" locale, so that "." is the decimal point whatever the host has set.
    double readInCLocale (const std::string& number)
    {
        static const locale_t cLocale = newlocale (LC_NUMERIC_MASK, "C", (locale_t) nullptr);
        return strtod_l (number.c_str(), nullptr, cLocale);
    }

    std::optional<double> readNumber (juce::StringRef text, bool commaIsPoint)
    {
        const auto trimmed = juce::String (text).trimStart().toStdString();
        const auto length = lengthOfNumber (trimmed, commaIsPoint);

        if (length == 0)
            return std::nullopt;

        auto number = trimmed.substr (0, length);

        if (commaIsPoint)
            std::replace (number.begin(), number.end(), ',', '.');

        return readInCLocale (number);
    }
} // namespace

namespace NumberReading
{
    std::optional<double> readLeadingNumber (juce::StringRef text)
    {
        return readNumber (text, false);
    }

    std::optional<double> readTypedNumber (juce::StringRef text)
    {
        return readNumber (text, true);
    }
} // namespace NumberReading
