#pragma once

#include <cstddef>

#include "math/SinCos.h"
#include "math/SinCosFirstTier.h"
#include "math/SinCosKernel.h"

// The vector sine and cosine as a header, for kernels that call it from their own per-target code:
// include it in a translation unit (or re-included block) compiled for the target with that target's
// lane wrapper (math/Sse2Lanes.h, Avx2Lanes.h, Avx512Lanes.h, NeonLanes.h). Every lane equals the
// scalar Math::sincos (or Math::sin, Math::cos) bit for bit: lanes the first tier cannot decide, and
// arguments outside [2^-27, 2^20] in magnitude (tiny, huge, ∞, NaN), are computed by the scalar function.
namespace Math {

namespace SinCosLanesDetail {

template <class L>
using Mask = decltype(L(1.0) < L(1.0));

// The reduction and the first tier's pieces of one vector. Lanes out of range (tiny, huge, ∞, NaN)
// compute on 1 instead, so nothing there can index the table out of bounds.
template <class L>
struct FirstTierPieces {
    Mask<L> inRange;
    L kb;  // the quadrant bits
    typename Lanes::SinCosFirstTier<L>::Parts parts;

    explicit FirstTierPieces(L x) {
        using K = Lanes::SinCosKernel<L>;
        const L ax = absOf(x);
        inRange = (L(K::tinyLimit) <= ax) & (ax <= L(K::codyWaiteLimit));
        const typename K::Reduced r = K::reduce(select(inRange, ax, L(1.0)));
        kb = r.kb;
        parts = Lanes::SinCosFirstTier<L>::prepare(r.rh, r.rl);
    }
};

template <class L>
inline unsigned failedLanes(Mask<L> ok, int j) {
    return (~maskBits(ok) & ((1u << L::width) - 1)) << (j * L::width);
}

// Lanes the first tier cannot decide (well under 1 %) take the scalar function, which runs the
// later tiers: fix(x, a, b) sets both outputs of one lane (a and b may be the same vectors).
template <class L, int n, class Fix>
inline void redoUndecided(const L (&x)[n], L (&a)[n], L (&b)[n], unsigned bad, Fix fix) {
    for (int j = 0; j < n; ++j) {
        if (((bad >> (j * L::width)) & ((1u << L::width) - 1)) == 0) continue;
        double xs[L::width], as[L::width], bs[L::width];
        x[j].store(xs);
        a[j].store(as);
        b[j].store(bs);
        for (unsigned i = 0; i < L::width; ++i) {
            if ((bad >> (j * L::width + i)) & 1) fix(xs[i], as[i], bs[i]);
        }
        a[j] = L::load(as);
        b[j] = L::load(bs);
    }
}

}  // namespace SinCosLanesDetail

// Each vector is taken from its argument to its results in one pass, so few values live at once
// (a pass over all n vectors per step kept some 9 pieces a vector alive and spilled them); the
// processor still overlaps the n independent chains. One check for undecided lanes per group.
template <class L, int n>
inline void sincosGroup(const L (&x)[n], L (&s)[n], L (&c)[n]) {
    using namespace SinCosLanesDetail;
    using K = Lanes::SinCosKernel<L>;
    using First = Lanes::SinCosFirstTier<L>;
    unsigned bad = 0;
#pragma GCC unroll 4
    for (int j = 0; j < n; ++j) {
        const FirstTierPieces<L> t(x[j]);
        L sh, sl, ch, cl;
        First::sinOfR(t.parts, sh, sl);
        First::cosOfR(t.parts, ch, cl);
        K::toQuadrant(t.kb, x[j], sh, ch, s[j], c[j]);
        bad |= failedLanes<L>(t.inRange & First::bothDecided(sh, sl, ch, cl), j);
    }
    if (bad == 0) return;
    redoUndecided<L, n>(x, s, c, bad, [](double v, double& sv, double& cv) {
        const SinCos both = Math::sincos(v);
        sv = both.sin;
        cv = both.cos;
    });
}

// sin x (wantSin) or cos x alone for n vectors: one evaluation and one rounding test per lane.
template <bool wantSin, class L, int n>
inline void sinOrCosGroup(const L (&x)[n], L (&y)[n]) {
    using namespace SinCosLanesDetail;
    using K = Lanes::SinCosKernel<L>;
    using First = Lanes::SinCosFirstTier<L>;
    unsigned bad = 0;
    for (int j = 0; j < n; ++j) {
        const FirstTierPieces<L> t(x[j]);
        L hi, lo;
        First::template oneOfR<wantSin>(t.parts, t.kb, hi, lo);
        y[j] = K::template placed<wantSin>(t.kb, x[j], hi);
        bad |= failedLanes<L>(t.inRange & First::decided(hi, lo), j);
    }
    if (bad == 0) return;
    redoUndecided<L, n>(x, y, y, bad, [](double v, double& a, double& b) {
        a = b = wantSin ? Math::sin(v) : Math::cos(v);
    });
}

template <class L>
inline void sincosLanes(L x, L& s, L& c) {
    const L xs[1] = {x};
    L ss[1], cs[1];
    sincosGroup<L, 1>(xs, ss, cs);
    s = ss[0];
    c = cs[0];
}

namespace SinCosLanesDetail {

// One output array (the other null), `group` vectors at a time; the rest runs in a padded copy.
template <bool wantSin, class L, int group>
inline void oneArrayOf(const double* x, double* y, std::size_t n) {
    constexpr std::size_t w = L::width * group;
    std::size_t i = 0;
    L xv[group], yv[group];
    for (; i + w <= n; i += w) {
        for (int j = 0; j < group; ++j) xv[j] = L::load(x + i + j * L::width);
        sinOrCosGroup<wantSin, L, group>(xv, yv);
        for (int j = 0; j < group; ++j) yv[j].store(y + i + j * L::width);
    }
    if (i < n) {
        double xs[w], ys[w];
        for (std::size_t j = 0; j < w; ++j) xs[j] = i + j < n ? x[i + j] : 1.0;
        for (int j = 0; j < group; ++j) xv[j] = L::load(xs + j * L::width);
        sinOrCosGroup<wantSin, L, group>(xv, yv);
        for (int j = 0; j < group; ++j) yv[j].store(ys + j * L::width);
        for (std::size_t j = 0; i + j < n; ++j) y[i + j] = ys[j];
    }
}

}  // namespace SinCosLanesDetail

// The array form over one lane type, `group` vectors at a time; the rest runs in a padded copy.
// With one output null only the other is computed, at the cost of one result per value. One vector
// a group: since each vector runs in one pass, groups of two or three measured no faster (AVX2 and
// SSE2 on a first-generation EPYC), and the padded rest is shortest.
template <class L, int group = 1>
inline void sincosArrayOf(const double* x, double* s, double* c, std::size_t n) {
    if (s == nullptr) return SinCosLanesDetail::oneArrayOf<false, L, group>(x, c, n);
    if (c == nullptr) return SinCosLanesDetail::oneArrayOf<true, L, group>(x, s, n);
    constexpr std::size_t w = L::width * group;
    std::size_t i = 0;
    L xv[group], sv[group], cv[group];
    for (; i + w <= n; i += w) {
        for (int j = 0; j < group; ++j) xv[j] = L::load(x + i + j * L::width);
        sincosGroup<L, group>(xv, sv, cv);
        for (int j = 0; j < group; ++j) {
            sv[j].store(s + i + j * L::width);
            cv[j].store(c + i + j * L::width);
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
            s[i + j] = ss[j];
            c[i + j] = cs[j];
        }
    }
}

}  // namespace Math
