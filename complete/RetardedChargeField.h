#pragma once

#include <span>

#include "math/SinCos.h"
#include "math/Vector.h"

namespace Velora {

// The exact (Liénard–Wiechert) field of the charge of ChargeField, q moving on the z axis as
// z_c(t) = A·cos(ω·t), with its field travelling at speed c. With n the unit vector from the
// charge's position at the retarded time t_r towards the point, R that distance, β = v/c and
// β̇ = a/c at t_r, and κ = 1 − n·β:
//
//   E = q·(n − β)·(1 − β²)/(κ³·R²) + q·n × ((n − β) × β̇)/(c·κ³·R),   B = n × E.
//
// Coulomb factor 1; B in the units in which E and B of a plane wave have the same size, the
// dipole's units (ChargeField, which has no wave speed, gives c times this B in its quasi-static
// limit). The parameters must describe a charge slower than its waves: they are checked once at
// construction, which throws std::invalid_argument otherwise. Then t_r is the unique root of the
// retarded-time equation and is solved to full double precision. Immutable: any number of threads
// may evaluate one instance at once.
class RetardedChargeField {
public:
    // Throws std::invalid_argument for a non-finite parameter, c ≤ 0, or |A·ω| ≥ c.
    RetardedChargeField(double charge, double movementAmplitude, double circularFrequency, double speed);

    double charge() const noexcept { return q; }
    double movementAmplitude() const noexcept { return amplitude; }
    double circularFrequency() const noexcept { return omega; }
    double speed() const noexcept { return c; }

    // z_c(t), the same double as ChargeField::zCoordinate.
    double zCoordinate(double t) const noexcept;

    // The time t_r at which the field reaching pos at time t left the charge: the root of
    // t − t_r − |pos − z_c(t_r)·ẑ|/c = 0. Not-a-number for a non-finite t or pos.
    double retardedTime(double t, const Vec3& pos) const noexcept;

    struct Fields {
        Vec3 electric;
        Vec3 magnetic;
    };
    // Both fields from one retarded-time solve. At the charge's own position they are not-a-number.
    Fields fields(double t, const Vec3& pos) const noexcept;

    Vec3 electricField(double t, const Vec3& pos) const noexcept { return fields(t, pos).electric; }
    Vec3 magneticField(double t, const Vec3& pos) const noexcept { return fields(t, pos).magnetic; }

    // A point (x, z) of a plane through the z axis, standing for (x, 0, z): the (x, z) components
    // of E and the y component of B, the only ones there.
    Vec2 electricField(double t, double x, double z) const noexcept;
    double magneticField(double t, double x, double z) const noexcept;

    // Both fields at every position into the same index of out (which must be at least as long):
    // the same doubles as fields(t, pos), only with the retarded times of several positions solved
    // side by side in SIMD lanes, each lane taking exactly its point query's steps.
    void fields(double t, std::span<const Vec3> positions, std::span<Fields> out) const noexcept;

private:

    double q;
    double amplitude;
    double omega;
    double c;
};

}  // namespace Velora
