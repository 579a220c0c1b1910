#pragma once

#include "math/Vector.h"

namespace Velora {

// The plane a grid lies in. Grid point (u, v) stands for the position (u, 0, v) of the XZ plane,
// or (u, v, height) of an XY plane.
class GridPlane {
public:
    static constexpr GridPlane xz() noexcept { return GridPlane(true, 0.0); }
    static constexpr GridPlane xy(double height) noexcept { return GridPlane(false, height); }

    constexpr bool isXZ() const noexcept { return xz_; }
    constexpr double height() const noexcept { return height_; }

    Vec3 position(const Vec2& p) const noexcept { return xz_ ? Vec3{p[0], 0.0, p[1]} : Vec3{p[0], p[1], height_}; }

private:
    constexpr GridPlane(bool xz, double height) noexcept : xz_(xz), height_(height) {}

    bool xz_;
    double height_;
};

}  // namespace Velora
