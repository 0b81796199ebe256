#include "processor/dsp/Tanh.h"
#include "processor/dsp/VectorPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    std::uint32_t bitsOf (float value)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    // Every 509th float bit pattern, both signs, NaNs and infinities included.
    std::vector<float> spreadOfFloats()
    {
        std::vector<float> values;

        for (std::uint64_t pattern = 0; pattern < (std::uint64_t { 1 } << 32); pattern += 509)
        {
            const auto bits = (std::uint32_t) pattern;
            float value;
            std::memcpy (&value, &bits, sizeof (value));
            values.push_back (value);
        }

        return values;
    }

    class VectorTanh : public ::testing::TestWithParam<bool>
    {
    protected:
        void TearDown() override { dregbox::dsp::useVectorPath (true); }
    };
} // namespace

// The vector code is what this platform runs: with SSE2 and the C library it replicates, the
// start-up check must pass, or the chain would fall back to the slower library calls unnoticed.
TEST (VectorPath, IsOnWithTheReplicaOnThisPlatform)
{
#if DREGBOX_SSE2_CHAIN
    EXPECT_TRUE (dregbox::dsp::vectorPathOn());
    EXPECT_TRUE (dregbox::dsp::tanhReplicaMatchesLibrary());
#else
    EXPECT_FALSE (dregbox::dsp::vectorPathOn());
#endif
}

// Eight million values through tanhInPlace, on both paths and at every length modulo four, give
// std::tanh's bits. The exhaustive comparison is the dregbox-tanh-exhaustive program.
TEST_P (VectorTanh, GivesTheLibrarysBitsForASpreadOfFloats)
{
    dregbox::dsp::useVectorPath (GetParam());
    const auto inputs = spreadOfFloats();
    auto outputs = inputs;

    for (size_t start = 0, length = 1; start < outputs.size(); start += length, length = length % 517 + 1)
        dregbox::dsp::tanhInPlace (outputs.data() + start, (int) std::min (length, outputs.size() - start));

    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ (bitsOf (outputs[i]), bitsOf (std::tanh (inputs[i])))
            << "tanh of the float with bits 0x" << std::hex << bitsOf (inputs[i]);
}

INSTANTIATE_TEST_SUITE_P (Paths, VectorTanh, ::testing::Bool());
