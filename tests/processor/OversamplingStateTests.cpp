#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace dregbox::test;

namespace
{
    constexpr int same = DregboxVSTAudioProcessor::sameAsLive;

    juce::MemoryBlock stateOf (DregboxVSTAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    std::string textOf (const juce::MemoryBlock& blob)
    {
        return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
    }

    // The saved-state envelope around a text.
    juce::MemoryBlock envelope (const std::string& text)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // A default processor's saved text with `element` added after the parameters, and drive 20.
    std::string stateWith (const std::string& element)
    {
        DregboxVSTAudioProcessor p;
        setValue (p, "drive", 20.0f);
        auto text = textOf (stateOf (p));
        text.insert (text.rfind ("</PARAMETERS>"), element);
        return text;
    }

    void load (DregboxVSTAudioProcessor& p, const juce::MemoryBlock& blob)
    {
        p.setStateInformation (blob.getData(), (int) blob.getSize());
    }
} // namespace

TEST (OversamplingState, ANewInstanceIsOffAndItsStateIsTheParametersAlone)
{
    DregboxVSTAudioProcessor p;
    EXPECT_EQ (p.getLiveOversampling(), 1);
    EXPECT_EQ (p.getOfflineOversampling(), same);
    EXPECT_EQ (p.getLatencySamples(), 0);

    const auto fresh = stateOf (p);
    EXPECT_EQ (textOf (fresh).find ("OVERSAMPLING"), std::string::npos);

    // Back at the defaults, the state is byte for byte the one it was.
    p.setOversampling (8, 16);
    p.setOversampling (1, same);
    EXPECT_EQ (stateOf (p), fresh);
}

TEST (OversamplingState, RoundTripsAndIsWrittenOnlyWhenNotDefault)
{
    struct Case
    {
        int live, offline;
        const char* element;
    };

    const Case cases[] = { { 8, same, "<OVERSAMPLING live=\"8\"/>" },
                           { 1, 16, "<OVERSAMPLING live=\"1\" offline=\"16\"/>" },
                           { 2, 4, "<OVERSAMPLING live=\"2\" offline=\"4\"/>" },
                           { 16, 16, "<OVERSAMPLING live=\"16\" offline=\"16\"/>" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.element);
        DregboxVSTAudioProcessor source;
        source.setOversampling (c.live, c.offline);
        setValue (source, "mix", 40.0f);
        const auto blob = stateOf (source);
        EXPECT_NE (textOf (blob).find (std::string (c.element) + "</PARAMETERS>"), std::string::npos);

        DregboxVSTAudioProcessor target;
        load (target, blob);
        EXPECT_EQ (target.getLiveOversampling(), c.live);
        EXPECT_EQ (target.getOfflineOversampling(), c.offline);
        EXPECT_EQ (valueOf (target, "mix"), 40.0f);
        EXPECT_EQ (stateOf (target), blob);
    }
}

// A factory or host preset, or an older project, keeps the user's quality.
TEST (OversamplingState, AStateWithoutTheElementKeepsBothSettings)
{
    DregboxVSTAudioProcessor p;
    p.setOversampling (4, 16);
    load (p, envelope (stateWith ("")));

    EXPECT_EQ (valueOf (p, "drive"), 20.0f);
    EXPECT_EQ (p.getLiveOversampling(), 4);
    EXPECT_EQ (p.getOfflineOversampling(), 16);

    DregboxVSTAudioProcessor fresh;
    load (fresh, envelope (stateWith ("")));
    EXPECT_EQ (fresh.getLiveOversampling(), 1);
}

// A bad element makes the whole state one that the processor ignores, like any bad state.
TEST (OversamplingState, TheGateAdmitsTheSettingAndRejectsBadValues)
{
    struct Case
    {
        const char* element;
        bool admitted;
        int live, offline;
    };

    const Case cases[] = {
        { "<OVERSAMPLING live=\"2\"/>", true, 2, same },
        { "<OVERSAMPLING live=\"16\" offline=\"8\"/>", true, 16, 8 },
        { "<OVERSAMPLING offline=\"4\"/>", true, 1, 4 },
        { "<OVERSAMPLING live=\"4\"></OVERSAMPLING>", true, 4, same },
        { "<OVERSAMPLING live=\"abc\"/>", false, 0, 0 },
        { "<OVERSAMPLING live=\"3\"/>", false, 0, 0 },
        { "<OVERSAMPLING live=\"0\"/>", false, 0, 0 },
        { "<OVERSAMPLING live=\"-1\"/>", false, 0, 0 },
        { "<OVERSAMPLING live=\"99999999999999999999\"/>", false, 0, 0 },
        { "<OVERSAMPLING live=\"4294967300\"/>", false, 0, 0 },
        { "<OVERSAMPLING live=\"2.0\"/>", false, 0, 0 },
        { "<OVERSAMPLING live=\" 2\"/>", false, 0, 0 },
        { "<OVERSAMPLING live=\"02\"/>", false, 0, 0 },
        { "<OVERSAMPLING live=\"\"/>", false, 0, 0 },
        { "<OVERSAMPLING live=\"nan\"/>", false, 0, 0 },
        { "<OVERSAMPLING live=\"2\" offline=\"3\"/>", false, 0, 0 },
        { "<OVERSAMPLING live=\"2\" offline=\"0\"/>", false, 0, 0 },
        { "<OVERSAMPLING live=\"2\" quality=\"8\"/>", false, 0, 0 },
        { "<OVERSAMPLING live=\"2\">8</OVERSAMPLING>", false, 0, 0 },
        { "<OVERSAMPLING live=\"2\"><X/></OVERSAMPLING>", false, 0, 0 },
        { "<OVERSAMPLING live=\"2\"/><OVERSAMPLING live=\"4\"/>", false, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.element);
        const auto blob = envelope (stateWith (c.element));

        DregboxVSTAudioProcessor p;
        p.setOversampling (8, 16);
        load (p, blob);

        EXPECT_EQ (DregboxVSTAudioProcessor::readStateXml (blob.getData(), (int) blob.getSize()) != nullptr,
                   c.admitted);
        EXPECT_EQ (valueOf (p, "drive"), c.admitted ? 20.0f : 8.0f);
        EXPECT_EQ (p.getLiveOversampling(), c.admitted ? c.live : 8);
        EXPECT_EQ (p.getOfflineOversampling(), c.admitted ? c.offline : 16);
    }
}

// The host reads the latency of the larger factor, whichever one plays.
TEST (OversamplingState, LatencyFollowsTheLargerFactorAndChangesTellTheHost)
{
    struct Listener final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            nonParameterChanges += details.nonParameterStateChanged ? 1 : 0;
            latencyChanges += details.latencyChanged ? 1 : 0;
        }

        int nonParameterChanges = 0;
        int latencyChanges = 0;
    } listener;

    DregboxVSTAudioProcessor p;
    p.addListener (&listener);

    p.setOversampling (2, same);
    const auto latency2 = p.getLatencySamples();
    p.setOversampling (2, 16);
    const auto latency16 = p.getLatencySamples();
    p.setOversampling (16, 2);
    EXPECT_EQ (p.getLatencySamples(), latency16);
    EXPECT_GT (latency2, 0);
    EXPECT_GT (latency16, latency2);

    EXPECT_EQ (listener.nonParameterChanges, 3);
    EXPECT_EQ (listener.latencyChanges, 2);

    // The same choice again, and values that are not factors, change nothing.
    p.setOversampling (16, 2);
    p.setOversampling (3, 2);
    p.setOversampling (2, -1);
    EXPECT_EQ (listener.nonParameterChanges, 3);
    EXPECT_EQ (p.getLiveOversampling(), 16);

    p.removeListener (&listener);
}
