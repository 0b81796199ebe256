/*
 * Tests how the processor saves and restores its state, and tests the StateGate text check. A blob
 * is an 8-byte header (magic and text length), then the XML text, then a zero byte; makeBlob
 * builds such envelopes around any text so each part can be varied. The fixture starts from preset
 * 8, and each case compares all eleven parameter values before and after a load. Refused blobs
 * must change nothing, while accepted ones set the named parameters by the value rules. The gate
 * tests call StateGate::admits on raw text with the state and settings-file limits.
 */
#include "ProcessorTestHelpers.h"

#include "processor/StateGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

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
        // MemoryOutputStream writes both ints little-endian, which the byte checks in
        // FreshProcessorSavesTheExactBlob read back.
        out.writeInt ((int) magic);
        // By default the length is the text's size, which leaves out the 8 header bytes and the
        // trailing zero, so it equals blob size - 9.
        out.writeInt (length.value_or ((juce::int32) text.size()));
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    std::string paramsXml (const std::string& rootTag, const std::string& children)
    {
        // The declaration and one space come before the root, as in the blobs the processor
        // writes.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + rootTag + ">" + children + "</" + rootTag
               + ">";
    }

    juce::MemoryBlock fromHex (const char* hex)
    {
        juce::MemoryBlock block;
        block.loadFromHexString (hex);
        return block;
    }

    std::string repeated (const std::string& text, int times)
    {
        std::string result;
        for (int i = 0; i < times; ++i)
            result += text;
        return result;
    }

    std::string driveValue (const std::string& value)
    {
        return paramsXml ("PARAMETERS", "<PARAM id=\"drive\" value=\"" + value + "\"/>");
    }

    size_t indexOf (std::string_view id)
    {
        // Returns the ID's position in parameterIds, which is also its index in the arrays from
        // allValues.
        return (size_t) std::distance (parameterIds.begin(),
                                       std::find (parameterIds.begin(), parameterIds.end(), id));
    }

    bool gateAdmitsSavedText (const juce::MemoryBlock& blob)
    {
        // Skips the 8-byte header and the trailing zero so that only the text is checked. Blobs of
        // 9 bytes or fewer hold no text and fail.
        return blob.getSize() > 9
               && StateGate::admits (
                   std::string_view (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9),
                   StateGate::stateLimits);
    }

    class StateTest : public ::testing::Test
    {
    protected:
        // Preset 8 sets drive to 15 and mix to 85, which the cases below tell apart from the
        // defaults of 8 and 100.
        void SetUp() override { processor.applyPreset (8); }

        DregboxVSTAudioProcessor processor;
    };
} // namespace

TEST (State, FreshProcessorSavesTheExactBlob)
{
    DregboxVSTAudioProcessor processor;
    const auto block = saveState (processor);

    // A fresh processor writes the parameters in alphabetical ID order.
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
    // These checks read the envelope independently of makeBlob: the magic first, then a length of
    // size - 9, then a final zero byte.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
}

TEST (State, SavingReplacesTheWholeBlock)
{
    DregboxVSTAudioProcessor processor;
    // The 100000 zero bytes already in the block must be replaced, not appended to.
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
    // Switching to preset 2 first makes sure the load, not leftover state, restores the values.
    // The fresh processor checks the same load with no history.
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

    // A null pointer with size 0 is ignored as well.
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
        ASSERT_GT (c.blob.getSize(), 8u);
        // Each case starts again from preset 8, so no case builds on the one before.
        processor.applyPreset (8);
        auto expected = allValues (processor);
        // In parameterIds, index 0 is drive and index 10 is mix.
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
    // The two children named in the blob plus nine appended ones make 11.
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
            // Collects the parameter indices the host is told about.
            changed.insert (index);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::set<int> changed;
    } host;

    processor.addListener (&host);
    loadState (processor, makeBlob (paramsXml ("PARAMETERS", "<PARAM id=\"wobble\" value=\"11.0\"/>")));
    // The listener is removed before host leaves scope, so the processor keeps no pointer to it.
    processor.removeListener (&host);

    // Only wobble, index 9, changes value. The others keep preset 8's values and are not reported.
    EXPECT_EQ (host.changed, std::set<int> { 9 });
}

// The blobs that crashed, hung, poisoned a parameter or changed a value across a save and reload,
// and the gate's limits. Each is either ignored (no expected changes) or read by the value rules:
// NaN, empty and text values mean "no value" (the default), and numbers past the range, infinity
// included, clamp to it.
TEST_F (StateTest, BadBlobsAreIgnoredOrReadByTheValueRules)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
        // The parameters the load must set, by ID. An empty list means the blob is ignored and
        // every value stays at preset 8's.
        std::vector<std::pair<const char*, float>> changes;
    };

    // Builds count attributes named a0, a1 and so on, each set to 0.
    const auto manyAttributes = [] (int count)
    {
        std::string attributes;
        for (int i = 0; i < count; ++i)
            attributes += " a" + std::to_string (i) + "=\"0\"";
        return attributes;
    };

    // Worked readings: "12,5" stops at the comma and gives 12, "1e-400" gives 0, the huge exponent
    // clamps to drive's top of 36, "-infinity" takes output to its floor of -24, and 0.73 on the
    // highGain switch reads as 1. NaN gives the defaults: drive 8, mix 100, bass 4, highGain 0.
    // Every case from the UTF-8 ones on is ignored: broken text, entities, deep nesting, too many
    // attributes, repeated attributes, CDATA, comments, mismatched tags, bad UTF-8 and bad
    // character references.
    const Case cases[] = {
        { "NaN value",
          makeBlob ("<PARAMETERS><PARAM id=\"drive\" value=\"nan\"/></PARAMETERS>"),
          { { "drive", 8.0f } } },
        { "NaN values in other spellings",
          makeBlob (paramsXml ("PARAMETERS",
                               "<PARAM id=\"mix\" value=\"-nan\"/><PARAM id=\"bass\" value=\"NaN\"/>"
                               "<PARAM id=\"highGain\" value=\"nan\"/>")),
          { { "mix", 100.0f }, { "bass", 4.0f }, { "highGain", 0.0f } } },
        { "empty value", makeBlob (driveValue ("")), { { "drive", 8.0f } } },
        { "text value", makeBlob (driveValue ("abc")), { { "drive", 8.0f } } },
        { "unit after the number", makeBlob (driveValue ("5 dB")), { { "drive", 5.0f } } },
        // The effect writes states with a point; a comma ends the number as any other text does.
        { "decimal comma", makeBlob (driveValue ("12,5")), { { "drive", 12.0f } } },
        { "infinity", makeBlob (driveValue ("inf")), { { "drive", 36.0f } } },
        { "minus infinity",
          makeBlob (paramsXml ("PARAMETERS", "<PARAM id=\"output\" value=\"-infinity\"/>")),
          { { "output", -24.0f } } },
        { "huge exponent", makeBlob (driveValue ("1e2147483648")), { { "drive", 36.0f } } },
        { "tiny exponent", makeBlob (driveValue ("1e-400")), { { "drive", 0.0f } } },
        { "switch between 0 and 1",
          makeBlob (paramsXml ("PARAMETERS", "<PARAM id=\"highGain\" value=\"0.73\"/>")),
          { { "highGain", 1.0f } } },
        { "invalid UTF-8 lead byte in text", fromHex ("564332210d0000003c504152414d45544552533efb00"), {} },
        { "invalid UTF-8 lead byte in an attribute",
          fromHex ("56433221100000003c504152414d455445525320613d22fb00"),
          {} },
        { "processing instruction then text",
          fromHex ("564332211f0000003c504152414d45544552533e3c3f783f3e793c2f504152414d45544552533e00"),
          {} },
        { "cut-off character reference in text", fromHex ("56433221060000003c613e26237800"), {} },
        { "cut-off character reference in an attribute", makeBlob ("<a b=\"&#x"), {} },
        { "self-referencing entity", makeBlob ("<!DOCTYPE a[<!ENTITY x \"&&x;\">]><a b=\"&x;\"/>"), {} },
        { "looping entity", makeBlob ("<!DOCTYPE a[<!ENTITY x \"ab;&\">]><a b=\"&x;\"/>"), {} },
        { "5,000 open levels", makeBlob (repeated ("<a>", 5000)), {} },
        { "4,000 closed levels",
          makeBlob (paramsXml ("PARAMETERS", repeated ("<a>", 4000) + repeated ("</a>", 4000))),
          {} },
        { "20,000 attributes", makeBlob ("<PARAMETERS" + manyAttributes (20000) + "/>"), {} },
        { "repeated value",
          makeBlob (paramsXml ("PARAMETERS", "<PARAM id=\"drive\" value=\"28\" value=\"0\"/>")),
          {} },
        { "repeated id",
          makeBlob (paramsXml ("PARAMETERS", "<PARAM id=\"drive\" id=\"mix\" value=\"5\"/>")),
          {} },
        { "17 levels",
          makeBlob (paramsXml ("PARAMETERS", repeated ("<a>", 16) + repeated ("</a>", 16))),
          {} },
        { "33 attributes", makeBlob ("<PARAMETERS" + manyAttributes (33) + "/>"), {} },
        { "parameter's child at the attribute limit without a value",
          makeBlob (paramsXml ("PARAMETERS", "<PARAM id=\"drive\"" + manyAttributes (31) + "/>")),
          {} },
        { "CDATA", makeBlob (paramsXml ("PARAMETERS", "<X><![CDATA[x]]></X>")), {} },
        { "comment", makeBlob (paramsXml ("PARAMETERS", "<!-- x --><PARAM id=\"drive\" value=\"3\"/>")), {} },
        { "mismatched closing tag",
          makeBlob ("<PARAMETERS><PARAM id=\"drive\" value=\"3\"></X></PARAMETERS>"),
          {} },
        { "overlong UTF-8", makeBlob (driveValue ("3\xc0\xaf")), {} },
        { "UTF-8 surrogate", makeBlob (driveValue ("3\xed\xa0\x80")), {} },
        { "reference to character zero", makeBlob (driveValue ("3&#0;")), {} },
        { "reference past U+10FFFF", makeBlob (driveValue ("3&#x110000;")), {} },
        { "undeclared entity", makeBlob (driveValue ("3&x;")), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every blob must be longer than the header, so each case reaches the text check.
        ASSERT_GT (c.blob.getSize(), 8u);
        processor.applyPreset (8);
        auto expected = allValues (processor);

        for (const auto& [id, value] : c.changes)
            expected[indexOf (id)] = value;

        loadState (processor, c.blob);

        const auto actual = allValues (processor);
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1.0e-5f) << parameterIds[i];
    }
}

// Each size limit with a blob just at it, which loads, and one just past it, which changes nothing.
// Every blob names all eleven parameters, so that the installed tree is the loaded one and saves
// within the same limits.
TEST_F (StateTest, SizeLimitsAdmitJustEnough)
{
    // Every parameter is set to 0 except drive at 3, which differs from preset 8's 15 and so shows
    // whether a blob loaded.
    std::string allParams;
    for (const auto* id : parameterIds)
        allParams += std::string ("<PARAM id=\"") + id + "\" value=\""
                     + (id == std::string ("drive") ? "3" : "0") + "\"/>";

    const auto withBytes = [&] (size_t blobBytes)
    {
        const auto text = paramsXml ("PARAMETERS", allParams);
        // Pads the text with spaces until the envelope plus the text is exactly blobBytes long.
        return makeBlob (text + std::string (blobBytes - StateGate::stateEnvelopeBytes - text.size(), ' '));
    };

    const auto withElements = [&] (int elements)
    { return makeBlob (paramsXml ("PARAMETERS", allParams + repeated ("<X/>", elements - 1 - 11))); };

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
        bool loads;
    };

    // Duplicate IDs are caught after references are resolved and on any element that carries an
    // id. IDs are compared case-sensitively, so Drive beside drive still loads.
    const Case cases[] = {
        { "blob at the byte limit", withBytes (StateGate::maxStateBlobBytes), true },
        { "blob one byte over", withBytes (StateGate::maxStateBlobBytes + 1), false },
        { "elements at the limit", withElements (StateGate::maxStateElements), true },
        { "one element over", withElements (StateGate::maxStateElements + 1), false },
        { "an ID given twice",
          makeBlob (paramsXml ("PARAMETERS", allParams + "<PARAM id=\"drive\" value=\"5\"/>")),
          false },
        { "an ID given twice, once through references",
          makeBlob (paramsXml ("PARAMETERS", allParams + "<PARAM id=\"&#100;rive\" value=\"5\"/>")),
          false },
        { "an ID given twice, once on another element",
          makeBlob (paramsXml ("PARAMETERS", allParams + "<X id=\"drive\" value=\"5\"/>")),
          false },
        { "IDs that differ in case",
          makeBlob (paramsXml ("PARAMETERS", allParams + "<X id=\"Drive\"/>")),
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor.applyPreset (8);
        const auto before = allValues (processor);

        loadState (processor, c.blob);

        // A load shows as drive 3, while a refusal leaves preset 8's drive.
        EXPECT_EQ (valueOf (processor, "drive"), c.loads ? 3.0f : before[indexOf ("drive")]);
        if (c.loads)
        {
            // Whatever loads at a limit must also save to text the gate admits.
            EXPECT_TRUE (gateAdmitsSavedText (saveState (processor)));
        }
    }
}

TEST (StateGate, AdmitsTheWrittenFormUpToItsLimitsAndNothingElse)
{
    // nested(d) gives exactly d levels: for d = 3, two opening tags, one empty element and two
    // closing tags.
    const auto nested = [] (int depth)
    { return repeated ("<a>", depth - 1) + "<a/>" + repeated ("</a>", depth - 1); };
    std::string attributes;
    // Exactly maxAttributesPerElement attributes, so adding z goes one past the limit.
    for (int i = 0; i < StateGate::maxAttributesPerElement; ++i)
        attributes += " a" + std::to_string (i) + "='0'";

    // The accepted forms allow spaces around the equals sign, the five named entities, decimal and
    // hex references, multibyte UTF-8 text and whitespace around the root. The gate refuses: empty
    // or plain text, several roots, trailing content, attributes without a separating space or
    // quotes, a less-than sign in a value, names that begin with a digit, processing instructions
    // other than the declaration, references to surrogates or to numbers that are too large, empty
    // hex references, upper-case entity names and control characters.
    const std::pair<std::string, bool> cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <P><Q id=\"x\" v=\"1.5\"/></P>", true },
        { "\n <P a='1' b = \"&amp;&lt;&gt;&quot;&apos;&#65;&#x1F600;\">text \xc3\xa9 \xf0\x9f\x98\x80</P >\n",
          true },
        { nested (StateGate::maxDepth), true },
        { nested (StateGate::maxDepth + 1), false },
        { "<P" + attributes + "/>", true },
        { "<P" + attributes + " z='0'/>", false },
        { "", false },
        { "text", false },
        { "<P/><Q/>", false },
        { "<P/>trailing", false },
        { "<P a='1'b='2'/>", false },
        { "<P a=1/>", false },
        { "<P a='<'/>", false },
        { "<1P/>", false },
        { "<?xml-stylesheet href='x'?><P/>", false },
        { "<P/><?x?>", false },
        { "<P>&#xD800;</P>", false },
        { "<P>&#12345678;</P>", false },
        { "<P>&#x;</P>", false },
        { "<P>&AMP;</P>", false },
        { "<P>\x01</P>", false },
        { "\xef\xbb\xbf<P/>", false },
    };

    for (const auto& [text, admitted] : cases)
        EXPECT_EQ (StateGate::admits (text, StateGate::stateLimits), admitted) << text;
}

// The settings file counts only the root's children as keys: a key's value may hold a document.
TEST (StateGate, CountsKeysAsTheRootsChildren)
{
    const auto keys = [] (int count, const std::string& key)
    { return "<PROPERTIES>" + repeated (key, count) + "</PROPERTIES>"; };
    // A key that holds a nested document, four elements in all, still counts as one key.
    const auto nestedKey = "<VALUE name=\"a\"><D><E/><E/></D></VALUE>";

    // The text is 6 + n + 3 bytes long, so n = maxSettingsFileBytes - 9 makes it exactly the limit
    // and n = maxSettingsFileBytes - 8 one byte over.
    const std::pair<std::string, bool> cases[] = {
        { keys (StateGate::maxSettingsKeys, "<VALUE/>"), true },
        { keys (StateGate::maxSettingsKeys + 1, "<VALUE/>"), false },
        { keys (StateGate::maxSettingsKeys, nestedKey), true },
        { "<P a=\"" + std::string (StateGate::maxSettingsFileBytes - 9, 'x') + "\"/>", true },
        { "<P a=\"" + std::string (StateGate::maxSettingsFileBytes - 8, 'x') + "\"/>", false },
    };

    for (const auto& [text, admitted] : cases)
        EXPECT_EQ (StateGate::admits (text, StateGate::settingsFileLimits), admitted) << text.substr (0, 80);
}

// Whatever a load installs, unknown children and odd text included, is saved in a form that the
// gate admits, and that reloads to the same values and the same bytes.
TEST_F (StateTest, SavedBlobsPassTheGateAndReloadUnchanged)
{
    // Carries unknown IDs, an extra note attribute, references, UTF-8 text and nesting 15 levels
    // deep (PARAMETERS, X and 13 Z), below the 17 levels refused above.
    const auto carried = makeBlob (paramsXml ("PARAMETERS",
                                              "<PARAM id=\"drive\" value=\"21.5\" note=\"a&amp;b &#233;\"/>"
                                              "<PARAM id=\"volume\" value=\"1e2147483648\"/>"
                                              "<PARAM id=\"tone\" value=\"nan\"/>"
                                              "<X a=\"&lt;&#1;\xc3\xa9\"><Y>text &#x1F600; &amp; more</Y>"
                                                  + repeated ("<Z>", 13) + repeated ("</Z>", 13) + "</X>"));

    // A plain save of preset 8 and the odd blob above go through the same round trip.
    const juce::MemoryBlock blobs[] = { saveState (processor), carried };

    for (const auto& blob : blobs)
    {
        loadState (processor, blob);
        const auto saved = saveState (processor);
        EXPECT_TRUE (gateAdmitsSavedText (saved)) << saved.toString();

        DregboxVSTAudioProcessor fresh;
        loadState (fresh, saved);
        EXPECT_EQ (allValues (fresh), allValues (processor));
        // The fresh processor must also save identical bytes, so a second round trip changes
        // nothing.
        EXPECT_EQ (saveState (fresh), saved);
    }

    // The carried blob's drive of 21.5 survives both loads.
    EXPECT_EQ (valueOf (processor, "drive"), 21.5f);
}
