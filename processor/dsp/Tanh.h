#pragma once

#include "processor/dsp/Simd.h"

// The clipper's tanh. The output must match the chain's plain model, which calls the C library's
// tanhf, to the bit; the vector code therefore replicates that library's algorithm operation for
// operation, four values at a time.
namespace dregbox::dsp
{
    // std::tanh of each value, in place: through the replica where the vector path is on and the
    // replica matches the library, through the library otherwise.
    void tanhInPlace (float* values, int numValues) noexcept;

    // Whether the replica gives the library's bits for a spread of inputs that reaches every
    // branch of the algorithm. Computed at the first call; false without SSE2.
    bool tanhReplicaMatchesLibrary() noexcept;

#if DREGBOX_SSE2_CHAIN
    // The replica of the C library's tanhf (the one of glibc on x86-64, whose algorithm it
    // follows), lane by lane, for every float including infinities and NaN.
    simd::Floats tanhReplica (simd::Floats x) noexcept;
#endif
} // namespace dregbox::dsp
