/*
 * Carries out OutputDestination's plan for an output path. prepare() inspects the path and picks
 * one of two routes: write directly to it, or write a temporary file beside the target. open()
 * gets the descriptor, either by opening the path or by creating that temporary file, and commit()
 * renames the temporary file into place. Callers go through prepare(), checkNotInput(), open(),
 * writes to getDescriptor(), then commit(). The temporary file's name is shared with
 * SignalCleanup, and every change to it happens while SignalsHeld blocks the termination signals.
 * The destructor unlinks an uncommitted temporary file and closes only the descriptors it opened
 * itself.
 */
#include "renderer/OutputDestination.h"

#include "renderer/SignalCleanup.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Holds SIGINT, SIGTERM, SIGHUP and SIGPIPE back while the temporary file and SignalCleanup's
    // record of it change together, so that the handler never sees one without the other.
    class SignalsHeld
    {
    public:
        // Blocks the four signals and keeps the previous mask, which the destructor restores
        // exactly, so signals that were already blocked stay blocked.
        SignalsHeld() noexcept
        {
            sigset_t held;
            sigemptyset (&held);

            for (const auto signalNumber : { SIGINT, SIGTERM, SIGHUP, SIGPIPE })
                sigaddset (&held, signalNumber);

            sigprocmask (SIG_BLOCK, &held, &previous);
        }

        ~SignalsHeld() { sigprocmask (SIG_SETMASK, &previous, nullptr); }

    private:
        sigset_t previous {};

        JUCE_DECLARE_NON_COPYABLE (SignalsHeld)
    };

    // "a/b" gives "a", a bare "b" gives ".", and "/b" gives "/".
    std::string folderOf (const std::string& file)
    {
        const auto slash = file.find_last_of ('/');

        if (slash == std::string::npos)
            return ".";

        return slash == 0 ? "/" : file.substr (0, slash);
    }

    // Where a chain of symbolic links ends, for a link whose final target does not exist yet.
    std::string followLinks (std::string file)
    {
        // Stops at the first path that is not a link, or that cannot be examined. The 40-hop cap
        // ends a loop of links, returning the path reached by then.
        for (int hop = 0; hop < 40; ++hop)
        {
            struct stat info = {};

            if (lstat (file.c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
                return file;

            char link[PATH_MAX];
            // readlink does not add a terminator, so the returned length alone bounds the string
            // built from it.
            const auto length = readlink (file.c_str(), link, sizeof (link) - 1);

            if (length < 0)
                return file;

            const std::string next (link, (size_t) length);
            // A relative link target is resolved against the link's own folder. For example,
            // /a/out pointing to "x/y" leads on to /a/x/y.
            file = next.front() == '/' ? next : folderOf (file) + "/" + next;
        }

        return file;
    }

    juce::String describeError (int error)
    {
        return juce::String (std::strerror (error));
    }
} // namespace

OutputDestination::OutputDestination (const char* roleToUse)
    : role (roleToUse)
{
}

OutputDestination::~OutputDestination()
{
    discardTemporary();

    // Standard output is never owned, so it is never closed here.
    if (ownsDescriptor && descriptor >= 0)
        close (descriptor);
}

std::optional<OutputDestination::FileIdentity> OutputDestination::identityOf (int fileDescriptor) noexcept
{
    struct stat info = {};

    if (fstat (fileDescriptor, &info) != 0 || ! S_ISREG (info.st_mode))
        return std::nullopt;

    return FileIdentity { info.st_dev, info.st_ino };
}

bool OutputDestination::writeAll (int fileDescriptor, const void* data, size_t size) noexcept
{
    const auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto written = write (fileDescriptor, bytes, size);

        // An interrupted write is retried. Any other error, or a write of zero bytes, ends the
        // loop with false.
        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        bytes += written;
        size -= (size_t) written;
    }

    return true;
}

Outcome OutputDestination::failure (const juce::String& what) const
{
    return Outcome::fail ("cannot write " + role + " '" + path + "': " + what);
}

Outcome OutputDestination::checkNotInput (std::optional<FileIdentity> input, bool overwriteInput) const
{
    // existing is set by prepare() only for an existing regular file. The same device and inode
    // mean the same file, even when it is reached through another name or a link.
    if (input.has_value() && existing.has_value() && input->device == existing->st_dev
        && input->inode == existing->st_ino && ! overwriteInput)
        return Outcome::usage (role + " '" + path
                               + "' is the input file; add --overwrite-input to replace it");

    return Outcome::ok();
}

Outcome OutputDestination::prepare (const juce::String& pathToUse)
{
    path = pathToUse;

    if (path == "-")
    {
        direct = true;
        return Outcome::ok();
    }

    if (path.endsWithChar ('/'))
        return Outcome::usage (role + " '" + path + "' ends in '/': name a file");

    const auto utf8 = path.toStdString();
    struct stat info = {};

    // stat follows links, so a link to an existing regular file is judged by that file.
    if (stat (utf8.c_str(), &info) == 0)
    {
        if (S_ISDIR (info.st_mode))
            return Outcome::fail (role + " '" + path + "' is a directory");

        // Devices, FIFOs and other non-regular files cannot be replaced by a rename, so they are
        // written in place.
        if (! S_ISREG (info.st_mode))
        {
            direct = true;
            return Outcome::ok();
        }

        // Recorded before the /dev and /proc check, so that a direct write to a redirected regular
        // file is opened with O_TRUNC.
        existing = info;

        // /dev/stdout or /dev/fd/N redirected to a file: written directly, like "-".
        if (path.startsWith ("/dev/") || path.startsWith ("/proc/"))
        {
            direct = true;
            return Outcome::ok();
        }

        char resolved[PATH_MAX];

        // Resolving the links means the rename replaces the file the link leads to, and the link
        // itself stays.
        if (realpath (utf8.c_str(), resolved) == nullptr)
            return failure (describeError (errno));

        target = resolved;
        return Outcome::ok();
    }

    // Only "does not exist" lets the path be created. Any other error, such as a denied
    // permission, fails here.
    if (errno != ENOENT)
        return failure (describeError (errno));

    // A missing path may be a dangling link, so the name that will actually be created is found
    // first. Its folder must already exist.
    target = followLinks (utf8);
    struct stat folder = {};

    if (stat (folderOf (target).c_str(), &folder) != 0 || ! S_ISDIR (folder.st_mode))
        return failure ("its folder does not exist");

    return Outcome::ok();
}

Outcome OutputDestination::open()
{
    if (path == "-")
        descriptor = STDOUT_FILENO;
    else if (direct)
    {
        // No O_CREAT: the device, FIFO or redirected file is used as it is. O_TRUNC empties a
        // regular file (as the shell's ">" did), and leaves devices and FIFOs alone.
        descriptor = ::open (path.toRawUTF8(), O_WRONLY | O_CLOEXEC | (existing.has_value() ? O_TRUNC : 0));

        if (descriptor < 0)
            return failure (describeError (errno));

        ownsDescriptor = true;
    }
    else
    {
        const auto name = target.substr (target.find_last_of ('/') + 1);
        juce::Random random;

        // O_EXCL never reuses an existing name. EEXIST tries another random name, up to 100 times,
        // and any other error stops at once.
        for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt)
        {
            const auto candidate = folderOf (target) + "/." + name + ".tmp-"
                                   + juce::String::toHexString (random.nextInt64()).toStdString();
            // Held across both the open and the record, so a signal between them cannot leave a
            // created file unknown to SignalCleanup.
            const SignalsHeld held;
            descriptor = ::open (candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

            if (descriptor >= 0)
            {
                temporary = candidate;
                SignalCleanup::setTemporaryFile (temporary.c_str());
            }
            else if (errno != EEXIST)
                return failure (describeError (errno));
        }

        if (descriptor < 0)
            return failure ("no free temporary file name beside it");

        ownsDescriptor = true;

        // The owner goes first: changing it clears the set-user-ID and set-group-ID bits.
        if (existing.has_value())
        {
            // A user other than root normally cannot give a file away, so a failed fchown is an
            // error only when running as root.
            if (fchown (descriptor, existing->st_uid, existing->st_gid) != 0 && geteuid() == 0)
                return failure (describeError (errno));

            // The mask keeps the permission, set-ID and sticky bits and drops the file-type bits.
            if (fchmod (descriptor, existing->st_mode & 07777) != 0)
                return failure (describeError (errno));
        }
    }

    // A pipe fails lseek. The writer uses this flag to know whether a header can be rewritten at
    // the end.
    seekable = lseek (descriptor, 0, SEEK_CUR) >= 0;
    return Outcome::ok();
}

Outcome OutputDestination::commit()
{
    if (direct)
        return Outcome::ok();

    // Cleared before close, so the destructor never closes the descriptor a second time, even when
    // close fails.
    ownsDescriptor = false;

    if (close (descriptor) != 0)
        return failure (describeError (errno));

    const SignalsHeld held;

    // The temporary file sits in the target's folder, so rename replaces the target in one step.
    // On failure the temporary file stays recorded, and the destructor unlinks it.
    if (std::rename (temporary.c_str(), target.c_str()) != 0)
        return failure (describeError (errno));

    temporary.clear();
    SignalCleanup::setTemporaryFile (nullptr);
    return Outcome::ok();
}

void OutputDestination::discardTemporary() noexcept
{
    // Empty after a commit, for direct outputs, and before open() has created anything.
    if (temporary.empty())
        return;

    const SignalsHeld held;
    unlink (temporary.c_str());
    temporary.clear();
    SignalCleanup::setTemporaryFile (nullptr);
}
