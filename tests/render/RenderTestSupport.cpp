#include "tests/render/RenderTestSupport.h"

#include <cstdlib>
#include <sys/wait.h>

namespace dregbox::rendertest
{
    namespace
    {
        juce::String quoteForShell (const juce::String& argument)
        {
            return "'" + argument.replace ("'", "'\\''") + "'";
        }
    } // namespace

    RunResult runRenderer (const juce::StringArray& arguments, bool inTerminal)
    {
        const juce::TemporaryFile outFile, errFile;

        juce::String command = quoteForShell (DREGBOX_RENDER_PROGRAM);

        for (const auto& argument : arguments)
            command << " " << quoteForShell (argument);

        if (inTerminal)
            command = "script -qec " + quoteForShell (command) + " /dev/null";

        command << " >" << quoteForShell (outFile.getFile().getFullPathName()) << " 2>"
                << quoteForShell (errFile.getFile().getFullPathName()) << " </dev/null";

        const auto status = std::system (command.toRawUTF8());

        RunResult result;
        result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        result.standardOutput = outFile.getFile().loadFileAsString();
        result.standardError = errFile.getFile().loadFileAsString();

        if (inTerminal)
            result.standardError = result.standardOutput + result.standardError;

        return result;
    }

    juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples, double sampleRate,
                                         double leadingSilence)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        const auto silentSamples = (int) (leadingSilence * sampleRate);
        const auto twoPi = juce::MathConstants<double>::twoPi;

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
            {
                if (i < silentSamples)
                {
                    buffer.setSample (ch, i, 0.0f);
                    continue;
                }

                const auto t = (double) (i - silentSamples) / sampleRate;
                const auto swell = 0.3 + 0.6 * std::sin (juce::MathConstants<double>::pi * t);
                const auto tone =
                    std::sin (twoPi * (196.0 + 97.0 * ch) * t) + 0.4 * std::sin (twoPi * 3100.0 * t);
                buffer.setSample (ch, i, (float) (0.55 * swell * tone));
            }

        return buffer;
    }

    bool writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                         int bitsPerSample)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        auto* format = formats.findFormatForFileExtension (file.getFileExtension());

        if (format == nullptr)
            return false;

        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        const auto quality = file.hasFileExtension ("ogg") ? 8 : 0;
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
            stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), bitsPerSample, {}, quality));

        if (writer == nullptr)
            return false;

        stream.release();
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    AudioFile readAudioFile (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();

        AudioFile result;
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
            return result;

        result.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&result.samples, 0, (int) reader->lengthInSamples, 0, true, true);
        result.sampleRate = reader->sampleRate;
        result.bitsPerSample = (int) reader->bitsPerSample;
        result.usesFloatingPointData = reader->usesFloatingPointData;
        result.formatName = reader->getFormatName();
        return result;
    }
} // namespace dregbox::rendertest
