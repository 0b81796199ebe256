#include "ProcessorTestHelpers.h"

#include "processor/UserPresets.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace dregbox::test;
namespace presets = dregbox::presets;

namespace
{
    // A private XDG_DATA_HOME, so no test reads or writes the user's own presets.
    class UserPresetTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (const auto* value = std::getenv ("XDG_DATA_HOME"))
                originalDataHome = value;
            ASSERT_TRUE (dataHome.getFile().createDirectory());
            setenv ("XDG_DATA_HOME", dataHome.getFile().getFullPathName().toRawUTF8(), 1);
        }

        void TearDown() override
        {
            if (originalDataHome.has_value())
                setenv ("XDG_DATA_HOME", originalDataHome->c_str(), 1);
            else
                unsetenv ("XDG_DATA_HOME");
            dataHome.getFile().deleteRecursively();
        }

        juce::File folder() const { return UserPresets::folder(); }

        juce::StringArray listedNames() const
        {
            juce::StringArray names;
            for (const auto& preset : UserPresets::list (folder()))
                names.add (preset.name);
            return names;
        }

        presets::Values valuesWith (const char* id, float value) const
        {
            auto values = presets::factoryPresets().front().values;
            for (size_t i = 0; i < presets::parameterIds.size(); ++i)
                if (juce::String (presets::parameterIds[i]) == id)
                    values[i] = value;
            return values;
        }

        juce::TemporaryFile dataHome;
        std::optional<std::string> originalDataHome;
    };
} // namespace

TEST_F (UserPresetTest, FolderFollowsXdgDataHomeAndFallsBackToTheHomeFolder)
{
    EXPECT_EQ (folder(), dataHome.getFile().getChildFile ("Dregbox VST/Presets"));

    const auto fallback = juce::File ("~/.local/share/Dregbox VST/Presets");
    for (const auto* value : { "", "relative/path" })
    {
        setenv ("XDG_DATA_HOME", value, 1);
        EXPECT_EQ (folder(), fallback) << "XDG_DATA_HOME=" << value;
    }

    unsetenv ("XDG_DATA_HOME");
    EXPECT_EQ (folder(), fallback);
}

TEST_F (UserPresetTest, SaveListRenameDeleteAndLoad)
{
    ASSERT_TRUE (UserPresets::save (folder(), "  Warm Tape  ", valuesWith ("drive", 12.5f)).wasOk());
    ASSERT_TRUE (UserPresets::save (folder(), "brittle", valuesWith ("crush", 70.0f)).wasOk());
    ASSERT_TRUE (UserPresets::save (folder(), "Amp 10", valuesWith ("mix", 40.0f)).wasOk());
    ASSERT_TRUE (UserPresets::save (folder(), "Amp 9", valuesWith ("mix", 45.0f)).wasOk());

    // Sorted as a person would, each file named after its preset, no temporary files left.
    EXPECT_EQ (listedNames().joinIntoString ("|"), "Amp 9|Amp 10|brittle|Warm Tape");
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 4);

    const auto file = folder().getChildFile ("Warm Tape.xml");
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("<PARAM id=\"drive\" value=\"12.5\"/>")) << text;
    EXPECT_TRUE (text.contains ("\n")) << "readable, one element a line";
    EXPECT_EQ (UserPresets::readPresetFile (file), valuesWith ("drive", 12.5f));

    // Saving under an existing name replaces that preset.
    ASSERT_TRUE (UserPresets::save (folder(), "brittle", valuesWith ("crush", 80.0f)).wasOk());
    EXPECT_EQ (UserPresets::readPresetFile (folder().getChildFile ("brittle.xml")),
               valuesWith ("crush", 80.0f));

    ASSERT_TRUE (UserPresets::rename (folder(), "brittle", "Glass").wasOk());
    EXPECT_EQ (listedNames().joinIntoString ("|"), "Amp 9|Amp 10|Glass|Warm Tape");

    // A rename onto an existing name replaces that preset.
    ASSERT_TRUE (UserPresets::rename (folder(), "Glass", "Amp 9").wasOk());
    EXPECT_EQ (listedNames().joinIntoString ("|"), "Amp 9|Amp 10|Warm Tape");
    EXPECT_EQ (UserPresets::list (folder()).front().values, valuesWith ("crush", 80.0f));

    ASSERT_TRUE (UserPresets::remove (folder(), "Amp 10").wasOk());
    EXPECT_EQ (listedNames().joinIntoString ("|"), "Amp 9|Warm Tape");
    EXPECT_TRUE (UserPresets::remove (folder(), "Amp 10").failed());

    // Loading applies the file's values to the processor.
    DregboxVSTAudioProcessor processor;
    const auto found = presets::find ("warm tape", folder());
    ASSERT_TRUE (found.has_value());
    presets::applyValues (processor.parameters, found->values);
    EXPECT_FLOAT_EQ (valueOf (processor, "drive"), 12.5f);
}

TEST_F (UserPresetTest, BadFilesAreSkippedAndTheRestStillLoad)
{
    ASSERT_TRUE (UserPresets::save (folder(), "Good", valuesWith ("noise", 20.0f)).wasOk());
    const auto good = folder().getChildFile ("Good.xml").loadFileAsString();

    struct BadFile
    {
        const char* name;
        std::string bytes;
    };

    const BadFile badFiles[] = {
        { "empty", "" },
        { "not xml", "drive=8" },
        { "other root", good.replace ("PARAMETERS", "PRESET").toStdString() },
        { "a value missing", good.replace ("<PARAM id=\"mix\" value=\"100.0\"/>", "").toStdString() },
        { "nan value", good.replace ("value=\"20.0\"", "value=\"nan\"").toStdString() },
        { "infinite value", good.replace ("value=\"20.0\"", "value=\"1e999\"").toStdString() },
        { "text value", good.replace ("value=\"20.0\"", "value=\"loud\"").toStdString() },
        { "doctype",
          "<!DOCTYPE x [<!ENTITY a \"b\">]>"
              + good.fromFirstOccurrenceOf ("?>", false, false).toStdString() },
        { "invalid UTF-8", good.toStdString() + "\xfb" },
        { "cut short", good.substring (0, good.length() / 2).toStdString() },
        { "too large", good.toStdString() + std::string ((size_t) UserPresets::maxFileSize, ' ') },
    };

    for (const auto& bad : badFiles)
    {
        const auto file = folder().getChildFile (juce::String (bad.name) + ".xml");
        ASSERT_TRUE (file.replaceWithData (bad.bytes.data(), bad.bytes.size()));
        EXPECT_FALSE (UserPresets::readPresetFile (file).has_value()) << bad.name;
    }

    EXPECT_EQ (listedNames().joinIntoString ("|"), "Good");
    EXPECT_FALSE (presets::find ("nan value", folder()).has_value());
}

TEST_F (UserPresetTest, NamesAreCheckedWithAClearMessage)
{
    const std::pair<juce::String, const char*> cases[] = {
        { "", "needs a name" },
        { "   ", "needs a name" },
        { "a/b", "cannot contain \"/\"" },
        { juce::String::repeatedString ("x", 41), "at most 40 characters" },
        { "Warm, Tape (2)", nullptr },
        { juce::String::repeatedString ("x", 40), nullptr },
        { juce::String::fromUTF8 ("Saint-Gilles \xc3\xa9t\xc3\xa9"), nullptr },
    };

    for (const auto& [name, problem] : cases)
    {
        const auto message = UserPresets::nameProblem (name);
        if (problem == nullptr)
            EXPECT_TRUE (message.isEmpty()) << name << ": " << message;
        else
            EXPECT_TRUE (message.contains (problem)) << name << ": " << message;

        EXPECT_EQ (UserPresets::save (folder(), name, valuesWith ("drive", 9.0f)).wasOk(), problem == nullptr)
            << name;
    }
}

TEST_F (UserPresetTest, LookupFindsFactoryPresetsFirstThenUserPresets)
{
    ASSERT_TRUE (UserPresets::save (folder(), "Uccle", valuesWith ("drive", 1.0f)).wasOk());
    ASSERT_TRUE (UserPresets::save (folder(), "Night Bus", valuesWith ("drive", 2.0f)).wasOk());
    ASSERT_TRUE (UserPresets::save (folder(), "2024", valuesWith ("drive", 3.0f)).wasOk());

    const std::pair<const char*, const char*> cases[] = {
        { "3", "03 - Gare du Nord" },
        { "003", "03 - Gare du Nord" },
        { "uccle", "10 - Uccle" },
        { "10 - UCCLE", "10 - Uccle" },
        { "night bus", "Night Bus" },
        { "2024", "2024" },
        { "24", nullptr },
        { "0", nullptr },
        { "Waterloo", nullptr },
        { "", nullptr },
    };

    for (const auto& [text, expected] : cases)
    {
        const auto found = presets::find (text, folder());
        EXPECT_EQ (found.has_value() ? found->name : juce::String ("(none)"),
                   expected != nullptr ? juce::String (expected) : juce::String ("(none)"))
            << text;
    }
}

TEST (PresetRow, NamesThePresetTheValuesAreOrTheOneTheyCameFrom)
{
    auto list = presets::factoryPresets();
    list.push_back ({ "My Uccle", list[9].values, false });
    auto custom = list[2].values;
    custom[0] = 25.3f;

    // A float that went through a round trip (25 stored as 25.0000019) still matches.
    auto roundTripped = list[2].values;
    roundTripped[0] = std::nextafter (25.0f, 26.0f);

    struct Case
    {
        const char* what;
        presets::Values values;
        const char* chosen;
        const char* expected;
    };

    const Case cases[] = {
        { "a factory preset", list[2].values, "", "03 - Gare du Nord" },
        { "after a float round trip", roundTripped, "", "03 - Gare du Nord" },
        { "edited after choosing it", custom, "03 - Gare du Nord", "03 - Gare du Nord *" },
        { "edited back", list[2].values, "03 - Gare du Nord", "03 - Gare du Nord" },
        { "no match and nothing chosen", custom, "", "Custom settings" },
        { "chosen preset no longer listed", custom, "Deleted", "Custom settings" },
        { "values of another preset than the chosen one",
          list[0].values,
          "03 - Gare du Nord",
          "01 - Default" },
        { "user copy of a factory preset, chosen", list[9].values, "My Uccle", "My Uccle" },
        { "user copy of a factory preset, not chosen", list[9].values, "", "10 - Uccle" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (presets::describe (c.values, list, c.chosen).text, c.expected) << c.what;
}
