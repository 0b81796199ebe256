/*
 * Serves a WAV data chunk to libsndfile's virtual I/O and cuts it off at the length that
 * InputLengthRules judge. A seekable file is judged in the constructor, by reading the bytes past
 * the claim with pread, and that fixes knownLength; reads then go by absolute offset. A pipe has
 * no known length and only reads forward. readFromPipe stops at the claimed end to judge, and
 * keeps the peeked tail in lookahead so those bytes can still be handed out as audio if the claim
 * is rejected. position counts bytes from the start of the data in both cases.
 */
#include "renderer/WavAudioStream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace InputLengthRules;

WavAudioStream::WavAudioStream (const Source& sourceToUse, juce::uint32 claimToUse, int blockAlign,
                                bool bigEndianToUse, const Thresholds& thresholdsToUse)
    : source (sourceToUse)
    , claim (claimToUse)
    , bigEndian (bigEndianToUse)
    , thresholds (thresholdsToUse)
{
    // A pipe is judged later, during reading; until then knownLength stays empty and verdict stays
    // claimHolds.
    if (! source.seekable)
        return;

    const auto end = source.end.value_or (source.dataStart);
    const auto present = end > source.dataStart ? end - source.dataStart : 0;
    // Whatever follows the data starts past its pad byte: with a claim of 1001, the tail is looked
    // for at dataStart + 1002.
    const auto tailStart = source.dataStart + claim + (claim & 1);

    // A claim that reaches or passes the bytes present leaves no tail. Otherwise the lambda reads
    // tail bytes by offset, clipped to the input's end, and gives 0 past the end or on failure.
    const auto tail = claim >= present
                          ? Tail::nothing
                          : classifyTail (
                              [&] (juce::uint64 offset, char* destination, size_t size) -> size_t
                              {
                                  const auto at = tailStart + offset;

                                  if (at >= end)
                                      return 0;

                                  const auto wanted = (size_t) juce::jmin ((juce::uint64) size, end - at);
                                  const auto got = pread (source.descriptor, destination, wanted, (off_t) at);
                                  return got > 0 ? (size_t) got : 0;
                              },
                              bigEndian,
                              thresholds);

    verdict = judge (claim, claim > present, tail, thresholds);
    judged = true;
    const auto length = verdict == Verdict::claimHolds ? (juce::uint64) claim : present;
    // Rounded down to whole frames: a block align of 4 and 1003 bytes give 1000. The jmax keeps a
    // block align of 0 from dividing by zero.
    knownLength = length - length % (juce::uint64) juce::jmax (1, blockAlign);
}

SF_VIRTUAL_IO WavAudioStream::callbacks()
{
    SF_VIRTUAL_IO io {};
    // A pipe's length is not known: libsndfile reads until a read comes back short.
    io.get_filelen = [] (void* self) -> sf_count_t
    { return (sf_count_t) static_cast<WavAudioStream*> (self)->knownLength.value_or (SF_COUNT_MAX / 2); };
    io.seek = [] (sf_count_t offset, int whence, void* self)
    { return static_cast<WavAudioStream*> (self)->seek (offset, whence); };
    io.read = [] (void* destination, sf_count_t size, void* self)
    { return static_cast<WavAudioStream*> (self)->read (static_cast<char*> (destination), size); };
    // The stream only reads; every write reports 0 bytes written.
    io.write = [] (const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.tell = [] (void* self) -> sf_count_t
    { return (sf_count_t) static_cast<WavAudioStream*> (self)->position; };
    return io;
}

sf_count_t WavAudioStream::seek (sf_count_t offset, int whence) noexcept
{
    // SEEK_END counts from the known length; a pipe has none, so it counts from the current
    // position.
    const auto base = whence == SEEK_CUR   ? (sf_count_t) position
                      : whence == SEEK_END ? (sf_count_t) knownLength.value_or (position)
                                           : 0;
    const auto target = base + offset;

    // A pipe only goes on from where it is.
    if (target < 0 || (! source.seekable && target != (sf_count_t) position))
        return -1;

    position = (juce::uint64) target;
    return target;
}

size_t WavAudioStream::readDescriptor (char* destination, size_t size) noexcept
{
    size_t filled = 0;

    while (filled < size)
    {
        const auto got = source.seekable ? pread (source.descriptor,
                                                  destination + filled,
                                                  size - filled,
                                                  (off_t) (source.dataStart + position + filled))
                                         : ::read (source.descriptor, destination + filled, size - filled);

        // An interrupted call is retried. Any other error is kept in readError and ends the loop
        // like the end of input, so the caller gets a short count.
        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            readError = errno;

        if (got <= 0)
            break;

        filled += (size_t) got;
    }

    return filled;
}

sf_count_t WavAudioStream::read (char* destination, sf_count_t size) noexcept
{
    if (size <= 0)
        return 0;

    if (! source.seekable)
        return readFromPipe (destination, size);

    const auto length = knownLength.value_or (0);
    // At or past the known length the read gives 0 bytes, which libsndfile takes as the end.
    const auto wanted = position < length ? juce::jmin ((juce::uint64) size, length - position) : 0;
    const auto got = readDescriptor (destination, (size_t) wanted);
    position += got;
    return (sf_count_t) got;
}

size_t WavAudioStream::peekPipeTail (juce::uint64 offset, char* destination, size_t size) noexcept
{
    // The tail starts after the pad byte of an odd claim, which the lookahead holds too.
    const auto start = (size_t) (offset + (claim & 1));
    const auto needed = start + size;

    // Only the missing bytes are read. A short read marks the pipe ended, so later peeks make no
    // more reads.
    if (lookahead.size() < needed && ! ended)
    {
        const auto had = lookahead.size();
        lookahead.resize (needed);
        const auto got = readDescriptor (lookahead.data() + had, needed - had);
        lookahead.resize (had + got);
        ended = got < needed - had;
    }

    if (start >= lookahead.size())
        return 0;

    const auto available = juce::jmin (size, lookahead.size() - start);
    std::memcpy (destination, lookahead.data() + start, available);
    return available;
}

void WavAudioStream::judgePipeAtClaim() noexcept
{
    const auto tail = classifyTail ([this] (juce::uint64 offset, char* destination, size_t size)
                                    { return peekPipeTail (offset, destination, size); },
                                    bigEndian,
                                    thresholds);
    verdict = judge (claim, false, tail, thresholds);
    judged = true;

    // If the claim holds, the peeked tail is dropped and the stream ends at the claim. Otherwise
    // the lookahead is handed out as more audio.
    if (verdict == Verdict::claimHolds)
    {
        lookahead.clear();
        ended = true;
    }
}

sf_count_t WavAudioStream::readFromPipe (char* destination, sf_count_t size) noexcept
{
    sf_count_t filled = 0;

    while (filled < size)
    {
        // position reaches the claim exactly, because reads are capped at it until judged, so the
        // judging comes before any lookahead byte is handed out.
        if (! judged && position == claim)
            judgePipeAtClaim();

        if (lookaheadUsed < lookahead.size())
        {
            const auto count = juce::jmin ((size_t) (size - filled), lookahead.size() - lookaheadUsed);
            std::memcpy (destination + filled, lookahead.data() + lookaheadUsed, count);
            lookaheadUsed += count;
            filled += (sf_count_t) count;
            position += count;
            continue;
        }

        if (ended)
            break;

        // Up to the claimed end first, so that it is judged before anything after it is handed out.
        auto wanted = (juce::uint64) (size - filled);

        if (! judged)
            wanted = juce::jmin (wanted, (juce::uint64) claim - position);

        const auto got = readDescriptor (destination + filled, (size_t) wanted);
        filled += (sf_count_t) got;
        position += got;

        // A short read before judging means the pipe ended before the claim: it is judged as too
        // short, with no tail.
        if (got < wanted)
        {
            ended = true;

            if (! judged)
            {
                verdict = judge (claim, true, Tail::nothing, thresholds);
                judged = true;
            }
        }
    }

    return filled;
}
