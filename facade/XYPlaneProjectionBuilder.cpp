#include "facade/XYPlaneProjectionBuilder.h"

#include <cstddef>
#include <limits>
#include <stdexcept>


namespace Velora {

void XYPlaneProjectionBuilder::setUp(const std::vector<Vec2>& xzPlane, std::uint32_t indexStep, double height) {
    if (indexStep == 0) {
        throw std::invalid_argument(
            "XYPlaneProjectionBuilder::setUp: indexStep must be at least 1; a step of 0 never advances the search");
    }
    const std::size_t count = xzPlane.size();
    for (std::size_t pos = 0, k = 0; pos < count; ++k) {
        // Written as a failed "below" test so that a NaN height or z stops the search too.
        if (!(xzPlane[pos][1] < height)) {
            // Callers only distinguish "found" from −1, so an index past the 32-bit range saturates.
            constexpr std::size_t maxIndex = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
            sectionIndex = static_cast<std::int32_t>(k < maxIndex ? k : maxIndex);
            return;
        }
        if (count - pos <= indexStep) break;  // next position past the end; checked so pos never wraps
        pos += indexStep;
    }
    sectionIndex = -1;
}

std::vector<Vec2> XYPlaneProjectionBuilder::rotatePoint(Vec2 v, std::uint32_t copies) const {
    std::vector<Vec2> ring;
    appendRotatedPoint(v, copies, ring);
    return ring;
}

void XYPlaneProjectionBuilder::appendRotatedPoint(Vec2 v, std::uint32_t copies, std::vector<Vec2>& out) const {
    if (sectionIndex == -1 || copies == 0) return;
    if (out.capacity() - out.size() < copies) {
        if (copies > out.max_size() - out.size()) {
            throw std::length_error("XYPlaneProjectionBuilder: the ring exceeds the list's maximum size");
        }
        out.reserve(out.size() + copies);
    }
    const std::size_t start = out.size();
    out.resize(start + copies);
    writeRings<1>(copies, {v}, {out.data() + start});
}

}  // namespace Velora
