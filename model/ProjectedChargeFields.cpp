/*
 * Evaluates the charge's fields in three dimensions and flattens each result into a 2D drawing
 * vector. The constructor fixes the centre and the axes; after that only the observation point
 * changes, and each field query reads the one set last, with the time passed per call.
 */
#include "model/ProjectedChargeFields.h"

#include <cmath>

#include "math/SinCos.h"

namespace Velora {

// zAngle is in radians: 0 draws z along (−1, 0), and π/2 draws it along about (0, −1).
ProjectedChargeFields::ProjectedChargeFields(double charge, double amplitude, double frequency,
                                             double centerOffsetX, double centerOffsetY,
                                             double zAngle) noexcept
    : center{centerOffsetX, centerOffsetY},
      xAxis{1.0, 0.0},
      yAxis{0.0, 1.0},
      zAxis{-Math::cos(zAngle), -Math::sin(zAngle)},
      observationPoint{},
      chargeField(charge, amplitude, frequency) {}

Vec2 ProjectedChargeFields::projectVector(Vec3 v) const noexcept {
    // With zAngle = 0, (1, 2, 3) becomes (1 − 3, 2) = (−2, 2), the same drawing as (−2, 2, 0):
    // depth cannot be recovered.
    return (xAxis * v[0] + yAxis * v[1]) + zAxis * v[2];
}

Vec2 ProjectedChargeFields::centerOffset() const noexcept { return center; }
Vec2 ProjectedChargeFields::xAxisDirection() const noexcept { return xAxis; }
Vec2 ProjectedChargeFields::yAxisDirection() const noexcept { return yAxis; }
Vec2 ProjectedChargeFields::zAxisDirection() const noexcept { return zAxis; }

void ProjectedChargeFields::setObservationPoint(double x, double y, double z) noexcept {
    observationPoint = Vec3{x, y, z};
}

Vec2 ProjectedChargeFields::getObservationPoint() const noexcept {
    const Vec2 p = projectVector(observationPoint);
    return {center[0] + p[0], p[1] + center[1]};
}

// The field vectors are drawn at the observation point, so none of them adds the centre.
Vec2 ProjectedChargeFields::getProjectedMagneticField(double t) const noexcept {
    return projectVector(chargeField.magneticField(t, observationPoint));
}

Vec2 ProjectedChargeFields::getProjectedElectricFieldDerivative(double t) const noexcept {
    return projectVector(chargeField.electricFieldDerivative(t, observationPoint));
}

// Field derivative first, magnetic field second: swapping them would reverse the drawn flux.
Vec2 ProjectedChargeFields::getPointingVector(double t) const noexcept {
    const Vec3 b = chargeField.magneticField(t, observationPoint);
    const Vec3 d = chargeField.electricFieldDerivative(t, observationPoint);
    // The product is taken in space and projected last, because projecting the factors first would
    // lose components it needs.
    return projectVector(cross(d, b));
}

}  // namespace Velora
