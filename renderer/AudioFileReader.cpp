#include "renderer/AudioFileReader.h"

#include "renderer/InputPeek.h"
#include "renderer/OutputLimits.h"
#include "renderer/SndfileError.h"
#include "renderer/WavAudioStream.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    // Enough for any ordinary header up to the audio; a WAV file with more before its audio is
    // left to libsndfile.
    constexpr size_t headerBytes = 1 << 16;

    juce::String temporaryFolder()
    {
        const char* folder = std::getenv ("TMPDIR");
        return folder == nullptr || *folder == '\0' ? juce::String ("/tmp") : juce::String (folder);
    }

    int createUnnamedTemporaryFile (const juce::String& folder)
    {
        if (const auto descriptor = open (folder.toRawUTF8(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
            descriptor >= 0)
            return descriptor;

        // Some file systems have no O_TMPFILE: a named file, removed at once, does the same.
        auto name = folder.toStdString() + "/dregbox-render-stdin-XXXXXX";
        const auto descriptor = mkostemp (name.data(), O_CLOEXEC);

        if (descriptor >= 0)
            unlink (name.c_str());

        return descriptor;
    }

    // The containers that libsndfile reads from a pipe as well as from a file, by their first
    // bytes: WAV, AIFF and AIFF-C, W64, AU and Ogg. CAF, FLAC, MP3 and the rest need a file.
    bool isReadableFromPipe (const std::vector<char>& bytes)
    {
        const auto starts = [&] (size_t at, const char* text)
        {
            return bytes.size() >= at + std::strlen (text)
                   && std::memcmp (bytes.data() + at, text, std::strlen (text)) == 0;
        };

        return ((starts (0, "RIFF") || starts (0, "RIFX")) && starts (8, "WAVE"))
               || (starts (0, "FORM") && (starts (8, "AIFF") || starts (8, "AIFC")))
               || starts (0, "riff\x2e\x91\xcf\x11\xa5\xd6\x28\xdb\x04\xc1") || starts (0, ".snd")
               || starts (0, "OggS");
    }

    // libsndfile quietly shortens a chunk that claims more bytes than the file holds, and says so
    // only in its log, as "<chunk> : <claimed> (should be <present>)". The audio chunk ("data",
    // "SSND") tells directly; the outer chunk ("RIFF", "FORM", W64's "riff") is often a few bytes
    // off in files that are whole, so only a larger shortfall counts there. A claim of 2 GiB or more
    // (0xFFFFFFFF, 0x7FFFFFFF, 0x7FFFF000 and the like) is how streaming writers say "unknown
    // length", not a truncation.
    bool logShowsTruncation (SNDFILE* file)
    {
        char log[16384] {};
        sf_command (file, SFC_GET_LOG_INFO, log, sizeof (log));

        for (const auto& line : juce::StringArray::fromLines (juce::String (juce::CharPointer_UTF8 (log))))
        {
            if (! line.contains ("(should be "))
                continue;

            const auto chunk = line.upToFirstOccurrenceOf (":", false, false).trim();
            const auto claimed = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
            const auto present = line.fromFirstOccurrenceOf ("(should be ", false, false).getLargeIntValue();

            if (claimed >= 0x7FFFF000LL)
                continue;

            if ((chunk == "data" || chunk == "SSND") && claimed > present)
                return true;

            if ((chunk.equalsIgnoreCase ("RIFF") || chunk == "FORM") && claimed > present + 64)
                return true;
        }

        return false;
    }

    bool readExactly (int descriptor, char* destination, size_t size) noexcept
    {
        while (size > 0)
        {
            const auto got = ::read (descriptor, destination, size);

            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
                return false;

            destination += got;
            size -= (size_t) got;
        }

        return true;
    }
} // namespace

AudioFileReader::AudioFileReader (const InputLengthRules::Thresholds& thresholdsToUse)
    : thresholds (thresholdsToUse)
{
}

AudioFileReader::~AudioFileReader()
{
    if (file != nullptr)
        sf_close (file);

    if (descriptor >= 0)
        close (descriptor);
}

bool AudioFileReader::isShorterThanItsHeader() const noexcept
{
    return shorterThanHeader
           || (wavStream != nullptr && wavStream->getVerdict() == InputLengthRules::Verdict::truncated);
}

bool AudioFileReader::isLongerThanItsHeader() const noexcept
{
    return wavStream != nullptr && wavStream->getVerdict() == InputLengthRules::Verdict::outgrown;
}

juce::String AudioFileReader::getReadError() const
{
    if (wavStream == nullptr || wavStream->getReadError() == 0)
        return {};

    return "cannot read " + name + ": " + juce::String (std::strerror (wavStream->getReadError()));
}

Outcome AudioFileReader::copyToTemporaryFile()
{
    const auto folder = temporaryFolder();
    const auto copy = createUnnamedTemporaryFile (folder);

    if (copy < 0)
        return Outcome::fail ("cannot make a temporary file in " + folder
                              + " for standard input: " + juce::String (std::strerror (errno)));

    std::vector<char> chunk (1 << 20);

    for (;;)
    {
        const auto received = ::read (descriptor, chunk.data(), chunk.size());

        if (received < 0 && errno == EINTR)
            continue;

        if (received < 0)
        {
            const auto error = errno;
            close (copy);
            return Outcome::fail ("cannot read standard input: " + juce::String (std::strerror (error)));
        }

        if (received == 0)
            break;

        if (! OutputDestination::writeAll (copy, chunk.data(), (size_t) received))
        {
            const auto error = errno;
            close (copy);

            if (error == ENOSPC || error == EDQUOT)
                return Outcome::fail (
                    "the temporary space in " + folder
                    + " ran out while keeping a copy of standard input, which this format "
                      "needs; set TMPDIR to a folder with more room, or send WAV, AIFF or W64");

            return Outcome::fail ("cannot keep standard input in a temporary file in " + folder + ": "
                                  + juce::String (std::strerror (error)));
        }
    }

    close (descriptor);
    descriptor = copy;
    lseek (descriptor, 0, SEEK_SET);
    return Outcome::ok();
}

Outcome AudioFileReader::openWavSamples (const WavHeader& header, std::optional<juce::int64> start)
{
    if (header.numChannels > 2)
        return Outcome::fail (name + " has " + juce::String (header.numChannels)
                              + " channels; only mono and stereo files can be rendered");

    if (header.sampleRate <= 0)
        return Outcome::fail (name + " has no usable sample rate");

    // A pipe's header is taken from it here, so that it goes on with the audio.
    if (! start.has_value())
    {
        std::vector<char> skipped ((size_t) header.dataStart);

        if (! readExactly (descriptor, skipped.data(), skipped.size()))
            return Outcome::fail ("cannot read " + name);
    }

    std::optional<juce::uint64> end;

    if (start.has_value())
        if (const auto size = lseek (descriptor, 0, SEEK_END); size >= 0)
            end = (juce::uint64) size;

    wavStream = std::make_unique<WavAudioStream> (
        WavAudioStream::Source { descriptor,
                                 start.has_value(),
                                 start.has_value() ? (juce::uint64) *start + header.dataStart : 0,
                                 end },
        header.dataClaim,
        header.blockAlign,
        header.bigEndian,
        thresholds);

    info.samplerate = header.sampleRate;
    info.channels = header.numChannels;
    info.format = SF_FORMAT_RAW | header.encoding;
    format = SF_FORMAT_WAV | (header.encoding & SF_FORMAT_SUBMASK);

    auto io = WavAudioStream::callbacks();
    file = sf_open_virtual (&io, SFM_READ, &info, wavStream.get());

    if (file == nullptr)
        return Outcome::fail (name + " is not an audio file that can be read ("
                              + describeSndfileError (nullptr) + ")");

    if (const auto length = wavStream->getKnownLength(); length.has_value())
        expectedLength = (juce::int64) (*length / (juce::uint64) header.blockAlign);

    return Outcome::ok();
}

Outcome AudioFileReader::openWithLibsndfile (bool seekable)
{
    file = sf_open_fd (descriptor, SFM_READ, &info, SF_TRUE);

    if (file == nullptr)
        return Outcome::fail (name + " is not an audio file that can be read ("
                              + describeSndfileError (nullptr) + ")");

    descriptor = -1; // closed by sf_close from now on
    format = info.format;

    if (info.channels < 1 || info.channels > 2)
        return Outcome::fail (name + " has " + juce::String (info.channels)
                              + " channels; only mono and stereo files can be rendered");

    if (info.samplerate <= 0)
        return Outcome::fail (name + " has no usable sample rate");

    if (seekable && info.frames >= 0 && info.frames < SF_COUNT_MAX)
        expectedLength = claimedLength = info.frames;

    // On a pipe, libsndfile knows no length to compare the header with; the frames it announces
    // are the header's claim, which a stream that ends early falls short of. Claims of 2 GiB or
    // more are placeholders, as in logShowsTruncation.
    if (! seekable && info.frames >= 0
        && info.frames < 0x7ffff000LL / OutputLimits::bytesPerFrame (info.format, info.channels))
        claimedLength = info.frames;

    shorterThanHeader = seekable && logShowsTruncation (file);
    return Outcome::ok();
}

Outcome AudioFileReader::open (const juce::String& pathToUse)
{
    path = pathToUse;
    name = path == "-" ? juce::String ("standard input") : "input '" + path + "'";

    if (path == "-")
    {
        descriptor = dup (STDIN_FILENO);

        if (descriptor < 0)
            return Outcome::fail ("cannot read standard input");
    }
    else
    {
        descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC);

        if (descriptor < 0)
            return Outcome::fail (name
                                  + (errno == ENOENT ? juce::String (" does not exist")
                                                     : ": " + juce::String (std::strerror (errno))));

        struct stat status = {};

        if (fstat (descriptor, &status) == 0 && S_ISDIR (status.st_mode))
            return Outcome::fail (name + " is a directory");
    }

    identity = OutputDestination::identityOf (descriptor);

    std::optional<juce::int64> start;

    if (const auto position = lseek (descriptor, 0, SEEK_CUR); position >= 0)
        start = position;

    std::vector<char> bytes;
    const auto isEnough = [] (const std::vector<char>& soFar)
    { return WavHeader::parse (soFar.data(), soFar.size()).status != WavHeader::Status::incomplete; };

    if (! InputPeek::peek (descriptor, start, headerBytes, isEnough, bytes))
    {
        // Neither a file nor a pipe (a terminal, a socket): a copy can be both looked at and read.
        if (auto outcome = copyToTemporaryFile(); outcome.failed())
            return outcome;

        start = 0;

        if (! InputPeek::peek (descriptor, start, headerBytes, isEnough, bytes))
            return Outcome::fail ("cannot read " + name);
    }

    if (const auto header = WavHeader::parse (bytes.data(), bytes.size());
        header.status == WavHeader::Status::samples)
        return openWavSamples (header, start);

    if (! start.has_value() && ! isReadableFromPipe (bytes))
    {
        if (auto outcome = copyToTemporaryFile(); outcome.failed())
            return outcome;

        start = 0;
    }

    return openWithLibsndfile (start.has_value());
}

juce::int64 AudioFileReader::read (float* interleaved, juce::int64 numFrames) noexcept
{
    const auto got = (juce::int64) sf_readf_float (file, interleaved, (sf_count_t) numFrames);
    framesRead += got;

    // A decoder (FLAC, say) that stops before the length its header gave.
    if (got < numFrames && claimedLength >= 0 && framesRead < claimedLength)
        shorterThanHeader = true;

    return got;
}
