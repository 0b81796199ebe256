#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include "processor/EditHistory.h"
#include "processor/dsp/OversampledSection.h"
#include "processor/dsp/Stages.h"

#include <array>
#include <atomic>
#include <utility>
#include <vector>

class DregboxVSTAudioProcessor : public juce::AudioProcessor
{
public:
    // One factory setting of all eleven parameters, in parameter order and real units.
    struct Preset
    {
        const char* name;
        float drive;
        float saturation;
        float bass;
        float mid;
        float treble;
        float output;
        bool highGain;
        float crush;
        float noise;
        float wobble;
        float mix;
    };

    DregboxVSTAudioProcessor();
    ~DregboxVSTAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    static const std::vector<Preset>& getPresets();

    // Writes every value of the preset with the given selector item ID (1 to the number of presets)
    // through the host-notifying path; any other ID changes nothing.
    void applyPreset (int presetItemId);

    // Sets a parameter from a value in its real units, clamped and snapped by the parameter, through
    // the host-notifying path. An unknown ID changes nothing.
    void setParameterValue (juce::StringRef id, float realValue);

    // Puts every parameter ramp at its target at once, as preparation does: for a host that hands
    // its settings over with the first block after preparing, so that playback starts at them.
    void settleRamps() noexcept;

    // Restarts the noise generator from a fixed seed, for reproducible offline renders. Without a
    // call the generator keeps the seed it drew from the system at construction.
    void setNoiseSeed (juce::int64 seed) noexcept;

    // Oversampling of drive and clip, tone and crush: the factor while playing (1, 2, 4, 8 or 16)
    // and the one for offline renders (the same values, or sameAsLive). Not host parameters: they
    // are saved in the state, and a change marks the host's project as changed. The latency shown
    // to the host is the larger of the two factors' (see oversamplingLatency). Message thread.
    static constexpr int sameAsLive = 0;
    void setOversampling (int liveFactor, int offlineFactor);
    int getLiveOversampling() const noexcept;
    int getOfflineOversampling() const noexcept;

    // The XML held by a saved-state blob, or null when setStateInformation would ignore the blob.
    static std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);

    juce::AudioProcessorValueTreeState parameters;

    // What the user did in the editor, for undo, A/B and the preset row. Not part of the state.
    dregbox::EditHistory history { parameters };

private:
    // Lets the tests inspect the DSP members without widening the public interface.
    friend struct DregboxProcessorTestAccess;

    void updateFilterCoefficients (float bassGain, float midGain, float trebleGain);

    // Advances the smoothers, the oscillator and, while noise is on, the noise generator by one
    // chunk, and returns every stage's per-sample factors for it.
    dregbox::dsp::ChunkFactors takeChunkFactors (int numChannels, int numSamples) noexcept;

    // Stores both oversampling factors and tells the host the latency; with notifyHost, also that
    // the project changed. Ignores values that are not factors.
    void applyOversampling (int liveFactor, int offlineFactor, bool notifyHost);

    // The factor for this block, by whether the host renders offline.
    int oversamplingFactorForBlock() const noexcept;

    // The latency of the larger of the live and offline factors, in samples: a host reads it before
    // a bounce, so it stays the same when rendering switches to offline.
    int oversamplingLatency() const noexcept;

    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using Filter = juce::dsp::IIR::Filter<float>;

    // A parameter's present value in real units.
    float parameterValue (const char* id) const noexcept;

    // The eight smoothers in the order they are set and advanced, each with its parameter's present
    // value (the boost as 0 or 12 dB).
    std::array<std::pair<Smoother*, float>, 8> smoothedTargets() noexcept;

    Smoother smoothedDrive;
    Smoother smoothedHighGain;
    Smoother smoothedSaturation;
    Smoother smoothedOutput;
    Smoother smoothedCrush;
    Smoother smoothedNoise;
    Smoother smoothedWobble;
    Smoother smoothedMix;

    std::array<Filter, 2> lowShelfFilters;
    std::array<Filter, 2> midPeakFilters;
    std::array<Filter, 2> highShelfFilters;
    dregbox::dsp::ToneHistories toneHistories;

    std::array<dregbox::dsp::WobbleLine, 2> wobbleDelayLines;

    juce::Random random;

    double wobblePhase = 0.0;
    double currentSampleRate = 44100.0;

    float lastBassGain = -999.0f;
    float lastMidGain = -999.0f;
    float lastTrebleGain = -999.0f;

    dregbox::dsp::ChainScratch chainScratch;

    dregbox::dsp::OversampledSection oversampledSection;

    // The live factor in the low byte and the offline one in the next, so that a block never sees
    // one of a pair of changes without the other.
    std::atomic<int> oversamplingChoice { 1 };

public:
    // Decaying block peaks (linear, 0 to 1.2) for the editor's meter and lamp.
    std::atomic<float> outputPeak { 0.0f };
    std::atomic<float> dirtPeak { 0.0f };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DregboxVSTAudioProcessor)
};
