#pragma once

// Four float lanes in one SSE2 register, for the chain's vector code. SSE2 is part of every x86-64
// processor, so it needs no compiler flag. Each operation is the single IEEE operation its scalar
// counterpart performs, lane by lane, so a lane gives the bits of the scalar expression.
#if defined(__SSE2__) && ! defined(DREGBOX_PORTABLE_CHAIN)
#define DREGBOX_SSE2_CHAIN 1
#include <emmintrin.h>
#else
#define DREGBOX_SSE2_CHAIN 0
#endif

#if DREGBOX_SSE2_CHAIN
namespace dregbox::dsp::simd
{
    // Thin wrappers, so that the arithmetic reads as the scalar expressions it replicates.
    struct Floats
    {
        __m128 v;
    };

    struct Ints
    {
        __m128i v;
    };

    inline Floats load (const float* p) noexcept
    {
        return { _mm_loadu_ps (p) };
    }
    inline void store (float* p, Floats x) noexcept
    {
        _mm_storeu_ps (p, x.v);
    }
    inline Floats splat (float value) noexcept
    {
        return { _mm_set1_ps (value) };
    }
    inline Floats pair (float first, float second) noexcept
    {
        return { _mm_setr_ps (first, second, 0.0f, 0.0f) };
    }
    inline float lane0 (Floats x) noexcept
    {
        return _mm_cvtss_f32 (x.v);
    }
    inline float lane1 (Floats x) noexcept
    {
        return _mm_cvtss_f32 (_mm_shuffle_ps (x.v, x.v, 1));
    }

    inline Floats operator+ (Floats a, Floats b) noexcept
    {
        return { _mm_add_ps (a.v, b.v) };
    }
    inline Floats operator- (Floats a, Floats b) noexcept
    {
        return { _mm_sub_ps (a.v, b.v) };
    }
    inline Floats operator* (Floats a, Floats b) noexcept
    {
        return { _mm_mul_ps (a.v, b.v) };
    }
    inline Floats operator/ (Floats a, Floats b) noexcept
    {
        return { _mm_div_ps (a.v, b.v) };
    }

    inline Ints bitsOf (Floats x) noexcept
    {
        return { _mm_castps_si128 (x.v) };
    }
    inline Floats fromBits (Ints x) noexcept
    {
        return { _mm_castsi128_ps (x.v) };
    }
    inline Ints splatInt (int value) noexcept
    {
        return { _mm_set1_epi32 (value) };
    }
    inline Ints addInts (Ints a, Ints b) noexcept
    {
        return { _mm_add_epi32 (a.v, b.v) };
    }
    inline Ints subtractInts (Ints a, Ints b) noexcept
    {
        return { _mm_sub_epi32 (a.v, b.v) };
    }

    // Lane masks are all ones where the comparison holds. The integer comparisons are signed.
    inline Ints greaterThan (Ints a, Ints b) noexcept
    {
        return { _mm_cmpgt_epi32 (a.v, b.v) };
    }
    inline Ints equal (Ints a, Ints b) noexcept
    {
        return { _mm_cmpeq_epi32 (a.v, b.v) };
    }
    inline Ints bitAnd (Ints a, Ints b) noexcept
    {
        return { _mm_and_si128 (a.v, b.v) };
    }
    inline Ints bitOr (Ints a, Ints b) noexcept
    {
        return { _mm_or_si128 (a.v, b.v) };
    }
    inline Ints bitXor (Ints a, Ints b) noexcept
    {
        return { _mm_xor_si128 (a.v, b.v) };
    }
    inline bool anyLane (Ints mask) noexcept
    {
        return _mm_movemask_epi8 (mask.v) != 0;
    }

    // Float comparisons, false where either side is NaN, as in C.
    inline Ints lessThan (Floats a, Floats b) noexcept
    {
        return { _mm_castps_si128 (_mm_cmplt_ps (a.v, b.v)) };
    }
    inline Ints lessOrEqual (Floats a, Floats b) noexcept
    {
        return { _mm_castps_si128 (_mm_cmple_ps (a.v, b.v)) };
    }

    // a != b, true where either side is NaN, as in C.
    inline Ints notEqual (Floats a, Floats b) noexcept
    {
        return { _mm_castps_si128 (_mm_cmpneq_ps (a.v, b.v)) };
    }

    // a > b ? a : b, which is b where either is NaN.
    inline Floats maxOf (Floats a, Floats b) noexcept
    {
        return { _mm_max_ps (a.v, b.v) };
    }

    // where ? ifTrue : ifFalse, per lane.
    inline Ints select (Ints where, Ints ifTrue, Ints ifFalse) noexcept
    {
        return { _mm_or_si128 (_mm_and_si128 (where.v, ifTrue.v), _mm_andnot_si128 (where.v, ifFalse.v)) };
    }

    inline Floats select (Ints where, Floats ifTrue, Floats ifFalse) noexcept
    {
        return fromBits (select (where, bitsOf (ifTrue), bitsOf (ifFalse)));
    }

    inline Floats abs (Floats x) noexcept
    {
        return fromBits (bitAnd (bitsOf (x), splatInt (0x7fffffff)));
    }

    // The magnitude of the first with the sign of the second.
    inline Floats copySign (Floats magnitude, Floats sign) noexcept
    {
        return fromBits (
            bitOr (bitsOf (abs (magnitude)), bitAnd (bitsOf (sign), splatInt ((int) 0x80000000u))));
    }

    template <int count>
    inline Ints shiftLeft (Ints x) noexcept
    {
        return { _mm_slli_epi32 (x.v, count) };
    }

    // The C conversions: float to int truncates towards zero, int to float rounds to nearest.
    inline Ints truncateToInts (Floats x) noexcept
    {
        return { _mm_cvttps_epi32 (x.v) };
    }
    inline Floats toFloats (Ints x) noexcept
    {
        return { _mm_cvtepi32_ps (x.v) };
    }
} // namespace dregbox::dsp::simd
#endif
