/*
 * Runs the command-line renderer: main() turns the arguments into RenderOptions, and handles help
 * and version before any JUCE setup or processor exists. run() builds the processor, then either
 * prints a listing or configures the processor and renders the input into the output through
 * Renderer, with a ProgressBar fed by its progress callback. Every failure travels back as an
 * Outcome, whose message goes to standard error and whose status becomes the exit code. Warnings
 * about the input's length and about clipping come only after a successful render, and the state
 * file is saved last.
 */
#include "renderer/ExitStatus.h"
#include "renderer/ParameterSettings.h"
#include "renderer/ProgressBar.h"
#include "renderer/RenderOptions.h"
#include "renderer/Renderer.h"
#include "renderer/SignalCleanup.h"
#include "renderer/StateExport.h"

#include <iostream>

namespace
{
    // Prints the message with the program's prefix and returns the status, so that callers can
    // return report (...) straight as the exit code.
    int report (const Outcome& outcome)
    {
        std::cerr << "dregbox-render: " << outcome.message.toStdString() << std::endl;
        return outcome.status;
    }

    void warn (const juce::String& message)
    {
        std::cerr << "dregbox-render: warning: " << message.toStdString() << std::endl;
    }

    // A wrong preset or --set value is a bad command line; a state file that cannot be used is not.
    Outcome configure (DregboxVSTAudioProcessor& processor, const RenderOptions& options)
    {
        // Each step applies on top of the one before it, so a --set value overrides what the
        // preset or the state file gave that parameter. The seed and oversampling are applied
        // after all of them.
        if (options.preset.has_value())
            if (auto result = ParameterSettings::applyPreset (processor, *options.preset); result.failed())
                return Outcome::usage (result.getErrorMessage());

        if (options.stateFile.has_value())
            if (auto result = ParameterSettings::applyStateFile (processor, *options.stateFile);
                result.failed())
                return Outcome::fail (result.getErrorMessage());

        for (const auto& assignment : options.settings)
            if (auto result = ParameterSettings::applySetting (processor, assignment); result.failed())
                return Outcome::usage (result.getErrorMessage());

        if (options.seed.has_value())
            processor.setNoiseSeed (*options.seed);

        // The first argument is the processor's own current live setting, so only the second comes
        // from --oversampling.
        if (options.oversampling.has_value())
            processor.setOversampling (processor.getLiveOversampling(), *options.oversampling);

        return Outcome::ok();
    }

    void reportFindings (const RenderOptions& options, const Renderer::Report& findings)
    {
        // The literal "-" names standard input. Any other value is quoted as a path.
        const auto input =
            options.input == "-" ? juce::String ("standard input") : "input '" + options.input + "'";

        if (findings.inputShorterThanHeader)
            warn (input + " holds less audio than its header says; rendered the "
                  + juce::String (findings.frames) + " frames it has");

        if (findings.inputLongerThanHeader)
            warn (input + " holds more audio than its header says; rendered all "
                  + juce::String (findings.frames) + " frames, to its end");

        if (findings.clippedSamples > 0)
        {
            // The peak is turned into dBFS with one decimal and an explicit plus sign above 0 dB.
            // For example, a peak of 1.5 prints "+3.5".
            const auto peak = juce::Decibels::gainToDecibels (findings.peak);
            warn (juce::String (findings.clippedSamples) + " samples clipped (peak "
                  + (peak > 0.0f ? "+" : "") + juce::String (peak, 1)
                  + " dBFS); lower the output parameter (--set output=...) to avoid it");
        }
    }

    int run (const RenderOptions& options)
    {
        // The processor's parameter tree runs a timer, which needs the message manager.
        const juce::ScopedJuceInitialiser_GUI juce;
        // Built even for the listings, because describeParameters reads its parameters.
        DregboxVSTAudioProcessor processor;

        // The listings return before configure(), so a bad --preset or --set cannot stop them.
        if (options.action == RenderOptions::Action::listPresets)
        {
            std::cout << ParameterSettings::describePresets();
            return ExitStatus::success;
        }

        if (options.action == RenderOptions::Action::listParameters)
        {
            std::cout << ParameterSettings::describeParameters (processor);
            return ExitStatus::success;
        }

        if (auto outcome = configure (processor, options); outcome.failed())
            return report (outcome);

        if (options.rendersAudio())
        {
            Renderer renderer (processor,
                               { options.blockSize,
                                 options.type,
                                 options.bits,
                                 options.quality,
                                 options.dither,
                                 options.overwriteInput });
            Renderer::Report findings;
            Outcome outcome;

            {
                // The inner block ends the progress bar before the outcome is reported or the
                // findings are warned about.
                ProgressBar progressBar (! options.quiet);
                outcome = renderer.render (
                    options.input,
                    options.output,
                    [&] (double done, double total) { progressBar.update (done, total); },
                    findings);
            }

            // A failed render reports only its error: no findings and no state file.
            if (outcome.failed())
                return report (outcome);

            reportFindings (options, findings);
        }

        // Saved after the render, so that a failed render leaves no state file either.
        if (options.saveStateTo.has_value())
            if (auto outcome = saveStateFile (processor, *options.saveStateTo); outcome.failed())
                return report (outcome);

        return ExitStatus::success;
    }
} // namespace

int main (int argc, char* argv[])
{
    // Installed first, before any output can create a temporary file that the handler would have
    // to remove.
    SignalCleanup::install();

    juce::StringArray arguments;

    // argv[0], the program's own name, is skipped. Each argument is read as UTF-8.
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));

    RenderOptions options;

    if (auto result = parseCommandLine (arguments, options); result.failed())
        return report (Outcome::usage (result.getErrorMessage()));

    // Help and version exit here without starting JUCE. The other actions fall through to run().
    switch (options.action)
    {
        case RenderOptions::Action::showHelp:
            std::cout << getUsageText();
            return ExitStatus::success;

        case RenderOptions::Action::showVersion:
            std::cout << "dregbox-render " << JucePlugin_VersionString << std::endl;
            return ExitStatus::success;

        case RenderOptions::Action::render:
        case RenderOptions::Action::listPresets:
        case RenderOptions::Action::listParameters:
            break;
    }

    return run (options);
}
