#pragma once

#include "math/Vector.h"

namespace Velora {

// One point charge q moving on the z axis as z_c(t) = A·cos(ω·t). Immutable: any number of
// threads may evaluate one instance at once. No physical constant enters: the Coulomb factor is 1.
class ChargeField {
public:
    ChargeField(double charge, double movementAmplitude, double circularFrequency) noexcept
        : charge(charge), movementAmplitude(movementAmplitude), circularFrequency(circularFrequency) {}

    double zCoordinate(double t) const noexcept;
    double zCoordinateNormalized(double t) const noexcept;

    // Planar forms: a point (x, z) of a plane through the z axis, x the signed distance from it.
    Vec2 electricField(double t, double x, double z) const noexcept;
    Vec2 electricFieldDirection(double t, double x, double z) const noexcept;
    double magneticFieldAmplitude(double t, double x, double z) const noexcept;
    double magneticField(double t, double x, double z) const noexcept;

    // Spatial forms.
    Vec3 electricFieldDerivative(double t, const Vec3& pos) const noexcept;
    Vec3 magneticField(double t, const Vec3& pos) const noexcept;

private:
    double charge;
    double movementAmplitude;
    double circularFrequency;
};

}  // namespace Velora
