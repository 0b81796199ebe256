#include "tools/render/RenderOptions.h"

#include <cerrno>
#include <cstdlib>

namespace
{
    bool parseInteger (const juce::String& text, juce::int64& result)
    {
        const auto utf8 = text.trim().toStdString();

        if (utf8.empty())
            return false;

        char* end = nullptr;
        errno = 0;
        const auto value = std::strtoll (utf8.c_str(), &end, 10);

        if (errno != 0 || end == nullptr || *end != '\0')
            return false;

        result = (juce::int64) value;
        return true;
    }

    juce::Result parseBoundedInteger (const juce::String& option, const juce::String& text,
                                      juce::int64 minimum, juce::int64 maximum, juce::int64& result)
    {
        if (! parseInteger (text, result) || result < minimum || result > maximum)
            return juce::Result::fail (option + " needs a whole number from " + juce::String (minimum)
                                       + " to " + juce::String (maximum) + ", not '" + text + "'");

        return juce::Result::ok();
    }
} // namespace

juce::Result parseCommandLine (const juce::StringArray& arguments, RenderOptions& options)
{
    juce::StringArray positional;
    bool optionsEnded = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        auto argument = arguments[i];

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

        if (argument.startsWith ("--") && argument.containsChar ('='))
        {
            inlineValue = argument.fromFirstOccurrenceOf ("=", false, false);
            argument = argument.upToFirstOccurrenceOf ("=", false, false);
            hasInlineValue = true;
        }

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
            if ((result = takesValue (value)).wasOk())
                options.preset = value;
        }
        else if (argument == "--state")
        {
            if ((result = takesValue (value)).wasOk())
                options.stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
        else if (argument == "--set")
        {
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
        else if (argument == "--bits")
        {
            juce::int64 bits = 0;

            if ((result = takesValue (value)).wasOk())
            {
                if (parseInteger (value, bits) && (bits == 16 || bits == 24 || bits == 32))
                    options.bitsPerSample = (int) bits;
                else
                    result = juce::Result::fail ("--bits must be 16, 24 or 32 (float), not '" + value + "'");
            }
        }
        else if (argument == "--seed")
        {
            juce::int64 seed = 0;

            if ((result = takesValue (value)).wasOk())
            {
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

        if (result.failed())
            return result;
    }

    if (options.action != RenderOptions::Action::render)
        return juce::Result::ok();

    if (positional.size() != 2)
        return juce::Result::fail (positional.size() < 2
                                       ? "INPUT and OUTPUT are both needed"
                                       : "too many files: only INPUT and OUTPUT are expected");

    if (options.preset.has_value() && options.stateFile.has_value())
        return juce::Result::fail ("--preset and --state each set every parameter: give only one of them");

    options.input = juce::File::getCurrentWorkingDirectory().getChildFile (positional[0]);
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (positional[1]);
    return juce::Result::ok();
}

juce::String getUsageText()
{
    return "Usage: dregbox-render [options] INPUT OUTPUT\n"
           "\n"
           "Runs a WAV, AIFF, FLAC or Ogg Vorbis file (mono or stereo) through Dregbox VST and writes\n"
           "a WAV file with the same sample rate, channel count and length.\n"
           "\n"
           "Options:\n"
           "  --preset N|NAME   start from a factory preset, by number (1-23) or name\n"
           "  --state FILE      start from a state saved by the app (\"Save current state...\")\n"
           "  --set ID=VALUE    set one parameter in its own units, e.g. drive=18 or highGain=on;\n"
           "                    repeatable and applied last (see --list-params)\n"
           "  --block N         processing block size in samples (default 512)\n"
           "  --bits 16|24|32   output sample format: 16 or 24-bit integer, or 32-bit float (default)\n"
           "  --seed N          seed the noise generator, for reproducible renders\n"
           "  --quiet, -q       no progress bar\n"
           "  --list-presets    print the factory presets and exit\n"
           "  --list-params     print the parameters, their ranges and defaults, and exit\n"
           "  --help, -h        print this help and exit\n"
           "  --version         print the version and exit\n";
}
