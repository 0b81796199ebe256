#pragma once

// Whether the stages run their SSE2 code. It is on wherever SSE2 is compiled in; both paths give
// the same bits, and the tests switch the vector path off to run the portable one on the same
// machine. The clipper's tanh also needs the C library the replica was written for (see Tanh.h).
namespace dregbox::dsp
{
    bool vectorPathOn() noexcept;

    // Turns the vector path off, or back on where SSE2 is compiled in.
    void useVectorPath (bool shouldUseVectorPath) noexcept;
} // namespace dregbox::dsp
