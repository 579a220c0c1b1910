#pragma once

#include "complete/kernel/ChargeParameters.h"
#include "complete/kernel/WaveSpeed.h"
#include "math/ForceInline.h"
#include "math/ScalarLane.h"
#include "math/ScalarLaneOps.h"

namespace Velora {

// The charge's fields at a point (x, y, z) from the sine and cosine of its phase ω·t_r at the
// retarded time, for every lane of L at once (a plain double for the point query, a SIMD lane
// wrapper for the batch): the same operations in the same order for both, so each lane is its
// point query's bits. With n the unit vector from the retarded position, β = v/c, β̇ = a/c and
// κ = 1 − n·β:
//   E = q·(n − β)·(1 − β²)/(κ³·R²) + q·n × ((n − β) × β̇)/(c·κ³·R),   B = n × E.
template <class L>
struct RetardedChargeFormula {
    L electric[3];
    L magnetic[3];

    // speed divides by c (WaveSpeed).
    template <bool byInverse>
    static VELORA_FORCE_INLINE RetardedChargeFormula at(const ChargeParameters& p, const WaveSpeed<L, byInverse>& speed,
                                                        L sinPhase, L cosPhase, L x, L y, L z) noexcept {
        using namespace Math::Lanes;
        const L zero(0.0), q(p.q), c(p.c);
        // The distance vector from the charge, each component as pos − (0, 0, z_c) subtracts it.
        const L rx = x - zero, ry = y - zero, rz = z - cosPhase * L(p.amplitude);
        const L distance = sqrtOf((rz * rz + ry * ry) + rx * rx);
        const L nx = rx / distance, ny = ry / distance, nz = rz / distance;
        const L beta = speed.over(L(-(p.amplitude * p.omega)) * sinPhase);                 // β_z
        const L betaRate = speed.over(L(-((p.amplitude * p.omega) * p.omega)) * cosPhase);  // β̇_z = a/c
        const L kappa = L(1.0) - nz * beta;
        const L kappa3 = (kappa * kappa) * kappa;
        const L nMinusBetaZ = nz - beta;
        // Velocity field, then n × ((n − β) × β̇) = (n − β)(n·β̇) − β̇·(n·(n − β)) with n·(n − β) = κ.
        const L velocityFactor = (q * (L(1.0) - beta * beta)) / (kappa3 * (distance * distance));
        const L accelerationFactor = q / ((c * kappa3) * distance);
        const L nDotBetaRate = nz * betaRate;
        const L ax = nx * nDotBetaRate - zero, ay = ny * nDotBetaRate - zero;
        const L az = nMinusBetaZ * nDotBetaRate - betaRate * kappa;
        RetardedChargeFormula f;
        f.electric[0] = nx * velocityFactor + ax * accelerationFactor;
        f.electric[1] = ny * velocityFactor + ay * accelerationFactor;
        f.electric[2] = nMinusBetaZ * velocityFactor + az * accelerationFactor;
        // B = n × E with the n × n parts dropped: every remaining term is along n × ẑ, so a charge at
        // rest has exactly no magnetic field.
        const L bFactor = -(beta * velocityFactor) - (beta * nDotBetaRate + betaRate * kappa) * accelerationFactor;
        f.magnetic[0] = ny * bFactor;
        f.magnetic[1] = (-nx) * bFactor;
        f.magnetic[2] = zero * bFactor;
        return f;
    }
};

}  // namespace Velora
