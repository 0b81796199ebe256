#pragma once

#include "StressHost.h"

#include <vector>

// What each of the host's threads does besides its own loop, as tables: a new host behaviour to
// stress is one more entry in the table of the thread that a real host would run it on.
namespace dregbox::stress
{
    // The message thread, one action at a time, picked at random: what the user and the host's
    // user interface do.
    const std::vector<Action>& messageThreadActions();

    // The audio thread, before each block: what hosts deliver with the audio.
    const std::vector<Action>& audioThreadActions();

    // A second non-audio thread: what hosts run beside the message thread, such as autosave.
    const std::vector<Action>& autosaveThreadActions();
} // namespace dregbox::stress
