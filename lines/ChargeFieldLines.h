#pragma once

#include <cstdint>

#include "lines/FieldLines.h"
#include "complete/RetardedChargeField.h"

namespace Velora {

// Which electric field lines of the moving charge to trace, in the plane through its axis.
struct ChargeFieldLineOptions {
    double xMin = 0.0, zMin = 0.0, xMax = 0.0, zMax = 0.0;  // the view, a rectangle of the (x, z) plane
    std::uint32_t seedCount = 0;       // lines, 1 … maxChargeSeedCount
    double seedRadius = 0.0;           // > 0: lines start on this circle about the charge
    double tolerance = 1e-6;           // per-step position error relative to the view's diagonal, ≥ 1e-12
    std::uint32_t maxStepsPerLine = 2000;  // 1 … maxChargeStepsPerLine, accepted or not
};

inline constexpr std::uint32_t maxChargeSeedCount = 1024;
inline constexpr std::uint32_t maxChargeStepsPerLine = 100000;
// Steps over all lines at most: each costs seven retarded-time solves.
inline constexpr std::uint64_t maxChargeTotalSteps = std::uint64_t{1} << 22;

// The electric field lines at time t inside the view, traced along E (against E for a negative
// charge, so that every line leaves the charge) with an adaptive Dormand–Prince 5(4) integrator.
// The lines start on a circle of seedRadius about the charge's position at time t, at equal angles
// from the +z axis: that position is the limit of the retarded positions seen from points closing in
// on the charge, and there the field is radial from it. A line ends where it leaves the view (its
// last point clipped onto the edge), where it comes back within seedRadius of the charge, where the
// field has no direction, or after maxStepsPerLine steps; the longest step is 1/64 of the view's
// diagonal. Seeds outside the view give no line. Replaces the contents of `out`.
//
// Throws std::invalid_argument, before anything is written, for a non-finite t, a view that is
// not a finite rectangle with xMin < xMax and zMin < zMax, or options outside the ranges above
// (seedCount · maxStepsPerLine also bounded by maxChargeTotalSteps).
void traceChargeFieldLines(const RetardedChargeField& field, double t, const ChargeFieldLineOptions& options,
                           FieldLines& out);

}  // namespace Velora
