/*
 * Tests the guards that run on stored settings before the framework reads them: decodeStateText,
 * dropUnusableStoredState and setAsideUnreadableSettings, with their limits taken from StateGate.
 * A PropertySet holds an audio device setup, the effect's stored state under storedStateKey, and a
 * window position. The tests check that only the stored state entry is ever removed. One
 * parameterised table gives each malformed text its own named case. Another places settings files
 * just at and just past StateGate's key and byte limits. State blobs are sized against
 * maxStateBlobBytes by padding their XML with spaces.
 */
#include "app/StoredState.h"
#include "processor/PluginProcessor.h"
#include "processor/StateGate.h"
#include "processor/StateText.h"

#include <gtest/gtest.h>

namespace
{
    // Serialises a default-constructed processor, giving a state the guards must accept untouched.
    juce::MemoryBlock freshProcessorState()
    {
        DregboxVSTAudioProcessor processor;
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    juce::String encodedText (const juce::String& text)
    {
        // Valid framework encoding of text with no state inside, showing that decoding alone is
        // not enough to keep an entry.
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()).toBase64Encoding();
    }

    juce::PropertySet settingsHolding (const juce::String& storedState)
    {
        juce::PropertySet settings;
        settings.setValue ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\"/>");
        // The stored state sits between two unrelated settings, three properties in all, so the
        // tests can see that only this key is ever removed.
        settings.setValue (storedStateKey, storedState);
        settings.setValue ("windowX", 120);
        return settings;
    }
} // namespace

// Every length, including the ones whose last character carries spare bits, comes back unchanged.
TEST (StoredState, DecodesWhatTheFrameworkEncodes)
{
    // A fixed seed makes the random block contents the same on every run.
    juce::Random random (7);
    // Starting at zero covers the empty block, which must still decode to a present, empty result
    // rather than to nothing.
    for (size_t size = 0; size < 70; ++size)
    {
        juce::MemoryBlock block (size);
        random.fillBitsRandomly (block.getData(), size);

        const auto decoded = decodeStateText (block.toBase64Encoding());

        ASSERT_TRUE (decoded.has_value()) << size;
        ASSERT_EQ (decoded->getSize(), size);
        // The framework's comparison hands memcmp a null pointer for empty blocks.
        if (size > 0)
        {
            EXPECT_EQ (*decoded, block) << size;
        }
    }
}

TEST (StoredState, KeepsTheEffectsOwnState)
{
    auto settings = settingsHolding (freshProcessorState().toBase64Encoding());
    const auto before = settings.getAllProperties();

    // A real processor state must pass through with every property unchanged.
    dropUnusableStoredState (settings);

    EXPECT_EQ (settings.getAllProperties(), before);
}

namespace
{
    // name labels the case in gtest output and in the generated test name; text is what gets
    // stored under storedStateKey.
    struct UnusableText
    {
        const char* name;
        juce::String text;
    };

    // Lets gtest print a case by its name instead of its raw text.
    void PrintTo (const UnusableText& unusable, std::ostream* stream)
    {
        *stream << unusable.name;
    }
} // namespace

class StoredStateDropsUnusableText : public ::testing::TestWithParam<UnusableText>
{
};

// The wrapper aborts on a negative or huge count; the others decode to nothing the effect reads.
TEST_P (StoredStateDropsUnusableText, AndKeepsEveryOtherSetting)
{
    auto settings = settingsHolding (GetParam().text);

    dropUnusableStoredState (settings);

    // Only the stored state entry goes; the audio setup and window position remain, leaving
    // exactly two properties.
    EXPECT_FALSE (settings.containsKey (storedStateKey));
    EXPECT_EQ (settings.getValue ("audioSetup"), "<DEVICESETUP deviceType=\"ALSA\"/>");
    EXPECT_EQ (settings.getIntValue ("windowX"), 120);
    EXPECT_EQ (settings.getAllProperties().size(), 2);
}

// The first cases use the framework's count-dot-text form to probe the count: negative, at or
// beyond int limits, not matching the text, signed, missing, and with no dot at all. The rest
// cover characters outside the alphabet, valid encoding of plain text, and a well-formed binary
// XML whose root tag is not the PARAMETERS root that real states use.
INSTANTIATE_TEST_SUITE_P (
    Table, StoredStateDropsUnusableText,
    ::testing::Values (
        UnusableText { "MinusOne", "-1.AAAA" }, UnusableText { "MinusFive", "-5.AAAAAAAA" },
        UnusableText { "MostNegative", "-2147483648.AAAA" }, UnusableText { "AllBitsSet", "4294967295.AAAA" },
        UnusableText { "LargestInt", "2147483647.AAAA" },
        UnusableText { "MoreDigitsThanAnyInt", "99999999999999999999.AAAA" },
        UnusableText { "CountBelowTheText", "1.AAAA" }, UnusableText { "CountAboveTheText", "424.AAAA" },
        UnusableText { "PlusSign", "+3.AAAA" }, UnusableText { "NoCount", ".AAAA" },
        UnusableText { "NoDot", "424" }, UnusableText { "Empty", "" }, UnusableText { "ZeroBytes", "0." },
        UnusableText { "Garbage", "%%% not a state %%%" },
        UnusableText { "CharacterOutsideTheAlphabet", "3.AA=A" },
        UnusableText { "NotAnEnvelope", encodedText ("hello, world") },
        UnusableText { "WrongRootTag",
                       []
                       {
                           juce::MemoryBlock block;
                           // copyXmlToBinary produces the framework's own binary form, so the tag
                           // name is the only thing wrong with this case.
                           juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("PARAMETER"), block);
                           return block.toBase64Encoding();
                       }() }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

namespace
{
    // setAside is both the expected return value of setAsideUnreadableSettings and whether the
    // file should have moved.
    struct SettingsFileCase
    {
        const char* name;
        std::string content;
        bool setAside;
    };

    void PrintTo (const SettingsFileCase& settingsCase, std::ostream* stream)
    {
        *stream << settingsCase.name;
    }

    // Builds a well-formed PROPERTIES file with numKeys VALUE entries and optional spaces before
    // the closing tag, so the key count and the byte size can be set independently.
    std::string settingsWithKeys (int numKeys, size_t padding = 0)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
        for (int i = 0; i < numKeys; ++i)
            text += "  <VALUE name=\"key" + std::to_string (i) + "\" val=\"1\"/>\n";
        return text + std::string (padding, ' ') + "</PROPERTIES>\n";
    }

    std::string settingsOfSize (size_t bytes)
    {
        // Pads a twelve-key file with spaces until it is exactly bytes long. bytes must be at
        // least the unpadded size, or the size_t subtraction wraps.
        return settingsWithKeys (12, bytes - settingsWithKeys (12).size());
    }
} // namespace

class SettingsFileLimits : public ::testing::TestWithParam<SettingsFileCase>
{
};

// Each limit with a file just at it, which the framework may read, and one just past it, which is
// moved aside unread with its bytes kept.
TEST_P (SettingsFileLimits, SetAsideJustPastTheLimit)
{
    // TemporaryFile only names a path; the directory is created here and deleted at the end of the
    // test.
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto file = folder.getFile().getChildFile ("Dregbox VST.settings");
    const auto& content = GetParam().content;
    ASSERT_TRUE (file.replaceWithData (content.data(), content.size()));

    EXPECT_EQ (setAsideUnreadableSettings (file), GetParam().setAside);

    const auto setAside = file.getSiblingFile ("Dregbox VST.settings.unreadable");
    EXPECT_EQ (file.existsAsFile(), ! GetParam().setAside);
    // A moved file keeps every byte of the original. When nothing moves, the sibling does not
    // exist and getSize reports 0.
    EXPECT_EQ (setAside.getSize(), GetParam().setAside ? (juce::int64) content.size() : 0);
    folder.getFile().deleteRecursively();
}

INSTANTIATE_TEST_SUITE_P (
    Table, SettingsFileLimits,
    ::testing::Values (
        SettingsFileCase { "KeysAtTheLimit", settingsWithKeys (StateGate::maxSettingsKeys), false },
        SettingsFileCase { "OneKeyOver", settingsWithKeys (StateGate::maxSettingsKeys + 1), true },
        SettingsFileCase { "BytesAtTheLimit", settingsOfSize (StateGate::maxSettingsFileBytes), false },
        SettingsFileCase { "OneByteOver", settingsOfSize (StateGate::maxSettingsFileBytes + 1), true }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// A stored state is held to the effect's own limits, however roomy the settings file is.
TEST (StoredState, DropsAStateOverTheBlobLimit)
{
    // The padding is bytes minus stateEnvelopeBytes minus the XML length, so the marker, the
    // length word and the closing zero byte are what stateEnvelopeBytes counts.
    const auto stateOfSize = [] (size_t bytes)
    {
        const std::string xml = "<PARAMETERS><PARAM id=\"drive\" value=\"20\"/></PARAMETERS>";
        juce::MemoryOutputStream out;
        const auto text = xml + std::string (bytes - StateGate::stateEnvelopeBytes - xml.size(), ' ');
        out.writeInt (0x21324356);
        // The length written covers the padding too, so the spaces sit inside the declared text.
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock().toBase64Encoding();
    };

    auto atTheLimit = settingsHolding (stateOfSize (StateGate::maxStateBlobBytes));
    dropUnusableStoredState (atTheLimit);
    // At the limit the state is kept. One byte over drops it, and the other two settings stay.
    EXPECT_TRUE (atTheLimit.containsKey (storedStateKey));

    auto overIt = settingsHolding (stateOfSize (StateGate::maxStateBlobBytes + 1));
    dropUnusableStoredState (overIt);
    EXPECT_FALSE (overIt.containsKey (storedStateKey));
    EXPECT_EQ (overIt.getAllProperties().size(), 2);
}
