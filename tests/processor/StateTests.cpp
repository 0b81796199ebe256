#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

using namespace dregbox::test;

namespace
{
    juce::MemoryBlock saveState (DregboxVSTAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    void loadState (DregboxVSTAudioProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    // An envelope around arbitrary text: magic, length (size - 9 unless given), text, zero byte.
    juce::MemoryBlock makeBlob (const std::string& text, std::optional<juce::int32> length = std::nullopt,
                                juce::uint32 magic = 0x21324356)
    {
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        out.writeInt (length.value_or ((juce::int32) text.size()));
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    std::string paramsXml (const std::string& rootTag, const std::string& children)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + rootTag + ">" + children + "</" + rootTag
               + ">";
    }

    class StateTest : public ::testing::Test
    {
    protected:
        void SetUp() override { processor.applyPreset (8); }

        DregboxVSTAudioProcessor processor;
    };
} // namespace

TEST (State, FreshProcessorSavesTheExactBlob)
{
    DregboxVSTAudioProcessor processor;
    const auto block = saveState (processor);

    const std::string expectedXml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>"
        "<PARAM id=\"bass\" value=\"4.0\"/><PARAM id=\"crush\" value=\"0.0\"/>"
        "<PARAM id=\"drive\" value=\"8.0\"/><PARAM id=\"highGain\" value=\"0.0\"/>"
        "<PARAM id=\"mid\" value=\"1.5\"/><PARAM id=\"mix\" value=\"100.0\"/>"
        "<PARAM id=\"noise\" value=\"0.0\"/><PARAM id=\"output\" value=\"0.0\"/>"
        "<PARAM id=\"saturation\" value=\"65.0\"/><PARAM id=\"treble\" value=\"-4.0\"/>"
        "<PARAM id=\"wobble\" value=\"0.0\"/></PARAMETERS>";

    EXPECT_EQ (block, makeBlob (expectedXml));

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
}

TEST (State, SavingReplacesTheWholeBlock)
{
    DregboxVSTAudioProcessor processor;
    juce::MemoryBlock block (100000, true);
    processor.getStateInformation (block);
    EXPECT_EQ (block, saveState (processor));
}

TEST_F (StateTest, RoundTripRestoresEveryValue)
{
    setValue (processor, "output", -17.3f);
    const auto saved = saveState (processor);
    const auto before = allValues (processor);

    processor.applyPreset (2);
    loadState (processor, saved);
    EXPECT_EQ (allValues (processor), before);

    DregboxVSTAudioProcessor other;
    loadState (other, saved);
    EXPECT_EQ (allValues (other), before);
}

TEST_F (StateTest, UnacceptableBlobsChangeNothing)
{
    const auto goodXml = paramsXml ("PARAMETERS", "<PARAM id=\"drive\" value=\"1.0\"/>");
    const auto good = makeBlob (goodXml);

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
    };

    const Case cases[] = {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic", makeBlob (goodXml, std::nullopt, 0x21324357) },
        { "zero length", makeBlob (goodXml, 0) },
        { "negative length", makeBlob (goodXml, -5) },
        { "unclosed root", makeBlob ("<PARAMETERS><PARAM id=\"drive\" value=\"1.0\"/>") },
        { "broken tag", makeBlob ("<PARAMETERS <PARAM id=\"drive\" value=\"1.0\"/></PARAMETERS>") },
        { "unterminated attribute", makeBlob ("<PARAMETERS><PARAM id=\"drive\" value=\"1.0/></PARAMETERS>") },
        { "not xml", makeBlob ("drive=1.0") },
        { "leading zero byte", makeBlob (std::string (1, '\0') + goodXml) },
        { "wrong root tag", makeBlob (paramsXml ("PARAMETER", "<PARAM id=\"drive\" value=\"1.0\"/>")) },
    };

    const auto before = allValues (processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        loadState (processor, c.blob);
        EXPECT_EQ (allValues (processor), before);
    }

    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (allValues (processor), before);
}

TEST_F (StateTest, AcceptedBlobsFollowTheTreeRules)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
        float drive;
        float mix;
    };

    const std::string driveAndMix = "<PARAM id=\"drive\" value=\"21.0\"/><PARAM id=\"mix\" value=\"33.3\"/>";
    const auto driveAndMixXml = paramsXml ("PARAMETERS", driveAndMix);

    const Case cases[] = {
        { "partial", makeBlob (driveAndMixXml), 21.0f, 33.3f },
        { "lower-case root", makeBlob (paramsXml ("parameters", driveAndMix)), 21.0f, 33.3f },
        { "length past the end", makeBlob (driveAndMixXml, 100000), 21.0f, 33.3f },
        { "missing value resets", makeBlob (paramsXml ("PARAMETERS", "<PARAM id=\"drive\"/>")), 8.0f, 85.0f },
        { "clamped to range",
          makeBlob (paramsXml ("PARAMETERS", "<PARAM id=\"drive\" value=\"50\"/>")),
          36.0f,
          85.0f },
        { "snapped to grid",
          makeBlob (paramsXml ("PARAMETERS", "<PARAM id=\"drive\" value=\"12.34\"/>")),
          12.3f,
          85.0f },
        { "unknown ids",
          makeBlob (paramsXml ("PARAMETERS", "<PARAM id=\"volume\" value=\"3\"/><X/>")),
          15.0f,
          85.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor.applyPreset (8);
        auto expected = allValues (processor);
        expected[0] = c.drive;
        expected[10] = c.mix;

        loadState (processor, c.blob);

        const auto actual = allValues (processor);
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1.0e-5f) << parameterIds[i];
    }
}

TEST_F (StateTest, LoadedChildrenKeepTheirOrderAndMissingOnesAreAppended)
{
    loadState (processor,
               makeBlob (paramsXml ("PARAMETERS",
                                    "<PARAM id=\"mix\" value=\"40.0\"/>"
                                    "<PARAM id=\"drive\" value=\"2.0\"/>")));

    const auto state = processor.parameters.copyState();
    ASSERT_EQ (state.getNumChildren(), 11);
    EXPECT_EQ (state.getChild (0)["id"].toString(), "mix");
    EXPECT_EQ (state.getChild (1)["id"].toString(), "drive");
    EXPECT_EQ (state.getChild (2)["id"].toString(), "bass");
    EXPECT_EQ (state.getChild (10)["id"].toString(), "wobble");
    EXPECT_EQ ((float) state.getChild (0)["value"], 40.0f);
}

TEST_F (StateTest, LoadingTellsTheHost)
{
    struct Counter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            changed.insert (index);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::set<int> changed;
    } host;

    processor.addListener (&host);
    loadState (processor, makeBlob (paramsXml ("PARAMETERS", "<PARAM id=\"wobble\" value=\"11.0\"/>")));
    processor.removeListener (&host);

    EXPECT_EQ (host.changed, std::set<int> { 9 });
}
