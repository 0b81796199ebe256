/*
 * Runs one audio file through the effect and writes the result. render carries out a fixed
 * sequence: it prepares the destination, chooses the format, opens the reader, refuses an output
 * that is the input, checks the AIFF size limit, prepares the processor, opens the destination and
 * writer, processes, then closes and commits. Each step returns an Outcome, and the first failure
 * stops the run. usage marks command-line mistakes, while fail marks render errors. process
 * streams the input in chunks that are whole multiples of the block size, processes each block in
 * place, and drops the effect's latency before writing integers or floats.
 */
#include "renderer/Renderer.h"

#include "renderer/AudioFileReader.h"
#include "renderer/AudioFileWriter.h"
#include "renderer/OutputDestination.h"
#include "renderer/SampleQuantiser.h"

#include <sndfile.h>

#include <vector>

namespace
{
    // About a megabyte of stereo float per read and write.
    constexpr int framesPerChunk = 1 << 17;

    // One frame at a time across the channels, so that each pass reads the interleaved samples once.
    void deinterleave (const float* interleaved, juce::AudioBuffer<float>& planar, int numFrames) noexcept
    {
        const auto numChannels = planar.getNumChannels();
        auto* const* channels = planar.getArrayOfWritePointers();

        // Stereo takes a two-pointer path. Other counts use the general frame-major loop.
        if (numChannels == 2)
        {
            auto* left = channels[0];
            auto* right = channels[1];

            for (int i = 0; i < numFrames; ++i)
            {
                left[i] = interleaved[2 * i];
                right[i] = interleaved[2 * i + 1];
            }

            return;
        }

        // With 3 channels, sample ch of frame i sits at i * 3 + ch.
        for (int i = 0; i < numFrames; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][i] = interleaved[i * numChannels + ch];
    }

    void interleave (const juce::AudioBuffer<float>& planar, float* interleaved, int numFrames) noexcept
    {
        const auto numChannels = planar.getNumChannels();
        const auto* const* channels = planar.getArrayOfReadPointers();

        if (numChannels == 2)
        {
            const auto* left = channels[0];
            const auto* right = channels[1];

            for (int i = 0; i < numFrames; ++i)
            {
                interleaved[2 * i] = left[i];
                interleaved[2 * i + 1] = right[i];
            }

            return;
        }

        for (int i = 0; i < numFrames; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
                interleaved[i * numChannels + ch] = channels[ch][i];
    }

    // Fills the chunk unless the file ends, so that blocks keep their places however the reads
    // are split up.
    int readChunk (AudioFileReader& reader, float* interleaved, int numFrames, int numChannels) noexcept
    {
        // reader.read may return fewer frames than asked, so it is called again until the chunk is
        // full. A return of zero or less ends the loop. A read error therefore looks like the end
        // of input here, and it is reported only by getReadError after processing.
        int filled = 0;

        while (filled < numFrames)
        {
            const auto got =
                reader.read (interleaved + (size_t) filled * (size_t) numChannels, numFrames - filled);

            if (got <= 0)
                break;

            filled += (int) got;
        }

        return filled;
    }
} // namespace

Renderer::Renderer (DregboxVSTAudioProcessor& processorToUse, Settings settingsToUse)
    : processor (processorToUse)
    , settings (settingsToUse)
{
}

// Picks the format in this order: --type, then WAV when destination.isDirect(), then the extension
// of the last path component. "out/take.flac" gives "flac". "out.d/take" fails because its name
// has no dot, rather than taking "d/take" as an extension.
Outcome Renderer::chooseFormat (const OutputDestination& destination, const OutputFormat*& format) const
{
    format = settings.type;

    if (format == nullptr && destination.isDirect())
        format = &OutputFormat::wav();

    if (format == nullptr)
    {
        const auto name = destination.getPath().fromLastOccurrenceOf ("/", false, false);
        const auto extension = name.fromLastOccurrenceOf (".", false, false);
        format = name.containsChar ('.') ? OutputFormat::find (extension) : nullptr;

        if (format == nullptr)
            return Outcome::usage ("cannot tell the format of output '" + destination.getPath()
                                   + "' from its name: end it in ."
                                   + OutputFormat::listNames().replace (", ", ", .") + " or give --type");
    }

    const juce::String name (format->name);

    // --bits is refused for lossy formats, --bits 32 for integer-only lossless ones, and --quality
    // for anything but lossy ones.
    if (settings.bits.has_value() && format->kind == OutputFormat::Kind::lossy)
        return Outcome::usage ("--bits does not apply to " + name + " output; it takes --quality");

    if (settings.bits == 32 && format->kind == OutputFormat::Kind::losslessInteger)
        return Outcome::usage ("flac output holds integers: --bits 16 or 24");

    if (settings.quality.has_value() && format->kind != OutputFormat::Kind::lossy)
        return Outcome::usage ("--quality applies to ogg, opus and mp3 output, not " + name);

    return Outcome::ok();
}

Outcome Renderer::checkOutputFits (const OutputDestination& destination, const AudioFileReader& reader,
                                   int encoding) const
{
    // Only AIFF with a known input length is checked up front. With an unknown length (negative),
    // the limit shows up during writing through hasReachedItsLimit.
    if ((encoding & SF_FORMAT_TYPEMASK) != SF_FORMAT_AIFF || reader.getExpectedLength() < 0)
        return Outcome::ok();

    const auto frameBytes = OutputLimits::bytesPerFrame (encoding, reader.getNumChannels());

    if (reader.getExpectedLength() <= OutputLimits::aiffFrameLimit (frameBytes, settings.outputLimits))
        return Outcome::ok();

    return Outcome::usage ("output '" + destination.getPath()
                           + "' would pass the 4 GiB that an AIFF file can hold ("
                           + juce::File::descriptionOfSizeInBytes (reader.getExpectedLength() * frameBytes)
                           + " of audio); " + OutputLimits::aiffAlternatives);
}

// Mono for one channel, stereo for any other count. setNonRealtime and the rate and block size are
// set before prepareToPlay, so the effect prepares for offline use at the real block size.
Outcome Renderer::prepareProcessor (int numChannels, double sampleRate)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! processor.setBusesLayout (layout))
        return Outcome::fail ("the effect refused a " + set.getDescription() + " layout");

    // A render is offline, so the effect runs at its offline oversampling factor.
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, settings.blockSize);
    processor.prepareToPlay (sampleRate, settings.blockSize);
    return Outcome::ok();
}

Outcome Renderer::process (AudioFileReader& reader, AudioFileWriter& writer, int format, bool lossy,
                           const ProgressCallback& progress, Report& report)
{
    const auto numChannels = reader.getNumChannels();
    const auto sampleRate = (double) reader.getSampleRate();
    const auto totalSeconds =
        reader.getExpectedLength() >= 0 ? (double) reader.getExpectedLength() / sampleRate : -1.0;
    // Rounds the chunk down to whole blocks, so that blocks never straddle chunks. A block of 512
    // gives 256 blocks, or 131072 frames. A block of 1000 gives 131 blocks, or 131000 frames. jmax
    // keeps at least one block when the block size exceeds framesPerChunk.
    const auto chunkFrames = juce::jmax (1, framesPerChunk / settings.blockSize) * settings.blockSize;
    const auto chunkSamples = (size_t) chunkFrames * (size_t) numChannels;
    // bits is positive only for integer encodings, and the integers buffer is allocated only then.
    const auto bits = integerBitsOf (format);

    std::vector<float> interleaved (chunkSamples);
    std::vector<int> integers (bits > 0 ? chunkSamples : 0);
    // Allocated once. Each block below wraps these channel pointers with its own length, so no
    // block allocates.
    juce::AudioBuffer<float> planar (numChannels, settings.blockSize);
    juce::MidiBuffer midi;
    SampleQuantiser quantiser (bits, settings.dither);

    // The effect's latency is compensated: its first that many output frames are dropped, and as
    // many frames of silence follow the input, so the output has the input's length and timing.
    auto framesToDrop = processor.getLatencySamples();
    auto silenceToAppend = framesToDrop;
    auto inputEnded = false;

    for (;;)
    {
        // Once the input has ended, the reader is not asked again. Only the silent tail is
        // produced.
        auto numFrames = inputEnded ? 0 : readChunk (reader, interleaved.data(), chunkFrames, numChannels);
        inputEnded = numFrames == 0;

        // The tail feeds the effect as many silent frames as its latency, at most one chunk at a
        // time. A latency of 64 adds a single 64-frame chunk after the last input.
        if (inputEnded && silenceToAppend > 0)
        {
            numFrames = juce::jmin (chunkFrames, silenceToAppend);
            silenceToAppend -= numFrames;
            std::fill_n (interleaved.data(), (size_t) numFrames * (size_t) numChannels, 0.0f);
        }

        // The loop ends with no input and no tail left. Empty input with zero latency writes no
        // frames.
        if (numFrames == 0)
            break;

        // Each block goes through a planar buffer of one block, which stays in the cache while it is
        // split, processed and put back in place. The last block may be shorter, as a host's can be.
        for (int start = 0; start < numFrames; start += settings.blockSize)
        {
            auto* frames = interleaved.data() + (size_t) start * (size_t) numChannels;
            juce::AudioBuffer<float> block (planar.getArrayOfWritePointers(),
                                            numChannels,
                                            juce::jmin (settings.blockSize, numFrames - start));

            deinterleave (frames, block, block.getNumSamples());
            processor.processBlock (block, midi);
            interleave (block, frames, block.getNumSamples());
        }

        // The latency is dropped from the front of the processed chunks. With a latency of 64, the
        // first full chunk of 131072 frames writes 131008.
        const auto dropped = juce::jmin (framesToDrop, numFrames);
        framesToDrop -= dropped;
        numFrames -= dropped;

        // A chunk wholly inside the latency writes nothing, and the next chunk continues the drop.
        if (numFrames == 0)
            continue;

        const auto* kept = interleaved.data() + (size_t) dropped * (size_t) numChannels;
        const auto numSamples = (size_t) numFrames * (size_t) numChannels;
        bool written = false;

        // Integer output is quantised, with or without dither, through the quantiser. Lossy float
        // output is only measured so that the report gets its peak and clipping. Lossless float
        // output is written without passing through the quantiser.
        if (bits > 0)
        {
            quantiser.quantise (kept, integers.data(), numSamples);
            written = writer.write (integers.data(), numFrames);
        }
        else
        {
            if (lossy)
                quantiser.measure (kept, numSamples);

            written = writer.write (kept, numFrames);
        }

        // report.frames still counts only earlier chunks here, so the seconds given are the audio
        // that fitted before the limit.
        if (! written && writer.hasReachedItsLimit())
            return Outcome::fail ("the output reached the 4 GiB that an AIFF file can hold after "
                                  + juce::String ((double) report.frames / sampleRate, 1) + " s of audio; "
                                  + OutputLimits::aiffAlternatives);

        if (! written)
            return Outcome::fail ("error while writing the output (is the disk full, or the reader gone?)");

        // Progress is in seconds of output audio. totalSeconds is -1 when the input's length is
        // unknown.
        report.frames += numFrames;

        if (progress != nullptr)
            progress ((double) report.frames / sampleRate, totalSeconds);
    }

    report.clippedSamples = quantiser.getClippedSamples();
    report.peak = quantiser.getPeak();
    report.inputShorterThanHeader = reader.isShorterThanItsHeader();
    report.inputLongerThanHeader = reader.isLongerThanItsHeader();

    // Checked after the loop because a failed read ended it as if the input had ended. The render
    // then fails instead of passing for a shorter file.
    if (const auto error = reader.getReadError(); error.isNotEmpty())
        return Outcome::fail (error);

    return Outcome::ok();
}

// Every check that can fail without writing (format, options, input identity, AIFF size) runs
// before destination.open. commit is reached only after the writer has closed without error, and
// every earlier return skips it.
Outcome Renderer::render (const juce::String& input, const juce::String& output,
                          const ProgressCallback& progress, Report& report)
{
    OutputDestination destination;

    if (auto outcome = destination.prepare (output); outcome.failed())
        return outcome;

    const OutputFormat* format = nullptr;

    if (auto outcome = chooseFormat (destination, format); outcome.failed())
        return outcome;

    AudioFileReader reader (settings.inputLimits);

    if (auto outcome = reader.open (input); outcome.failed())
        return outcome;

    if (auto outcome = destination.checkNotInput (reader.getIdentity(), settings.overwriteInput);
        outcome.failed())
        return outcome;

    // The input's format is passed in, so that the default depth can follow the input when --bits
    // is not given.
    const auto encoding = format->encodingFor (settings.bits, reader.getFormat());

    if (auto outcome = checkOutputFits (destination, reader, encoding); outcome.failed())
        return outcome;

    if (auto outcome = prepareProcessor (reader.getNumChannels(), reader.getSampleRate()); outcome.failed())
        return outcome;

    if (auto outcome = destination.open(); outcome.failed())
        return outcome;

    AudioFileWriter writer;

    // The expected length and the output limits are passed to the writer, which uses them for its
    // size limits.
    if (auto outcome = writer.open (destination,
                                    { encoding,
                                      reader.getSampleRate(),
                                      reader.getNumChannels(),
                                      settings.quality,
                                      reader.getExpectedLength(),
                                      settings.outputLimits });
        outcome.failed())
        return outcome;

    if (auto outcome =
            process (reader, writer, encoding, format->kind == OutputFormat::Kind::lossy, progress, report);
        outcome.failed())
        return outcome;

    if (auto outcome = writer.close(); outcome.failed())
        return outcome;

    return destination.commit();
}
