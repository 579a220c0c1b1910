#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "math/Vector.h"

namespace Velora {

// Polylines of one plane stored back to back: line i is points()[lineStarts()[i] ..
// lineStarts()[i + 1]). A closed line repeats its first point at its end. Refilling an instance
// keeps its storage, so a caller that draws frame after frame reuses one.
class FieldLines {
public:
    FieldLines() : starts{0} {}

    std::size_t lineCount() const noexcept { return starts.size() - 1; }
    std::span<const Vec2> line(std::size_t i) const noexcept {
        return std::span<const Vec2>(all).subspan(starts[i], starts[i + 1] - starts[i]);
    }
    const std::vector<Vec2>& points() const noexcept { return all; }
    // lineCount() + 1 offsets into points(), the first 0 and the last points().size().
    const std::vector<std::size_t>& lineStarts() const noexcept { return starts; }

    void clear() noexcept {
        all.clear();
        starts.resize(1);
    }
    void add(Vec2 point) { all.push_back(point); }
    // Ends the line made of the points added since the last end; a line of fewer than two points
    // is dropped, since it draws nothing.
    void endLine() {
        if (all.size() - starts.back() < 2) {
            all.resize(starts.back());
            return;
        }
        starts.push_back(all.size());
    }

private:
    std::vector<Vec2> all;
    std::vector<std::size_t> starts;
};

}  // namespace Velora
