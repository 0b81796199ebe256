/*
 * Moves sounds between the parameter tree and eleven-value arrays, builds one preset list with
 * factory presets before user ones, names the preset a set of values matches, and looks presets up
 * by text. Every array is indexed in parameterIds order, which factoryPresets must follow and
 * applyValues relies on to single out the switch. find rereads the factory list and the user
 * folder on every call.
 */
#include "processor/PresetLibrary.h"

#include "processor/PluginProcessor.h"
#include "processor/UserPresets.h"

#include <cmath>

namespace dregbox::presets
{
    Values currentValues (const juce::AudioProcessorValueTreeState& parameters)
    {
        Values values {};

        for (size_t i = 0; i < parameterIds.size(); ++i)
            values[i] = parameters.getRawParameterValue (parameterIds[i])->load();

        return values;
    }

    void applyValues (juce::AudioProcessorValueTreeState& parameters, const Values& values,
                      const std::optional<Values>& only)
    {
        for (size_t i = 0; i < parameterIds.size(); ++i)
        {
            // With only, a parameter whose value already equals the wanted one is skipped, so the
            // host hears no change for it.
            if (only.has_value() && (*only)[i] == values[i])
                continue;

            auto* parameter = parameters.getParameter (parameterIds[i]);

            if (parameter == nullptr)
                continue;

            // The switch takes exactly 0 or 1; the others convert through their own range.
            if (i == highGainIndex)
                parameter->setValueNotifyingHost (values[i] > 0.5f ? 1.0f : 0.0f);
            else
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (values[i]));
        }
    }

    bool sameSound (const Values& a, const Values& b) noexcept
    {
        for (size_t i = 0; i < a.size(); ++i)
            if (std::lround ((double) a[i] * 10.0) != std::lround ((double) b[i] * 10.0))
                return false;

        return true;
    }

    std::vector<NamedPreset> factoryPresets()
    {
        std::vector<NamedPreset> list;

        // The initializer lists the fields in parameterIds order, which every index into Values
        // depends on.
        for (const auto& preset : DregboxVSTAudioProcessor::getPresets())
            list.push_back ({ juce::String::fromUTF8 (preset.name),
                              { preset.drive,
                                preset.saturation,
                                preset.bass,
                                preset.mid,
                                preset.treble,
                                preset.output,
                                preset.highGain ? 1.0f : 0.0f,
                                preset.crush,
                                preset.noise,
                                preset.wobble,
                                preset.mix },
                              true });

        return list;
    }

    std::vector<NamedPreset> allPresets (const juce::File& userFolder)
    {
        auto list = factoryPresets();

        for (auto& preset : UserPresets::list (userFolder))
            list.push_back (std::move (preset));

        return list;
    }

    RowState describe (const Values& values, const std::vector<NamedPreset>& list,
                       const juce::String& chosenName)
    {
        int chosen = -1;
        int firstMatch = -1;

        // One pass records both the first preset with the chosen name and the first preset that
        // sounds the same.
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (chosen < 0 && chosenName.isNotEmpty() && list[i].name == chosenName)
                chosen = (int) i;

            if (firstMatch < 0 && sameSound (list[i].values, values))
                firstMatch = (int) i;
        }

        // A user preset may hold the same values as a factory one; the one the user chose wins.
        if (chosen >= 0 && sameSound (list[(size_t) chosen].values, values))
            return { list[(size_t) chosen].name, chosen, false };

        // When several presets sound the same and the chosen one is not among them, the earliest
        // in the list wins, so a factory preset comes before any user one.
        if (firstMatch >= 0)
            return { list[(size_t) firstMatch].name, firstMatch, false };

        // The chosen preset exists but the values have drifted from it, so its name gets the
        // modified mark.
        if (chosen >= 0)
            return { list[(size_t) chosen].name + modifiedMark, chosen, true };

        return { neutralRowText, -1, false };
    }

    std::optional<NamedPreset> find (const juce::String& numberOrName, const juce::File& userFolder)
    {
        const auto factory = factoryPresets();
        const auto text = numberOrName.trim();

        if (text.isNotEmpty() && text.containsOnly ("0123456789"))
        {
            // Leading zeros fall away here: "007" gives 7 and so factory[6]; a number out of range
            // falls through to the name search.
            const auto number = text.getLargeIntValue();

            if (number >= 1 && number <= (juce::int64) factory.size())
                return factory[(size_t) number - 1];
        }

        for (const auto& preset : factory)
            if (text.equalsIgnoreCase (preset.name)
                || text.equalsIgnoreCase (preset.name.fromFirstOccurrenceOf (" - ", false, false)))
                return preset;

        // User presets are searched only after every factory one, so a factory name wins over a
        // user preset with the same name.
        for (auto& preset : UserPresets::list (userFolder))
            if (text.equalsIgnoreCase (preset.name))
                return preset;

        return std::nullopt;
    }
} // namespace dregbox::presets
