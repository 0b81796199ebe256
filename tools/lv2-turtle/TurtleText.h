#pragma once

#include <juce_core/juce_core.h>

namespace dregbox::lv2turtle
{
    // A Turtle string literal.
    inline juce::String quoted (const juce::String& text)
    {
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
    }

    // A decimal literal that reads back as the same float.
    inline juce::String number (float value)
    {
        auto text = juce::String (value, 9).trimCharactersAtEnd ("0");
        return text.endsWithChar ('.') ? text + "0" : text;
    }
} // namespace dregbox::lv2turtle
