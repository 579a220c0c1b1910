/*
 * Offers the operations of Avx2Lanes under the same names, on eight lanes at a time. Comparisons
 * give a mask with which select picks between two results already computed, so lanes can differ
 * without a branch. The bit-level functions treat each lane as a 64-bit integer, and the two
 * gathers turn lane indices into sine and cosine table entries.
 */
#pragma once

// Eight doubles in an AVX-512 register, with the operations math/SinCosKernel.h needs; AVX-512F
// only. Include only in code compiled for AVX-512F.
#include <immintrin.h>

#include <cstdint>

#include "math/SinCosRows.h"
#include "math/SinCosTable.h"

namespace Math::Lanes {

// One bit per lane, bit 0 for lane 0, so maskBits is 0xff when the condition holds in all eight
// lanes.
struct Avx512Mask {
    __mmask8 m;
    friend Avx512Mask operator&(Avx512Mask a, Avx512Mask b) { return {static_cast<__mmask8>(a.m & b.m)}; }
    friend Avx512Mask operator|(Avx512Mask a, Avx512Mask b) { return {static_cast<__mmask8>(a.m | b.m)}; }
    friend unsigned maskBits(Avx512Mask m) { return m.m; }
};

// The constructors are implicit so that functions can return a raw register or take a plain
// constant. Loads and stores need no alignment but touch eight doubles.
struct Avx512Lanes {
    static constexpr unsigned width = 8;
    __m512d v;
    Avx512Lanes() : v(_mm512_setzero_pd()) {}
    Avx512Lanes(double d) : v(_mm512_set1_pd(d)) {}  // NOLINT: broadcasts, as the kernel's constants need
    Avx512Lanes(__m512d r) : v(r) {}
    static Avx512Lanes load(const double* p) { return _mm512_loadu_pd(p); }
    void store(double* p) const { _mm512_storeu_pd(p, v); }
    friend Avx512Lanes operator+(Avx512Lanes a, Avx512Lanes b) { return _mm512_add_pd(a.v, b.v); }
    friend Avx512Lanes operator-(Avx512Lanes a, Avx512Lanes b) { return _mm512_sub_pd(a.v, b.v); }
    friend Avx512Lanes operator*(Avx512Lanes a, Avx512Lanes b) { return _mm512_mul_pd(a.v, b.v); }
    // The comparisons are ordered: a lane with a NaN operand compares false, and select then takes
    // its second value there.
    friend Avx512Mask operator<(Avx512Lanes a, Avx512Lanes b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ)}; }
    friend Avx512Mask operator<=(Avx512Lanes a, Avx512Lanes b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LE_OQ)}; }
    friend Avx512Mask operator==(Avx512Lanes a, Avx512Lanes b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_EQ_OQ)}; }
    // Broadcasts a bit pattern, not a number. The logic below goes through integer registers
    // because AVX-512F has no and or xor on packed doubles.
    static __m512d bits(long long b) { return _mm512_castsi512_pd(_mm512_set1_epi64(b)); }
    static __m512d andBits(__m512d a, __m512d b) {
        return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
    }
    static __m512d xorBits(__m512d a, __m512d b) {
        return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
    }
    friend Avx512Lanes absOf(Avx512Lanes a) { return andBits(a.v, bits(0x7fffffffffffffff)); }
    // Keeps only the exponent field: 6.5 and -6.5 both give 4.0, zeros and subnormals give 0,
    // infinities and NaNs give +infinity.
    friend Avx512Lanes binadeOf(Avx512Lanes a) { return andBits(a.v, bits(0x7ff0000000000000)); }
    // The blend takes its last operand where the mask bit is set, hence b before a.
    friend Avx512Lanes select(Avx512Mask m, Avx512Lanes a, Avx512Lanes b) { return _mm512_mask_blend_pd(m.m, b.v, a.v); }
    friend Avx512Lanes xorSign(Avx512Lanes a, Avx512Lanes sign) {
        return xorBits(a.v, andBits(sign.v, _mm512_set1_pd(-0.0)));
    }
    friend Avx512Lanes bitAnd(Avx512Lanes a, Avx512Lanes b) { return andBits(a.v, b.v); }
    friend Avx512Lanes bitXor(Avx512Lanes a, Avx512Lanes b) { return xorBits(a.v, b.v); }
    // Clearing 27 of the 52 stored bits leaves 26 significant bits with the implicit one: 1 +
    // 2^-25 is kept, 1 + 2^-26 becomes 1.
    friend Avx512Lanes headOf(Avx512Lanes a) { return andBits(a.v, bits(static_cast<long long>(~((1ull << 27) - 1)))); }
    // 0 - 1 wraps to all ones, so an odd pattern gives a full mask for bitAnd and an even one
    // gives zero.
    friend Avx512Lanes lowBitMask(Avx512Lanes a) {
        const __m512i bit = _mm512_and_si512(_mm512_castpd_si512(a.v), _mm512_set1_epi64(1));
        return _mm512_castsi512_pd(_mm512_sub_epi64(_mm512_setzero_si512(), bit));
    }
    // Low bits 00, 01, 10, 11 become 01, 10, 11, 00, so bit1ToSign of the result is negative for
    // 01 and 10.
    friend Avx512Lanes incrementBits(Avx512Lanes a) {
        return _mm512_castsi512_pd(_mm512_add_epi64(_mm512_castpd_si512(a.v), _mm512_set1_epi64(1)));
    }
    friend Avx512Lanes bit1ToSign(Avx512Lanes a) {
        // The shift also moves bit 0 to position 62; the final and removes it, leaving +0.0 or
        // -0.0.
        return andBits(_mm512_castsi512_pd(_mm512_maskz_slli_epi64(0xff, _mm512_castpd_si512(a.v), 62)), _mm512_set1_pd(-0.0));
    }
    // Each lane's row index is in the low 32 bits of the lane (see ScalarLane.h): vpmovqd keeps them
    // (the masked form, as in gatherTable).
    friend void gatherRows(Avx512Lanes biased, Avx512Lanes& sinHead, Avx512Lanes& sinTail, Avx512Lanes& cosHead,
                           Avx512Lanes& cosTail) {
        // A row is four doubles, 32 bytes, but a gather scales by 8 at most, so the index is
        // multiplied by 4 first: row 3 becomes 12, byte offset 96.
        const __m256i i = _mm256_slli_epi32(_mm512_mask_cvtepi64_epi32(_mm256_setzero_si256(), 0xff, _mm512_castpd_si512(biased.v)), 2);
        const __m512d zero = _mm512_setzero_pd();
        const double* base = &SinCosRows::rows[0].sinHead;
        // The offsets 0 to 3 rely on a row holding sinHead, sinTail, cosHead and cosTail in that
        // order.
        sinHead = _mm512_mask_i32gather_pd(zero, 0xff, i, base, 8);
        sinTail = _mm512_mask_i32gather_pd(zero, 0xff, i, base + 1, 8);
        cosHead = _mm512_mask_i32gather_pd(zero, 0xff, i, base + 2, 8);
        cosTail = _mm512_mask_i32gather_pd(zero, 0xff, i, base + 3, 8);
    }
    // Here the index is the lane's numeric value, 5.0 for entry 5, not its low bits as in
    // gatherRows.
    friend void gatherTable(Avx512Lanes index, Avx512Lanes& sinHi, Avx512Lanes& sinLo, Avx512Lanes& cosHi,
                            Avx512Lanes& cosLo) {
        // The masked forms with a defined source: GCC 12 warns that the plain ones read undefined ones.
        const __m256i i = _mm512_mask_cvttpd_epi32(_mm256_setzero_si256(), 0xff, index.v);
        const __m512d zero = _mm512_setzero_pd();
        const SinCosTable::Entries& t = SinCosTable::entries;
        sinHi = _mm512_mask_i32gather_pd(zero, 0xff, i, t.sinHi, 8);
        sinLo = _mm512_mask_i32gather_pd(zero, 0xff, i, t.sinLo, 8);
        cosHi = _mm512_mask_i32gather_pd(zero, 0xff, i, t.cosHi, 8);
        cosLo = _mm512_mask_i32gather_pd(zero, 0xff, i, t.cosLo, 8);
    }
};

}  // namespace Math::Lanes
