/*
 * Static forwarders that hand tests the processor's tone filters, wobble delay lines, noise
 * generator, smoothers and wobble phase, and let them call the coefficient update directly. Every
 * accessor but wobblePhase returns a reference, so a test can reseed the generator or read a
 * smoother's current value in place.
 */
#pragma once

#include "processor/PluginProcessor.h"

// Reaches the processor's private DSP state for tests.
struct DregboxProcessorTestAccess
{
    using Processor = DregboxVSTAudioProcessor;

    static auto& lowShelf (Processor& p) { return p.lowShelfFilters; }
    static auto& midPeak (Processor& p) { return p.midPeakFilters; }
    static auto& highShelf (Processor& p) { return p.highShelfFilters; }
    static auto& delayLines (Processor& p) { return p.wobbleDelayLines; }
    static auto& random (Processor& p) { return p.random; }
    static auto& driveSmoother (Processor& p) { return p.smoothedDrive; }
    static auto& highGainSmoother (Processor& p) { return p.smoothedHighGain; }
    static auto& wobbleSmoother (Processor& p) { return p.smoothedWobble; }
    static double wobblePhase (const Processor& p) { return p.wobblePhase; }

    // The eight smoothers in processing order.
    static std::array<Processor::Smoother*, 8> smoothers (Processor& p)
    {
        // The order matches the reference model's smoother array: drive, boost, saturation,
        // output, crush, noise, wobble, mix.
        return { &p.smoothedDrive, &p.smoothedHighGain, &p.smoothedSaturation, &p.smoothedOutput,
                 &p.smoothedCrush, &p.smoothedNoise,    &p.smoothedWobble,     &p.smoothedMix };
    }

    static void updateFilters (Processor& p, float bass, float mid, float treble)
    {
        p.updateFilterCoefficients (bass, mid, treble);
    }
};
