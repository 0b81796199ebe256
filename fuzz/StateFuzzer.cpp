// libFuzzer target: every input is handed to setStateInformation as a saved-state blob.
#include "processor/PluginProcessor.h"
#include "processor/StateGate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

namespace
{
    // Stops the run; libFuzzer then saves the input that got here as the reproducer.
    void check (bool condition, const char* what)
    {
        if (condition)
            return;

        std::fprintf (stderr, "state fuzzer: %s\n", what);
        std::abort();
    }

    std::vector<float> parameterValues (DregboxVSTAudioProcessor& processor)
    {
        std::vector<float> values;

        for (auto* base : processor.getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);
            check (parameter != nullptr, "a parameter without a range");

            const auto value =
                processor.parameters.getRawParameterValue (parameter->getParameterID())->load();
            const auto& range = parameter->getNormalisableRange();
            const auto normalised = parameter->getValue();

            check (std::isfinite (value) && value >= range.start && value <= range.end,
                   "a parameter is not finite or out of its range");
            check (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f,
                   "a parameter's normalised value is not finite or outside 0 to 1");

            if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
                check (value == 0.0f || value == 1.0f, "the switch holds neither 0 nor 1");

            values.push_back (value);
        }

        check (values.size() == 11, "there are not eleven parameters");
        return values;
    }

    // The saved blob's envelope is exact and its text passes the gate that loading applies.
    void checkSavedBlob (const juce::MemoryBlock& blob)
    {
        const auto* bytes = static_cast<const char*> (blob.getData());
        const auto size = blob.getSize();

        check (size > 9, "the saved blob is too short");
        check (juce::ByteOrder::littleEndianInt (bytes) == 0x21324356,
               "the saved blob has a wrong magic number");
        check (juce::ByteOrder::littleEndianInt (bytes + 4) == size - 9, "the saved blob's length is wrong");
        check (bytes[size - 1] == 0, "the saved blob does not end in a zero byte");
        check (StateGate::admits (std::string_view (bytes + 8, size - 9), StateGate::stateLimits),
               "the saved blob does not pass the gate");
    }

    void checkProcessedBlockIsFinite (DregboxVSTAudioProcessor& processor)
    {
        constexpr int numSamples = 256;

        processor.setNoiseSeed (1);
        processor.prepareToPlay (48000.0, numSamples);

        juce::AudioBuffer<float> buffer (2, numSamples);

        // Full scale with a sharp edge, so that every stage is driven hard.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (channel, i, i % 64 < 32 ? 1.0f : -1.0f);

        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < numSamples; ++i)
                check (std::isfinite (buffer.getSample (channel, i)), "a processed sample is not finite");
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    DregboxVSTAudioProcessor loaded;
    loaded.setStateInformation (data, (int) size);
    const auto values = parameterValues (loaded);

    juce::MemoryBlock saved;
    loaded.getStateInformation (saved);
    checkSavedBlob (saved);

    DregboxVSTAudioProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    check (parameterValues (reloaded) == values, "saving and loading changed a value");

    checkProcessedBlockIsFinite (loaded);
    return 0;
}
