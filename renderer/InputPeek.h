#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

// Copies the first bytes of an input without taking them from it, so that whatever reads it
// next still starts at its beginning: pread(2) for a file, tee(2) for a pipe or FIFO.
namespace InputPeek
{
    // Says whether the bytes so far are enough to go on with.
    using IsEnough = std::function<bool (const std::vector<char>&)>;

    // start is the file offset where a seekable input begins, or nullopt for a pipe. Collects up
    // to maxBytes, fewer if isEnough is satisfied first or the input ends. Returns false when the
    // input can be neither read at an offset nor teed (a terminal, a socket): then nothing has
    // been taken from it either.
    bool peek (int descriptor, std::optional<juce::int64> start, size_t maxBytes, const IsEnough& isEnough,
               std::vector<char>& bytes);
} // namespace InputPeek
