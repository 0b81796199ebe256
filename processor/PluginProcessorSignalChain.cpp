/*
 * Runs each audio block through the effect chain in chunks no longer than the scratch capacity.
 * Smoother targets, tone coefficients and the oversampling factor are set once per block. Each
 * chunk then takes its per-sample factors and runs drive, clip, tone and crush, either oversampled
 * or at the base rate. Noise, wobble, output gain, the dry/wet mix, peak metering and latency
 * padding follow. The peaks gathered over all chunks are published at the end.
 */
#include "processor/PluginProcessor.h"

namespace dsp = dregbox::dsp;

void DregboxVSTAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();

    // Output channels beyond the inputs are silenced so they don't carry leftover data.
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    // Only the targets change here; the smoothers ramp toward them across the chunks below.
    for (const auto& [smoother, value] : smoothedTargets())
        smoother->setTargetValue (value);

    updateFilterCoefficients (parameterValue ("bass"), parameterValue ("mid"), parameterValue ("treble"));
    // The factor is chosen per block, so a factor change or a switch to offline rendering takes
    // effect at a block boundary.
    oversampledSection.select (oversamplingFactorForBlock(), oversamplingLatency());

    // At most two channels are processed, matching the two-entry filter and delay-line arrays.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);
    dsp::BlockPeaks peaks;

    // With a capacity of 512, a 1300-sample block runs as chunks of 512, 512 and 276.
    for (int start = 0; start < numSamples; start += chainScratch.capacity())
    {
        const auto length = juce::jmin (chainScratch.capacity(), numSamples - start);
        // The factors are taken for exactly this chunk's length, so the smoothers advance in step
        // with the samples.
        const auto factors = takeChunkFactors (numChannels, length);

        // A missing channel gets a null pointer, and the channel count tells the stages how many
        // pointers are usable.
        const dsp::Channels samples { { numChannels > 0 ? buffer.getWritePointer (0, start) : nullptr,
                                        numChannels > 1 ? buffer.getWritePointer (1, start) : nullptr },
                                      numChannels };
        const dsp::Channels wet {
            { chainScratch[dsp::ChainScratch::wet0], chainScratch[dsp::ChainScratch::wet1] }, numChannels
        };

        if (oversampledSection.isOversampling())
        {
            oversampledSection.process (samples, wet, factors.drive, factors.crushSteps, length);
        }
        else
        {
            dsp::driveAndClip (samples, wet, factors.drive, chainScratch[dsp::ChainScratch::clipped], length);
            dsp::tone (lowShelfFilters, midPeakFilters, highShelfFilters, toneHistories, wet, length);
            dsp::crush (wet, factors.crushSteps, length);
        }

        // In both paths, the stages from noise onward run at the base rate.
        dsp::addNoise (wet, factors.noise, length);
        dsp::wobbleDelay (wobbleDelayLines, wet, factors.wobble, length);
        dsp::applyOutputGain (wet, factors.outputGain, length);
        dsp::mix (samples, wet, factors.mix, length);
        dsp::measurePeaks (samples, wet, length, peaks);
        oversampledSection.padLatency (samples, length);
    }

    dsp::publishPeaks (peaks, outputPeak, dirtPeak);
}

dsp::ChunkFactors DregboxVSTAudioProcessor::takeChunkFactors (int numChannels, int numSamples) noexcept
{
    auto& scratch = chainScratch;

    // A braced list is evaluated in order, so the noise generator is always drawn at the same
    // point in each chunk. This keeps seeded renders repeatable.
    return { dsp::takeDriveFactors (smoothedDrive, smoothedHighGain, smoothedSaturation, scratch, numSamples),
             dsp::takeCrushSteps (smoothedCrush, scratch, numSamples),
             dsp::takeNoise (smoothedNoise, random, numChannels, scratch, numSamples),
             dsp::takeWobble (smoothedWobble, wobblePhase, currentSampleRate, scratch, numSamples),
             dsp::takeOutputGain (smoothedOutput, scratch, numSamples),
             dsp::takeMix (smoothedMix, scratch, numSamples) };
}
