#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The containers dregbox-render writes, named by a file extension or by --type, and the sample
// encoding each one gets.
struct OutputFormat
{
    enum class Kind
    {
        floatOrInteger,  // WAV, W64, AIFF, CAF: 32-bit float, or integers with --bits
        losslessInteger, // FLAC: integers only
        lossy            // Ogg Vorbis, Opus, MP3: --quality
    };

    const char* name; // the --type name, which is also its usual extension
    int container;    // libsndfile's major format, with the codec for the lossy ones
    Kind kind;

    // By --type name or extension (without the dot), ignoring letter case; "aif" is AIFF too.
    static const OutputFormat* find (const juce::String& nameOrExtension);

    static const OutputFormat& wav();

    // "wav, w64, aiff, caf, flac, ogg, opus, mp3", for messages.
    static juce::String listNames();

    // libsndfile's full format for a file of this kind. bits is --bits if given (16, 24 or 32);
    // inputFormat is the input's libsndfile format, whose integer depth FLAC keeps.
    int encodingFor (std::optional<int> bits, int inputFormat) const;
};

// The number of integer bits that a libsndfile output format stores, or 0 for float and lossy
// formats (which take floating-point samples as they are).
int integerBitsOf (int format) noexcept;
