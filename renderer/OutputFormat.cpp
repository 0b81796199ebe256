/*
 * A fixed table maps each --type name to libsndfile's container value and to one of three kinds.
 * find(), wav() and listNames() all read that table. encodingFor() adds a sample subtype to the
 * container: from --bits, or from the input's own format when FLAC is not told a depth.
 * integerBitsOf() goes the other way, reading the integer depth back out of a full format.
 */
#include "renderer/OutputFormat.h"

#include <sndfile.h>

namespace
{
    using Kind = OutputFormat::Kind;

    // Order matters: wav() returns the first entry, and listNames() prints the names in this
    // order.
    const OutputFormat formats[] = {
        { "wav", SF_FORMAT_WAV, Kind::floatOrInteger },
        { "w64", SF_FORMAT_W64, Kind::floatOrInteger },
        { "aiff", SF_FORMAT_AIFF, Kind::floatOrInteger },
        { "caf", SF_FORMAT_CAF, Kind::floatOrInteger },
        { "flac", SF_FORMAT_FLAC, Kind::losslessInteger },
        { "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, Kind::lossy },
        { "opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, Kind::lossy },
        { "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, Kind::lossy },
    };

    int integerSubtype (int bits) noexcept
    {
        // Any value other than 8 or 16 gives 24-bit PCM.
        return bits == 8 ? SF_FORMAT_PCM_S8 : bits == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24;
    }

    // The integer depth a lossless copy of the input needs: its own for 8 to 24-bit integers,
    // 16 for companded and ADPCM encodings (whose decoded values fit 16 bits), and 24 otherwise.
    int losslessBitsFor (int inputFormat) noexcept
    {
        switch (inputFormat & SF_FORMAT_SUBMASK)
        {
            case SF_FORMAT_PCM_S8:
            case SF_FORMAT_PCM_U8:
                return 8;
            case SF_FORMAT_PCM_16:
            case SF_FORMAT_ULAW:
            case SF_FORMAT_ALAW:
            case SF_FORMAT_IMA_ADPCM:
            case SF_FORMAT_MS_ADPCM:
            case SF_FORMAT_GSM610:
            case SF_FORMAT_G721_32:
            case SF_FORMAT_G723_24:
            case SF_FORMAT_G723_40:
            case SF_FORMAT_DWVW_12:
            case SF_FORMAT_DWVW_16:
            case SF_FORMAT_DPCM_8:
            case SF_FORMAT_DPCM_16:
            case SF_FORMAT_VOX_ADPCM:
            case SF_FORMAT_NMS_ADPCM_16:
            case SF_FORMAT_NMS_ADPCM_24:
            case SF_FORMAT_NMS_ADPCM_32:
                return 16;
            default:
                return 24;
        }
    }
} // namespace

const OutputFormat* OutputFormat::find (const juce::String& nameOrExtension)
{
    const auto name = nameOrExtension.toLowerCase();

    for (const auto& format : formats)
        if (name == format.name || (name == "aif" && format.container == SF_FORMAT_AIFF))
            return &format;

    return nullptr;
}

const OutputFormat& OutputFormat::wav()
{
    return formats[0];
}

juce::String OutputFormat::listNames()
{
    juce::StringArray names;

    for (const auto& format : formats)
        names.add (format.name);

    return names.joinIntoString (", ");
}

int OutputFormat::encodingFor (std::optional<int> bits, int inputFormat) const
{
    switch (kind)
    {
        case Kind::floatOrInteger:
            // Without --bits, or with 32, the samples are float. For example, wav with --bits 16
            // gives SF_FORMAT_WAV | SF_FORMAT_PCM_16.
            return container | (bits.value_or (32) == 32 ? SF_FORMAT_FLOAT : integerSubtype (*bits));
        case Kind::losslessInteger:
            // Without --bits, FLAC follows the input. A 16-bit input gives 16-bit FLAC, and a
            // float input falls to the default and gives 24-bit.
            return container | integerSubtype (bits.value_or (losslessBitsFor (inputFormat)));
        case Kind::lossy:
            break;
    }

    // The lossy entries already carry their codec in container, and --bits has no effect on them.
    return container;
}

int integerBitsOf (int format) noexcept
{
    // Only signed 8-bit, 16-bit and 24-bit PCM count. Every other subtype, unsigned 8-bit
    // included, gives 0.
    switch (format & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
            return 8;
        case SF_FORMAT_PCM_16:
            return 16;
        case SF_FORMAT_PCM_24:
            return 24;
        default:
            return 0;
    }
}
