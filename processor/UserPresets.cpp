/*
 * Keeps user presets as one small XML file per preset in a per-user data folder, named by the
 * trimmed preset name plus the extension. presetText writes the PARAMETERS and PARAM shape that
 * readPresetText reads back; reading goes file size, StateGate, framework XML, then one number per
 * parameter id. list gathers every readable file, and save, rename and remove each check names
 * with nameProblem before touching the disk.
 */
#include "processor/UserPresets.h"

#include "processor/FileReplacing.h"
#include "processor/NumberReading.h"
#include "processor/StateGate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace UserPresets
{
    juce::File folder()
    {
        const auto* dataHome = std::getenv ("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is ignored, as the XDG base directory rule says, and
        // ~/.local/share is used instead.
        const auto base = dataHome != nullptr && juce::File::isAbsolutePath (dataHome)
                              ? juce::File (dataHome)
                              : juce::File ("~/.local/share");

        return base.getChildFile ("Dregbox VST").getChildFile ("Presets");
    }

    juce::String nameProblem (const juce::String& name)
    {
        const auto trimmed = name.trim();

        // An empty result means the name is fine, which the callers test for; every check is on
        // the trimmed name, so "  Warm " is judged as "Warm".
        if (trimmed.isEmpty())
            return "A preset needs a name.";

        if (trimmed.containsChar ('/'))
            return "A preset name cannot contain \"/\".";

        if (trimmed.length() > maxNameLength)
            return "A preset name can be at most " + juce::String (maxNameLength) + " characters long.";

        return {};
    }

    juce::File fileFor (const juce::File& folder, const juce::String& name)
    {
        return folder.getChildFile (name.trim() + fileExtension);
    }

    bool exists (const juce::File& folder, const juce::String& name)
    {
        return fileFor (folder, name).existsAsFile();
    }

    std::optional<dregbox::presets::Values> readPresetText (std::string_view text)
    {
        // The gate sees the raw bytes before the framework's text or XML reading does.
        if (! StateGate::admits (text, StateGate::stateLimits))
            return std::nullopt;

        const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));

        if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("PARAMETERS"))
            return std::nullopt;

        dregbox::presets::Values values {};

        for (size_t i = 0; i < dregbox::presets::parameterIds.size(); ++i)
        {
            // Each of the eleven ids must be present with a value; extra children are ignored, and
            // one missing or unreadable value refuses the whole preset.
            const auto* child = xml->getChildByAttribute ("id", dregbox::presets::parameterIds[i]);

            if (child == nullptr || ! child->hasAttribute ("value"))
                return std::nullopt;

            const auto number = NumberReading::readLeadingNumber (child->getStringAttribute ("value"));

            // NaN and infinite values are refused.
            if (! number.has_value() || ! std::isfinite ((float) *number))
                return std::nullopt;

            values[i] = (float) *number;
        }

        return values;
    }

    std::optional<dregbox::presets::Values> readPresetFile (const juce::File& file)
    {
        // The size is checked before opening, and the read below is capped at one byte over the
        // limit, so a file that grew in between is still caught.
        if (! file.existsAsFile() || file.getSize() > maxFileSize)
            return std::nullopt;

        juce::FileInputStream stream (file);

        if (stream.failedToOpen())
            return std::nullopt;

        juce::MemoryBlock bytes;
        stream.readIntoMemoryBlock (bytes, maxFileSize + 1);

        if ((juce::int64) bytes.getSize() > maxFileSize)
            return std::nullopt;

        return readPresetText (
            std::string_view (static_cast<const char*> (bytes.getData()), bytes.getSize()));
    }

    std::vector<dregbox::presets::NamedPreset> list (const juce::File& folder)
    {
        std::vector<dregbox::presets::NamedPreset> presets;

        // Only the folder's own files with the extension are looked at; one that cannot be read or
        // parsed is skipped without a word.
        for (const auto& file :
             folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + fileExtension))
            if (const auto values = readPresetFile (file))
                presets.push_back ({ file.getFileNameWithoutExtension(), *values, false });

        // Natural order puts "Preset 2" before "Preset 10".
        std::sort (presets.begin(),
                   presets.end(),
                   [] (const auto& a, const auto& b) { return a.name.compareNatural (b.name) < 0; });
        return presets;
    }

    juce::String presetText (const dregbox::presets::Values& values)
    {
        juce::ValueTree tree ("PARAMETERS");

        for (size_t i = 0; i < values.size(); ++i)
        {
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", dregbox::presets::parameterIds[i], nullptr);
            child.setProperty ("value", (double) values[i], nullptr);
            tree.appendChild (child, nullptr);
        }

        return tree.createXml()->toString();
    }

    juce::Result save (const juce::File& folder, const juce::String& name,
                       const dregbox::presets::Values& values)
    {
        if (const auto problem = nameProblem (name); problem.isNotEmpty())
            return juce::Result::fail (problem);

        // createDirectory also succeeds when the folder already exists.
        if (! folder.createDirectory())
            return juce::Result::fail ("The preset folder " + folder.getFullPathName()
                                       + " cannot be created.");

        const auto text = presetText (values);
        const auto written = replaceFileWith (fileFor (folder, name),
                                              [&text] (juce::OutputStream& stream)
                                              { return stream.writeText (text, false, false, "\n"); });

        if (! written)
            return juce::Result::fail ("The preset file " + fileFor (folder, name).getFullPathName()
                                       + " cannot be written.");

        return juce::Result::ok();
    }

    juce::Result rename (const juce::File& folder, const juce::String& oldName, const juce::String& newName)
    {
        if (const auto problem = nameProblem (newName); problem.isNotEmpty())
            return juce::Result::fail (problem);

        // Both names are checked, so a file outside the naming rules cannot be renamed from here.
        if (const auto problem = nameProblem (oldName); problem.isNotEmpty())
            return juce::Result::fail (problem);

        const auto from = fileFor (folder, oldName);
        const auto to = fileFor (folder, newName);

        if (! from.existsAsFile())
            return juce::Result::fail ("The preset \"" + oldName.trim() + "\" no longer exists.");

        // rename() replaces an existing file in one step.
        if (std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) != 0)
            return juce::Result::fail ("The preset \"" + oldName.trim() + "\" cannot be renamed.");

        return juce::Result::ok();
    }

    juce::Result remove (const juce::File& folder, const juce::String& name)
    {
        if (const auto problem = nameProblem (name); problem.isNotEmpty())
            return juce::Result::fail (problem);

        const auto file = fileFor (folder, name);

        // Deleting a preset that is already gone is reported as a failure, not passed over.
        if (! file.existsAsFile())
            return juce::Result::fail ("The preset \"" + name.trim() + "\" no longer exists.");

        if (! file.deleteFile())
            return juce::Result::fail ("The preset \"" + name.trim() + "\" cannot be deleted.");

        return juce::Result::ok();
    }
} // namespace UserPresets
