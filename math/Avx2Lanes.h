#pragma once

// Four doubles in an AVX register, with the operations math/SinCosKernel.h needs. Include only
// in code compiled for AVX2.
#include <immintrin.h>

#include <cstdint>

#include "math/SinCosRows.h"
#include "math/SinCosTable.h"

namespace Math::Lanes {

struct Avx2Mask {
    __m256d m;
    friend Avx2Mask operator&(Avx2Mask a, Avx2Mask b) { return {_mm256_and_pd(a.m, b.m)}; }
    friend Avx2Mask operator|(Avx2Mask a, Avx2Mask b) { return {_mm256_or_pd(a.m, b.m)}; }
    friend unsigned maskBits(Avx2Mask m) { return static_cast<unsigned>(_mm256_movemask_pd(m.m)); }
};

struct Avx2Lanes {
    static constexpr unsigned width = 4;
    __m256d v;
    Avx2Lanes() : v(_mm256_setzero_pd()) {}
    Avx2Lanes(double d) : v(_mm256_set1_pd(d)) {}  // NOLINT: broadcasts, as the kernel's constants need
    Avx2Lanes(__m256d r) : v(r) {}
    static Avx2Lanes load(const double* p) { return _mm256_loadu_pd(p); }
    void store(double* p) const { _mm256_storeu_pd(p, v); }
    friend Avx2Lanes operator+(Avx2Lanes a, Avx2Lanes b) { return _mm256_add_pd(a.v, b.v); }
    friend Avx2Lanes operator-(Avx2Lanes a, Avx2Lanes b) { return _mm256_sub_pd(a.v, b.v); }
    friend Avx2Lanes operator*(Avx2Lanes a, Avx2Lanes b) { return _mm256_mul_pd(a.v, b.v); }
    friend Avx2Mask operator<(Avx2Lanes a, Avx2Lanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
    friend Avx2Mask operator<=(Avx2Lanes a, Avx2Lanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LE_OQ)}; }
    friend Avx2Mask operator==(Avx2Lanes a, Avx2Lanes b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
    friend Avx2Lanes absOf(Avx2Lanes a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v); }
    friend Avx2Lanes binadeOf(Avx2Lanes a) {
        return _mm256_and_pd(a.v, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7ff0000000000000)));
    }
    // A mask lane is all ones or all zeros, so its sign bit, which vblendvpd reads, decides alike.
    friend Avx2Lanes select(Avx2Mask m, Avx2Lanes a, Avx2Lanes b) { return _mm256_blendv_pd(b.v, a.v, m.m); }
    friend Avx2Lanes xorSign(Avx2Lanes a, Avx2Lanes sign) {
        return _mm256_xor_pd(a.v, _mm256_and_pd(sign.v, _mm256_set1_pd(-0.0)));
    }
    friend Avx2Lanes bitAnd(Avx2Lanes a, Avx2Lanes b) { return _mm256_and_pd(a.v, b.v); }
    friend Avx2Lanes bitXor(Avx2Lanes a, Avx2Lanes b) { return _mm256_xor_pd(a.v, b.v); }
    friend Avx2Lanes headOf(Avx2Lanes a) {
        return _mm256_and_pd(a.v, _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<long long>(~((1ull << 27) - 1)))));
    }
    friend Avx2Lanes lowBitMask(Avx2Lanes a) {
        const __m256i bit = _mm256_and_si256(_mm256_castpd_si256(a.v), _mm256_set1_epi64x(1));
        return _mm256_castsi256_pd(_mm256_sub_epi64(_mm256_setzero_si256(), bit));
    }
    friend Avx2Lanes incrementBits(Avx2Lanes a) {
        return _mm256_castsi256_pd(_mm256_add_epi64(_mm256_castpd_si256(a.v), _mm256_set1_epi64x(1)));
    }
    friend Avx2Lanes bit1ToSign(Avx2Lanes a) {
        return _mm256_and_pd(_mm256_castsi256_pd(_mm256_slli_epi64(_mm256_castpd_si256(a.v), 62)), _mm256_set1_pd(-0.0));
    }
    // Each lane's row (its index in the low 32 bits of the lane, see ScalarLane.h) as two 16-byte
    // loads; lanes 0 and 2, 1 and 3 share a register and unpacking regroups them: eight loads and
    // four unpacks instead of sixteen scalar loads and inserts. The indices leave the register by
    // moves, not through memory, and need no conversion.
    friend void gatherRows(Avx2Lanes biased, Avx2Lanes& sinHead, Avx2Lanes& sinTail, Avx2Lanes& cosHead,
                           Avx2Lanes& cosTail) {
        const __m128i low = _mm256_castsi256_si128(_mm256_castpd_si256(biased.v));
        const __m128i high = _mm256_extracti128_si256(_mm256_castpd_si256(biased.v), 1);
        const std::uint32_t i[4] = {static_cast<std::uint32_t>(_mm_cvtsi128_si32(low)),
                                    static_cast<std::uint32_t>(_mm_extract_epi32(low, 2)),
                                    static_cast<std::uint32_t>(_mm_cvtsi128_si32(high)),
                                    static_cast<std::uint32_t>(_mm_extract_epi32(high, 2))};
        const SinCosRows::Row* rows = SinCosRows::rows;
        const auto pair = [](const double* lo, const double* hi) {
            return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_pd(lo)), _mm_load_pd(hi), 1);
        };
        const __m256d s02 = pair(&rows[i[0]].sinHead, &rows[i[2]].sinHead);
        const __m256d s13 = pair(&rows[i[1]].sinHead, &rows[i[3]].sinHead);
        const __m256d c02 = pair(&rows[i[0]].cosHead, &rows[i[2]].cosHead);
        const __m256d c13 = pair(&rows[i[1]].cosHead, &rows[i[3]].cosHead);
        sinHead = _mm256_unpacklo_pd(s02, s13);
        sinTail = _mm256_unpackhi_pd(s02, s13);
        cosHead = _mm256_unpacklo_pd(c02, c13);
        cosTail = _mm256_unpackhi_pd(c02, c13);
    }
    friend void gatherTable(Avx2Lanes index, Avx2Lanes& sinHi, Avx2Lanes& sinLo, Avx2Lanes& cosHi,
                            Avx2Lanes& cosLo) {
        // Sixteen plain loads, not four vgatherdpd: measured 12 % faster overall on AMD EPYC.
        alignas(16) int i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), _mm256_cvttpd_epi32(index.v));
        const SinCosTable::Entries& t = SinCosTable::entries;
        const auto row = [&](const double* part) { return _mm256_setr_pd(part[i[0]], part[i[1]], part[i[2]], part[i[3]]); };
        sinHi = row(t.sinHi);
        sinLo = row(t.sinLo);
        cosHi = row(t.cosHi);
        cosLo = row(t.cosLo);
    }
};

}  // namespace Math::Lanes
