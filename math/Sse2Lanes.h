/*
 * Wraps a pair of doubles so that code written against a lane type can run two arguments at a time
 * without branching. Comparisons yield an Sse2Mask, which select turns into a per-lane choice and
 * maskBits into an ordinary integer to test. Arithmetic works on the lanes as numbers, while the
 * bit helpers treat the same 64 bits as an integer pattern, so a lane may carry an index or a flag
 * instead of a value. The two gather functions turn such indices into table entries, one per lane.
 */
#pragma once

// Two doubles in an SSE2 register, with the operations math/SinCosKernel.h needs. Include only
// where SSE2 is enabled (every x86-64 build).
#include <emmintrin.h>

#include <cstdint>

#include "math/SinCosRows.h"
#include "math/SinCosTable.h"

namespace Math::Lanes {

// A lane is all ones for true and all zeros for false, as the compares leave it. select merges bit
// by bit and relies on this: a partly set lane would mix two numbers.
struct Sse2Mask {
    __m128d m;
    friend Sse2Mask operator&(Sse2Mask a, Sse2Mask b) { return {_mm_and_pd(a.m, b.m)}; }
    friend Sse2Mask operator|(Sse2Mask a, Sse2Mask b) { return {_mm_or_pd(a.m, b.m)}; }
    // Bit 0 is the low lane and bit 1 the high one: 0 means neither lane holds, 3 means both.
    friend unsigned maskBits(Sse2Mask m) { return static_cast<unsigned>(_mm_movemask_pd(m.m)); }
};

struct Sse2Lanes {
    static constexpr unsigned width = 2;
    __m128d v;
    Sse2Lanes() : v(_mm_setzero_pd()) {}
    Sse2Lanes(double d) : v(_mm_set1_pd(d)) {}  // NOLINT: broadcasts, as the kernel's constants need
    Sse2Lanes(__m128d r) : v(r) {}
    static Sse2Lanes load(const double* p) { return _mm_loadu_pd(p); }
    void store(double* p) const { _mm_storeu_pd(p, v); }
    friend Sse2Lanes operator+(Sse2Lanes a, Sse2Lanes b) { return _mm_add_pd(a.v, b.v); }
    friend Sse2Lanes operator-(Sse2Lanes a, Sse2Lanes b) { return _mm_sub_pd(a.v, b.v); }
    friend Sse2Lanes operator*(Sse2Lanes a, Sse2Lanes b) { return _mm_mul_pd(a.v, b.v); }
    // The three compares are ordered: a NaN on either side gives false, so a NaN lane falls to the
    // second choice of a select.
    friend Sse2Mask operator<(Sse2Lanes a, Sse2Lanes b) { return {_mm_cmplt_pd(a.v, b.v)}; }
    friend Sse2Mask operator<=(Sse2Lanes a, Sse2Lanes b) { return {_mm_cmple_pd(a.v, b.v)}; }
    friend Sse2Mask operator==(Sse2Lanes a, Sse2Lanes b) { return {_mm_cmpeq_pd(a.v, b.v)}; }
    friend Sse2Lanes absOf(Sse2Lanes a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a.v); }
    // Keeps the exponent field alone, which is the power of two at or below |a|: 6.5 and -6.5 both
    // give 4.0. Zero and subnormals give 0, infinity and NaN give infinity.
    friend Sse2Lanes binadeOf(Sse2Lanes a) {
        return _mm_and_pd(a.v, _mm_castsi128_pd(_mm_set1_epi64x(0x7ff0000000000000)));
    }
    friend Sse2Lanes select(Sse2Mask m, Sse2Lanes a, Sse2Lanes b) {
        return _mm_or_pd(_mm_and_pd(m.m, a.v), _mm_andnot_pd(m.m, b.v));
    }
    // Flips a where sign has its sign bit set, -0.0 included; the magnitude of sign plays no part.
    friend Sse2Lanes xorSign(Sse2Lanes a, Sse2Lanes sign) {
        return _mm_xor_pd(a.v, _mm_and_pd(sign.v, _mm_set1_pd(-0.0)));
    }
    friend Sse2Lanes bitAnd(Sse2Lanes a, Sse2Lanes b) { return _mm_and_pd(a.v, b.v); }
    friend Sse2Lanes bitXor(Sse2Lanes a, Sse2Lanes b) { return _mm_xor_pd(a.v, b.v); }
    // Clears the low 27 of the 52 stored fraction bits, so a normal number keeps 26 significant
    // bits, cut towards zero. The product of two such heads needs at most 52 bits and is therefore
    // exact, barring overflow and underflow.
    friend Sse2Lanes headOf(Sse2Lanes a) {
        return _mm_and_pd(a.v, _mm_castsi128_pd(_mm_set1_epi64x(static_cast<long long>(~((1ull << 27) - 1)))));
    }
    // 0 - bit is all ones for an odd pattern and zero for an even one, a mask ready for bitAnd.
    friend Sse2Lanes lowBitMask(Sse2Lanes a) {
        const __m128i bit = _mm_and_si128(_mm_castpd_si128(a.v), _mm_set1_epi64x(1));
        return _mm_castsi128_pd(_mm_sub_epi64(_mm_setzero_si128(), bit));
    }
    friend Sse2Lanes incrementBits(Sse2Lanes a) {
        return _mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(a.v), _mm_set1_epi64x(1)));
    }
    // The shift by 62 carries bit 1 to the sign and bit 0 just below it, where the mask drops it:
    // patterns 2 and 3 give -0.0, 0 and 1 give 0.0.
    friend Sse2Lanes bit1ToSign(Sse2Lanes a) {
        return _mm_and_pd(_mm_castsi128_pd(_mm_slli_epi64(_mm_castpd_si128(a.v), 62)), _mm_set1_pd(-0.0));
    }
    // Each lane's row (its index in the low 32 bits of the lane, see ScalarLane.h) as two 16-byte
    // loads (sine pair, cosine pair), regrouped by unpacking.
    friend void gatherRows(Sse2Lanes biased, Sse2Lanes& sinHead, Sse2Lanes& sinTail, Sse2Lanes& cosHead,
                           Sse2Lanes& cosTail) {
        const __m128i i = _mm_castpd_si128(biased.v);
        const SinCosRows::Row& r0 = SinCosRows::rows[static_cast<std::uint32_t>(_mm_cvtsi128_si32(i))];
        // Shuffle 2 brings the low half of the upper lane to the front, where it can be read as an
        // integer.
        const SinCosRows::Row& r1 =
            SinCosRows::rows[static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(i, 2)))];
        // Aligned loads: sinHead and cosHead must each lie on a 16-byte boundary with their tail
        // directly behind them.
        const __m128d s0 = _mm_load_pd(&r0.sinHead), s1 = _mm_load_pd(&r1.sinHead);
        const __m128d c0 = _mm_load_pd(&r0.cosHead), c1 = _mm_load_pd(&r1.cosHead);
        sinHead = _mm_unpacklo_pd(s0, s1);
        sinTail = _mm_unpackhi_pd(s0, s1);
        cosHead = _mm_unpacklo_pd(c0, c1);
        cosTail = _mm_unpackhi_pd(c0, c1);
    }
    friend void gatherTable(Sse2Lanes index, Sse2Lanes& sinHi, Sse2Lanes& sinLo, Sse2Lanes& cosHi,
                            Sse2Lanes& cosLo) {
        // Here the index is a number, not a bit pattern. The conversion packs both integers into
        // the low half, hence shuffle 1 below instead of 2. Nothing is range-checked: the index
        // must already be shifted to 0 … count - 1 = 806.
        const __m128i i = _mm_cvttpd_epi32(index.v);
        const int i0 = _mm_cvtsi128_si32(i);
        const int i1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 1));
        const SinCosTable::Entries& t = SinCosTable::entries;
        sinHi = _mm_setr_pd(t.sinHi[i0], t.sinHi[i1]);
        sinLo = _mm_setr_pd(t.sinLo[i0], t.sinLo[i1]);
        cosHi = _mm_setr_pd(t.cosHi[i0], t.cosHi[i1]);
        cosLo = _mm_setr_pd(t.cosLo[i0], t.cosLo[i1]);
    }
};

}  // namespace Math::Lanes
