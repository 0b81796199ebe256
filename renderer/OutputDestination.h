#pragma once

#include "renderer/ExitStatus.h"

#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// Where an output goes, and how it gets there safely.
// - A regular file (or a name not yet taken) is written to a hidden temporary file beside it, which
//   replaces it only on commit(), keeping an existing file's permissions (and owner, as root). A
//   symbolic link stays: the file it points to is replaced.
// - "-" (standard output), a device, a FIFO, or a file reached through /dev or /proc (/dev/stdout
//   redirected to a file) is written directly and never replaced.
// The temporary file is removed when the destination is destroyed uncommitted, and by
// SignalCleanup when a signal ends the program.
class OutputDestination
{
public:
    struct FileIdentity
    {
        dev_t device;
        ino_t inode;
    };

    // role names the file in messages: "output", "state file".
    explicit OutputDestination (const char* roleToUse = "output");
    ~OutputDestination();

    // Checks the path without touching anything. A name ending in '/' is refused with status 2.
    Outcome prepare (const juce::String& pathToUse);

    // Refuses (status 2) to replace the input's own file unless that is allowed.
    Outcome checkNotInput (std::optional<FileIdentity> input, bool overwriteInput) const;

    // Creates the temporary file, or opens the stream or device.
    Outcome open();

    // Moves the finished temporary file into place; nothing to do for direct outputs.
    Outcome commit();

    int getDescriptor() const noexcept { return descriptor; }
    bool isDirect() const noexcept { return direct; }
    bool isSeekable() const noexcept { return seekable; }
    const juce::String& getPath() const noexcept { return path; }

    static std::optional<FileIdentity> identityOf (int fileDescriptor) noexcept;

    // write(2) until everything is written; false on an error, with errno set.
    static bool writeAll (int fileDescriptor, const void* data, size_t size) noexcept;

private:
    Outcome failure (const juce::String& what) const;
    void discardTemporary() noexcept;

    const juce::String role;
    juce::String path;  // as given
    std::string target; // the file that is replaced: path, or where its symbolic links lead
    std::string temporary;
    std::optional<struct stat> existing;
    int descriptor = -1;
    bool ownsDescriptor = false;
    bool direct = false;
    bool seekable = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputDestination)
};
