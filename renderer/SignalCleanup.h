#pragma once

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE end the program at once with status 128 + the signal's
// number, after removing the temporary output file that is being written, if any. Everything the
// handler does is async-signal-safe, so it works wherever the program is interrupted. Signals that
// were ignored when the program started stay ignored.
namespace SignalCleanup
{
    void install();

    // The file to remove when a signal arrives; nullptr (or an empty path) for none. The path is
    // copied, and must be shorter than PATH_MAX.
    void setTemporaryFile (const char* path) noexcept;
} // namespace SignalCleanup
