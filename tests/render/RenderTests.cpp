#include "tests/render/RenderTestFixture.h"

#include <sndfile.h>
#include <string_view>

using namespace dregbox::rendertest;

TEST_F (RenderTest, EveryErrorGetsOneLineItsExitStatusAndNoOutput)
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
    const auto inputSize = input.getSize();

    struct ErrorCase
    {
        const char* what;
        juce::StringArray arguments;
        const char* messagePart;
        int status = 2; // a bad command line
    };

    const std::vector<ErrorCase> cases {
        { "missing input", { file ("missing.wav").getFullPathName(), out }, "does not exist", 1 },
        { "unreadable input (a folder)",
          { file ("folder.wav").getFullPathName(), out },
          "is a directory",
          1 },
        { "not audio", { notAudio.getFullPathName(), out }, "is not an audio file that can be read", 1 },
        { "three channels", { surround.getFullPathName(), out }, "has 3 channels", 1 },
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
          "is not a Dregbox VST state file",
          1 },
        { "state with a wrong root",
          { "--state", wrongRootState.getFullPathName(), in, out },
          "is not a Dregbox VST state file",
          1 },
        { "missing state file",
          { "--state", file ("none.state").getFullPathName(), in, out },
          "does not exist",
          1 },
        { "output folder missing",
          { in, file ("no/such/folder/out.wav").getFullPathName() },
          "folder does not exist",
          1 },
        { "output is a folder", { in, file ("folder.wav").getFullPathName() }, "is a directory", 1 },
        { "output ends in a slash", { in, out + "/" }, "ends in '/'" },
        { "unknown extension", { in, file ("out.mp4").getFullPathName() }, "cannot tell the format" },
        { "no extension", { in, file ("out").getFullPathName() }, "cannot tell the format" },
        { "unknown type", { "--type", "mp4", in, out }, "unknown --type 'mp4'" },
        { "bits for a lossy format",
          { "--bits", "16", in, file ("out.mp3").getFullPathName() },
          "--bits does not apply" },
        { "float FLAC", { "--bits", "32", in, file ("out.flac").getFullPathName() }, "holds integers" },
        { "quality for WAV", { "--quality", "5", in, out }, "--quality applies to" },
        { "quality out of range",
          { "--quality", "11", in, file ("out.ogg").getFullPathName() },
          "from 0 to 10" },
        { "unknown option", { "--louder", in, out }, "unknown option '--louder'" },
        { "bad block size", { "--block", "0", in, out }, "--block needs a whole number from 1 to 65536" },
        { "bad bit depth", { "--bits", "12", in, out }, "--bits must be 16, 24 or 32" },
        { "missing OUTPUT", { in }, "INPUT and OUTPUT are both needed" },
        { "empty OUTPUT", { in, "" }, "an empty file name" },
        { "flag with a value", { "--no-dither=yes", in, out }, "takes no value" },
        { "output is the input", { in, in }, "is the input file; add --overwrite-input" },
        { "preset and state together",
          { "--preset", "2", "--state", garbageState.getFullPathName(), in, out },
          "give only one of them" },
    };

    const juce::StringArray madeByTest { "input.wav",     "notes.wav",        "surround.wav",
                                         "garbage.state", "wrong-root.state", "folder.wav" };

    for (const auto& errorCase : cases)
    {
        SCOPED_TRACE (errorCase.what);
        const auto result = runRenderer (errorCase.arguments);

        EXPECT_EQ (result.exitCode, errorCase.status);
        EXPECT_TRUE (result.standardError.startsWith ("dregbox-render: ")) << result.standardError;
        EXPECT_EQ (result.standardError.trimEnd().endsWith ("(see --help)"), errorCase.status == 2)
            << result.standardError;
        EXPECT_TRUE (result.standardError.contains (errorCase.messagePart)) << result.standardError;
        EXPECT_EQ (result.standardError.trimEnd().indexOfChar ('\n'), -1) << "more than one line";
        EXPECT_TRUE (result.standardOutput.isEmpty());
        EXPECT_FALSE (file ("out.wav").exists());
        EXPECT_EQ (input.getSize(), inputSize) << "the input changed";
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
        EXPECT_EQ (rendered.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        EXPECT_EQ (rendered.sampleRate, c.sampleRate);
        EXPECT_EQ (rendered.samples.getNumChannels(), c.numChannels);
        EXPECT_EQ (rendered.samples.getNumSamples(), source.samples.getNumSamples());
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
        EXPECT_EQ (rendered.format, SF_FORMAT_WAV | (bits == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24));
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

    // Whole files repeat too: a float WAV carries no peak chunk, whose time stamp would differ.
    juce::MemoryBlock firstBytes, secondBytes;
    ASSERT_TRUE (file ("a.wav").loadFileAsData (firstBytes));
    ASSERT_TRUE (file ("b.wav").loadFileAsData (secondBytes));
    EXPECT_EQ (firstBytes, secondBytes);
    const std::string_view bytes (static_cast<const char*> (firstBytes.getData()), firstBytes.getSize());
    EXPECT_EQ (bytes.find ("PEAK"), std::string_view::npos);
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

    // A stream's length is not known: the audio time done and the speed instead of a percentage.
    const auto stream = runShell ("cat " + quoteForShell (input.getFullPathName()) + " | \"$RENDER\" - "
                                      + quoteForShell (output.getFullPathName()),
                                  true);
    ASSERT_EQ (stream.exitCode, 0) << stream.standardError;
    EXPECT_TRUE (stream.standardError.contains ("Rendering: 0:00 of audio, ")) << stream.standardError;
    EXPECT_TRUE (stream.standardError.contains ("x real time")) << stream.standardError;
    EXPECT_FALSE (stream.standardError.contains ("%")) << stream.standardError;

    const auto quiet = runRenderer ({ "--quiet", input.getFullPathName(), output.getFullPathName() }, true);
    ASSERT_EQ (quiet.exitCode, 0) << quiet.standardError;
    EXPECT_TRUE (quiet.standardError.isEmpty()) << quiet.standardError;
}

TEST_F (RenderTest, ListsPresetsAndParameters)
{
    const auto presets = runRenderer ({ "--list-presets" });
    EXPECT_EQ (presets.exitCode, 0);
    const auto lines = juce::StringArray::fromLines (presets.standardOutput.trimEnd());
    ASSERT_EQ (lines.size(), 24) << presets.standardOutput;

    // A header of the eleven IDs, then one row of values per preset, in the parameters' units.
    juce::StringArray header;
    header.addTokens (lines[0], " ", "");
    header.removeEmptyStrings();
    EXPECT_EQ (header.joinIntoString (","),
               "Preset,drive,saturation,bass,mid,treble,output,highGain,crush,noise,wobble,mix");

    juce::StringArray gareDuMidi;
    gareDuMidi.addTokens (lines[2].fromFirstOccurrenceOf ("02 - Gare du Midi", false, false), " ", "");
    gareDuMidi.removeEmptyStrings();
    EXPECT_EQ (gareDuMidi.joinIntoString (","), "32,96,5,-3,7,-6,on,55,30,35,100") << lines[2];
    EXPECT_TRUE (lines[10].startsWith ("10 - Uccle")) << lines[10];
    EXPECT_TRUE (lines[10].trimEnd().endsWith (" 50")) << lines[10];

    for (const auto& line : lines)
        EXPECT_EQ (line.length(), lines[0].length()) << "columns line up: " << line;

    const auto parameters = runRenderer ({ "--list-params" });
    EXPECT_EQ (parameters.exitCode, 0);
    EXPECT_TRUE (parameters.standardOutput.contains ("drive       Drive            0 to 36 dB      8"))
        << parameters.standardOutput;
    EXPECT_TRUE (parameters.standardOutput.contains ("highGain")) << parameters.standardOutput;

    const auto help = runRenderer ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);

    for (const auto* part :
         { "Exit status:", "  2  bad command line", "143", "Examples:", "--save-state FILE" })
        EXPECT_TRUE (help.standardOutput.contains (part)) << part;

    const auto version = runRenderer ({ "--version" });
    EXPECT_EQ (version.standardOutput.trim(), "dregbox-render 0.0.6");
}

TEST_F (RenderTest, SavedStateRendersLikeTheOptionsThatMadeIt)
{
    const auto input = makeInput();
    const juce::StringArray sound {
        "--preset", "8", "--set", "mix=60", "--set", "highGain=on", "--seed", "7"
    };

    // Saved on its own, and alongside a render.
    auto saveOnly = sound;
    saveOnly.addArray ({ "--save-state", path ("alone.state") });
    ASSERT_EQ (runRenderer (saveOnly).exitCode, 0);

    auto renderAndSave = sound;
    renderAndSave.addArray (
        { "--save-state", path ("with-render.state"), input.getFullPathName(), path ("options.wav") });
    ASSERT_EQ (runRenderer (renderAndSave).exitCode, 0);

    EXPECT_TRUE (file ("alone.state").hasIdenticalContentTo (file ("with-render.state")));

    ASSERT_EQ (
        runRenderer (
            { "--state", path ("alone.state"), "--seed", "7", input.getFullPathName(), path ("state.wav") })
            .exitCode,
        0);
    EXPECT_TRUE (
        identical (readAudioFile (file ("state.wav")).samples, readAudioFile (file ("options.wav")).samples));

    // The processor accepts the file as the app's "Load a saved state..." would pass it.
    juce::MemoryBlock saved;
    ASSERT_TRUE (file ("alone.state").loadFileAsData (saved));
    DregboxVSTAudioProcessor processor;
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("mix")->load(), 60.0f);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("crush")->load(), 60.0f);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("highGain")->load(), 1.0f);

    // A failed render saves nothing.
    auto failing = sound;
    failing.addArray ({ "--save-state", path ("failed.state"), path ("missing.wav"), path ("never.wav") });
    EXPECT_EQ (runRenderer (failing).exitCode, 1);
    EXPECT_FALSE (file ("failed.state").exists());
}

TEST_F (RenderTest, ProgressBarFitsTheTerminal)
{
    const auto input = makeInput ("input.wav", 2, 480000);

    for (const auto columns : { 30, 50, 132 })
    {
        SCOPED_TRACE (columns);
        const auto shown =
            runShell ("stty cols " + juce::String (columns) + "; \"$RENDER\" --block 64 "
                          + quoteForShell (input.getFullPathName()) + " " + quoteForShell (path ("out.wav")),
                      true);
        ASSERT_EQ (shown.exitCode, 0) << shown.standardError;

        // Every redraw starts with a carriage return and stays within the width, less one column.
        juce::StringArray redraws;
        redraws.addTokens (shown.standardError.replace ("\033[K", ""), "\r\n", "");
        redraws.removeEmptyStrings();
        ASSERT_FALSE (redraws.isEmpty());
        EXPECT_TRUE (redraws[redraws.size() - 1].endsWith ("100%")) << redraws[redraws.size() - 1];
        EXPECT_EQ (redraws[redraws.size() - 1].length(), columns - 1);

        for (const auto& line : redraws)
            EXPECT_LT (line.length(), columns) << line;
    }
}
