/*
 * Writes audio through libsndfile, either straight to the destination's descriptor or, for WAV on
 * a descriptor that cannot seek, through StreamingSink's virtual I/O. The sink keeps everything
 * libsndfile writes in memory until the first audio write succeeds; afterWrite then has it patch
 * the sizes in the header it holds and send it all, and from then on it appends bytes as they
 * come. open must succeed before write, and close comes last: only after libsndfile's close has
 * the sink's finish anything left to send.
 */
#include "renderer/AudioFileWriter.h"

#include "renderer/SndfileError.h"

#include <cstring>
#include <vector>

namespace
{
    // The size written where the length is not known in advance, or would not fit in 32 bits.
    constexpr juce::uint32 unknownSize = 0xFFFFFFFFu;

    juce::uint32 readLittleEndian32 (const char* bytes) noexcept
    {
        return juce::ByteOrder::littleEndianInt (bytes);
    }

    void writeLittleEndian (char* bytes, juce::uint64 value, int numBytes) noexcept
    {
        // Least significant byte first: for example 0x01020304 in 4 bytes becomes 04 03 02 01.
        for (int i = 0; i < numBytes; ++i)
            bytes[i] = (char) ((value >> (8 * i)) & 0xff);
    }

    void writeLittleEndian32 (char* bytes, juce::uint32 value) noexcept
    {
        writeLittleEndian (bytes, value, 4);
    }
} // namespace

// libsndfile's virtual I/O over a descriptor that cannot seek, for WAV files.
class AudioFileWriter::StreamingSink
{
public:
    StreamingSink (int descriptorToUse, juce::int64 expectedFramesToUse)
        : descriptor (descriptorToUse)
        , expectedFrames (expectedFramesToUse)
    {
    }

    // Nothing is ever read back (read returns 0 bytes), and tell reports the position libsndfile
    // last sought to or wrote up to, which may be behind what was already sent.
    static SF_VIRTUAL_IO callbacks()
    {
        SF_VIRTUAL_IO io {};
        io.get_filelen = [] (void* self) -> sf_count_t
        { return static_cast<StreamingSink*> (self)->length(); };
        io.seek = [] (sf_count_t offset, int whence, void* self)
        { return static_cast<StreamingSink*> (self)->seek (offset, whence); };
        io.read = [] (void*, sf_count_t, void*) -> sf_count_t { return 0; };
        io.write = [] (const void* data, sf_count_t size, void* self)
        { return static_cast<StreamingSink*> (self)->write (static_cast<const char*> (data), size); };
        io.tell = [] (void* self) -> sf_count_t { return static_cast<StreamingSink*> (self)->position; };
        return io;
    }

    // Called once the header and the first audio are written: fills in the sizes and sends it all.
    bool startStreaming() noexcept
    {
        // afterWrite calls this after every successful write, so only the first call sends
        // anything.
        if (streaming)
            return true;

        fillInSizes();
        streaming = true;
        // Everything held counts as sent, so the next write at the end of the held bytes goes
        // straight out.
        sent = (sf_count_t) held.size();
        return OutputDestination::writeAll (descriptor, held.data(), held.size());
    }

    // After libsndfile's close, a file that never started streaming (no audio) is still held,
    // with its final header.
    bool finish() noexcept
    {
        // When streaming, everything went out as it was written; otherwise held has libsndfile's
        // own final header from close, so no sizes need filling in.
        return streaming || OutputDestination::writeAll (descriptor, held.data(), held.size());
    }

private:
    // Before streaming, libsndfile sees the length of what it has written into memory; afterwards,
    // what has gone out.
    sf_count_t length() const noexcept { return streaming ? sent : (sf_count_t) held.size(); }

    sf_count_t seek (sf_count_t offset, int whence) noexcept
    {
        // SEEK_SET counts from 0; a position that would fall below 0 is clamped to 0.
        const auto base = whence == SEEK_CUR ? position : whence == SEEK_END ? length() : 0;
        position = juce::jmax ((sf_count_t) 0, base + offset);
        return position;
    }

    sf_count_t write (const char* data, sf_count_t size) noexcept
    {
        if (! streaming)
        {
            // Writes past the end grow held; a seek back followed by a write overwrites bytes in
            // place, as libsndfile does when it rewrites the header.
            const auto end = (size_t) (position + size);

            if (held.size() < end)
                held.resize (end);

            std::memcpy (held.data() + position, data, (size_t) size);
        }
        else if (position == sent)
        {
            // A failed write reports 0 bytes, which libsndfile treats as an error.
            if (! OutputDestination::writeAll (descriptor, data, (size_t) size))
                return 0;

            sent += size;
        }
        // Otherwise libsndfile is rewriting bytes already sent (the header, at close): the stream
        // keeps the sizes it was given.

        position += size;
        // Rewrites that are dropped are still reported as written, so libsndfile's close does not
        // fail.
        return size;
    }

    // The RIFF size at byte 4, and the "data" chunk's size; in RF64, the 64-bit sizes of its
    // "ds64" chunk instead, which the length known in advance always fills in.
    void fillInSizes() noexcept
    {
        // A held buffer too short for the 12-byte RIFF header, or of another container, is sent
        // unchanged.
        const auto rf64 = held.size() >= 12 && std::memcmp (held.data(), "RF64", 4) == 0;

        if (held.size() < 12 || (std::memcmp (held.data(), "RIFF", 4) != 0 && ! rf64))
            return;

        // Walks the chunks after the 12-byte "RIFF"/"RF64" header, noting where the ds64 body
        // starts and the block align from "fmt ", until it reaches "data".
        size_t chunk = 12;
        size_t ds64 = 0;
        juce::uint32 blockAlign = 0;

        while (chunk + 8 <= held.size())
        {
            const auto* id = held.data() + chunk;
            // Bytes 4 to 7 of each chunk header hold its body size.
            const auto size = readLittleEndian32 (id + 4);

            if (std::memcmp (id, "ds64", 4) == 0 && chunk + 32 <= held.size())
                ds64 = chunk + 8;

            // The block align sits 12 bytes into the fmt body, 20 from the chunk's start; the
            // bound keeps its two bytes inside held.
            if (std::memcmp (id, "fmt ", 4) == 0 && chunk + 22 <= held.size())
                blockAlign = juce::ByteOrder::littleEndianShort (id + 20);

            // The fact chunk's first 4 bytes are a frame count; it is set only when the expected
            // length is known and fits in 32 bits.
            if (std::memcmp (id, "fact", 4) == 0 && chunk + 12 <= held.size() && expectedFrames >= 0
                && expectedFrames < unknownSize)
                writeLittleEndian32 (held.data() + chunk + 8, (juce::uint32) expectedFrames);

            if (std::memcmp (id, "data", 4) == 0)
            {
                const auto dataStart = (juce::uint64) chunk + 8;
                // A negative (unknown) expected length gives 0 data bytes. For example 1000 frames
                // at a block align of 4, with "data" at byte 36: dataStart is 44 and dataBytes
                // 4000.
                const auto dataBytes =
                    (juce::uint64) juce::jmax ((juce::int64) 0, expectedFrames) * blockAlign;

                if (rf64)
                {
                    // ds64 holds the RIFF size, the data size and the frame count, 8 bytes each;
                    // without a ds64 chunk, a known length or a block align, the header is left as
                    // libsndfile wrote it.
                    if (ds64 > 0 && expectedFrames >= 0 && blockAlign > 0)
                    {
                        writeLittleEndian (held.data() + ds64, dataStart + dataBytes - 8, 8);
                        writeLittleEndian (held.data() + ds64 + 8, dataBytes, 8);
                        writeLittleEndian (held.data() + ds64 + 16, (juce::uint64) expectedFrames, 8);
                    }

                    return;
                }

                // The sizes count as known only when both fit below 0xFFFFFFFF; otherwise both are
                // marked unknown.
                const auto known =
                    expectedFrames >= 0 && blockAlign > 0 && dataStart + dataBytes < unknownSize;

                writeLittleEndian32 (held.data() + chunk + 4, known ? (juce::uint32) dataBytes : unknownSize);
                // The RIFF size counts everything after its own 8 bytes: in the example above, 44
                // + 4000 - 8 = 4036.
                writeLittleEndian32 (held.data() + 4,
                                     known ? (juce::uint32) (dataStart + dataBytes - 8) : unknownSize);
                return;
            }

            // Odd-sized bodies are followed by a pad byte, so a 27-byte body moves on by 36 bytes.
            chunk += 8 + (size_t) size + (size & 1);
        }
    }

    const int descriptor;
    const juce::int64 expectedFrames;
    std::vector<char> held;
    sf_count_t position = 0;
    sf_count_t sent = 0;
    bool streaming = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StreamingSink)
};

AudioFileWriter::AudioFileWriter() = default;

AudioFileWriter::~AudioFileWriter()
{
    if (file != nullptr)
        sf_close (file);
}

Outcome AudioFileWriter::open (OutputDestination& destination, const Settings& settings)
{
    outputName = destination.getPath() == "-" ? juce::String ("standard output")
                                              : "output '" + destination.getPath() + "'";

    SF_INFO info {};
    info.samplerate = settings.sampleRate;
    info.channels = settings.numChannels;
    info.format = settings.format;

    // sf_format_check rejects channel counts and sample rates the chosen format cannot hold before
    // any descriptor is handed to libsndfile.
    if (sf_format_check (&info) == SF_FALSE)
        return Outcome::fail ("this output format cannot hold " + juce::String (settings.numChannels)
                              + " channels at " + juce::String (settings.sampleRate) + " Hz");

    const auto container = settings.format & SF_FORMAT_TYPEMASK;
    const auto frameBytes = OutputLimits::bytesPerFrame (settings.format, settings.numChannels);
    auto wavForm = OutputLimits::WavForm::plain;

    if (container == SF_FORMAT_WAV)
    {
        // Only WAV may turn into RF64; the container type is replaced while the sample encoding in
        // the subformat bits is kept.
        wavForm = OutputLimits::wavFormFor (
            settings.expectedLength, frameBytes, destination.isSeekable(), settings.limits);

        if (wavForm != OutputLimits::WavForm::plain)
            info.format = SF_FORMAT_RF64 | (settings.format & SF_FORMAT_SUBMASK);
    }

    // frameLimit stays -1, meaning no limit, for every container but AIFF.
    if (container == SF_FORMAT_AIFF)
        frameLimit = OutputLimits::aiffFrameLimit (frameBytes, settings.limits);

    // MP3 is left out: libsndfile would leave the length in its leading info frame unfinished,
    // and readers that trust it cut the audio short.
    const auto streamsByItself = container == SF_FORMAT_FLAC || container == SF_FORMAT_OGG;

    // Seekable outputs, and FLAC and Ogg on any output, are written by libsndfile directly on the
    // descriptor; only WAV on a pipe or FIFO goes through the sink.
    if (destination.isSeekable() || streamsByItself)
        file = sf_open_fd (destination.getDescriptor(), SFM_WRITE, &info, SF_FALSE);
    else if (container == SF_FORMAT_WAV)
    {
        sink = std::make_unique<StreamingSink> (destination.getDescriptor(), settings.expectedLength);
        auto io = StreamingSink::callbacks();
        file = sf_open_virtual (&io, SFM_WRITE, &info, sink.get());
    }
    else
        return Outcome::usage ("this format cannot be written to a pipe or FIFO; use --type wav, flac, "
                               "ogg or opus there");

    // A null file here may come from either sf_open_fd or sf_open_virtual; libsndfile's last error
    // is passed to describeSndfileError.
    if (file == nullptr)
        return Outcome::fail ("cannot write " + outputName + ": " + describeSndfileError (nullptr));

    // libsndfile turns RF64 into WAV (with a JUNK chunk where the RF64 sizes were) at the end, when
    // the file stayed under 4 GiB.
    if (wavForm == OutputLimits::WavForm::rf64OrPlain)
        sf_command (file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);

    // No peak chunk in float files: keeping it costs a pass over every sample written, a stream
    // could not go back to fill it in, and its time stamp would make repeated renders differ.
    sf_command (file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);

    if (settings.quality.has_value())
    {
        // The quality setting of 0 to 10 becomes libsndfile's VBR scale of 0.0 to 1.0: 7 becomes
        // 0.7.
        double quality = *settings.quality / 10.0;
        sf_command (file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof (quality));
    }

    return Outcome::ok();
}

bool AudioFileWriter::makesRoomFor (juce::int64 numFrames) noexcept
{
    // A write that would pass the limit is refused whole, with nothing written: with a limit of
    // 100, 90 frames written and 20 more asked for, it returns false and sets reachedLimit.
    if (frameLimit >= 0 && framesWritten + numFrames > frameLimit)
    {
        reachedLimit = true;
        return false;
    }

    // Frames are counted before libsndfile writes them, whether or not that write then succeeds.
    framesWritten += numFrames;
    return true;
}

bool AudioFileWriter::afterWrite (bool written) noexcept
{
    // The sink starts streaming only after a write that libsndfile completed in full.
    return written && (sink == nullptr || sink->startStreaming());
}

bool AudioFileWriter::write (const float* interleaved, juce::int64 numFrames) noexcept
{
    return makesRoomFor (numFrames)
           && afterWrite (sf_writef_float (file, interleaved, (sf_count_t) numFrames) == numFrames);
}

bool AudioFileWriter::write (const int* interleaved, juce::int64 numFrames) noexcept
{
    return makesRoomFor (numFrames)
           && afterWrite (sf_writef_int (file, interleaved, (sf_count_t) numFrames) == numFrames);
}

Outcome AudioFileWriter::close()
{
    // file is set to null so the destructor does not close it a second time.
    const auto error = sf_close (file);
    file = nullptr;

    // The sink's finish runs only when sf_close succeeded, since after its final header the held
    // bytes are complete.
    if (error != 0 || (sink != nullptr && ! sink->finish()))
        return Outcome::fail ("error while writing " + outputName + " (is the disk full?)");

    return Outcome::ok();
}
