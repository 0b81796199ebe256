#include "processor/PluginProcessor.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace dregbox::rendertest;

namespace
{
    class RenderTest : public ::testing::Test
    {
    protected:
        juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

        // A stereo 32-bit float WAV at 48 kHz, half a second long unless told otherwise.
        juce::File makeInput (const juce::String& name = "input.wav", int numChannels = 2,
                              int numSamples = 24000)
        {
            const auto input = file (name);
            EXPECT_TRUE (writeAudioFile (input, makeSignal (numChannels, numSamples, 48000.0), 48000.0, 32));
            return input;
        }

        juce::File makeStateFile (const juce::String& name, const juce::MemoryBlock& data)
        {
            const auto stateFile = file (name);
            stateFile.replaceWithData (data.getData(), data.getSize());
            return stateFile;
        }

        // Files in the folder other than those the test made itself: leftovers of a render.
        juce::StringArray strayFiles (const juce::StringArray& expected) const
        {
            juce::StringArray stray;

            for (const auto& entry : juce::RangedDirectoryIterator (
                     folder, false, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
                if (! expected.contains (entry.getFile().getFileName()))
                    stray.add (entry.getFile().getFileName());

            return stray;
        }

        const juce::ScopedJuceInitialiser_GUI gui;
        const juce::TemporaryFile temporaryFolder;
        const juce::File folder = [this]
        {
            temporaryFolder.getFile().createDirectory();
            return temporaryFolder.getFile();
        }();

    public:
        ~RenderTest() override { folder.deleteRecursively(); }
    };

    juce::MemoryBlock stateOf (const std::function<void (DregboxVSTAudioProcessor&)>& configure)
    {
        DregboxVSTAudioProcessor processor;
        configure (processor);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (std::memcmp (
                    a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples())
                != 0)
                return false;

        return true;
    }
} // namespace

TEST_F (RenderTest, EveryErrorGetsOneLineANonZeroStatusAndNoOutput)
{
    const auto input = makeInput();
    const auto notAudio = file ("notes.wav");
    notAudio.replaceWithText ("these are not samples\n");
    const auto surround = makeInput ("surround.wav", 3, 4800);
    file ("folder.wav").createDirectory();

    const auto garbageState = makeStateFile ("garbage.state", juce::MemoryBlock ("not a state at all", 18));
    juce::MemoryBlock wrongRoot;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("PARAMETER"), wrongRoot);
    const auto wrongRootState = makeStateFile ("wrong-root.state", wrongRoot);

    const auto in = input.getFullPathName();
    const auto out = file ("out.wav").getFullPathName();

    struct ErrorCase
    {
        const char* what;
        juce::StringArray arguments;
        const char* messagePart;
    };

    const std::vector<ErrorCase> cases {
        { "missing input", { file ("missing.wav").getFullPathName(), out }, "does not exist" },
        { "unreadable input (a folder)", { file ("folder.wav").getFullPathName(), out }, "is a directory" },
        { "not audio", { notAudio.getFullPathName(), out }, "is not a WAV, AIFF, FLAC or Ogg Vorbis file" },
        { "three channels", { surround.getFullPathName(), out }, "has 3 channels" },
        { "unknown preset number", { "--preset", "24", in, out }, "unknown preset '24'" },
        { "unknown preset name", { "--preset", "Waterloo", in, out }, "unknown preset 'Waterloo'" },
        { "empty preset", { "--preset", "", in, out }, "unknown preset ''" },
        { "unknown parameter", { "--set", "fuzz=3", in, out }, "unknown parameter 'fuzz'" },
        { "case matters in IDs", { "--set", "highgain=1", in, out }, "unknown parameter 'highgain'" },
        { "no value", { "--set", "drive", in, out }, "--set needs ID=VALUE" },
        { "not a number", { "--set", "drive=loud", in, out }, "needs a number" },
        { "not finite", { "--set", "drive=nan", in, out }, "needs a number" },
        { "above the range", { "--set", "drive=36.5", in, out }, "outside its range 0 to 36" },
        { "below the range", { "--set", "output=-25", in, out }, "outside its range -24 to 12" },
        { "bad switch value", { "--set", "highGain=2", in, out }, "takes 0, 1, off or on" },
        { "state file of garbage",
          { "--state", garbageState.getFullPathName(), in, out },
          "is not a Dregbox VST state file" },
        { "state with a wrong root",
          { "--state", wrongRootState.getFullPathName(), in, out },
          "is not a Dregbox VST state file" },
        { "missing state file",
          { "--state", file ("none.state").getFullPathName(), in, out },
          "does not exist" },
        { "output folder missing",
          { in, file ("no/such/folder/out.wav").getFullPathName() },
          "folder does not exist" },
        { "output is a folder", { in, file ("folder.wav").getFullPathName() }, "is a directory" },
        { "unknown option", { "--louder", in, out }, "unknown option '--louder'" },
        { "bad block size", { "--block", "0", in, out }, "--block needs a whole number from 1 to 65536" },
        { "bad bit depth", { "--bits", "12", in, out }, "--bits must be 16, 24 or 32" },
        { "missing OUTPUT", { in }, "INPUT and OUTPUT are both needed" },
        { "preset and state together",
          { "--preset", "2", "--state", garbageState.getFullPathName(), in, out },
          "give only one of them" },
    };

    const juce::StringArray madeByTest {
        "input.wav", "notes.wav", "surround.wav", "garbage.state", "wrong-root.state"
    };

    for (const auto& errorCase : cases)
    {
        SCOPED_TRACE (errorCase.what);
        const auto result = runRenderer (errorCase.arguments);

        EXPECT_NE (result.exitCode, 0);
        EXPECT_TRUE (result.standardError.startsWith ("dregbox-render: ")) << result.standardError;
        EXPECT_TRUE (result.standardError.contains (errorCase.messagePart)) << result.standardError;
        EXPECT_EQ (result.standardError.trimEnd().indexOfChar ('\n'), -1) << "more than one line";
        EXPECT_TRUE (result.standardOutput.isEmpty());
        EXPECT_FALSE (file ("out.wav").exists());
        EXPECT_EQ (strayFiles (madeByTest), juce::StringArray()) << "a render left files behind";
    }
}

TEST_F (RenderTest, AFailedRenderLeavesAnExistingOutputAsItWas)
{
    const auto input = makeInput();
    const auto output = file ("keep.wav");
    output.replaceWithText ("an earlier render");

    const auto result =
        runRenderer ({ "--set", "mix=101", input.getFullPathName(), output.getFullPathName() });

    EXPECT_NE (result.exitCode, 0);
    EXPECT_EQ (output.loadFileAsString(), "an earlier render");
}

TEST_F (RenderTest, KeepsSampleRateChannelsAndLengthOfEveryReadableFormat)
{
    struct Case
    {
        const char* name;
        int numChannels;
        double sampleRate;
        int numSamples;
        int bits;
    };

    // Lengths that are not a multiple of the block size, so the last block is a short one.
    const Case cases[] = {
        { "mono.wav", 1, 44100.0, 30001, 16 },   { "stereo.wav", 2, 96000.0, 12345, 24 },
        { "stereo.aif", 2, 48000.0, 20000, 16 }, { "mono.flac", 1, 32000.0, 9999, 24 },
        { "stereo.flac", 2, 44100.0, 7000, 16 }, { "stereo.ogg", 2, 48000.0, 24000, 16 },
        { "mono.ogg", 1, 22050.0, 11025, 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto input = file (c.name);
        ASSERT_TRUE (writeAudioFile (
            input, makeSignal (c.numChannels, c.numSamples, c.sampleRate), c.sampleRate, c.bits));
        const auto source = readAudioFile (input);
        ASSERT_EQ (source.samples.getNumChannels(), c.numChannels);

        const auto output = file (juce::String (c.name) + ".out.wav");
        const auto result = runRenderer (
            { "--preset", "2", "--block", "256", input.getFullPathName(), output.getFullPathName() });
        ASSERT_EQ (result.exitCode, 0) << result.standardError;
        EXPECT_TRUE (result.standardError.isEmpty()) << "stderr is not a terminal, so no progress is shown";

        const auto rendered = readAudioFile (output);
        EXPECT_EQ (rendered.formatName, "WAV file");
        EXPECT_EQ (rendered.sampleRate, c.sampleRate);
        EXPECT_EQ (rendered.samples.getNumChannels(), c.numChannels);
        EXPECT_EQ (rendered.samples.getNumSamples(), source.samples.getNumSamples());
        EXPECT_EQ (rendered.bitsPerSample, 32);
        EXPECT_TRUE (rendered.usesFloatingPointData);
        EXPECT_GT (rendered.samples.getMagnitude (0, rendered.samples.getNumSamples()), 0.05f);
    }
}

TEST_F (RenderTest, WritesSixteenAndTwentyFourBitIntegersOnRequest)
{
    const auto input = makeInput();

    for (const auto bits : { 16, 24 })
    {
        SCOPED_TRACE (bits);
        const auto output = file ("out" + juce::String (bits) + ".wav");
        const auto result = runRenderer (
            { "--bits", juce::String (bits), input.getFullPathName(), output.getFullPathName() });
        ASSERT_EQ (result.exitCode, 0) << result.standardError;

        const auto rendered = readAudioFile (output);
        EXPECT_EQ (rendered.bitsPerSample, bits);
        EXPECT_FALSE (rendered.usesFloatingPointData);
        EXPECT_EQ (rendered.samples.getNumSamples(), 24000);
    }
}

TEST_F (RenderTest, SetOverridesThePreset)
{
    const auto input = makeInput();
    const auto source = readAudioFile (input);

    // Preset 02 is fully wet; at mix 0 the effect passes its input through untouched.
    const auto dry = file ("dry.wav");
    ASSERT_EQ (runRenderer ({ "--preset",
                              "02 - Gare du Midi",
                              "--set",
                              "mix=0",
                              input.getFullPathName(),
                              dry.getFullPathName() })
                   .exitCode,
               0);
    EXPECT_TRUE (identical (readAudioFile (dry).samples, source.samples));

    const auto wet = file ("wet.wav");
    ASSERT_EQ (
        runRenderer ({ "--preset", "gare du midi", input.getFullPathName(), wet.getFullPathName() }).exitCode,
        0);
    EXPECT_FALSE (identical (readAudioFile (wet).samples, source.samples));
}

TEST_F (RenderTest, SameSeedRendersIdenticallyAndAnotherSeedDoesNot)
{
    const auto input = makeInput();
    const auto render = [&] (const juce::String& name, const juce::String& seed)
    {
        const auto output = file (name);
        const auto result = runRenderer (
            { "--preset", "20", "--seed", seed, input.getFullPathName(), output.getFullPathName() });
        EXPECT_EQ (result.exitCode, 0) << result.standardError;
        return readAudioFile (output).samples;
    };

    const auto first = render ("a.wav", "1234");
    const auto second = render ("b.wav", "1234");
    const auto other = render ("c.wav", "1235");

    EXPECT_TRUE (identical (first, second));
    EXPECT_FALSE (identical (first, other));
}

TEST_F (RenderTest, StateFileSetsWhatTheAppSaved)
{
    const auto input = makeInput();
    const auto stateFile = makeStateFile ("uccle.state", stateOf ([] (auto& p) { p.applyPreset (10); }));

    const auto fromState = file ("state.wav");
    const auto fromPreset = file ("preset.wav");
    ASSERT_EQ (
        runRenderer (
            { "--state", stateFile.getFullPathName(), input.getFullPathName(), fromState.getFullPathName() })
            .exitCode,
        0);
    ASSERT_EQ (
        runRenderer ({ "--preset", "10", input.getFullPathName(), fromPreset.getFullPathName() }).exitCode,
        0);

    EXPECT_TRUE (identical (readAudioFile (fromState).samples, readAudioFile (fromPreset).samples));
}

TEST_F (RenderTest, ShowsProgressOnlyOnATerminalAndNotWhenQuiet)
{
    const auto input = makeInput();
    const auto output = file ("out.wav");

    const auto shown = runRenderer ({ input.getFullPathName(), output.getFullPathName() }, true);
    ASSERT_EQ (shown.exitCode, 0) << shown.standardError;
    EXPECT_TRUE (shown.standardError.contains ("100%")) << shown.standardError;

    const auto quiet = runRenderer ({ "--quiet", input.getFullPathName(), output.getFullPathName() }, true);
    ASSERT_EQ (quiet.exitCode, 0) << quiet.standardError;
    EXPECT_TRUE (quiet.standardError.isEmpty()) << quiet.standardError;
}

TEST_F (RenderTest, ListsPresetsAndParameters)
{
    const auto presets = runRenderer ({ "--list-presets" });
    EXPECT_EQ (presets.exitCode, 0);
    EXPECT_EQ (juce::StringArray::fromLines (presets.standardOutput.trimEnd()).size(), 23);
    EXPECT_TRUE (presets.standardOutput.startsWith ("01 - Default\n02 - Gare du Midi\n"));

    const auto parameters = runRenderer ({ "--list-params" });
    EXPECT_EQ (parameters.exitCode, 0);
    EXPECT_TRUE (parameters.standardOutput.contains ("drive       Drive            0 to 36 dB      8"))
        << parameters.standardOutput;
    EXPECT_TRUE (parameters.standardOutput.contains ("highGain")) << parameters.standardOutput;

    const auto version = runRenderer ({ "--version" });
    EXPECT_EQ (version.standardOutput.trim(), "dregbox-render 0.0.6");
}

TEST_F (RenderTest, AnInterruptedRenderLeavesNoOutputAndNoTemporaryFile)
{
    // A minute of audio in one-sample blocks takes seconds, long enough to interrupt.
    const auto input = file ("long.wav");
    ASSERT_TRUE (writeAudioFile (input, makeSignal (2, 48000 * 60, 48000.0), 48000.0, 16));
    const auto output = file ("out.wav");

    const auto pid = fork();
    ASSERT_GE (pid, 0);

    if (pid == 0)
    {
        execl (DREGBOX_RENDER_PROGRAM,
               DREGBOX_RENDER_PROGRAM,
               "--quiet",
               "--block",
               "1",
               input.getFullPathName().toRawUTF8(),
               output.getFullPathName().toRawUTF8(),
               (char*) nullptr);
        _exit (127);
    }

    // Interrupts once the render has started writing its temporary file.
    for (int i = 0; i < 500 && strayFiles ({ "long.wav" }).isEmpty(); ++i)
        juce::Thread::sleep (10);

    EXPECT_EQ (strayFiles ({ "long.wav" }).size(), 1);
    kill (pid, SIGTERM);

    int status = 0;
    ASSERT_EQ (waitpid (pid, &status, 0), pid);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 130);
    EXPECT_FALSE (output.exists());
    EXPECT_EQ (strayFiles ({ "long.wav" }), juce::StringArray());
}
