#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

// Admits only the narrow XML form that the processor itself writes, so that the framework's XML
// parser never sees the input it mishandles (invalid UTF-8, cut-off references, DTDs and entity
// declarations, processing instructions, deep nesting, huge attribute lists).
namespace StateGate
{
    inline constexpr int maxDepth = 16;
    inline constexpr int maxAttributesPerElement = 32;

    // How much one document may hold. The framework's reader and value tree spend memory and time
    // on every byte and every element, superlinearly so in some cases, before anything is refused.
    struct Limits
    {
        size_t maxBytes;
        int maxElements; // the root included
        int maxChildrenOfRoot;
    };

    // A saved-state blob, envelope included. The effect writes under 500 bytes; a load carries
    // unknown children forward, so a bigger blob would be written out again by every host autosave.
    inline constexpr size_t maxStateBlobBytes = 64 * 1024;

    // The envelope around a state's XML text: magic number, length, closing zero byte.
    inline constexpr size_t stateEnvelopeBytes = 9;

    // The effect writes twelve elements; a blob of 1.5 million children once took 1.3 GB to load.
    inline constexpr int maxStateElements = 256;

    inline constexpr Limits stateLimits { maxStateBlobBytes - stateEnvelopeBytes,
                                          maxStateElements,
                                          maxStateElements - 1 };

    // The app's settings file. The app writes about a dozen keys; the framework's property set
    // slows worse than quadratically with their number (50,000 keys took 20 s to start).
    inline constexpr size_t maxSettingsFileBytes = 1024 * 1024;
    inline constexpr int maxSettingsKeys = 1000;

    // A key's value may hold an XML document of its own (the audio device setup), so elements are
    // bounded only by the file's size.
    inline constexpr Limits settingsFileLimits { maxSettingsFileBytes,
                                                 std::numeric_limits<int>::max(),
                                                 maxSettingsKeys };

    // True for valid UTF-8 within the limits holding: an optional leading XML declaration, then one
    // element, with white space around. Elements carry attributes (each name at most once) and
    // text, and close with a matching tag or "/>". References are the five predefined entities and
    // complete numeric character references. No DOCTYPE, comment, CDATA or other processing
    // instruction.
    bool admits (std::string_view text, const Limits& limits) noexcept;

    // True for an oversampling factor as the processor writes it: exactly "1", "2", "4", "8" or
    // "16", no sign, space, leading zero or decimal point.
    bool admitsOversamplingFactor (std::string_view text) noexcept;
} // namespace StateGate
