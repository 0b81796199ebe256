/*
 * Sends new bass, mid and treble gains to the low-shelf, mid-peak and high-shelf filters at the
 * current sample rate, and the same gains to the oversampled section.
 */
#include "processor/PluginProcessor.h"

namespace dsp = dregbox::dsp;

#include "processor/dsp/ToneDesign.h"

void DregboxVSTAudioProcessor::updateFilterCoefficients (float bassGain, float midGain, float trebleGain)
{
    dsp::updateBand (lowShelfFilters, lastBassGain, bassGain, dsp::bassBand, currentSampleRate);
    dsp::updateBand (midPeakFilters, lastMidGain, midGain, dsp::midBand, currentSampleRate);
    dsp::updateBand (highShelfFilters, lastTrebleGain, trebleGain, dsp::trebleBand, currentSampleRate);
    oversampledSection.setToneGains (bassGain, midGain, trebleGain);
}
