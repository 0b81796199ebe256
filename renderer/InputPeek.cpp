#include "renderer/InputPeek.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
    class PipePair
    {
    public:
        PipePair() noexcept
        {
            if (pipe2 (ends, O_CLOEXEC) != 0)
                ends[0] = ends[1] = -1;
        }

        ~PipePair()
        {
            for (const auto end : ends)
                if (end >= 0)
                    close (end);
        }

        bool isValid() const noexcept { return ends[0] >= 0; }

        int ends[2];

        JUCE_DECLARE_NON_COPYABLE (PipePair)
    };

    bool writerHasGone (int descriptor) noexcept
    {
        pollfd entry { descriptor, POLLIN, 0 };
        return poll (&entry, 1, 0) == 1 && (entry.revents & POLLHUP) != 0;
    }

    // tee(2) copies what the pipe holds without taking it. It blocks only while the pipe is
    // empty, so a writer that sends its header in pieces is waited for a millisecond at a time.
    bool peekPipe (int descriptor, size_t maxBytes, const InputPeek::IsEnough& isEnough,
                   std::vector<char>& bytes)
    {
        const PipePair copy;

        if (! copy.isValid())
            return false;

        // A full pipe gets no more until it is read, so what it holds is the most there is to see.
        if (const auto capacity = fcntl (descriptor, F_GETPIPE_SZ); capacity > 0)
            maxBytes = juce::jmin (maxBytes, (size_t) capacity);

        for (;;)
        {
            const auto teed = tee (descriptor, copy.ends[1], maxBytes, 0);

            if (teed < 0 && errno == EINTR)
                continue;

            if (teed < 0)
                return false;

            bytes.resize ((size_t) teed);
            size_t filled = 0;

            while (filled < bytes.size())
            {
                const auto got = read (copy.ends[0], bytes.data() + filled, bytes.size() - filled);

                if (got < 0 && errno == EINTR)
                    continue;

                if (got <= 0)
                    return false;

                filled += (size_t) got;
            }

            if (teed == 0 || (size_t) teed >= maxBytes || isEnough (bytes) || writerHasGone (descriptor))
                return true;

            usleep (1000);
        }
    }
} // namespace

bool InputPeek::peek (int descriptor, std::optional<juce::int64> start, size_t maxBytes,
                      const IsEnough& isEnough, std::vector<char>& bytes)
{
    bytes.clear();

    if (! start.has_value())
        return peekPipe (descriptor, maxBytes, isEnough, bytes);

    // A file holds what it holds: one read of the most that may be needed.
    bytes.resize (maxBytes);
    size_t filled = 0;

    while (filled < maxBytes)
    {
        const auto got = pread (
            descriptor, bytes.data() + filled, maxBytes - filled, (off_t) (*start + (juce::int64) filled));

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            return false;

        if (got == 0)
            break;

        filled += (size_t) got;
    }

    bytes.resize (filled);
    return true;
}
