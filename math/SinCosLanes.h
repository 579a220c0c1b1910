#pragma once

#include <cstddef>

#include "math/SinCos.h"
#include "math/SinCosFirstTier.h"
#include "math/SinCosKernel.h"

// The vector sine and cosine as a header, for kernels that call it from their own per-target code:
// include it in a translation unit (or re-included block) compiled for the target with that target's
// lane wrapper (math/Sse2Lanes.h, Avx2Lanes.h, Avx512Lanes.h, NeonLanes.h). Every lane equals the
// scalar Math::sincos bit for bit: lanes the first tier cannot decide, and arguments outside
// [2^-27, 2^20] in magnitude (tiny, huge, ∞, NaN), are computed by the scalar function.
namespace Math {

// n vectors at once, each step done for all of them before the next: their dependency chains
// interleave, so the processor overlaps them instead of waiting on one long chain at a time.
template <class L, int n>
inline void sincosGroup(const L (&x)[n], L (&s)[n], L (&c)[n]) {
    using K = Lanes::SinCosKernel<L>;
    using First = Lanes::SinCosFirstTier<L>;
    using Mask = decltype(L(1.0) < L(1.0));
    Mask inRange[n];
    L kb[n];
    typename First::Parts parts[n];
    L sh[n], sl[n], ch[n], cl[n];
    for (int j = 0; j < n; ++j) {
        const L ax = absOf(x[j]);
        inRange[j] = (L(K::tinyLimit) <= ax) & (ax <= L(K::codyWaiteLimit));
        // Lanes out of range compute on 1 instead, so nothing there can index the table out of bounds.
        const typename K::Reduced r = K::reduce(select(inRange[j], ax, L(1.0)));
        kb[j] = K::quadrantBits(r.k);
        parts[j] = First::prepare(r.rh, r.rl);
    }
    for (int j = 0; j < n; ++j) First::sinOfR(parts[j], sh[j], sl[j]);
    for (int j = 0; j < n; ++j) First::cosOfR(parts[j], ch[j], cl[j]);
    // Lanes the first tier cannot decide (well under 1 %) take the scalar function, which runs
    // the later tiers.
    unsigned bad = 0;
    for (int j = 0; j < n; ++j) {
        const Mask ok = inRange[j] & First::decided(sh[j], sl[j]) & First::decided(ch[j], cl[j]);
        K::toQuadrant(kb[j], x[j], sh[j], ch[j], s[j], c[j]);
        bad |= (~maskBits(ok) & ((1u << L::width) - 1)) << (j * L::width);
    }
    if (bad == 0) return;
    for (int j = 0; j < n; ++j) {
        if (((bad >> (j * L::width)) & ((1u << L::width) - 1)) == 0) continue;
        double xs[L::width], ss[L::width], cs[L::width];
        x[j].store(xs);
        s[j].store(ss);
        c[j].store(cs);
        for (unsigned i = 0; i < L::width; ++i) {
            if ((bad >> (j * L::width + i)) & 1) {
                const SinCos v = Math::sincos(xs[i]);
                ss[i] = v.sin;
                cs[i] = v.cos;
            }
        }
        s[j] = L::load(ss);
        c[j] = L::load(cs);
    }
}

template <class L>
inline void sincosLanes(L x, L& s, L& c) {
    const L xs[1] = {x};
    L ss[1], cs[1];
    sincosGroup<L, 1>(xs, ss, cs);
    s = ss[0];
    c = cs[0];
}

// The array form over one lane type, `group` vectors at a time; the rest runs in a padded copy.
template <class L, int group = 2>
inline void sincosArrayOf(const double* x, double* s, double* c, std::size_t n) {
    constexpr std::size_t w = L::width * group;
    std::size_t i = 0;
    L xv[group], sv[group], cv[group];
    for (; i + w <= n; i += w) {
        for (int j = 0; j < group; ++j) xv[j] = L::load(x + i + j * L::width);
        sincosGroup<L, group>(xv, sv, cv);
        for (int j = 0; j < group; ++j) {
            if (s != nullptr) sv[j].store(s + i + j * L::width);
            if (c != nullptr) cv[j].store(c + i + j * L::width);
        }
    }
    if (i < n) {
        double xs[w], ss[w], cs[w];
        for (std::size_t j = 0; j < w; ++j) xs[j] = i + j < n ? x[i + j] : 1.0;
        for (int j = 0; j < group; ++j) xv[j] = L::load(xs + j * L::width);
        sincosGroup<L, group>(xv, sv, cv);
        for (int j = 0; j < group; ++j) {
            sv[j].store(ss + j * L::width);
            cv[j].store(cs + j * L::width);
        }
        for (std::size_t j = 0; i + j < n; ++j) {
            if (s != nullptr) s[i + j] = ss[j];
            if (c != nullptr) c[i + j] = cs[j];
        }
    }
}

}  // namespace Math
