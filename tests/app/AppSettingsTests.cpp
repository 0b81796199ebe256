/*
 * Runs the built app against hand-written settings files, then reads back what it left. One suite
 * starts it in screenshot mode with good, malformed and hostile stored states. It checks the
 * picture, that the saved state holds every default except drive, that the other keys survive, and
 * that unreadable files are set aside unchanged. The other suite sends SIGINT, SIGTERM or SIGHUP
 * once the app has installed its handler, and checks that the app exits with 0 after saving the
 * state it ran with.
 */
#include "AppProcess.h"
#include "app/StoredState.h"
#include "processor/StateGate.h"
#include "processor/StateText.h"
#include "tests/common/ExpectedParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

// Starts the built app against settings files the way a user's machine could hold them.
namespace
{
    using dregbox::apptest::AppProcess;
    using dregbox::test::expectedParameters;

    // A state blob holding only "drive", in the framework's Base64 form.
    juce::String storedDrive (const char* value)
    {
        // A parameter tree with a single PARAM, turned into the framework's binary form and then
        // into Base64, the form stored under filterState.
        juce::XmlElement root ("PARAMETERS");
        auto* param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", "drive");
        param->setAttribute ("value", value);

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (root, block);
        return block.toBase64Encoding();
    }

    // A settings file as the framework writes it, with an audio device and a key of another kind.
    std::string settingsXml (const juce::String& storedState)
    {
        // The stored state goes in unescaped, so any text passed here must be valid inside an XML
        // attribute.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
               "  <VALUE name=\"audioSetup\">\n"
               "    <DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Studio Out\"/>\n"
               "  </VALUE>\n"
               "  <VALUE name=\"filterState\" val=\""
               + storedState.toStdString()
               + "\"/>\n"
                 "  <VALUE name=\"lastStateFile\" val=\"/home/user/Dregbox/live.state\"/>\n"
                 "</PROPERTIES>\n";
    }

    std::string repeatedKey (int count)
    {
        // count VALUE elements named k0, k1 and so on, each set to 1, used to go past
        // StateGate::maxSettingsKeys.
        std::string keys;
        for (int i = 0; i < count; ++i)
            keys += "<VALUE name=\"k" + std::to_string (i) + "\" val=\"1\"/>";
        return keys;
    }

    class AppSettings : public ::testing::Test
    {
    protected:
        // The TemporaryFile only provides a unique name. SetUp makes it a directory to serve as
        // HOME, and TearDown removes it with everything the app wrote there.
        void SetUp() override { ASSERT_TRUE (home.getFile().createDirectory()); }
        void TearDown() override { home.getFile().deleteRecursively(); }

        juce::File settingsFile() const
        {
            return home.getFile().getChildFile (".config/Dregbox VST.settings");
        }

        void writeSettings (const std::string& content)
        {
            ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
            ASSERT_TRUE (settingsFile().replaceWithData (content.data(), content.size()));
        }

        std::unique_ptr<juce::PropertiesFile> readSettings() const
        {
            juce::PropertiesFile::Options options;
            // doNotSave keeps the check from rewriting the file it inspects.
            options.doNotSave = true;
            return std::make_unique<juce::PropertiesFile> (settingsFile(), options);
        }

        void expectOtherKeysKept() const
        {
            const auto settings = readSettings();
            EXPECT_EQ (settings->getValue ("lastStateFile"), "/home/user/Dregbox/live.state");
            const auto audioSetup = settings->getXmlValue ("audioSetup");
            ASSERT_NE (audioSetup, nullptr);
            EXPECT_EQ (audioSetup->getStringAttribute ("audioOutputDeviceName"), "Studio Out");
        }

        // The values in the state that the app saved, by parameter ID.
        std::map<juce::String, double> savedValues() const
        {
            std::map<juce::String, double> values;
            // If the saved text does not decode, the map comes back empty, and that fails the size
            // check in expectSavedDrive.
            const auto block = decodeStateText (readSettings()->getValue (storedStateKey));
            if (! block.has_value())
                return values;

            if (const auto xml =
                    juce::AudioProcessor::getXmlFromBinary (block->getData(), (int) block->getSize()))
                for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                    values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");

            return values;
        }

        // The saved state holds every parameter at its default, except drive.
        void expectSavedDrive (double drive) const
        {
            const auto values = savedValues();
            // The counts must match too, so a saved state with a missing or extra parameter fails.
            ASSERT_EQ (values.size(), expectedParameters.size());
            for (const auto& parameter : expectedParameters)
            {
                const auto expected = juce::String (parameter.id) == "drive" ? drive : parameter.defaultValue;
                EXPECT_DOUBLE_EQ (values.at (parameter.id), expected) << parameter.id;
            }
        }

        juce::TemporaryFile home;
    };

    void expectPicture (const juce::File& file)
    {
        juce::FileInputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        const auto image = juce::PNGImageFormat().decodeImage (stream);
        // The screenshot must decode as a PNG of 500 by 800 pixels.
        EXPECT_EQ (image.getWidth(), 500);
        EXPECT_EQ (image.getHeight(), 800);
    }

    struct SettingsCase
    {
        const char* name;
        std::string content;
        // The drive the saved state must show: 20 where the stored state loads, and 8.0 in the
        // table where it is bad.
        double startingDrive;
        // Whether the file holds the audioSetup and lastStateFile keys that the app must keep.
        bool holdsOtherKeys;
        bool setAside = false; // moved aside unread, since the framework's XML reader would fail on it
    };

    // Lets gtest print a case by its name instead of its bytes.
    void PrintTo (const SettingsCase& settingsCase, std::ostream* stream)
    {
        *stream << settingsCase.name;
    }

    struct QuitSignal
    {
        const char* name;
        int number;
    };

    void PrintTo (const QuitSignal& signal, std::ostream* stream)
    {
        *stream << signal.name;
    }
} // namespace

class AppStartsFromSettings : public AppSettings, public ::testing::WithParamInterface<SettingsCase>
{
};

// Screenshot mode takes a picture and quits through the normal way out, which saves the state the
// app ran with: the defaults whenever the stored one was bad.
TEST_P (AppStartsFromSettings, TakesThePictureAndQuitsCleanly)
{
    writeSettings (GetParam().content);
    const auto picture = home.getFile().getChildFile ("editor.png");

    AppProcess app (home.getFile(), picture.getFullPathName());
    ASSERT_TRUE (app.started());

    // 0 means the app ended by itself, with success, within the bound; a hang or a death by signal
    // gives nothing, and the test fails.
    EXPECT_EQ (app.waitForExit(), 0);
    expectPicture (picture);
    expectSavedDrive (GetParam().startingDrive);
    if (GetParam().holdsOtherKeys)
        expectOtherKeysKept();

    // A file the framework must not read is kept for the user, byte for byte, beside the new one.
    juce::MemoryBlock kept;
    const auto setAside = settingsFile().getSiblingFile ("Dregbox VST.settings.unreadable");
    // loadFileAsData succeeds only when the file exists, so the result must equal setAside
    // exactly.
    ASSERT_EQ (setAside.loadFileAsData (kept), GetParam().setAside);
    if (GetParam().setAside)
    {
        EXPECT_EQ (std::string (static_cast<const char*> (kept.getData()), kept.getSize()),
                   GetParam().content);
    }
}

// JUCE's Base64 text starts with a size before the dot. The prefix rows give it negative, extreme
// and oversized values, which must all fall back to the defaults. Other rows break the XML, the
// UTF-8 or the key count, and those files must be set aside. An empty file is neither read nor set
// aside.
INSTANTIATE_TEST_SUITE_P (
    Table, AppStartsFromSettings,
    ::testing::Values (
        SettingsCase { "GoodState", settingsXml (storedDrive ("20")), 20.0, true },
        SettingsCase { "NegativePrefix", settingsXml ("-1.AAAA"), 8.0, true },
        SettingsCase { "NegativeFivePrefix", settingsXml ("-5.AAAAAAAA"), 8.0, true },
        SettingsCase { "MostNegativePrefix", settingsXml ("-2147483648.AAAA"), 8.0, true },
        SettingsCase { "AllBitsSetPrefix", settingsXml ("4294967295.AAAA"), 8.0, true },
        SettingsCase { "HugePrefix", settingsXml ("2000000000.AAAA"), 8.0, true },
        SettingsCase { "Garbage", settingsXml ("%% not a state %%"), 8.0, true },
        SettingsCase { "StateTheEffectIgnores",
                       settingsXml (juce::MemoryBlock ("hello", 5).toBase64Encoding()),
                       8.0,
                       true },
        SettingsCase { "NotXmlAtAll", std::string ("\x01\xff\xfe settings? no\n", 18), 8.0, false, true },
        SettingsCase { "HangsTheXmlReader", "<PROPERTIES><?x?>y</PROPERTIES>", 8.0, false, true },
        SettingsCase { "InvalidUtf8", "<PROPERTIES>\xfb", 8.0, false, true },
        SettingsCase { "OverTheKeyLimit",
                       "<PROPERTIES>" + repeatedKey (StateGate::maxSettingsKeys + 1) + "</PROPERTIES>",
                       8.0,
                       false,
                       true },
        SettingsCase { "ZeroByteFile", std::string(), 8.0, false }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

class AppQuitsOnSignal : public AppSettings, public ::testing::WithParamInterface<QuitSignal>
{
};

// The stored drive of 50 loads clamped to 36, so the saved state tells the state the app ran with
// from the one it started from.
TEST_P (AppQuitsOnSignal, SavingTheCurrentState)
{
    // The stored value lies above drive's range, so loading it changes it.
    writeSettings (settingsXml (storedDrive ("50")));

    AppProcess app (home.getFile(), std::nullopt);
    ASSERT_TRUE (app.started());
    // A signal sent before the handler is installed would take its default action instead of
    // testing the app's own way out.
    ASSERT_TRUE (app.waitUntilCatching (GetParam().number));

    app.send (GetParam().number);

    // 0 shows that the app quit by itself, not by the signal's default action.
    EXPECT_EQ (app.waitForExit(), 0);
    // 36 rather than 50 shows that the state saved was the clamped one the app ran with.
    expectSavedDrive (36.0);
    expectOtherKeysKept();
}

INSTANTIATE_TEST_SUITE_P (Table, AppQuitsOnSignal,
                          ::testing::Values (QuitSignal { "Interrupt", SIGINT },
                                             QuitSignal { "Terminate", SIGTERM },
                                             QuitSignal { "HangUp", SIGHUP }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
