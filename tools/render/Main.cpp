#include "tools/render/ParameterSettings.h"
#include "tools/render/ProgressBar.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/Renderer.h"

#include <csignal>
#include <cstdio>
#include <iostream>

namespace
{
    constexpr int exitFailure = 1;
    constexpr int exitUsage = 2;
    constexpr int exitInterrupted = 130;

    std::atomic<bool> interrupted { false };

    extern "C" void onInterrupt (int)
    {
        interrupted.store (true);
    }

    int fail (const juce::String& message, int status = exitFailure)
    {
        std::cerr << "dregbox-render: " << message.toStdString() << std::endl;
        return status;
    }

    juce::Result configure (DregboxVSTAudioProcessor& processor, const RenderOptions& options)
    {
        if (options.preset.has_value())
            if (auto result = ParameterSettings::applyPreset (processor, *options.preset); result.failed())
                return result;

        if (options.stateFile.has_value())
            if (auto result = ParameterSettings::applyStateFile (processor, *options.stateFile);
                result.failed())
                return result;

        for (const auto& assignment : options.settings)
            if (auto result = ParameterSettings::applySetting (processor, assignment); result.failed())
                return result;

        if (options.seed.has_value())
            processor.setNoiseSeed (*options.seed);

        return juce::Result::ok();
    }

    int run (const RenderOptions& options)
    {
        // The processor's parameter tree runs a timer, which needs the message manager.
        const juce::ScopedJuceInitialiser_GUI juce;
        DregboxVSTAudioProcessor processor;

        if (options.action == RenderOptions::Action::listPresets)
        {
            std::cout << ParameterSettings::describePresets();
            return 0;
        }

        if (options.action == RenderOptions::Action::listParameters)
        {
            std::cout << ParameterSettings::describeParameters (processor);
            return 0;
        }

        if (auto result = configure (processor, options); result.failed())
            return fail (result.getErrorMessage());

        std::signal (SIGINT, onInterrupt);
        std::signal (SIGTERM, onInterrupt);

        Renderer renderer (processor, { options.blockSize, options.bitsPerSample });
        renderer.setCancelFlag (&interrupted);

        juce::Result result = juce::Result::ok();
        {
            ProgressBar progressBar (! options.quiet);
            result = renderer.render (
                options.input, options.output, [&] (double done) { progressBar.update (done); });
        }

        if (result.failed())
            return fail (result.getErrorMessage(), interrupted.load() ? exitInterrupted : exitFailure);

        return 0;
    }
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));

    RenderOptions options;

    if (auto result = parseCommandLine (arguments, options); result.failed())
        return fail (result.getErrorMessage() + " (see --help)", exitUsage);

    switch (options.action)
    {
        case RenderOptions::Action::showHelp:
            std::cout << getUsageText();
            return 0;

        case RenderOptions::Action::showVersion:
            std::cout << "dregbox-render " << JucePlugin_VersionString << std::endl;
            return 0;

        case RenderOptions::Action::render:
        case RenderOptions::Action::listPresets:
        case RenderOptions::Action::listParameters:
            break;
    }

    return run (options);
}
