#pragma once

#include "math/Vector.h"
#include "math/ZRotation.h"

namespace Velora {

// The points of a circular arc one at a time: center + shift, then shift turned by the angle
// step for the next one. The running vector is turned, never recomputed from k·step, so
// rounding accumulates along the arc.
class CircleArc {
public:
    CircleArc(Vec2 center, Vec2 shift, double angleShift) noexcept
        : center(center), shift(shift), rotation(angleShift) {}

    Vec2 next() noexcept {
        const Vec2 point = center + shift;
        shift = rotation.apply(shift);
        return point;
    }

private:
    Vec2 center;
    Vec2 shift;
    ZRotation rotation;
};

}  // namespace Velora
