#pragma once

// Four doubles in an AVX register, with the operations math/SinCosKernel.h needs. Include only
// in code compiled for AVX2.
#include <immintrin.h>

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
    friend Avx2Lanes select(Avx2Mask m, Avx2Lanes a, Avx2Lanes b) {
        return _mm256_or_pd(_mm256_and_pd(m.m, a.v), _mm256_andnot_pd(m.m, b.v));
    }
    friend Avx2Lanes negateIf(Avx2Mask m, Avx2Lanes a) {
        return _mm256_xor_pd(a.v, _mm256_and_pd(m.m, _mm256_set1_pd(-0.0)));
    }
    friend Avx2Lanes xorSign(Avx2Lanes a, Avx2Lanes sign) {
        return _mm256_xor_pd(a.v, _mm256_and_pd(sign.v, _mm256_set1_pd(-0.0)));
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
