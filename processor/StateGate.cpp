/*
 * Checks raw bytes against a narrow XML form before any framework parser sees them. admits runs
 * three checks in order of cost: the byte limit, a UTF-8 and control-character scan of the whole
 * text, then a recursive-descent Scanner that walks the text once, counting elements against the
 * limits as it opens them. The Scanner builds no tree and allocates nothing; it only answers yes
 * or no.
 */
#include "processor/StateGate.h"

#include <array>

namespace
{
    bool isSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    // Names are ASCII only and take no colon, so a name such as "xml:lang" stops at the colon and
    // the attribute is refused.
    bool isNameStart (char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    }

    bool isNameChar (char c) noexcept
    {
        return isNameStart (c) || (c >= '0' && c <= '9') || c == '-';
    }

    // Returns -1 for anything that is not a hex digit, which ends a numeric reference.
    int hexDigitValue (char c) noexcept
    {
        if (c >= '0' && c <= '9')
            return c - '0';

        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;

        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;

        return -1;
    }

    bool isContinuation (unsigned char c) noexcept
    {
        return (c & 0xc0) == 0x80;
    }

    // Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) with no zero
    // byte and no control character other than tab, line feed and carriage return.
    bool isCleanUtf8 (std::string_view text) noexcept
    {
        const auto size = text.size();

        for (size_t i = 0; i < size;)
        {
            const auto lead = (unsigned char) text[i];

            if (lead < 0x80)
            {
                if (lead < 0x20 && ! isSpace ((char) lead))
                    return false;

                ++i;
                continue;
            }

            size_t length = 0;
            unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte

            // Leads 0x80 to 0xc1 fall to the refusal below: 0x80 to 0xbf are continuation bytes,
            // and 0xc0 and 0xc1 could only start overlong two-byte forms.
            if (lead >= 0xc2 && lead <= 0xdf)
                length = 2;
            else if (lead >= 0xe0 && lead <= 0xef)
            {
                length = 3;
                // After 0xe0 the second byte must reach 0xa0 to rule out overlong forms, and after
                // 0xed it stops at 0x9f, so ED A0 80, which would be U+D800, is refused.
                low = lead == 0xe0 ? 0xa0 : 0x80;
                high = lead == 0xed ? 0x9f : 0xbf;
            }
            else if (lead >= 0xf0 && lead <= 0xf4)
            {
                length = 4;
                // After 0xf0 the second byte starts at 0x90 to rule out overlong forms, and after
                // 0xf4 it stops at 0x8f, so nothing above U+10FFFF passes.
                low = lead == 0xf0 ? 0x90 : 0x80;
                high = lead == 0xf4 ? 0x8f : 0xbf;
            }
            else
                return false;

            if (size - i < length)
                return false;

            const auto second = (unsigned char) text[i + 1];

            if (second < low || second > high)
                return false;

            for (size_t k = 2; k < length; ++k)
                if (! isContinuation ((unsigned char) text[i + k]))
                    return false;

            i += length;
        }

        return true;
    }

    // Walks the text with a single position; each method consumes what it accepts and returns
    // false at the first thing outside the form.
    class Scanner
    {
    public:
        Scanner (std::string_view textToScan, const StateGate::Limits& limitsToApply) noexcept
            : text (textToScan)
            , limits (limitsToApply)
        {
        }

        bool document() noexcept
        {
            // The declaration is checked before any white space is skipped, so it is allowed only
            // at the very first byte.
            if (startsWith ("<?xml") && ! declaration())
                return false;

            skipSpace();

            if (! element (1))
                return false;

            skipSpace();
            // Anything left after the root element, such as a second element or a comment, makes
            // the document fail.
            return position == text.size();
        }

    private:
        char peek (size_t ahead = 0) const noexcept
        {
            // Past the end this returns a zero byte, which no character test accepts, so every
            // scanning loop stops at the end of the text.
            return position + ahead < text.size() ? text[position + ahead] : '\0';
        }

        bool startsWith (std::string_view token) const noexcept
        {
            return text.substr (position, token.size()) == token;
        }

        bool consume (std::string_view token) noexcept
        {
            if (! startsWith (token))
                return false;

            position += token.size();
            return true;
        }

        // Skips white space and says whether there was any.
        bool skipSpace() noexcept
        {
            const auto start = position;

            while (isSpace (peek()))
                ++position;

            return position > start;
        }

        bool name (std::string_view& result) noexcept
        {
            const auto start = position;

            if (! isNameStart (peek()))
                return false;

            while (isNameChar (peek()))
                ++position;

            result = text.substr (start, position - start);
            return true;
        }

        // "<?xml" then pseudo-attributes with plain values (version, encoding, standalone), "?>".
        bool declaration() noexcept
        {
            consume ("<?xml");

            for (;;)
            {
                const auto hadSpace = skipSpace();

                if (consume ("?>"))
                    return true;

                std::string_view attributeName;

                // Each pseudo-attribute must follow white space, so "<?xmlfoo" and
                // "<?xml-stylesheet" are refused.
                if (! hadSpace || ! name (attributeName))
                    return false;

                skipSpace();

                if (! consume ("="))
                    return false;

                skipSpace();
                const auto quote = peek();

                if (quote != '"' && quote != '\'')
                    return false;

                ++position;

                // A value may hold only name characters and dots, such as 1.0 or UTF-8, so
                // references and spaces in it are refused.
                while (isNameChar (peek()) || peek() == '.')
                    ++position;

                if (! consume (std::string_view (&quote, 1)))
                    return false;
            }
        }

        // After "&": a predefined entity or a complete numeric reference to a character that a
        // string can hold (not zero, not a surrogate, at most U+10FFFF).
        bool reference() noexcept
        {
            for (const auto* entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
                if (consume (entity))
                    return true;

            if (! consume ("#"))
                return false;

            const auto isHex = consume ("x");
            // Six hex or seven decimal digits are the most U+10FFFF needs, and the cap keeps code
            // far inside a long; one digit more is refused before it is added.
            const auto maxDigits = isHex ? 6 : 7;
            long code = 0;
            int digits = 0;

            for (;; ++digits)
            {
                const auto c = peek();
                const auto value = isHex ? hexDigitValue (c) : (c >= '0' && c <= '9' ? c - '0' : -1);

                if (value < 0)
                    break;

                if (digits == maxDigits)
                    return false;

                code = code * (isHex ? 16 : 10) + value;
                ++position;
            }

            if (digits == 0 || ! consume (";"))
                return false;

            // So "&#0;", "&#xD800;" and "&#x110000;" are refused, while "&#x41;" passes.
            return code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
        }

        bool quotedValue() noexcept
        {
            const auto quote = peek();

            if (quote != '"' && quote != '\'')
                return false;

            ++position;

            for (;;)
            {
                const auto c = peek();

                // A raw '<' in a value, or the end of the text before the closing quote, is
                // refused; the other kind of quote may appear freely.
                if (position >= text.size() || c == '<')
                    return false;

                ++position;

                if (c == quote)
                    return true;

                if (c == '&' && ! reference())
                    return false;
            }
        }

        bool element (int depth) noexcept
        {
            std::string_view tagName;

            // Depth is checked first, then the element is counted against the total and, at depth
            // 2, against the root's children, all before any byte is consumed.
            if (depth > StateGate::maxDepth || ++numElements > limits.maxElements
                || (depth == 2 && ++numChildrenOfRoot > limits.maxChildrenOfRoot) || ! consume ("<")
                || ! name (tagName))
                return false;

            // A fixed array bounds the attributes without allocating; each new name is compared
            // with the earlier ones to refuse duplicates.
            std::array<std::string_view, StateGate::maxAttributesPerElement> attributeNames;
            size_t numAttributes = 0;

            for (;;)
            {
                const auto hadSpace = skipSpace();

                if (consume ("/>"))
                    return true;

                if (consume (">"))
                    return content (depth, tagName);

                std::string_view attributeName;

                // An attribute needs white space before it, so <a b="1"c="2"> is refused.
                if (! hadSpace || numAttributes == attributeNames.size() || ! name (attributeName))
                    return false;

                for (size_t i = 0; i < numAttributes; ++i)
                    if (attributeNames[i] == attributeName)
                        return false;

                attributeNames[numAttributes++] = attributeName;
                skipSpace();

                if (! consume ("="))
                    return false;

                skipSpace();

                if (! quotedValue())
                    return false;
            }
        }

        // Text, references and child elements up to the closing tag of `tagName`.
        bool content (int depth, std::string_view tagName) noexcept
        {
            while (position < text.size())
            {
                const auto c = peek();

                if (c == '<')
                {
                    if (consume ("</"))
                    {
                        std::string_view closingName;

                        // The closing name must equal the opening one exactly, letter case
                        // included; white space may come only before the '>'.
                        if (! name (closingName) || closingName != tagName)
                            return false;

                        skipSpace();
                        return consume (">");
                    }

                    // Any other '<' must open an element, so "<!--", "<!DOCTYPE", "<![CDATA[" and
                    // "<?" fail in name for lacking a letter or underscore.
                    if (! element (depth + 1))
                        return false;
                }
                else
                {
                    ++position;

                    if (c == '&' && ! reference())
                        return false;
                }
            }

            return false;
        }

        std::string_view text;
        const StateGate::Limits& limits;
        size_t position = 0;
        int numElements = 0;
        int numChildrenOfRoot = 0;
    };
} // namespace

namespace StateGate
{
    bool admits (std::string_view text, const Limits& limits) noexcept
    {
        // && stops at the first check that fails, so an oversized text is refused before any of
        // its bytes is scanned.
        return text.size() <= limits.maxBytes && isCleanUtf8 (text) && Scanner (text, limits).document();
    }

    bool admitsOversamplingFactor (std::string_view text) noexcept
    {
        for (const auto* factor : { "1", "2", "4", "8", "16" })
            if (text == factor)
                return true;

        return false;
    }
} // namespace StateGate
