#pragma once

#include <cstdint>

// The LV2 plugin's ports. The eleven parameters come first, as control inputs in the processor's
// parameter order, so that hosts list them as the other formats do; the ports the host drives
// itself and the audio follow. Symbols of the ports besides the parameters are the ones sessions
// saved with earlier builds know.
namespace dregbox::lv2
{
    constexpr uint32_t numParameterPorts = 11;

    enum PortIndex : uint32_t
    {
        enabledPort = numParameterPorts,
        freeWheelingPort,
        latencyPort,
        audioInLeftPort,
        audioInRightPort,
        audioOutLeftPort,
        audioOutRightPort,
        numPorts
    };

    constexpr uint32_t numAudioChannels = 2;
} // namespace dregbox::lv2
