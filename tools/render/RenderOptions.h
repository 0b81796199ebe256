#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the command line asks dregbox-render to do.
struct RenderOptions
{
    enum class Action
    {
        render,
        showHelp,
        showVersion,
        listPresets,
        listParameters
    };

    Action action = Action::render;

    juce::File input;
    juce::File output;

    std::optional<juce::String> preset;
    std::optional<juce::File> stateFile;
    juce::StringArray settings; // "ID=VALUE", in command-line order

    int blockSize = 512;
    int bitsPerSample = 32;
    std::optional<juce::int64> seed;
    bool quiet = false;
};

// Parses the arguments that follow the program name. On failure the result's message is one line
// that names the offending argument.
juce::Result parseCommandLine (const juce::StringArray& arguments, RenderOptions& options);

juce::String getUsageText();
