#pragma once


#include "math/SinCos.h"
#include "math/Vector.h"

namespace Velora {

// Counter-clockwise turn of a Vec2 about the z axis. Cosine and sine are taken once here, so a
// caller stepping round a circle pays four products and two sums per step; nothing renormalises,
// so rounding accumulates along the arc.
class ZRotation {
public:
    explicit ZRotation(double angle) noexcept : cosAngle(Math::cos(angle)), sinAngle(Math::sin(angle)) {}

    Vec2 apply(const Vec2& v) const noexcept {
        return {v[0] * cosAngle - sinAngle * v[1], v[1] * cosAngle + sinAngle * v[0]};
    }

    double cosine() const noexcept { return cosAngle; }
    double sine() const noexcept { return sinAngle; }

private:
    double cosAngle;
    double sinAngle;
};

}  // namespace Velora
