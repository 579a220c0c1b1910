#pragma once

#include <cstdint>
#include <vector>

#include "math/Vector.h"

namespace Velora {

// Tests whether a sampled line quarter of the XZ plane reaches the XY plane at a height, and
// spreads a vector into evenly spaced copies around the z axis.
class XYPlaneProjectionBuilder {
public:
    XYPlaneProjectionBuilder() noexcept = default;

    void setUp(const std::vector<Vec2>& xzPlane, std::uint32_t indexStep, double height);
    std::vector<Vec2> rotatePoint(Vec2 v, std::uint32_t copies) const;
    // Appends the copies to `out` instead of returning a fresh list (same values).
    void appendRotatedPoint(Vec2 v, std::uint32_t copies, std::vector<Vec2>& out) const;

    // Sample number of the first sample at or above the plane, −1 when none is.
    std::int32_t getSectionIndex() const noexcept { return sectionIndex; }

private:
    std::int32_t sectionIndex = -1;
};

}  // namespace Velora
