#pragma once

#include <cstddef>

#include "math/SinCos.h"
#include "math/SinCosKernel.h"

// The vector sine and cosine as a header, for kernels that call it from their own per-target code:
// include it in a translation unit (or re-included block) compiled for the target with that target's
// lane wrapper (math/Sse2Lanes.h, Avx2Lanes.h, Avx512Lanes.h, NeonLanes.h). Every lane equals the
// scalar Math::sincos bit for bit: lanes the fast path cannot decide, and arguments outside
// [2^-27, 2^20] in magnitude (tiny, huge, ∞, NaN), are computed by the scalar function.
namespace Math {

template <class L>
inline void sincosLanes(L x, L& s, L& c) {
    using K = Lanes::SinCosKernel<L>;
    const L ax = absOf(x);
    const auto inRange = (L(K::tinyLimit) <= ax) & (ax <= L(K::codyWaiteLimit));
    // Lanes out of range compute on 1 instead, so nothing there can index the table out of bounds.
    const typename K::Reduced r = K::reduce(select(inRange, ax, L(1.0)));
    const typename K::Parts parts = K::prepare(r.rh, r.rl);
    L sh, sl, ch, cl;
    K::sinOfR(parts, sh, sl);
    K::cosOfR(parts, ch, cl);
    const auto ok = inRange & K::decided(sh, sl) & K::decided(ch, cl);
    const L q = K::quadrantOf(r.k);
    s = xorSign(K::sinOfQuadrant(q, sh, ch), x);
    c = K::cosOfQuadrant(q, sh, ch);
    const unsigned bad = ~maskBits(ok) & ((1u << L::width) - 1);
    if (bad != 0) {
        double xs[L::width], ss[L::width], cs[L::width];
        x.store(xs);
        s.store(ss);
        c.store(cs);
        for (unsigned i = 0; i < L::width; ++i) {
            if ((bad >> i) & 1) {
                const SinCos v = Math::sincos(xs[i]);
                ss[i] = v.sin;
                cs[i] = v.cos;
            }
        }
        s = L::load(ss);
        c = L::load(cs);
    }
}

// The array form over one lane type; the last partial group runs in a padded copy.
template <class L>
inline void sincosArrayOf(const double* x, double* s, double* c, std::size_t n) {
    constexpr std::size_t w = L::width;
    std::size_t i = 0;
    for (; i + w <= n; i += w) {
        L sv, cv;
        sincosLanes(L::load(x + i), sv, cv);
        if (s != nullptr) sv.store(s + i);
        if (c != nullptr) cv.store(c + i);
    }
    if (i < n) {
        double xs[w], ss[w], cs[w];
        for (std::size_t j = 0; j < w; ++j) xs[j] = i + j < n ? x[i + j] : 1.0;
        L sv, cv;
        sincosLanes(L::load(xs), sv, cv);
        sv.store(ss);
        cv.store(cs);
        for (std::size_t j = 0; i + j < n; ++j) {
            if (s != nullptr) s[i + j] = ss[j];
            if (c != nullptr) c[i + j] = cs[j];
        }
    }
}

}  // namespace Math
