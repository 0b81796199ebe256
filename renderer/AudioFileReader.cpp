#include "renderer/AudioFileReader.h"

#include "renderer/SndfileError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace
{
    int createUnnamedTemporaryFile()
    {
        const char* folder = std::getenv ("TMPDIR");

        if (folder == nullptr || *folder == '\0')
            folder = "/tmp";

        if (const auto descriptor = open (folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); descriptor >= 0)
            return descriptor;

        // Some file systems have no O_TMPFILE: a named file, removed at once, does the same.
        auto name = std::string (folder) + "/dregbox-render-stdin-XXXXXX";
        const auto descriptor = mkostemp (name.data(), O_CLOEXEC);

        if (descriptor >= 0)
            unlink (name.c_str());

        return descriptor;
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
} // namespace

AudioFileReader::~AudioFileReader()
{
    if (file != nullptr)
        sf_close (file);
}

Outcome AudioFileReader::openStandardInput (int& descriptor)
{
    if (lseek (STDIN_FILENO, 0, SEEK_CUR) >= 0)
    {
        descriptor = dup (STDIN_FILENO);
        return descriptor >= 0 ? Outcome::ok() : Outcome::fail ("cannot read standard input");
    }

    descriptor = createUnnamedTemporaryFile();

    if (descriptor < 0)
        return Outcome::fail ("cannot make a temporary file for standard input: "
                              + juce::String (std::strerror (errno)));

    std::vector<char> chunk (1 << 20);

    for (;;)
    {
        const auto received = ::read (STDIN_FILENO, chunk.data(), chunk.size());

        if (received < 0 && errno == EINTR)
            continue;

        if (received < 0)
            return Outcome::fail ("cannot read standard input: " + juce::String (std::strerror (errno)));

        if (received == 0)
            break;

        if (! OutputDestination::writeAll (descriptor, chunk.data(), (size_t) received))
            return Outcome::fail ("cannot keep standard input in a temporary file: "
                                  + juce::String (std::strerror (errno)));
    }

    lseek (descriptor, 0, SEEK_SET);
    return Outcome::ok();
}

Outcome AudioFileReader::open (const juce::String& pathToUse)
{
    path = pathToUse;
    const auto name = path == "-" ? juce::String ("standard input") : "input '" + path + "'";
    int descriptor = -1;

    if (path == "-")
    {
        if (const auto outcome = openStandardInput (descriptor); outcome.failed())
        {
            if (descriptor >= 0)
                close (descriptor);

            return outcome;
        }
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
        {
            close (descriptor);
            return Outcome::fail (name + " is a directory");
        }
    }

    identity = OutputDestination::identityOf (descriptor);
    file = sf_open_fd (descriptor, SFM_READ, &info, SF_TRUE);

    if (file == nullptr)
        return Outcome::fail (name + " is not an audio file that can be read ("
                              + describeSndfileError (nullptr) + ")");

    if (info.channels < 1 || info.channels > 2)
        return Outcome::fail (name + " has " + juce::String (info.channels)
                              + " channels; only mono and stereo files can be rendered");

    if (info.samplerate <= 0)
        return Outcome::fail (name + " has no usable sample rate");

    if (info.seekable && info.frames >= 0 && info.frames < SF_COUNT_MAX)
        expectedLength = info.frames;

    shorterThanHeader = logShowsTruncation (file);
    return Outcome::ok();
}

juce::int64 AudioFileReader::read (float* interleaved, juce::int64 numFrames) noexcept
{
    const auto got = (juce::int64) sf_readf_float (file, interleaved, (sf_count_t) numFrames);
    framesRead += got;

    // A decoder (FLAC, say) that stops before the length its header gave.
    if (got < numFrames && expectedLength >= 0 && framesRead < expectedLength)
        shorterThanHeader = true;

    return got;
}
