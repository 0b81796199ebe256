#pragma once

#include "processor/PluginProcessor.h"

// Reads the processor's private DSP state for tests.
struct DregboxProcessorTestAccess
{
    static auto& lowShelf (DregboxVSTAudioProcessor& p) { return p.lowShelfFilters; }
    static auto& midPeak (DregboxVSTAudioProcessor& p) { return p.midPeakFilters; }
    static auto& highShelf (DregboxVSTAudioProcessor& p) { return p.highShelfFilters; }
    static auto& delayLines (DregboxVSTAudioProcessor& p) { return p.wobbleDelayLines; }
    static auto& random (DregboxVSTAudioProcessor& p) { return p.random; }
    static double wobblePhase (const DregboxVSTAudioProcessor& p) { return p.wobblePhase; }
    static double sampleRate (const DregboxVSTAudioProcessor& p) { return p.currentSampleRate; }

    static auto& smoothers (DregboxVSTAudioProcessor& p)
    {
        return p.smoothedDrive;
    }

    static void updateFilters (DregboxVSTAudioProcessor& p, float bass, float mid, float treble)
    {
        p.updateFilterCoefficients (bass, mid, treble);
    }
};
