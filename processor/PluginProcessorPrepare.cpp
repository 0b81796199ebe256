#include "processor/PluginProcessor.h"

#include "processor/dsp/ChainConstants.h"
#include "processor/dsp/Tanh.h"

namespace dsp = dregbox::dsp;

void DregboxVSTAudioProcessor::settleRamps() noexcept
{
    for (const auto& [smoother, value] : smoothedTargets())
        smoother->setCurrentAndTargetValue (value);
}

void DregboxVSTAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;

    for (auto* smoother : { &smoothedDrive,
                            &smoothedHighGain,
                            &smoothedSaturation,
                            &smoothedOutput,
                            &smoothedCrush,
                            &smoothedNoise,
                            &smoothedMix })
        smoother->reset (sampleRate, dsp::rampSeconds);

    smoothedWobble.reset (sampleRate, dsp::wobbleRampSeconds);

    settleRamps();

    lastBassGain = -999.0f;
    lastMidGain = -999.0f;
    lastTrebleGain = -999.0f;

    for (auto& delayLine : wobbleDelayLines)
        delayLine.setMaximumDelayInSamples ((int) (sampleRate * dsp::maxDelaySeconds));

    updateFilterCoefficients (parameterValue ("bass"), parameterValue ("mid"), parameterValue ("treble"));

    // Cleared after the designs are in place so that each filter sizes its state for them here,
    // not on the audio thread at the first processed sample.
    for (size_t channel = 0; channel < 2; ++channel)
    {
        lowShelfFilters[channel].reset();
        midPeakFilters[channel].reset();
        highShelfFilters[channel].reset();
    }

    toneHistories = {};

    wobblePhase = 0.0;

    oversampledSection.prepare (sampleRate);

    // The vector tanh's one-off check against the library runs here, not on the audio thread.
    dsp::tanhReplicaMatchesLibrary();

    chainScratch.allocate (
        juce::jlimit (dsp::minChunkSamples, dsp::maxChunkSamples, maximumExpectedSamplesPerBlock));
}
