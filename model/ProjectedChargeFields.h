#pragma once

#include "math/Vector.h"
#include "model/ChargeField.h"

namespace Velora {

// The oscillating charge seen through an oblique parallel projection: x drawn along (1, 0),
// y along (0, 1), z along (−cos zAngle, −sin zAngle), the spatial origin drawn at the centre.
class ProjectedChargeFields {
public:
    ProjectedChargeFields(double charge, double amplitude, double frequency, double centerOffsetX,
                          double centerOffsetY, double zAngle) noexcept;

    // Drawing of a vector: adds no centre.
    Vec2 projectVector(Vec3 v) const noexcept;

    Vec2 centerOffset() const noexcept;
    Vec2 xAxisDirection() const noexcept;
    Vec2 yAxisDirection() const noexcept;
    Vec2 zAxisDirection() const noexcept;

    void setObservationPoint(double x, double y, double z) noexcept;
    // Drawing position of the observation point: the only operation that adds the centre.
    Vec2 getObservationPoint() const noexcept;

    Vec2 getProjectedMagneticField(double t) const noexcept;
    Vec2 getProjectedElectricFieldDerivative(double t) const noexcept;
    Vec2 getPointingVector(double t) const noexcept;

private:
    Vec2 center;
    Vec2 xAxis;
    Vec2 yAxis;
    Vec2 zAxis;
    Vec3 observationPoint;
    ChargeField chargeField;
};

}  // namespace Velora
