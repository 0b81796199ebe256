#pragma once

#include "renderer/OutputFormat.h"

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

    // As given; "-" is stdin or stdout. Empty when only --save-state is asked for.
    juce::String input;
    juce::String output;

    std::optional<juce::String> preset;
    std::optional<juce::File> stateFile;
    juce::StringArray settings; // "ID=VALUE", in command-line order
    std::optional<juce::String> saveStateTo;

    const OutputFormat* type = nullptr; // --type; otherwise the output's extension decides
    std::optional<int> bits;
    std::optional<int> quality; // 0 to 10, for the lossy formats
    bool dither = true;
    bool overwriteInput = false;

    std::optional<int> oversampling; // --oversampling: the offline factor, over the state's

    int blockSize = 512;
    std::optional<juce::int64> seed;
    bool quiet = false;

    bool rendersAudio() const noexcept { return input.isNotEmpty(); }
};

// Parses the arguments that follow the program name. On failure the result's message is one line
// that names the offending argument.
juce::Result parseCommandLine (const juce::StringArray& arguments, RenderOptions& options);

juce::String getUsageText();
