#include "complete/RetardedChargeField.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "math/SinCos.h"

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

double RetardedChargeField::zCoordinate(double t) const noexcept { return Math::cos(omega * t) * amplitude; }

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
// One solve's state between steps, so that several solves can be advanced in turn.
// At most this many steps; never reached for finite input (see above).
constexpr int stepCap = 400;

struct RetardedChargeField::Solve {
    double t, z, rho2;      // the time and the point (its z and its squared distance from the axis)
    double lo, hi;          // the bracket
    double tolerance;
    double tau;             // the next point to evaluate; the root once the solve is done
    double previousStep;
    int step;
};

// Sets up the solve for t and pos, zNow being zCoordinate(t); true when it is done already
// (not-a-number input).
bool RetardedChargeField::startSolve(double t, double zNow, const Vec3& pos, Solve& s) const noexcept {
    const double rho2 = pos[1] * pos[1] + pos[0] * pos[0];
    const double a = std::abs(amplitude);
    const double zAbs = std::abs(pos[2]);
    const double nearGap = std::max(0.0, zAbs - a), farGap = zAbs + a;
    const double dMin = std::sqrt(nearGap * nearGap + rho2), dMax = std::sqrt(farGap * farGap + rho2);
    const double lo = t - dMax / c, hi = t - dMin / c;
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        s.tau = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    s.t = t;
    s.z = pos[2];
    s.rho2 = rho2;
    s.lo = lo;
    s.hi = hi;
    s.tolerance = 4.0 * std::numeric_limits<double>::epsilon() * (std::abs(t) + dMax / c);
    // Start from the present distance: one fixed-point step, always inside the bracket.
    const double dzNow = pos[2] - zNow;
    s.tau = std::clamp(t - std::sqrt(dzNow * dzNow + rho2) / c, lo, hi);
    s.previousStep = hi - lo;
    s.step = 0;
    return false;
}

// One step of the solve; true when it is done, s.tau then holding the root.
bool RetardedChargeField::stepSolve(Solve& s) const noexcept {
    if (s.step == stepCap) return true;
    return finishStep(s, Math::sincos(omega * s.tau));
}

// The step after the sine and cosine of the charge's phase ω·τ at the step's τ: so that several
// solves can take theirs from one array call. The caller has checked the step cap.
bool RetardedChargeField::finishStep(Solve& s, Math::SinCos charge) const noexcept {
    ++s.step;
    const double tau = s.tau;
    // g and g' at τ.
    const double dz = s.z - charge.cos * amplitude;
    const double d = std::sqrt(dz * dz + s.rho2);
    const double v = -(amplitude * omega) * charge.sin;
    // n_z = dz/d; at d = 0 (the point on the path) the slope is −1 whatever n is.
    const double slope = d > 0.0 ? -1.0 + (dz / d) * (v / c) : -1.0;
    const double g = (s.t - tau) - d / c;
    if (g == 0.0) return true;
    // τ always lies in [lo, hi], so it becomes the end of the same sign. Chosen by a bit mask
    // rather than a jump: the sign is a coin toss, and a mispredicted jump would throw away the
    // other solves' steps in flight.
    const std::uint64_t above = std::uint64_t{0} - static_cast<std::uint64_t>(g > 0.0);
    const std::uint64_t tauBits = std::bit_cast<std::uint64_t>(tau);
    s.lo = std::bit_cast<double>((tauBits & above) | (std::bit_cast<std::uint64_t>(s.lo) & ~above));
    s.hi = std::bit_cast<double>((std::bit_cast<std::uint64_t>(s.hi) & above) | (tauBits & ~above));
    const double newton = tau - g / slope;
    const double newtonStep = std::abs(newton - tau);
    if (newtonStep <= s.tolerance || s.hi - s.lo <= s.tolerance) {
        s.tau = std::clamp(newton, s.lo, s.hi);
        return true;
    }
    if (!(newton > s.lo && newton < s.hi) || 2.0 * newtonStep > s.previousStep) {
        s.previousStep = 0.5 * (s.hi - s.lo);
        s.tau = s.lo + s.previousStep;
    } else {
        s.previousStep = newtonStep;
        s.tau = newton;
    }
    return false;
}

double RetardedChargeField::retardedTime(double t, const Vec3& pos) const noexcept {
    Solve s;
    if (!startSolve(t, zCoordinate(t), pos, s)) {
        while (!stepSolve(s)) {
        }
    }
    return s.tau;
}

RetardedChargeField::Fields RetardedChargeField::fields(double t, const Vec3& pos) const noexcept {
    return fieldsAt(Math::sincos(omega * retardedTime(t, pos)), pos);
}

// The fields at pos given the sine and cosine of the charge's phase ω·t_r at the retarded time.
RetardedChargeField::Fields RetardedChargeField::fieldsAt(Math::SinCos charge, const Vec3& pos) const noexcept {
    const double cosPhase = charge.cos, sinPhase = charge.sin;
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

// A fixed number of solves in flight, each lane taking the next position as soon as its own solve
// ends. Every round takes the sines and cosines of all busy lanes' phases in one array call, then
// finishes each lane's step. Each position goes through exactly the steps of its own point query,
// so it gets the same root; the fields at the roots are formed the same way, their sines and
// cosines again in one call.
void RetardedChargeField::fields(double t, std::span<const Vec3> positions, std::span<Fields> out) const noexcept {
    constexpr std::size_t lanes = 8, chunk = 64;
    const double zNow = zCoordinate(t);  // where every solve starts from
    for (std::size_t base = 0; base < positions.size(); base += chunk) {
        const std::size_t n = std::min(chunk, positions.size() - base);
        std::array<double, chunk> roots;
        std::array<Solve, lanes> solves;
        std::array<std::size_t, lanes> owner;
        std::size_t next = 0, running = 0;
        // Starts the next position that needs steps in lane k; false when none is left.
        const auto refill = [&](std::size_t k) {
            while (next < n) {
                const std::size_t m = next++;
                if (startSolve(t, zNow, positions[base + m], solves[k])) {
                    roots[m] = solves[k].tau;
                } else {
                    owner[k] = m;
                    return true;
                }
            }
            return false;
        };
        const auto retire = [&](std::size_t k, std::array<bool, lanes>& busy) {
            roots[owner[k]] = solves[k].tau;
            if (!refill(k)) {
                busy[k] = false;
                --running;
            }
        };
        std::array<bool, lanes> busy;
        for (std::size_t k = 0; k < lanes; ++k) running += (busy[k] = refill(k)) ? 1 : 0;
        // An idle lane's phase is 0: a valid argument whose result nobody reads.
        std::array<double, lanes> phase{}, sin, cos;
        while (running > 0) {
            for (std::size_t k = 0; k < lanes; ++k) {
                // A solve at its step cap ends without another step, as in stepSolve.
                while (busy[k] && solves[k].step == stepCap) retire(k, busy);
                phase[k] = busy[k] ? omega * solves[k].tau : 0.0;
            }
            if (running == 0) break;
            Math::sincos(phase.data(), sin.data(), cos.data(), lanes);
            for (std::size_t k = 0; k < lanes; ++k) {
                if (busy[k] && finishStep(solves[k], Math::SinCos{sin[k], cos[k]})) retire(k, busy);
            }
        }
        std::array<double, chunk> rootPhase, rootSin, rootCos;
        for (std::size_t m = 0; m < n; ++m) rootPhase[m] = omega * roots[m];
        Math::sincos(rootPhase.data(), rootSin.data(), rootCos.data(), n);
        for (std::size_t m = 0; m < n; ++m) {
            out[base + m] = fieldsAt(Math::SinCos{rootSin[m], rootCos[m]}, positions[base + m]);
        }
    }
}

}  // namespace Velora
