#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/Bits.h"

namespace VeloraTest {

// Everything a caller can see of a set of field lines: where its points lie in memory, their
// bits, and the line starts. Two equal snapshots mean the lines were left bit for bit as they were,
// and pointers into them still valid.
struct LinesSnapshot {
    const void* data = nullptr;
    std::vector<std::uint64_t> pointBits;
    std::vector<std::size_t> starts;

    // From `count` (x, z) pairs at `points` and `startCount` offsets at `startsData`.
    template <typename Vec2Like>
    static LinesSnapshot of(const Vec2Like* points, std::size_t count, const std::size_t* startsData,
                            std::size_t startCount) {
        LinesSnapshot s;
        s.data = points;
        for (std::size_t k = 0; k < count; ++k) {
            const double* xz = reinterpret_cast<const double*>(points + k);
            s.pointBits.push_back(bits(xz[0]));
            s.pointBits.push_back(bits(xz[1]));
        }
        s.starts.assign(startsData, startsData + startCount);
        return s;
    }

    // Of a C++ set of lines (any type with points() and lineStarts() as FieldLines has them).
    template <typename Lines>
    static LinesSnapshot of(const Lines& lines) {
        return of(lines.points().data(), lines.points().size(), lines.lineStarts().data(), lines.lineStarts().size());
    }

    bool operator==(const LinesSnapshot&) const = default;
};

}  // namespace VeloraTest
