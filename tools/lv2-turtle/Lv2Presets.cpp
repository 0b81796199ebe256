/*
 * Writes the factory presets as Turtle. presetsTurtle builds a fresh processor for each preset,
 * applies the preset, and records each parameter's plain value under its parameter ID.
 * presetManifestEntries writes short entries that point hosts at presetsFileName. Both build each
 * preset's URI from the plugin URI and the slug of the preset's name, so the two files name the
 * same subjects. Two names with the same slug would share one URI.
 */
#include "tools/lv2-turtle/Lv2Presets.h"

#include "tools/lv2-turtle/TurtleText.h"
#include "tools/presets/PresetFiles.h"

namespace dregbox::lv2turtle
{
    const char* const presetsFileName = "presets.ttl";

    namespace
    {
        juce::String presetUri (const juce::String& pluginUri, const DregboxVSTAudioProcessor::Preset& preset)
        {
            return pluginUri + ":preset-" + presets::slugOf (preset.name);
        }
    } // namespace

    juce::String presetsTurtle (const juce::String& pluginUri)
    {
        juce::String turtle;
        turtle << "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";

        const auto& presets = DregboxVSTAudioProcessor::getPresets();

        // Item IDs count from 1, as applyPreset takes them, so the matching preset is
        // presets[itemId - 1].
        for (int itemId = 1; itemId <= (int) presets.size(); ++itemId)
        {
            // The values are those the processor holds once it has applied the preset.
            DregboxVSTAudioProcessor processor;
            processor.applyPreset (itemId);

            turtle << "\n<" << presetUri (pluginUri, presets[(size_t) itemId - 1]) << ">\n"
                   << "\ta pset:Preset ;\n"
                   << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
                   << "\trdfs:label " << quoted (presets[(size_t) itemId - 1].name) << " ;\n"
                   << "\tlv2:port ";

            juce::StringArray ports;

            for (auto* parameter : processor.getParameters())
            {
                const auto* ranged = static_cast<const juce::RangedAudioParameter*> (parameter);
                // getValue is normalised, so convertFrom0to1 turns it into the plain value, in the
                // same units as the ports' ranges.
                ports.add ("[\n\t\tlv2:symbol " + quoted (ranged->getParameterID()) + " ;\n\t\tpset:value "
                           + number (ranged->convertFrom0to1 (ranged->getValue())) + "\n\t]");
            }

            turtle << ports.joinIntoString (" , ") << " .\n";
        }

        return turtle;
    }

    juce::String presetManifestEntries (const juce::String& pluginUri)
    {
        juce::String turtle;

        for (const auto& preset : DregboxVSTAudioProcessor::getPresets())
        {
            turtle << "\n<" << presetUri (pluginUri, preset) << ">\n"
                   << "\ta pset:Preset ;\n"
                   << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
                   << "\trdfs:seeAlso <" << presetsFileName << "> .\n";
        }

        return turtle;
    }
} // namespace dregbox::lv2turtle
