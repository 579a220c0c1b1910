#pragma once

#include <cmath>

#include "math/ExactSinCos.h"
#include "math/SinCosFirstTier.h"
#include "math/SinCosKernel.h"

// Which of the library's tiers decides sin x and cos x, and what the first tier alone gives, for
// the tests and the sweep: the same steps Math::sincos takes, on plain doubles.
namespace VeloraTest {

struct FirstTierResult {
    bool decided;  // the first tier's rounding test accepted both results
    double sin, cos;
};

class SinCosTiers {
public:
    using Kernel = Math::Lanes::SinCosKernel<double>;
    using First = Math::Lanes::SinCosFirstTier<double>;

    // For finite |x| ≥ the tiny limit.
    static Kernel::Reduced reduced(double x) {
        const double ax = std::fabs(x);
        if (ax <= Kernel::codyWaiteLimit) return Kernel::reduce(ax);
        Kernel::Reduced r;
        int q = 0;
        Math::ExactSinCos::reduce(ax, q, r.rh, r.rl);
        r.kb = Kernel::quadrantBits(q);
        return r;
    }

    static FirstTierResult firstTier(double x) {
        const Kernel::Reduced r = reduced(x);
        const First::Parts t = First::prepare(r.rh, r.rl);
        double sh, sl, ch, cl;
        First::sinOfR(t, sh, sl);
        First::cosOfR(t, ch, cl);
        FirstTierResult out{static_cast<bool>(First::bothDecided(sh, sl, ch, cl)), 0.0, 0.0};
        Kernel::toQuadrant(r.kb, x, sh, ch, out.sin, out.cos);
        return out;
    }

    // 0 when no tier runs (tiny or not finite), else the tier that decides both results (3: exact).
    static int tierOf(double x) {
        const double ax = std::fabs(x);
        if (ax < Kernel::tinyLimit || !std::isfinite(x)) return 0;
        if (firstTier(x).decided) return 1;
        const Kernel::Reduced r = reduced(x);
        const Kernel::Parts p = Kernel::prepare(r.rh, r.rl);
        double sh, sl, ch, cl;
        Kernel::sinOfR(p, sh, sl);
        Kernel::cosOfR(p, ch, cl);
        return Kernel::decided(sh, sl) && Kernel::decided(ch, cl) ? 2 : 3;
    }
};

}  // namespace VeloraTest
