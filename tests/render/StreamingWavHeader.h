#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace dregbox::rendertest
{
    // The header of a stereo 32-bit float WAV as a program streaming to a pipe writes it: unknown
    // RIFF size, and the given claim as the data size (0x7FFFF000 is a common placeholder).
    inline std::string streamingWavHeader (int sampleRate, juce::uint32 dataSizeClaim)
    {
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (-1);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (3); // IEEE float
        out.writeShort (2);
        out.writeInt (sampleRate);
        out.writeInt (sampleRate * 8);
        out.writeShort (8);
        out.writeShort (32);
        out.write ("data", 4);
        out.writeInt ((int) dataSizeClaim);
        return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
    }
} // namespace dregbox::rendertest
