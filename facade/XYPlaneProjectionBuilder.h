#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/Vector.h"
#include "math/ZRotation.h"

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

    // The ring arithmetic of rotatePoint, with no section test: ring i gets `copies` entries at
    // out[i], first[i] turned again and again by 2π/copies (the running vector, so rounding
    // accumulates around the ring). Several rings advance side by side, so their rotations overlap
    // instead of each waiting on the latency of its own chain of products and sums.
    template <std::size_t N>
    static void writeRings(std::uint32_t copies, std::array<Vec2, N> first, const std::array<Vec2*, N>& out) {
        const ZRotation rotation(twoPi / static_cast<double>(copies));
        for (std::uint32_t k = 0; k < copies; ++k) {
            for (std::size_t i = 0; i < N; ++i) {
                out[i][k] = first[i];
                first[i] = rotation.apply(first[i]);
            }
        }
    }

    // Sample number of the first sample at or above the plane, −1 when none is.
    std::int32_t getSectionIndex() const noexcept { return sectionIndex; }

private:
    static constexpr double twoPi = 6.283185307179586;

    std::int32_t sectionIndex = -1;
};

}  // namespace Velora
