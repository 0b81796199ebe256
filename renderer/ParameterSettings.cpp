/*
 * Turns the renderer's command-line choices into processor state, and prints the preset and
 * parameter tables. applyPreset, applyStateFile and applySetting each return a failed juce::Result
 * with a message for the user when they reject their input. In every one of those cases they have
 * not yet written to the processor. Numbers in --set are parsed leniently, but they must lie
 * inside the parameter's range in plain units. describePresets and describeParameters build
 * fixed-width text tables, and formatNumber keeps their numbers short.
 */
#include "renderer/ParameterSettings.h"

#include "processor/PresetLibrary.h"
#include "processor/UserPresets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace
{
    std::optional<double> parseNumber (const juce::String& text)
    {
        // Trimmed first, then commas become points. "2,5" reads as 2.5, while "1,2,3" becomes
        // "1.2.3", which strtod cannot consume in full.
        auto utf8 = text.trim().toStdString();

        // A decimal comma ("2,5") reads as a point; a second separator still makes it no number.
        std::replace (utf8.begin(), utf8.end(), ',', '.');

        if (utf8.empty())
            return std::nullopt;

        char* end = nullptr;
        const auto value = std::strtod (utf8.c_str(), &end);

        // The whole text must be consumed, so "3dB" is refused. strtod accepts "inf" and "nan",
        // and isfinite rejects them.
        if (end == nullptr || *end != '\0' || ! std::isfinite (value))
            return std::nullopt;

        return value;
    }

    juce::String formatNumber (float value)
    {
        // One decimal, then trailing zeros and a bare point are removed: 2.5 stays "2.5", 3.0
        // gives "3", and 10.0 gives "10".
        return juce::String (value, 1).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    }
} // namespace

namespace ParameterSettings
{
    juce::Result applyPreset (DregboxVSTAudioProcessor& processor, const juce::String& presetText)
    {
        // The search covers the presets find() knows, and the user folder passed to it.
        const auto preset = dregbox::presets::find (presetText, UserPresets::folder());

        if (! preset.has_value())
            return juce::Result::fail ("unknown preset '" + presetText + "'; --list-presets shows them");

        dregbox::presets::applyValues (processor.parameters, preset->values);
        return juce::Result::ok();
    }

    juce::Result applyStateFile (DregboxVSTAudioProcessor& processor, const juce::File& stateFile)
    {
        const auto path = stateFile.getFullPathName();

        // A directory and a missing file are told apart for clearer messages.
        if (stateFile.isDirectory())
            return juce::Result::fail ("state file '" + path + "' is a directory");

        if (! stateFile.existsAsFile())
            return juce::Result::fail ("state file '" + path + "' does not exist");

        juce::FileInputStream stream (stateFile);

        if (stream.failedToOpen())
            return juce::Result::fail ("cannot read state file '" + path
                                       + "': " + stream.getStatus().getErrorMessage());

        // The size is passed on as an int, so a file longer than int can hold is refused before it
        // is read.
        if (stream.getTotalLength() > std::numeric_limits<int>::max())
            return juce::Result::fail ("'" + path + "' is not a Dregbox VST state file");

        juce::MemoryBlock data;
        stream.readIntoMemoryBlock (data);

        // The processor ignores a blob it cannot use; here that is a mistake worth reporting.
        if (DregboxVSTAudioProcessor::readStateXml (data.getData(), (int) data.getSize()) == nullptr)
            return juce::Result::fail ("'" + path + "' is not a Dregbox VST state file");

        processor.setStateInformation (data.getData(), (int) data.getSize());
        return juce::Result::ok();
    }

    juce::Result applySetting (DregboxVSTAudioProcessor& processor, const juce::String& assignment)
    {
        if (! assignment.containsChar ('='))
            return juce::Result::fail ("--set needs ID=VALUE, not '" + assignment + "'");

        // The text is split at the first '=', so the value keeps any later '='. "gain==2" has the
        // value "=2", which then fails as a number.
        const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto valueText = assignment.fromFirstOccurrenceOf ("=", false, false).trim();

        auto* parameter = processor.parameters.getParameter (id);

        if (parameter == nullptr)
            return juce::Result::fail ("unknown parameter '" + id + "' in --set (see --list-params)");

        // A switch accepts only 1, 0, on or off in any letter case. Words like "true" are refused.
        if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        {
            const auto lower = valueText.toLowerCase();

            if (lower == "1" || lower == "on")
                parameter->setValueNotifyingHost (1.0f);
            else if (lower == "0" || lower == "off")
                parameter->setValueNotifyingHost (0.0f);
            else
                return juce::Result::fail ("--set " + id + " takes 0, 1, off or on, not '" + valueText + "'");

            return juce::Result::ok();
        }

        const auto value = parseNumber (valueText);

        if (! value.has_value())
            return juce::Result::fail ("--set " + id + " needs a number, not '" + valueText + "'");

        const auto& range = parameter->getNormalisableRange();

        // Checked in plain units against the range's ends before anything is set. For example, 12
        // for a 0 to 10 parameter fails with "outside its range 0 to 10".
        if (*value < (double) range.start || *value > (double) range.end)
            return juce::Result::fail ("--set " + id + "=" + valueText + " is outside its range "
                                       + formatNumber (range.start) + " to " + formatNumber (range.end));

        processor.setParameterValue (id, (float) *value);
        return juce::Result::ok();
    }

    juce::String describePresets()
    {
        const auto presets = dregbox::presets::allPresets (UserPresets::folder());
        const auto& ids = dregbox::presets::parameterIds;
        // Starts at 6, the length of "Preset", so the heading always fits.
        int nameWidth = 6;

        for (const auto& preset : presets)
            nameWidth = juce::jmax (nameWidth, preset.name.length());

        // Each column is as wide as its ID, and at least five characters.
        const auto cell = [] (const juce::String& text, const char* id)
        { return " " + text.paddedLeft (' ', juce::jmax (5, (int) std::strlen (id))); };

        juce::String text = juce::String ("Preset").paddedRight (' ', nameWidth);

        for (const auto* id : ids)
            text << cell (id, id);

        text << "\n";

        auto userHeadingWritten = false;

        for (const auto& preset : presets)
        {
            // The user's own presets follow the factory ones under a heading of their own.
            if (! preset.isFactory && ! std::exchange (userHeadingWritten, true))
                text << "\nUser presets in " << UserPresets::folder().getFullPathName() << ":\n";

            text << preset.name.paddedRight (' ', nameWidth);

            for (size_t i = 0; i < ids.size(); ++i)
            {
                // highGain is printed as a switch: a value above 0.5 shows "on".
                const auto isSwitch = juce::String (ids[i]) == "highGain";
                text << cell (isSwitch ? juce::String (preset.values[i] > 0.5f ? "on" : "off")
                                       : formatNumber (preset.values[i]),
                              ids[i]);
            }

            text << "\n";
        }

        return text;
    }

    juce::String describeParameters (DregboxVSTAudioProcessor& processor)
    {
        juce::String text;
        text << juce::String ("ID").paddedRight (' ', 12) << juce::String ("Name").paddedRight (' ', 17)
             << juce::String ("Range").paddedRight (' ', 16) << "Default\n";

        for (auto* base : processor.getParameters())
        {
            // Only ranged parameters have a range and a default to show. Any other parameter is
            // skipped.
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);

            if (parameter == nullptr)
                continue;

            const auto& range = parameter->getNormalisableRange();
            const auto unit = parameter->getLabel();
            const auto isSwitch = dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr;

            const auto rangeText = isSwitch ? juce::String ("0/1, off/on")
                                            : formatNumber (range.start) + " to " + formatNumber (range.end)
                                                  + (unit.isNotEmpty() ? " " + unit : juce::String());
            // The default is stored normalised to 0..1 and is converted back to the parameter's
            // own units for display.
            const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());

            // paddedRight only pads and never cuts, so an over-long value pushes the following
            // columns right. Names are limited to 64 characters.
            text << parameter->getParameterID().paddedRight (' ', 12)
                 << parameter->getName (64).paddedRight (' ', 17) << rangeText.paddedRight (' ', 16)
                 << (isSwitch ? juce::String (defaultValue > 0.5f ? "on" : "off")
                              : formatNumber (defaultValue))
                 << "\n";
        }

        text << "\nNot a parameter: --oversampling 1|2|4|8|16 runs drive, clip, tone and crush at that many\n"
                "times the rate (default: the state's offline setting, else 1).\n";
        return text;
    }
} // namespace ParameterSettings
