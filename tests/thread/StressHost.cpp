/*
 * Counts a failed check in the host's atomic counter and prints it on stderr, so any thread may
 * call it.
 */
#include "StressHost.h"

#include <cstdio>

namespace dregbox::stress
{
    void reportFailure (StressHost& host, const char* what)
    {
        ++host.failedChecks;
        std::fprintf (stderr, "thread stress: %s\n", what);
    }
} // namespace dregbox::stress
