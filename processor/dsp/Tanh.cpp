#include "processor/dsp/Tanh.h"

#include "processor/dsp/VectorPath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace dregbox::dsp
{
#if DREGBOX_SSE2_CHAIN
    namespace
    {
        using namespace simd;

        // Integer views of the floats the algorithm branches on. The constants below are the
        // library's, written in hexadecimal so that each is exactly its float.
        constexpr int magnitudeMask = 0x7fffffff;
        constexpr int largestFinite = 0x7f7fffff;
        constexpr int oneBits = 0x3f800000;
        constexpr int twentyTwoBits = 0x41b00000; // from here up tanh is 1 in single precision
        constexpr int tinyBits = 0x24000000;      // 2^-55: below, tanh x is x (1 + x)

        // expm1 of arguments in [2, 44) and (-2, 0], the two ranges tanh hands it, by the library's
        // steps: reduction to r = x - k ln2 with a correction c, a rational approximation of
        // expm1 (r), and reconstruction by adding k to an exponent. Each range of k has its own
        // closing expression; every lane evaluates all of them and keeps its own.
        [[gnu::always_inline]] inline Floats expm1ForTanh (Floats x) noexcept
        {
            const auto bits = bitsOf (x);
            const auto magnitude = bitAnd (bits, splatInt (magnitudeMask));
            const auto negative = greaterThan (splatInt (0), bits);

            // k: rounded from x / ln2 above 1.5 ln2, +-1 above 0.5 ln2, and 0 below.
            const auto roundingHalf = select (negative, splat (-0.5f), splat (0.5f));
            const auto roundedK = truncateToInts (splat (0x1.715476p+0f) * x + roundingHalf);
            const auto unitK = select (negative, splatInt (-1), splatInt (1));
            const auto k = select (greaterThan (magnitude, splatInt (0x3f851591)),
                                   roundedK,
                                   bitAnd (greaterThan (magnitude, splatInt (0x3eb17218)), unitK));

            // With k = 0 the reduction leaves x as it is and c at 0, as the library's k = 0 branch
            // (which skips it) has them.
            const auto t = toFloats (k);
            const auto hi = x - t * splat (0x1.62e3p-1f);
            const auto lo = t * splat (0x1.2fefa2p-17f);
            const auto r = hi - lo;
            const auto c = (hi - r) - lo;

            const auto halfR = r * splat (0.5f);
            const auto rSquaredHalf = r * halfR;
            auto series = splat (-0x1.afdb76p-23f) * rSquaredHalf + splat (0x1.0cfca8p-18f);
            series = series * rSquaredHalf - splat (0x1.4ce19ap-14f);
            series = series * rSquaredHalf + splat (0x1.a01a02p-10f);
            series = series * rSquaredHalf - splat (0x1.111112p-5f);
            const auto r1 = series * rSquaredHalf + splat (1.0f);
            const auto t3 = splat (3.0f) - r1 * halfR;
            const auto e = (r1 - t3) / (splat (6.0f) - t3 * r) * rSquaredHalf;

            const auto forKZero = r - (e * r - rSquaredHalf);

            const auto ek = ((e - c) * r - c) - rSquaredHalf;
            const auto forKMinusOne = (r - ek) * splat (0.5f) - splat (0.5f);

            // 2^k times y, by adding k to y's exponent.
            const auto exponentStep = shiftLeft<23> (k);
            const auto scaled = [exponentStep] (Floats y)
            { return fromBits (addInts (bitsOf (y), exponentStep)); };
            const auto twoToMinusK = fromBits (shiftLeft<23> (subtractInts (splatInt (0x7f), k)));
            const auto one = splat (1.0f);

            const auto forSmallK = scaled ((one - twoToMinusK) - (ek - r));
            const auto forMiddleK = scaled ((r - (ek + twoToMinusK)) + one);
            const auto forOuterK = scaled (one - (ek - r)) - one;

            const auto kIsOuter = bitOr (greaterThan (splatInt (-1), k), greaterThan (k, splatInt (56)));
            const auto kIsSmall = greaterThan (splatInt (23), k);

            auto result = select (kIsSmall, forSmallK, forMiddleK);
            result = select (kIsOuter, forOuterK, result);
            result = select (equal (k, splatInt (-1)), forKMinusOne, result);
            result = select (equal (k, splatInt (0)), forKZero, result);

            // Below 2^-25 expm1 x is x.
            return select (greaterThan (splatInt (0x33000000), magnitude), x, result);
        }

        // Inlined into the loop over a chunk, so that its constants stay in registers.
        [[gnu::always_inline]] inline Floats tanhOfLanes (Floats x) noexcept
        {
            const auto bits = bitsOf (x);
            const auto magnitudeBits = bitAnd (bits, splatInt (magnitudeMask));
            const auto signBit = bitAnd (bits, splatInt ((int) 0x80000000u));
            const auto magnitude = fromBits (magnitudeBits);
            const auto two = splat (2.0f);

            // From 1 up: 1 - 2 / (expm1 (2|x|) + 2); below: -t / (t + 2) with t = expm1 (-2|x|). The
            // two share one division, of a numerator picked per lane.
            const auto fromOne = greaterThan (magnitudeBits, splatInt (oneBits - 1));
            const auto t = expm1ForTanh (select (fromOne, magnitude + magnitude, magnitude * splat (-2.0f)));
            const auto negatedT = fromBits (bitXor (bitsOf (t), splatInt ((int) 0x80000000u)));
            const auto quotient = select (fromOne, two, negatedT) / (t + two);
            auto result = select (fromOne, splat (1.0f) - quotient, quotient);

            result = select (greaterThan (magnitudeBits, splatInt (twentyTwoBits - 1)), splat (1.0f), result);
            result = fromBits (bitXor (bitsOf (result), signBit));
            result =
                select (greaterThan (splatInt (tinyBits), magnitudeBits), x * (splat (1.0f) + x), result);

            // Infinities give +-1 and NaN stays NaN, through 1 / x +- 1 as in the library.
            const auto plusOrMinusOne = fromBits (bitOr (bitsOf (splat (1.0f)), signBit));
            return select (greaterThan (magnitudeBits, splatInt (largestFinite)),
                           splat (1.0f) / x + plusOrMinusOne,
                           result);
        }
    } // namespace

    Floats tanhReplica (Floats x) noexcept
    {
        return tanhOfLanes (x);
    }
#endif

    bool tanhReplicaMatchesLibrary() noexcept
    {
#if DREGBOX_SSE2_CHAIN
        static const bool matches = []
        {
            // A stride through all 2^32 patterns, both signs and every exponent, plus the edges of
            // the algorithm's ranges.
            constexpr int numSpread = 509;
            constexpr std::uint32_t stride = 8438309u;
            constexpr std::uint32_t edges[] = {
                0x00000000u, 0x00000001u, 0x007fffffu, 0x23ffffffu, 0x24000000u, 0x32ffffffu, 0x33000000u,
                0x3eb17218u, 0x3eb17219u, 0x3f7fffffu, 0x3f800000u, 0x3f851591u, 0x3f851592u, 0x3f000000u,
                0x41a00000u, 0x41afffffu, 0x41b00000u, 0x7f7fffffu, 0x7f800000u, 0x7fc00000u, 0x7f800001u
            };
            constexpr auto numEdges = (int) (sizeof (edges) / sizeof (edges[0]));

            for (int i = 0; i < numSpread + 2 * numEdges; i += 4)
            {
                float in[4];
                float out[4];

                for (int lane = 0; lane < 4; ++lane)
                {
                    const auto n = i + lane;
                    const auto pattern = n < numSpread ? (std::uint32_t) n * stride
                                                       : edges[(n - numSpread) % numEdges]
                                                             | (n - numSpread >= numEdges ? 0x80000000u : 0u);
                    std::memcpy (&in[lane], &pattern, sizeof (float));
                }

                store (out, tanhReplica (load (in)));

                for (int lane = 0; lane < 4; ++lane)
                {
                    const auto expected = std::tanh (in[lane]);

                    if (std::memcmp (&expected, &out[lane], sizeof (float)) != 0)
                        return false;
                }
            }

            return true;
        }();

        return matches;
#else
        return false;
#endif
    }

    void tanhInPlace (float* values, int numValues) noexcept
    {
        int i = 0;

#if DREGBOX_SSE2_CHAIN
        if (vectorPathOn() && tanhReplicaMatchesLibrary())
        {
            for (; i + 4 <= numValues; i += 4)
                simd::store (values + i, tanhOfLanes (simd::load (values + i)));

            if (i < numValues)
            {
                float rest[4] = {};
                std::copy (values + i, values + numValues, rest);
                simd::store (rest, tanhOfLanes (simd::load (rest)));
                std::copy (rest, rest + (numValues - i), values + i);
            }

            return;
        }
#endif

        // The library's own answer is +-1 from 22 up, and the shortcut saves the call where the
        // clipper is driven hard.
        constexpr float flatFrom = 22.0f;

        for (; i < numValues; ++i)
            values[i] =
                std::abs (values[i]) >= flatFrom ? std::copysign (1.0f, values[i]) : std::tanh (values[i]);
    }
} // namespace dregbox::dsp
