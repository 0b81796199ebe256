#include "processor/PluginProcessor.h"

void DregboxVSTAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;

    smoothedDrive.reset (sampleRate, 0.02);
    smoothedHighGain.reset (sampleRate, 0.02);
    smoothedSaturation.reset (sampleRate, 0.02);
    smoothedOutput.reset (sampleRate, 0.02);
    smoothedCrush.reset (sampleRate, 0.02);
    smoothedNoise.reset (sampleRate, 0.02);
    smoothedWobble.reset (sampleRate, 0.05);
    smoothedMix.reset (sampleRate, 0.02);

    const auto value = [this] (const char* id) { return parameters.getRawParameterValue (id)->load(); };

    smoothedDrive.setCurrentAndTargetValue (value ("drive"));
    smoothedHighGain.setCurrentAndTargetValue (value ("highGain") > 0.5f ? 12.0f : 0.0f);
    smoothedSaturation.setCurrentAndTargetValue (value ("saturation"));
    smoothedOutput.setCurrentAndTargetValue (value ("output"));
    smoothedCrush.setCurrentAndTargetValue (value ("crush"));
    smoothedNoise.setCurrentAndTargetValue (value ("noise"));
    smoothedWobble.setCurrentAndTargetValue (value ("wobble"));
    smoothedMix.setCurrentAndTargetValue (value ("mix"));

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) maximumExpectedSamplesPerBlock, 1 };

    lastBassGain = -999.0f;
    lastMidGain = -999.0f;
    lastTrebleGain = -999.0f;

    for (auto& delayLine : wobbleDelayLines)
    {
        delayLine.setMaximumDelayInSamples ((int) (sampleRate * 0.012));
        delayLine.prepare (spec);
        delayLine.reset();
    }

    updateFilterCoefficients (value ("bass"), value ("mid"), value ("treble"));

    // Cleared after the designs are in place so that each filter sizes its state for them here,
    // not on the audio thread at the first processed sample.
    for (size_t channel = 0; channel < 2; ++channel)
    {
        lowShelfFilters[channel].reset();
        midPeakFilters[channel].reset();
        highShelfFilters[channel].reset();
    }

    wobblePhase = 0.0;
}
