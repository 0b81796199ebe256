#pragma once

#include <juce_core/juce_core.h>

// The layout of a WAV file's header up to the start of its audio, read from its first bytes.
// Only the encodings that are plain samples (integers, floats, A-law, u-law) are described in
// full: their audio can be read as raw samples for as long as it goes on, whatever the header
// claims. Everything else is left to libsndfile's own reading of the file.
struct WavHeader
{
    enum class Status
    {
        notWav,     // no RIFF/RIFX WAVE header
        incomplete, // more bytes are needed to reach the audio
        otherKind,  // a WAV file, but not one of plain samples (ADPCM, say), or an odd one
        samples     // plain samples, described below
    };

    Status status = Status::notWav;
    int numChannels = 0;
    int sampleRate = 0;
    int encoding = 0;   // libsndfile's codec and byte order (SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE...)
    int blockAlign = 0; // bytes per frame
    juce::uint64 dataStart = 0;
    juce::uint32 dataClaim = 0; // the audio's size in bytes as the header gives it
    bool bigEndian = false;     // RIFX

    // Reads the header from the first size bytes of a file or stream.
    static WavHeader parse (const char* bytes, size_t size) noexcept;
};
