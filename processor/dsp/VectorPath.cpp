#include "processor/dsp/VectorPath.h"

#include "processor/dsp/Simd.h"

#include <atomic>

namespace dregbox::dsp
{
    namespace
    {
        std::atomic<bool> vectorPath { DREGBOX_SSE2_CHAIN != 0 };
    }

    bool vectorPathOn() noexcept
    {
        return vectorPath.load (std::memory_order_relaxed);
    }

    void useVectorPath (bool shouldUseVectorPath) noexcept
    {
        vectorPath.store (shouldUseVectorPath && DREGBOX_SSE2_CHAIN != 0, std::memory_order_relaxed);
    }
} // namespace dregbox::dsp
