#pragma once

#include "lv2/Lv2MessageLoop.h"
#include "lv2/Lv2Ports.h"
#include "processor/PluginProcessor.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <memory>

namespace dregbox::lv2
{
    // One instance of the LV2 plugin: the processor behind the ports. The parameters follow their
    // control ports; a port's value is handed on only when it changed since it was last read, so
    // that a restored state keeps its values until the host really moves a control.
    class Lv2Plugin
    {
    public:
        Lv2Plugin (double sampleRate, const LV2_Feature* const* features);
        ~Lv2Plugin();

        void connectPort (uint32_t port, void* data) noexcept;
        void activate();
        void run (uint32_t numFrames) noexcept;

        // The whole saved state as Base64 text, under the key that earlier builds used, so that
        // their sessions load.
        LV2_State_Status store (LV2_State_Store_Function storeFunction, LV2_State_Handle handle);
        LV2_State_Status retrieve (LV2_State_Retrieve_Function retrieveFunction, LV2_State_Handle handle);

        DregboxVSTAudioProcessor& getProcessor() noexcept { return *processor; }

    private:
        // Applies every control port that changed since it was last read, or since the last state
        // restore, which takes the ports' values at that moment as the reference.
        void readControls() noexcept;
        void applyControl (size_t index, float realValue) noexcept;
        void setFreeWheeling (bool isFreeWheeling) noexcept;

        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        MessageThreadUse messageThread;
        std::unique_ptr<DregboxVSTAudioProcessor> processor;

        double sampleRate;
        int maximumBlockSize;

        std::array<juce::RangedAudioParameter*, numParameterPorts> parameters {};
        std::array<const float*, numParameterPorts> controls {};
        std::array<float, numParameterPorts> lastControlValues {};
        bool firstRunPending = false;

        const float* enabled = nullptr;
        const float* freeWheeling = nullptr;
        float* latency = nullptr;
        std::array<const float*, numAudioChannels> inputs {};
        std::array<float*, numAudioChannels> outputs {};

        juce::MidiBuffer noMidi;

        LV2_URID_Map* uridMap = nullptr;
        LV2_URID stateKey = 0;
        LV2_URID atomString = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2Plugin)
    };
} // namespace dregbox::lv2
