#include "processor/StateText.h"

#include "processor/StateGate.h"

namespace
{
    // The framework's own Base64 alphabet, which differs from the standard one.
    constexpr const char* base64Characters =
        ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

    // More digits than this cannot match a text that fits in a juce::String.
    constexpr int maxCountDigits = 10;
} // namespace

std::optional<juce::MemoryBlock> decodeStateText (const juce::String& text)
{
    const auto dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > maxCountDigits)
        return {};

    const auto count = text.substring (0, dot);
    const auto encoded = text.substring (dot + 1);
    if (! count.containsOnly ("0123456789") || ! encoded.containsOnly (base64Characters))
        return {};

    // A state that the effect would refuse for its size is not decoded at all.
    const auto numBytes = (juce::uint64) count.getLargeIntValue();
    if (numBytes > StateGate::maxStateBlobBytes || (juce::uint64) encoded.length() != (numBytes * 8 + 5) / 6)
        return {};

    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (text))
        return {};

    return block;
}
