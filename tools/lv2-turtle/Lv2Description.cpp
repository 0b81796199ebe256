/*
 * Builds the LV2 bundle's Turtle text as strings. manifestTurtle names the plugin, its UI and the
 * presets, and refers hosts to pluginFileName for details. pluginTurtle builds a processor to read
 * its parameters and writes one control port per parameter. It then adds the fixed enabled,
 * free-wheeling, latency and four audio ports, the two stereo port groups and the UI description.
 * Port indices come from the lv2 port constants, so they must agree with the indices the plugin
 * library uses when hosts connect ports. Each port helper returns one bracketed node, and
 * pluginTurtle joins them with " , " into a single lv2:port list.
 */
#include "tools/lv2-turtle/Lv2Description.h"

#include "lv2/Lv2Ports.h"
#include "processor/PluginProcessor.h"
#include "tools/lv2-turtle/Lv2Presets.h"
#include "tools/lv2-turtle/TurtleText.h"

namespace dregbox::lv2turtle
{
    const char* const pluginFileName = "dsp.ttl";

    namespace
    {
        // Both the manifest and the plugin file build the UI's subject through this helper, so
        // they always name the same resource.
        juce::String uiUri (const juce::String& pluginUri)
        {
            return pluginUri + ":UI";
        }

        // A file name as a relative URI.
        juce::String fileUri (const juce::String& fileName)
        {
            // Escapes characters that cannot stand bare in a URI, so a library file name with
            // spaces still forms a valid relative reference.
            return juce::URL::addEscapeChars (fileName, false);
        }

        // Units that LV2 names; others are left to the port's name.
        juce::String unitOf (const juce::String& label)
        {
            // Labels are matched exactly, so "db" or "percent" get no unit. The returned text
            // begins with " ;" because it continues the statement after lv2:maximum.
            if (label == "dB")
                return " ;\n\t\tunits:unit units:db";

            if (label == "%")
                return " ;\n\t\tunits:unit units:pc";

            return {};
        }

        juce::String parameterPort (uint32_t index, const juce::RangedAudioParameter& parameter)
        {
            // The range bounds are plain values, and the default is converted from its normalised
            // form, so minimum, maximum and default share the same units.
            const auto& range = parameter.getNormalisableRange();
            // A bool parameter gets the toggled and integer properties instead of a unit.
            const auto isSwitch = dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr;

            juce::String port;
            port << "[\n\t\ta lv2:InputPort , lv2:ControlPort ;\n"
                 << "\t\tlv2:index " << (int) index << " ;\n"
                 << "\t\tlv2:symbol " << quoted (parameter.getParameterID()) << " ;\n"
                 << "\t\tlv2:name " << quoted (parameter.getName (64)) << " ;\n"
                 << "\t\tlv2:default " << number (parameter.convertFrom0to1 (parameter.getDefaultValue()))
                 << " ;\n"
                 << "\t\tlv2:minimum " << number (range.start) << " ;\n"
                 << "\t\tlv2:maximum " << number (range.end);

            // The node is left without a trailing separator. The closing bracket ends it, and
            // joinIntoString adds the " , " between nodes.
            if (isSwitch)
                port << " ;\n\t\tlv2:portProperty lv2:toggled , lv2:integer";
            else
                port << unitOf (parameter.getLabel());

            return port + "\n\t]";
        }

        // The symbol and name are written between quotes without quoted(), so callers pass plain
        // literals. The designation ties the port to a host-defined role, and the range is fixed
        // to 0 or 1.
        juce::String switchPort (uint32_t index, const char* symbol, const char* name,
                                 const char* designation, int defaultValue)
        {
            juce::String port;
            port << "[\n\t\ta lv2:InputPort , lv2:ControlPort ;\n"
                 << "\t\tlv2:index " << (int) index << " ;\n"
                 << "\t\tlv2:symbol \"" << symbol << "\" ;\n"
                 << "\t\tlv2:name \"" << name << "\" ;\n"
                 << "\t\tlv2:designation " << designation << " ;\n"
                 << "\t\tlv2:default " << defaultValue << " ;\n"
                 << "\t\tlv2:minimum 0 ;\n"
                 << "\t\tlv2:maximum 1 ;\n"
                 << "\t\tlv2:portProperty lv2:toggled , lv2:integer\n\t]";
            return port;
        }

        // The stereo input and output groups: hosts build one stereo bus of each, not two mono ones.
        juce::String groupUri (const juce::String& pluginUri, bool isInput)
        {
            // Appends a fragment to the plugin URI and wraps it in angle brackets, ready to use as
            // subject or object: "urn:x" gives "<urn:x#input>".
            return "<" + pluginUri + (isInput ? "#input" : "#output") + ">";
        }

        // channel counts from 1: 1 gets pg:left and any other value pg:right. It also numbers the
        // symbol, so channel 2 of the input gives "audio_in_2".
        juce::String audioPort (const juce::String& pluginUri, uint32_t index, bool isInput, int channel)
        {
            juce::String port;
            port << "[\n\t\ta " << (isInput ? "lv2:InputPort" : "lv2:OutputPort") << " , lv2:AudioPort ;\n"
                 << "\t\tlv2:index " << (int) index << " ;\n"
                 << "\t\tlv2:symbol \"" << (isInput ? "audio_in_" : "audio_out_") << channel << "\" ;\n"
                 << "\t\tlv2:name \"" << (isInput ? "Audio In " : "Audio Out ") << channel << "\" ;\n"
                 << "\t\tpg:group " << groupUri (pluginUri, isInput) << " ;\n"
                 << "\t\tlv2:designation " << (channel == 1 ? "pg:left" : "pg:right") << "\n\t]";
            return port;
        }

        // Each group is a statement of its own, ended with ".", and is written before the plugin's
        // subject.
        juce::String group (const juce::String& pluginUri, bool isInput)
        {
            juce::String text;
            text << groupUri (pluginUri, isInput) << "\n"
                 << "\ta " << (isInput ? "pg:InputGroup" : "pg:OutputGroup") << " , pg:StereoGroup ;\n"
                 << "\tlv2:symbol \"" << (isInput ? "input" : "output") << "\" ;\n"
                 << "\tlv2:name \"" << (isInput ? "Input" : "Output") << "\" .\n\n";
            return text;
        }

        // An output port carries no default. It reports latency as an integer from 0 to 1024 at
        // the index the lv2 constant names.
        juce::String latencyPort()
        {
            juce::String port;
            port << "[\n\t\ta lv2:OutputPort , lv2:ControlPort ;\n"
                 << "\t\tlv2:index " << (int) lv2::latencyPort << " ;\n"
                 << "\t\tlv2:symbol \"latency\" ;\n"
                 << "\t\tlv2:name \"Latency\" ;\n"
                 << "\t\tlv2:designation lv2:latency ;\n"
                 << "\t\tlv2:minimum 0 ;\n"
                 << "\t\tlv2:maximum 1024 ;\n"
                 << "\t\tlv2:portProperty lv2:reportsLatency , lv2:integer\n\t]";
            return port;
        }

        juce::String uiDescription (const juce::String& pluginUri, const juce::String& binaryFile)
        {
            // The editor reaches the processor directly and needs no atom ports: every change goes to
            // the host as a control port value. It sets its own size, so hosts offer no resizing.
            juce::String turtle;
            // The UI uses the same library file as the plugin. The instance-access requirement
            // matches the editor reaching the processor directly.
            turtle << "<" << uiUri (pluginUri) << ">\n"
                   << "\ta ui:X11UI ;\n"
                   << "\tlv2:binary <" << fileUri (binaryFile) << "> ;\n"
                   << "\tlv2:requiredFeature ui:idleInterface , ui:parent , "
                      "<http://lv2plug.in/ns/ext/instance-access> ;\n"
                   << "\tlv2:optionalFeature ui:resize , ui:noUserResize ;\n"
                   << "\tlv2:extensionData ui:idleInterface .\n";
            return turtle;
        }
    } // namespace

    // The plugin and UI entries both point lv2:binary at the same library file and rdfs:seeAlso at
    // pluginFileName. The preset entries appended after them point at the presets file instead.
    juce::String manifestTurtle (const juce::String& pluginUri, const juce::String& binaryFile)
    {
        juce::String turtle;
        turtle << "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                  "@prefix ui:   <http://lv2plug.in/ns/extensions/ui#> .\n\n"
               << "<" << pluginUri << ">\n"
               << "\ta lv2:Plugin ;\n"
               << "\tlv2:binary <" << fileUri (binaryFile) << "> ;\n"
               << "\trdfs:seeAlso <" << pluginFileName << "> .\n\n"
               << "<" << uiUri (pluginUri) << ">\n"
               << "\ta ui:X11UI ;\n"
               << "\tlv2:binary <" << fileUri (binaryFile) << "> ;\n"
               << "\trdfs:seeAlso <" << pluginFileName << "> .\n"
               << presetManifestEntries (pluginUri);
        return turtle;
    }

    juce::String pluginTurtle (const juce::String& pluginUri, const juce::String& binaryFile)
    {
        // A full processor is built only to read its parameters. Their order becomes port indices
        // 0 to numParameterPorts - 1. The assert checks the count only in debug builds, and each
        // parameter is read as a RangedAudioParameter.
        DregboxVSTAudioProcessor processor;

        juce::StringArray ports;
        const auto& parameters = processor.getParameters();
        jassert ((uint32_t) parameters.size() == lv2::numParameterPorts);

        for (uint32_t index = 0; index < lv2::numParameterPorts; ++index)
            ports.add (parameterPort (
                index, *static_cast<const juce::RangedAudioParameter*> (parameters[(int) index])));

        // The fixed ports follow the parameters, each at the index its lv2 constant gives.
        ports.add (switchPort (lv2::enabledPort, "enabled", "Enabled", "lv2:enabled", 1));
        ports.add (
            switchPort (lv2::freeWheelingPort, "freeWheeling", "Free Wheeling", "lv2:freeWheeling", 0));
        ports.add (latencyPort());
        ports.add (audioPort (pluginUri, lv2::audioInLeftPort, true, 1));
        ports.add (audioPort (pluginUri, lv2::audioInRightPort, true, 2));
        ports.add (audioPort (pluginUri, lv2::audioOutLeftPort, false, 1));
        ports.add (audioPort (pluginUri, lv2::audioOutRightPort, false, 2));

        // Dot-separated parts 1 and 2 become the minor and micro versions: "1.4.2" gives 4 and 2.
        // A missing part reads as an empty string and so as 0.
        const auto version = juce::StringArray::fromTokens (JucePlugin_VersionString, ".", {});

        juce::String turtle;
        // The two groups come first. The plugin's statements are then chained with ";" and ended
        // with "." before the UI description follows. The listed features are optional, so hosts
        // may load the plugin without them.
        turtle << "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
                  "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                  "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                  "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                  "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
                  "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                  "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                  "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                  "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n"
               << group (pluginUri, true) << group (pluginUri, false) << "<" << pluginUri << ">\n"
               << "\ta lv2:Plugin , lv2:DistortionPlugin , doap:Project ;\n"
               << "\tdoap:name " << quoted (JucePlugin_Name) << " ;\n"
               << "\tdoap:maintainer [\n"
               << "\t\tfoaf:name " << quoted (JucePlugin_Manufacturer) << " ;\n"
               << "\t\tfoaf:homepage <" << JucePlugin_ManufacturerWebsite << "> ;\n"
               << "\t\tfoaf:mbox <" << JucePlugin_ManufacturerEmail << ">\n\t] ;\n"
               << "\tdoap:release [ doap:revision " << quoted (JucePlugin_VersionString) << " ] ;\n"
               << "\tlv2:minorVersion " << version[1].getIntValue() << " ;\n"
               << "\tlv2:microVersion " << version[2].getIntValue() << " ;\n"
               << "\tlv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n"
               << "\topts:supportedOption bufsz:maxBlockLength ;\n"
               << "\tlv2:extensionData state:interface ;\n"
               << "\tui:ui <" << uiUri (pluginUri) << "> ;\n"
               << "\tpg:mainInput " << groupUri (pluginUri, true) << " ;\n"
               << "\tpg:mainOutput " << groupUri (pluginUri, false) << " ;\n"
               << "\tlv2:port " << ports.joinIntoString (" , ") << " .\n\n"
               << uiDescription (pluginUri, binaryFile);
        return turtle;
    }

} // namespace dregbox::lv2turtle
