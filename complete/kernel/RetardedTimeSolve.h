#pragma once

#include <limits>

#include "complete/kernel/ChargeParameters.h"
#include "complete/kernel/WaveSpeed.h"
#include "math/ForceInline.h"
#include "math/LaneOrdering.h"
#include "math/ScalarLane.h"
#include "math/ScalarLaneOps.h"

namespace Velora {

// The retarded-time equation g(τ) = (t − τ) − D(τ)/c = 0, D(τ) = |pos − z_c(τ)·ẑ|, solved for every
// lane of L at once: L is a plain double (the point query) or a SIMD lane wrapper (the batch), and
// both run these same operations in the same order, so each lane gets its point query's root bit
// for bit. Branches are selections by masks; a lane that is done keeps stepping harmlessly until
// its caller takes its root.
//
// Uniqueness: dD/dτ = −n_z·v(τ) with |n_z| ≤ 1 and |v| ≤ |A·ω| = β·c, so g'(τ) = −1 + n_z·v/c lies in
// [−1 − β, −1 + β] ⊂ (−2, 0): g is strictly decreasing and has at most one root.
// Bracket: the charge stays on the segment |z| ≤ |A|, so D(τ) ∈ [D_min, D_max], the distances from
// pos to the nearest and the farthest point of that segment. At lo = t − D_max/c, g(lo) = (D_max −
// D(lo))/c ≥ 0; at hi = t − D_min/c, g(hi) ≤ 0. The root exists and lies in [lo, hi], of width
// (D_max − D_min)/c ≤ 2·|A|/c ≤ 2·D_max/c.
// Convergence: every step evaluates g at a point inside the bracket and keeps the half whose ends
// have opposite signs, so the root never leaves it. A Newton step is taken only when it lands inside
// the bracket and is at most half as long as the step before it; otherwise the step bisects. So each
// step either halves the bracket or at least halves the step length, and a step of length s from τ
// means |g(τ)| = s·|g'(τ)| ≤ 2·s: both the bracket and the residual shrink geometrically whatever g
// looks like, and near the simple root (g' ≠ 0 everywhere) Newton's quadratic convergence keeps
// every step a Newton step. The loop ends when the Newton step or the bracket is below
// tolerance = 4·ε·(|t| + D_max/c), a few units in the last place of every time involved: within
// 2·log2(2·D_max/c / tolerance) ≈ 2·51 steps, so the cap below never ends it for finite input.
template <class L>
struct RetardedTimeSolve {
    using Mask = decltype(L(1.0) < L(1.0));

    // At most this many steps.
    static constexpr double stepCap = 400.0;
    // Constants as constexpr values, never calls: a translation unit built for a wide target must
    // emit no out-of-line copy of a shared inline function (the linker could pick it for all).
    static constexpr double fourEpsilon = 4.0 * std::numeric_limits<double>::epsilon();

    L z, rho2;     // the point's z and its squared distance from the axis
    L lo, hi;      // the bracket
    L tolerance;
    L tau;         // the next point to evaluate; the root once the solve is done
    L previousStep;
    L steps;       // taken so far

    // Sets up the solve for t and the point (x, y, z), zNow being the charge's z at t. The lanes
    // whose mask is false have no root (non-finite input): their root is not-a-number.
    // speed divides by c (WaveSpeed).
    template <bool byInverse>
    static VELORA_FORCE_INLINE Mask start(const ChargeParameters& p, const WaveSpeed<L, byInverse>& speed, L t, L zNow,
                                          L x, L y, L zPos, RetardedTimeSolve& s) noexcept {
        using namespace Math::Lanes;
        const L rho2 = y * y + x * x;
        const L a = absOf(L(p.amplitude));
        const L zAbs = absOf(zPos);
        const L nearGap = maxOf(L(0.0), zAbs - a), farGap = zAbs + a;
        const L dMin = sqrtOf(nearGap * nearGap + rho2), dMax = sqrtOf(farGap * farGap + rho2);
        const L lo = t - speed.over(dMax), hi = t - speed.over(dMin);
        const Mask loFinite = isFiniteOf(lo), hiFinite = isFiniteOf(hi);
        const Mask solvable = loFinite & hiFinite;
        s.z = zPos;
        s.rho2 = rho2;
        s.lo = lo;
        s.hi = hi;
        s.tolerance = L(fourEpsilon) * (absOf(t) + speed.over(dMax));
        // Start from the present distance: one fixed-point step, always inside the bracket.
        const L dzNow = zPos - zNow;
        s.tau = clampOf(t - speed.over(sqrtOf(dzNow * dzNow + rho2)), lo, hi);
        s.previousStep = hi - lo;
        s.steps = L(0.0);
        return solvable;
    }

    // One step, after the sine and cosine of the charge's phase ω·τ at this τ (so that several
    // solves can take theirs from one vector call). True in the lanes that are done, tau then
    // holding their root.
    template <bool byInverse>
    VELORA_FORCE_INLINE Mask advance(const ChargeParameters& p, const WaveSpeed<L, byInverse>& speed, L t, L sinPhase,
                                     L cosPhase) noexcept {
        using namespace Math::Lanes;
        steps = steps + L(1.0);
        const L now = tau;
        // g and g' at τ.
        const L dz = z - cosPhase * L(p.amplitude);
        const L d = sqrtOf(dz * dz + rho2);
        const L v = L(-(p.amplitude * p.omega)) * sinPhase;
        // n_z = dz/d; at d = 0 (the point on the path) the slope is −1 whatever n is.
        const L slope = select(L(0.0) < d, L(-1.0) + (dz / d) * speed.over(v), L(-1.0));
        const L g = (t - now) - speed.over(d);
        const Mask exact = g == L(0.0);
        // τ lies in [lo, hi], so it becomes the end of the same sign.
        const Mask above = L(0.0) < g;
        lo = select(above, now, lo);
        hi = select(above, hi, now);
        const L newton = now - g / slope;
        const L newtonStep = absOf(newton - now);
        const Mask converged = (newtonStep <= tolerance) | (hi - lo <= tolerance);
        // Newton only inside the bracket and at most half the previous step (previousStep is never
        // NaN, and a Newton point inside the bracket is not NaN either, so `<=` is the negation of
        // "longer than half").
        const Mask newtonInside = (lo < newton) & (newton < hi) & (L(2.0) * newtonStep <= previousStep);
        const L half = L(0.5) * (hi - lo);
        previousStep = select(newtonInside, newtonStep, half);
        const L next = select(newtonInside, newton, lo + half);
        tau = select(exact, now, select(converged, clampOf(newton, lo, hi), next));
        return exact | converged | (steps == L(stepCap));
    }
};

}  // namespace Velora
