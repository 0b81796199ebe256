/*
 * Sets up the processor's fixed answers to the host: a stereo-in, stereo-out effect with no MIDI
 * and no tail, one program that can't be renamed, an editor, and bus layouts where the input
 * matches a mono or stereo output. createPluginFilter is the function JUCE's plugin wrappers call
 * to construct it.
 */
#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"

DregboxVSTAudioProcessor::DregboxVSTAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
}

DregboxVSTAudioProcessor::~DregboxVSTAudioProcessor() = default;

const juce::String DregboxVSTAudioProcessor::getName() const
{
    return "Dregbox VST";
}

void DregboxVSTAudioProcessor::releaseResources() {}

double DregboxVSTAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool DregboxVSTAudioProcessor::acceptsMidi() const
{
    return false;
}

bool DregboxVSTAudioProcessor::producesMidi() const
{
    return false;
}

bool DregboxVSTAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* DregboxVSTAudioProcessor::createEditor()
{
    return new DregboxVSTAudioProcessorEditor (*this);
}

bool DregboxVSTAudioProcessor::hasEditor() const
{
    return true;
}

// The factory presets are not programs: hosts see one unnamed program.
int DregboxVSTAudioProcessor::getNumPrograms()
{
    return 1;
}

int DregboxVSTAudioProcessor::getCurrentProgram()
{
    return 0;
}

void DregboxVSTAudioProcessor::setCurrentProgram (int) {}

const juce::String DregboxVSTAudioProcessor::getProgramName (int)
{
    return {};
}

void DregboxVSTAudioProcessor::changeProgramName (int, const juce::String&) {}

void DregboxVSTAudioProcessor::setNoiseSeed (juce::int64 seed) noexcept
{
    // Reseeding restarts juce::Random's sequence, so two renders seeded alike draw identical
    // noise.
    random.setSeed (seed);
}

bool DregboxVSTAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    // Only mono or stereo outputs pass; a 5.1 output is refused here.
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    // The input must match the output. Mono in with mono out passes, but stereo in with mono out
    // fails.
    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new DregboxVSTAudioProcessor();
}
