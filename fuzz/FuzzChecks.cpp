#include "fuzz/FuzzChecks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dregbox::fuzz
{
    void check (bool condition, const char* what)
    {
        if (condition)
            return;

        std::fprintf (stderr, "fuzzer: %s\n", what);
        std::abort();
    }

    std::vector<float> checkedParameterValues (DregboxVSTAudioProcessor& processor)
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

    juce::File scratchFolder()
    {
        struct Folder
        {
            Folder() { temporary.getFile().createDirectory(); }
            ~Folder() { temporary.getFile().deleteRecursively(); }

            juce::TemporaryFile temporary;
        };

        static const Folder folder;
        return folder.temporary.getFile();
    }
} // namespace dregbox::fuzz
