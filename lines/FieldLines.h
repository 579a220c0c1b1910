#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "math/Vector.h"

namespace Velora {

// Polylines of one plane stored back to back: line i is points()[lineStarts()[i] ..
// lineStarts()[i + 1]). A closed line repeats its first point at its end.
//
// A refill is built beside the current lines (startRefill, add, endLine) and only publishRefill
// makes it current, so a refill that throws half-way leaves the lines, and the spans and pointers
// into them, as they were. The two buffers then trade places: an instance refilled frame after
// frame keeps reusing both.
class FieldLines {
public:
    FieldLines() : starts{0}, nextStarts{0} {}

    std::size_t lineCount() const noexcept { return starts.size() - 1; }
    std::span<const Vec2> line(std::size_t i) const noexcept {
        return std::span<const Vec2>(all).subspan(starts[i], starts[i + 1] - starts[i]);
    }
    const std::vector<Vec2>& points() const noexcept { return all; }
    // lineCount() + 1 offsets into points(), the first 0 and the last points().size().
    const std::vector<std::size_t>& lineStarts() const noexcept { return starts; }

    void startRefill() noexcept {
        nextAll.clear();
        nextStarts.resize(1);  // never allocates: it holds at least the leading 0
    }
    void add(Vec2 point) { nextAll.push_back(point); }
    // Ends the line made of the points added since the last end; a line of fewer than two points
    // is dropped, since it draws nothing.
    void endLine() {
        if (nextAll.size() - nextStarts.back() < 2) {
            nextAll.resize(nextStarts.back());
            return;
        }
        nextStarts.push_back(nextAll.size());
    }
    // Whether every point of the refill being built is finite: a refill with a point that is not
    // is refused rather than published.
    bool refillFinite() const noexcept {
        for (const Vec2& p : nextAll)
            if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return false;
        return true;
    }
    void publishRefill() noexcept {
        all.swap(nextAll);
        starts.swap(nextStarts);
    }

private:
    std::vector<Vec2> all, nextAll;
    std::vector<std::size_t> starts, nextStarts;
};

}  // namespace Velora
