#include "model/RetardedChargeField.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace Velora {

namespace {

void requireFinite(const char* name, double value) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument(std::string("RetardedChargeField: ") + name + " must be finite, not " +
                                    std::to_string(value));
    }
}

}  // namespace

RetardedChargeField::RetardedChargeField(double charge, double movementAmplitude, double circularFrequency,
                                         double speed)
    : q(charge), amplitude(movementAmplitude), omega(circularFrequency), c(speed) {
    requireFinite("charge", charge);
    requireFinite("movementAmplitude", movementAmplitude);
    requireFinite("circularFrequency", circularFrequency);
    requireFinite("speed", speed);
    if (!(speed > 0.0)) {
        throw std::invalid_argument("RetardedChargeField: speed must be positive, not " + std::to_string(speed));
    }
    // At |A·ω| ≥ c the charge catches up with its own field: the retarded time is no longer
    // unique and the field has no finite value on the shock front.
    const double peakSpeed = std::abs(movementAmplitude * circularFrequency);
    if (!(peakSpeed < speed)) {
        throw std::invalid_argument("RetardedChargeField: the peak speed |movementAmplitude * circularFrequency| = " +
                                    std::to_string(peakSpeed) + " must be below the wave speed " +
                                    std::to_string(speed));
    }
}

double RetardedChargeField::zCoordinate(double t) const noexcept { return std::cos(omega * t) * amplitude; }

// The retarded-time equation g(τ) = (t − τ) − D(τ)/c = 0, D(τ) = |pos − z_c(τ)·ẑ|.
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
double RetardedChargeField::retardedTime(double t, const Vec3& pos) const noexcept {
    const double rho2 = pos[1] * pos[1] + pos[0] * pos[0];
    const double a = std::abs(amplitude);
    const double zAbs = std::abs(pos[2]);
    const double nearGap = std::max(0.0, zAbs - a), farGap = zAbs + a;
    const double dMin = std::sqrt(nearGap * nearGap + rho2), dMax = std::sqrt(farGap * farGap + rho2);
    double lo = t - dMax / c, hi = t - dMin / c;
    if (!std::isfinite(lo) || !std::isfinite(hi)) return std::numeric_limits<double>::quiet_NaN();
    const double tolerance = 4.0 * std::numeric_limits<double>::epsilon() * (std::abs(t) + dMax / c);

    // g and g' at τ.
    const auto evaluate = [&](double tau, double& slope) {
        const double phase = omega * tau;
        const double dz = pos[2] - std::cos(phase) * amplitude;
        const double d = std::sqrt(dz * dz + rho2);
        const double v = -(amplitude * omega) * std::sin(phase);
        // n_z = dz/d; at d = 0 (the point on the path) the slope is −1 whatever n is.
        slope = d > 0.0 ? -1.0 + (dz / d) * (v / c) : -1.0;
        return (t - tau) - d / c;
    };

    // Start from the present distance: one fixed-point step, always inside the bracket.
    const double dzNow = pos[2] - zCoordinate(t);
    double tau = std::clamp(t - std::sqrt(dzNow * dzNow + rho2) / c, lo, hi);
    double previousStep = hi - lo;
    constexpr int stepCap = 400;
    for (int step = 0; step < stepCap; ++step) {
        double slope;
        const double g = evaluate(tau, slope);
        if (g == 0.0) return tau;
        // τ always lies in [lo, hi], so it becomes the end of the same sign.
        if (g > 0.0) lo = tau; else hi = tau;
        const double newton = tau - g / slope;
        const double newtonStep = std::abs(newton - tau);
        if (newtonStep <= tolerance || hi - lo <= tolerance) return std::clamp(newton, lo, hi);
        if (!(newton > lo && newton < hi) || 2.0 * newtonStep > previousStep) {
            previousStep = 0.5 * (hi - lo);
            tau = lo + previousStep;
        } else {
            previousStep = newtonStep;
            tau = newton;
        }
    }
    return tau;
}

RetardedChargeField::Fields RetardedChargeField::fields(double t, const Vec3& pos) const noexcept {
    const double tr = retardedTime(t, pos);
    const double phase = omega * tr;
    const double cosPhase = std::cos(phase), sinPhase = std::sin(phase);
    const Vec3 rv = pos - Vec3{0.0, 0.0, cosPhase * amplitude};
    const double distance = length(rv);
    const Vec3 n = rv / distance;
    const double beta = (-(amplitude * omega) * sinPhase) / c;                // β_z
    const double betaRate = (-((amplitude * omega) * omega) * cosPhase) / c;  // β̇_z = a/c
    const double kappa = 1.0 - n[2] * beta;
    const double kappa3 = (kappa * kappa) * kappa;
    const Vec3 nMinusBeta{n[0], n[1], n[2] - beta};
    // Velocity field, then n × ((n − β) × β̇) = (n − β)(n·β̇) − β̇·(n·(n − β)) with n·(n − β) = κ.
    const double velocityFactor = (q * (1.0 - beta * beta)) / (kappa3 * (distance * distance));
    const double accelerationFactor = q / ((c * kappa3) * distance);
    const double nDotBetaRate = n[2] * betaRate;
    const Vec3 acceleration = nMinusBeta * nDotBetaRate - Vec3{0.0, 0.0, betaRate * kappa};
    const Vec3 e = nMinusBeta * velocityFactor + acceleration * accelerationFactor;
    // B = n × E with the n × n parts dropped: every remaining term is along n × ẑ, so a charge at
    // rest has exactly no magnetic field.
    const double bFactor = -(beta * velocityFactor) - (beta * nDotBetaRate + betaRate * kappa) * accelerationFactor;
    return {e, Vec3{n[1] * bFactor, (-n[0]) * bFactor, 0.0 * bFactor}};
}

Vec2 RetardedChargeField::electricField(double t, double x, double z) const noexcept {
    const Vec3 e = fields(t, Vec3{x, 0.0, z}).electric;
    return {e[0], e[2]};
}

double RetardedChargeField::magneticField(double t, double x, double z) const noexcept {
    return fields(t, Vec3{x, 0.0, z}).magnetic[1];
}

}  // namespace Velora
