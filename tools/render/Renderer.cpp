#include "tools/render/Renderer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

Renderer::Renderer (DregboxVSTAudioProcessor& processorToUse, Settings settingsToUse)
    : processor (processorToUse)
    , settings (settingsToUse)
{
    formats.registerBasicFormats();
}

void Renderer::setCancelFlag (const std::atomic<bool>* flag) noexcept
{
    cancelFlag = flag;
}

juce::Result Renderer::openInput (const juce::File& input, std::unique_ptr<juce::AudioFormatReader>& reader)
{
    const auto path = input.getFullPathName();

    if (input.isDirectory())
        return juce::Result::fail ("input '" + path + "' is a directory");

    if (! input.existsAsFile())
        return juce::Result::fail ("input '" + path + "' does not exist");

    auto stream = std::make_unique<juce::FileInputStream> (input);

    if (stream->failedToOpen())
        return juce::Result::fail ("cannot read input '" + path
                                   + "': " + stream->getStatus().getErrorMessage());

    reader.reset (formats.createReaderFor (std::move (stream)));

    if (reader == nullptr)
        return juce::Result::fail ("input '" + path + "' is not a WAV, AIFF, FLAC or Ogg Vorbis file");

    if (reader->numChannels < 1 || reader->numChannels > 2)
        return juce::Result::fail ("input '" + path + "' has " + juce::String (reader->numChannels)
                                   + " channels; only mono and stereo files can be rendered");

    if (! (reader->sampleRate > 0.0) || reader->lengthInSamples < 0)
        return juce::Result::fail ("input '" + path + "' has no usable sample rate or length");

    return juce::Result::ok();
}

juce::Result Renderer::prepareProcessor (int numChannels, double sampleRate)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! processor.setBusesLayout (layout))
        return juce::Result::fail ("the effect refused a " + set.getDescription() + " layout");

    processor.setRateAndBufferSizeDetails (sampleRate, settings.blockSize);
    processor.prepareToPlay (sampleRate, settings.blockSize);
    return juce::Result::ok();
}

juce::Result Renderer::process (juce::AudioFormatReader& reader, juce::AudioFormatWriter& writer,
                                const ProgressCallback& progress)
{
    const auto numChannels = (int) reader.numChannels;
    const auto length = reader.lengthInSamples;

    juce::AudioBuffer<float> buffer (numChannels, settings.blockSize);
    juce::MidiBuffer midi;
    int lastPercent = -1;

    for (juce::int64 position = 0; position < length; position += settings.blockSize)
    {
        if (cancelFlag != nullptr && cancelFlag->load())
            return juce::Result::fail ("interrupted");

        const auto numSamples = (int) juce::jmin ((juce::int64) settings.blockSize, length - position);

        if (! reader.read (buffer.getArrayOfWritePointers(), numChannels, position, numSamples))
            return juce::Result::fail ("error while reading the input");

        // The last block may be shorter, as a host's can be.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, numSamples);
        processor.processBlock (block, midi);

        if (! writer.writeFromAudioSampleBuffer (block, 0, numSamples))
            return juce::Result::fail ("error while writing the output (is the disk full?)");

        const auto percent = (int) (100 * (position + numSamples) / length);

        if (progress != nullptr && percent != lastPercent)
        {
            lastPercent = percent;
            progress ((double) (position + numSamples) / (double) length);
        }
    }

    return juce::Result::ok();
}

juce::Result Renderer::render (const juce::File& input, const juce::File& output,
                               const ProgressCallback& progress)
{
    std::unique_ptr<juce::AudioFormatReader> reader;

    if (auto result = openInput (input, reader); result.failed())
        return result;

    const auto outputPath = output.getFullPathName();

    if (output.isDirectory())
        return juce::Result::fail ("output '" + outputPath + "' is a directory");

    if (! output.getParentDirectory().isDirectory())
        return juce::Result::fail ("cannot write output '" + outputPath + "': its folder does not exist");

    const auto numChannels = (int) reader->numChannels;
    const auto sampleRate = reader->sampleRate;

    if (auto result = prepareProcessor (numChannels, sampleRate); result.failed())
        return result;

    // Deletes the temporary file on every early return.
    const juce::TemporaryFile temporary (output, juce::TemporaryFile::useHiddenFile);

    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());

        if (stream->failedToOpen())
            return juce::Result::fail ("cannot write output '" + outputPath
                                       + "': " + stream->getStatus().getErrorMessage());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            stream.get(), sampleRate, (unsigned int) numChannels, settings.bitsPerSample, {}, 0));

        if (writer == nullptr)
            return juce::Result::fail ("cannot write a " + juce::String (settings.bitsPerSample)
                                       + "-bit WAV file at " + juce::String (sampleRate) + " Hz");

        auto* file = stream.release(); // now owned by the writer

        if (auto result = process (*reader, *writer, progress); result.failed())
            return result;

        // Writes the final header and the buffered samples so that any failure shows here.
        writer->flush();
        file->flush();

        if (file->getStatus().failed())
            return juce::Result::fail ("error while writing output '" + outputPath
                                       + "': " + file->getStatus().getErrorMessage());
    }

    if (std::rename (temporary.getFile().getFullPathName().toRawUTF8(), outputPath.toRawUTF8()) != 0)
        return juce::Result::fail ("cannot write output '" + outputPath
                                   + "': " + juce::String (std::strerror (errno)));

    return juce::Result::ok();
}
