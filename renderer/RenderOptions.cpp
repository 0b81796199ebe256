/*
 * Turns the program's arguments into a RenderOptions, checks them, and supplies the usage text.
 * parseCommandLine walks the arguments once: each option is matched by name, takes its value
 * either after "=" or from the next argument, and anything else is collected as a positional file
 * name. The first bad option stops parsing with a one-line message, and options may then be partly
 * filled. Only the render action then goes on to the cross-checks between --preset and --state,
 * the --save-state-only case, and the INPUT and OUTPUT pair. Every whole-number value goes through
 * parseInteger.
 */
#include "renderer/RenderOptions.h"

#include "processor/dsp/OversampledSection.h"

#include <cerrno>
#include <cstdlib>

namespace
{
    // Accepts only a complete base-10 number after trimming. For example, " 42 " gives 42, while
    // "4x", "0x10" and "" fail. strtoll also takes a leading sign, so "-3" parses here and each
    // caller's own bounds decide whether it is accepted. On failure, result is not written.
    bool parseInteger (const juce::String& text, juce::int64& result)
    {
        const auto utf8 = text.trim().toStdString();

        if (utf8.empty())
            return false;

        char* end = nullptr;
        // strtoll sets errno only on an error, so a value left over from an earlier call would
        // reject a good number. "99999999999999999999" sets ERANGE and fails.
        errno = 0;
        const auto value = std::strtoll (utf8.c_str(), &end, 10);

        // end must reach the terminating zero: any unparsed tail, such as the "x" in "4x", rejects
        // the text.
        if (errno != 0 || end == nullptr || *end != '\0')
            return false;

        result = (juce::int64) value;
        return true;
    }

    // Builds the message from the option name and its bounds, such as "--block needs a whole
    // number from 1 to 65536, not '0'". result may already hold an out-of-range value when this
    // fails, so callers use it only on success.
    juce::Result parseBoundedInteger (const juce::String& option, const juce::String& text,
                                      juce::int64 minimum, juce::int64 maximum, juce::int64& result)
    {
        if (! parseInteger (text, result) || result < minimum || result > maximum)
            return juce::Result::fail (option + " needs a whole number from " + juce::String (minimum)
                                       + " to " + juce::String (maximum) + ", not '" + text + "'");

        return juce::Result::ok();
    }
} // namespace

// Options that are not given keep the defaults that options already holds. A single-valued option
// given twice keeps the last value, while --set accumulates.
juce::Result parseCommandLine (const juce::StringArray& arguments, RenderOptions& options)
{
    juce::StringArray positional;
    bool optionsEnded = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        auto argument = arguments[i];

        // A lone "-" is a file name, meaning standard input or output. After "--", every argument
        // is positional, so a file named like an option can still be given.
        if (optionsEnded || ! argument.startsWith ("-") || argument == "-")
        {
            positional.add (argument);
            continue;
        }

        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        // Both "--option value" and "--option=value" are accepted.
        juce::String inlineValue;
        bool hasInlineValue = false;

        // Only long options are split, at the first "=". "--set=drive=18" gives the option "--set"
        // and the value "drive=18". "-q=1" stays whole and ends up unknown.
        if (argument.startsWith ("--") && argument.containsChar ('='))
        {
            inlineValue = argument.fromFirstOccurrenceOf ("=", false, false);
            argument = argument.upToFirstOccurrenceOf ("=", false, false);
            hasInlineValue = true;
        }

        // An inline value wins, even an empty one from "--preset=". Otherwise the next argument is
        // consumed by advancing i, even if it starts with "-", so it is not parsed again as an
        // option or a file.
        const auto takesValue = [&] (juce::String& value) -> juce::Result
        {
            if (hasInlineValue)
            {
                value = inlineValue;
                return juce::Result::ok();
            }

            if (i + 1 >= arguments.size())
                return juce::Result::fail (argument + " needs a value");

            value = arguments[++i];
            return juce::Result::ok();
        };

        // Sets the action. With several action flags the last wins: "--help --version" shows the
        // version.
        const auto flag = [&] (RenderOptions::Action action) -> juce::Result
        {
            if (hasInlineValue)
                return juce::Result::fail (argument + " takes no value");

            options.action = action;
            return juce::Result::ok();
        };

        juce::String value;
        auto result = juce::Result::ok();

        if (argument == "--help" || argument == "-h")
            result = flag (RenderOptions::Action::showHelp);
        else if (argument == "--version")
            result = flag (RenderOptions::Action::showVersion);
        else if (argument == "--list-presets")
            result = flag (RenderOptions::Action::listPresets);
        else if (argument == "--list-params")
            result = flag (RenderOptions::Action::listParameters);
        else if (argument == "--quiet" || argument == "-q")
        {
            if (hasInlineValue)
                result = juce::Result::fail (argument + " takes no value");
            else
                options.quiet = true;
        }
        else if (argument == "--preset")
        {
            // The assignment inside the condition keeps a failure in result for the check after
            // the chain.
            if ((result = takesValue (value)).wasOk())
                options.preset = value;
        }
        else if (argument == "--state")
        {
            // The path is resolved against the current directory at parse time.
            if ((result = takesValue (value)).wasOk())
                options.stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (argument == "--set")
        {
            // Assignments are only collected here, in order, without checking their ID or value.
            if ((result = takesValue (value)).wasOk())
                options.settings.add (value);
        }
        else if (argument == "--block")
        {
            juce::int64 blockSize = 0;

            if ((result = takesValue (value)).wasOk()
                && (result = parseBoundedInteger (argument, value, 1, 65536, blockSize)).wasOk())
                options.blockSize = (int) blockSize;
        }
        else if (argument == "--oversampling")
        {
            juce::int64 factor = 0;

            if ((result = takesValue (value)).wasOk())
            {
                // The factor is bounded to 1..16 before the int cast, so a huge number cannot wrap
                // into an accepted factor. isFactor then decides, so 3 fails.
                if (parseInteger (value, factor) && factor >= 1 && factor <= 16
                    && dregbox::dsp::OversampledSection::isFactor ((int) factor))
                    options.oversampling = (int) factor;
                else
                    result =
                        juce::Result::fail ("--oversampling must be 1, 2, 4, 8 or 16, not '" + value + "'");
            }
        }
        else if (argument == "--bits")
        {
            juce::int64 bits = 0;

            if ((result = takesValue (value)).wasOk())
            {
                if (parseInteger (value, bits) && (bits == 16 || bits == 24 || bits == 32))
                    options.bits = (int) bits;
                else
                    result = juce::Result::fail ("--bits must be 16, 24 or 32 (float), not '" + value + "'");
            }
        }
        else if (argument == "--quality")
        {
            juce::int64 quality = 0;

            if ((result = takesValue (value)).wasOk()
                && (result = parseBoundedInteger (argument, value, 0, 10, quality)).wasOk())
                options.quality = (int) quality;
        }
        else if (argument == "--type")
        {
            if ((result = takesValue (value)).wasOk())
            {
                // find gives nullptr for a name it does not know, which turns into the failure
                // that lists the valid names.
                options.type = OutputFormat::find (value);

                if (options.type == nullptr)
                    result = juce::Result::fail ("unknown --type '" + value + "': use one of "
                                                 + OutputFormat::listNames());
            }
        }
        else if (argument == "--save-state")
        {
            if ((result = takesValue (value)).wasOk())
            {
                // Rejects the empty value that "--save-state=" gives. "-" passes here and is
                // checked against OUTPUT further down.
                if (value.isEmpty())
                    result = juce::Result::fail ("--save-state needs a file name");
                else
                    options.saveStateTo = value;
            }
        }
        else if (argument == "--no-dither" || argument == "--overwrite-input")
        {
            if (hasInlineValue)
                result = juce::Result::fail (argument + " takes no value");
            else if (argument == "--no-dither")
                options.dither = false;
            else
                options.overwriteInput = true;
        }
        else if (argument == "--seed")
        {
            juce::int64 seed = 0;

            if ((result = takesValue (value)).wasOk())
            {
                // Any 64-bit value, negative ones included, is a valid seed.
                if (parseInteger (value, seed))
                    options.seed = seed;
                else
                    result = juce::Result::fail ("--seed needs a whole number, not '" + value + "'");
            }
        }
        else
        {
            result = juce::Result::fail ("unknown option '" + argument + "'");
        }

        // The first failing option ends parsing, and later arguments are never looked at.
        if (result.failed())
            return result;
    }

    // Help, version and the lists need no files, so "--help" alone succeeds without INPUT or
    // OUTPUT.
    if (options.action != RenderOptions::Action::render)
        return juce::Result::ok();

    // Both would set every parameter, one overwriting the other, so giving both is refused rather
    // than letting the order decide.
    if (options.preset.has_value() && options.stateFile.has_value())
        return juce::Result::fail ("--preset and --state each set every parameter: give only one of them");

    // With --save-state alone, the state is saved and nothing is rendered.
    if (positional.isEmpty() && options.saveStateTo.has_value())
        return juce::Result::ok();

    // One file gives "INPUT and OUTPUT are both needed", and three give "too many files".
    if (positional.size() != 2)
        return juce::Result::fail (positional.size() < 2
                                       ? "INPUT and OUTPUT are both needed"
                                       : "too many files: only INPUT and OUTPUT are expected");

    // Catches an empty argument, such as a quoted empty shell variable, which would otherwise name
    // no file.
    for (const auto& path : positional)
        if (path.isEmpty())
            return juce::Result::fail ("an empty file name was given");

    // The optional compares equal only when --save-state was given and is "-". Without this check,
    // the state and the audio would interleave on standard output.
    if (positional[1] == "-" && options.saveStateTo == juce::String ("-"))
        return juce::Result::fail ("the audio and --save-state cannot both go to standard output");

    // input and output are stored only after every check has passed, and input is non-empty here,
    // so rendersAudio is true exactly for a render of a file.
    options.input = positional[0];
    options.output = positional[1];
    return juce::Result::ok();
}

// Built on each call because the list of output format names comes from OutputFormat.
juce::String getUsageText()
{
    return "Usage: dregbox-render [options] INPUT OUTPUT\n"
           "       dregbox-render [--preset N|NAME | --state FILE] [--set ID=VALUE]... --save-state FILE\n"
           "\n"
           "Runs a mono or stereo audio file through Dregbox VST. OUTPUT gets the same sample rate,\n"
           "channel count and length. INPUT may be any WAV (integer, float, A-law, u-law, ADPCM), W64,\n"
           "RF64, AIFF, CAF, FLAC, Ogg Vorbis, Opus or MP3 file. OUTPUT's format follows its extension:\n"
           ".wav .w64 .aif/.aiff .caf .flac .ogg .opus .mp3. \"-\" is standard input or output; standard\n"
           "output, a device or a FIFO gets WAV unless --type says otherwise.\n"
           "\n"
           "Options:\n"
           "  --preset N|NAME   start from a factory preset, by number (1-23) or name, or a user preset\n"
           "  --state FILE      start from a state saved by the app (\"Save current state...\")\n"
           "  --set ID=VALUE    set one parameter in its own units, e.g. drive=18, mix=62,5 or\n"
           "                    highGain=on; repeatable and applied last (see --list-params)\n"
           "  --save-state FILE write the resulting state, for the app's \"Load a saved state...\"\n"
           "  --oversampling N  run drive, clip, tone and crush at N times the rate: 1 (off), 2, 4, 8\n"
           "                    or 16 (default: the state's offline setting, else 1); saved as the\n"
           "                    offline setting; the output stays aligned with the input\n"
           "  --type NAME       output format: "
           + OutputFormat::listNames()
           + "\n"
             "  --bits 16|24|32   WAV, W64, AIFF, CAF: 16 or 24-bit integers, or 32-bit float (default);\n"
             "                    FLAC: 16 or 24 (default: the input's depth, 24 for float input)\n"
             "  --quality 0-10    Ogg Vorbis, Opus, MP3: encoding quality (default: the encoder's)\n"
             "  --no-dither       no TPDF dither when writing integers\n"
             "  --overwrite-input allow OUTPUT to be INPUT (it is replaced once the render is complete)\n"
             "  --block N         processing block size in samples (default 512)\n"
             "  --seed N          seed the noise generator, for reproducible renders\n"
             "  --quiet, -q       no progress bar\n"
             "  --list-presets    print the factory and user presets' values and exit\n"
             "  --list-params     print the parameters, their ranges and defaults, and exit\n"
             "  --help, -h        print this help and exit\n"
             "  --version         print the version and exit\n"
             "\n"
             "Long files and streams:\n"
             "  A WAV stream is read to its end, past the placeholder length that streaming programs\n"
             "  put in its header.\n"
             "  WAV output that passes 4 GiB is RF64; AIFF cannot pass 4 GiB (use .w64, .caf, .flac\n"
             "  or .wav). On a pipe or FIFO, a WAV reader gets the sizes of the input's length when it\n"
             "  is known (RF64 past 4 GiB), and otherwise 0xFFFFFFFF, \"unknown\": readers that honour\n"
             "  it read to the end, others stop at 4 GiB; write a file for a stream that long.\n"
             "\n"
             "Exit status:\n"
             "  0  success\n"
             "  1  the render failed (unreadable input, unwritable output, ...); an existing OUTPUT file\n"
             "     is left as it was\n"
             "  2  bad command line (unknown option, bad value, OUTPUT is INPUT, ...)\n"
             "  129, 130, 141, 143  ended by SIGHUP, SIGINT, SIGPIPE or SIGTERM, as for status 1\n"
             "\n"
             "Examples:\n"
             "  dregbox-render --preset \"Gare du Midi\" --bits 24 guitar.flac guitar-dirty.wav\n"
             "  dregbox-render --preset 7 --set mix=60 --type flac - - < drums.wav > drums-dirty.flac\n";
}
