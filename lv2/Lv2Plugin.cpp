#include "lv2/Lv2Plugin.h"

#include "lv2/Lv2Features.h"
#include "processor/StateText.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace dregbox::lv2
{
    namespace
    {
        // The block size to prepare for when the host does not say; longer blocks still work.
        constexpr int defaultMaximumBlockSize = 1024;

        int maximumBlockSizeFrom (const LV2_Options_Option* options, LV2_URID_Map* map) noexcept
        {
            if (options == nullptr || map == nullptr)
                return defaultMaximumBlockSize;

            const auto maxBlockLength = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
            const auto atomInt = map->map (map->handle, LV2_ATOM__Int);

            for (auto* option = options; option->key != 0; ++option)
                if (option->key == maxBlockLength && option->type == atomInt
                    && option->size == sizeof (int32_t))
                    if (const auto value = *static_cast<const int32_t*> (option->value); value > 0)
                        return value;

            return defaultMaximumBlockSize;
        }

        // A NaN read from a port equals the NaN read before it: it is the same, unchanged value.
        bool sameValue (float a, float b) noexcept
        {
            return std::memcmp (&a, &b, sizeof (float)) == 0;
        }

        // The key of earlier builds' saved state, kept so that their sessions load.
        const juce::String stateKeyUri = juce::String (JucePlugin_LV2URI) + ":StateString";
    } // namespace

    Lv2Plugin::Lv2Plugin (double rate, const LV2_Feature* const* features)
        : processor (std::make_unique<DregboxVSTAudioProcessor>())
        , sampleRate (rate)
        , uridMap (static_cast<LV2_URID_Map*> (const_cast<void*> (findFeature (features, LV2_URID__map))))
    {
        maximumBlockSize = maximumBlockSizeFrom (
            static_cast<const LV2_Options_Option*> (findFeature (features, LV2_OPTIONS__options)), uridMap);

        if (uridMap != nullptr)
        {
            stateKey = uridMap->map (uridMap->handle, stateKeyUri.toRawUTF8());
            atomString = uridMap->map (uridMap->handle, LV2_ATOM__String);
        }

        const auto& all = processor->getParameters();
        jassert ((size_t) all.size() == numParameterPorts);

        for (size_t index = 0; index < numParameterPorts; ++index)
        {
            parameters[index] = static_cast<juce::RangedAudioParameter*> (all[(int) index]);
            lastControlValues[index] =
                parameters[index]->convertFrom0to1 (parameters[index]->getDefaultValue());
        }

        processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    }

    Lv2Plugin::~Lv2Plugin() = default;

    void Lv2Plugin::connectPort (uint32_t port, void* data) noexcept
    {
        if (port < numParameterPorts)
        {
            controls[port] = static_cast<const float*> (data);
            return;
        }

        switch (port)
        {
            case enabledPort:
                enabled = static_cast<const float*> (data);
                break;
            case freeWheelingPort:
                freeWheeling = static_cast<const float*> (data);
                break;
            case latencyPort:
                latency = static_cast<float*> (data);
                break;
            case audioInLeftPort:
                inputs[0] = static_cast<const float*> (data);
                break;
            case audioInRightPort:
                inputs[1] = static_cast<const float*> (data);
                break;
            case audioOutLeftPort:
                outputs[0] = static_cast<float*> (data);
                break;
            case audioOutRightPort:
                outputs[1] = static_cast<float*> (data);
                break;
            default:
                break;
        }
    }

    void Lv2Plugin::activate()
    {
        // A host may set the controls before activation and then run a frame at a time: the
        // preparation starts the smoothers at those values, not at the defaults.
        readControls();

        if (freeWheeling != nullptr)
            setFreeWheeling (*freeWheeling >= 0.5f);

        processor->prepareToPlay (sampleRate, maximumBlockSize);
        firstRunPending = true;

        if (latency != nullptr)
            *latency = (float) processor->getLatencySamples();
    }

    void Lv2Plugin::run (uint32_t numFrames) noexcept
    {
        readControls();

        // Other hosts set the controls only with the first block: playback starts at them too.
        if (std::exchange (firstRunPending, false))
            processor->settleRamps();

        if (freeWheeling != nullptr)
            setFreeWheeling (*freeWheeling >= 0.5f);

        if (latency != nullptr)
            *latency = (float) processor->getLatencySamples();

        for (size_t channel = 0; channel < numAudioChannels; ++channel)
            if (inputs[channel] == nullptr || outputs[channel] == nullptr)
                return;

        // The processor works in place on the outputs, which a host may also have given as inputs.
        for (size_t channel = 0; channel < numAudioChannels; ++channel)
            if (outputs[channel] != inputs[channel])
                std::copy (inputs[channel], inputs[channel] + numFrames, outputs[channel]);

        juce::AudioBuffer<float> buffer (outputs.data(), (int) numAudioChannels, (int) numFrames);

        if (enabled != nullptr && *enabled < 0.5f)
            processor->processBlockBypassed (buffer, noMidi);
        else
            processor->processBlock (buffer, noMidi);
    }

    void Lv2Plugin::readControls() noexcept
    {
        for (size_t index = 0; index < numParameterPorts; ++index)
        {
            if (controls[index] == nullptr)
                continue;

            const auto value = *controls[index];

            if (sameValue (value, lastControlValues[index]))
                continue;

            lastControlValues[index] = value;
            applyControl (index, value);
        }
    }

    void Lv2Plugin::applyControl (size_t index, float realValue) noexcept
    {
        // Listeners hear of the change as from a host; the processor does not announce it back.
        auto* parameter = parameters[index];
        const auto normalised = parameter->convertTo0to1 (realValue);
        parameter->setValue (normalised);
        parameter->sendValueChangedMessageToListeners (normalised);
    }

    void Lv2Plugin::setFreeWheeling (bool isFreeWheeling) noexcept
    {
        if (processor->isNonRealtime() != isFreeWheeling)
            processor->setNonRealtime (isFreeWheeling);
    }

    LV2_State_Status Lv2Plugin::store (LV2_State_Store_Function storeFunction, LV2_State_Handle handle)
    {
        if (uridMap == nullptr)
            return LV2_STATE_ERR_NO_FEATURE;

        juce::MemoryBlock block;
        processor->getStateInformation (block);
        const auto text = block.toBase64Encoding();

        return storeFunction (handle,
                              stateKey,
                              text.toRawUTF8(),
                              text.getNumBytesAsUTF8() + 1,
                              atomString,
                              LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    }

    LV2_State_Status Lv2Plugin::retrieve (LV2_State_Retrieve_Function retrieveFunction,
                                          LV2_State_Handle handle)
    {
        if (uridMap == nullptr)
            return LV2_STATE_ERR_NO_FEATURE;

        size_t size = 0;
        uint32_t type = 0;
        uint32_t flags = 0;
        const auto* data =
            static_cast<const char*> (retrieveFunction (handle, stateKey, &size, &type, &flags));

        if (data == nullptr)
            return LV2_STATE_ERR_NO_PROPERTY;

        if (type != atomString)
            return LV2_STATE_ERR_BAD_TYPE;

        // The text is plain ASCII; it is checked as such before it becomes a string, so that no
        // byte sequence from the host can reach the framework's UTF-8 reading.
        const auto* end = std::find (data, data + size, '\0');
        if (! std::all_of (data, end, [] (char c) { return c > ' ' && c < 127; }))
            return LV2_STATE_ERR_UNKNOWN;

        const auto block = decodeStateText (juce::String (data, (size_t) (end - data)));
        if (! block.has_value()
            || DregboxVSTAudioProcessor::readStateXml (block->getData(), (int) block->getSize()) == nullptr)
            return LV2_STATE_ERR_UNKNOWN;

        processor->setStateInformation (block->getData(), (int) block->getSize());

        // The restored values stand until the host changes a control: sessions of earlier builds
        // have no port values, and their controls still hold the defaults.
        for (size_t index = 0; index < numParameterPorts; ++index)
            if (controls[index] != nullptr)
                lastControlValues[index] = *controls[index];

        return LV2_STATE_SUCCESS;
    }
} // namespace dregbox::lv2
