#include "model/ChargeField.h"

#include <cmath>

#include "math/SinCos.h"

namespace Velora {

double ChargeField::zCoordinate(double t) const noexcept {
    return Math::cos(circularFrequency * t) * movementAmplitude;
}

// Deliberately does not go through zCoordinate: it must stay defined when A = 0.
double ChargeField::zCoordinateNormalized(double t) const noexcept { return Math::cos(circularFrequency * t); }

Vec2 ChargeField::electricField(double t, double x, double z) const noexcept {
    const double d = z - Math::cos(circularFrequency * t) * movementAmplitude;
    const double r = length(Vec2{x, d});
    const double r3 = (r * r) * r;
    return {(charge * x) / r3, (charge * d) / r3};
}

Vec2 ChargeField::electricFieldDirection(double t, double x, double z) const noexcept {
    const double d = z - Math::cos(circularFrequency * t) * movementAmplitude;
    const double r = length(Vec2{x, d});
    return {x / r, d / r};
}

// No sin(ω·t) here, but r is still measured from the charge's position at time t.
double ChargeField::magneticFieldAmplitude(double t, double x, double z) const noexcept {
    const double d = z - Math::cos(circularFrequency * t) * movementAmplitude;
    const double r = length(Vec2{x, d});
    return (((std::abs(x) * charge) * movementAmplitude) * circularFrequency) / ((r * r) * r);
}

double ChargeField::magneticField(double t, double x, double z) const noexcept {
    // x = 0 and a NaN x take the negative side; the |x| in the amplitude makes the former zero.
    const double side = x > 0.0 ? 1.0 : -1.0;
    return magneticFieldAmplitude(t, x, z) * Math::sin(circularFrequency * t) * side;
}

// d/dt of R/|R|³ as the charge moves with velocity −A·ω·sin(ω·t) along z; q is left to the caller.
Vec3 ChargeField::electricFieldDerivative(double t, const Vec3& pos) const noexcept {
    const double zc = Math::cos(t * circularFrequency) * movementAmplitude;
    const Vec3 r = pos - Vec3{0.0, 0.0, zc};
    const double r2 = squaredLength(r);
    const double k =
        (1.0 / ((std::sqrt(r2) * r2) * r2)) * (Math::sin(t * circularFrequency) * (movementAmplitude * circularFrequency));
    return {((r[0] * -3.0) * r[2]) * k, ((r[1] * -3.0) * r[2]) * k, (r2 - (r[2] * 3.0) * r[2]) * k};
}

// The field of a moving charge is proportional to its velocity, so ω belongs in k just as it does
// in magneticFieldAmplitude and electricFieldDerivative.
Vec3 ChargeField::magneticField(double t, const Vec3& pos) const noexcept {
    const double phase = circularFrequency * t;
    const double zc = Math::cos(phase) * movementAmplitude;
    const Vec3 r = pos - Vec3{0.0, 0.0, zc};
    const double r2 = squaredLength(r);
    const double k = (1.0 / (std::sqrt(r2) * r2)) * (Math::sin(phase) * ((movementAmplitude * circularFrequency) * charge));
    return {r[1] * k, (-r[0]) * k, k * 0.0};
}

}  // namespace Velora
