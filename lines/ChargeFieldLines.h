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
    std::uint32_t maxStepsPerLine = 2000;  // attempted steps per line, accepted or not: 1 … maxChargeTotalSteps / seedCount
};

inline constexpr std::uint32_t maxChargeSeedCount = 1024;
// Steps over all lines at most (seedCount · maxStepsPerLine): each costs seven retarded-time
// solves, a few microseconds, so the longest accepted call stays well under a second.
inline constexpr std::uint64_t maxChargeTotalSteps = std::uint64_t{1} << 16;
// One line alone may take them all.
inline constexpr std::uint32_t maxChargeStepsPerLine = static_cast<std::uint32_t>(maxChargeTotalSteps);

// The electric field lines at time t inside the view, traced along E (against E for a negative
// charge, so that every line leaves the charge) with an adaptive Dormand–Prince 5(4) integrator.
// The lines start on a circle of seedRadius about the charge's position at time t, at equal angles
// from the +z axis: that position is the limit of the retarded positions seen from points closing in
// on the charge, and there the field is radial from it. A line ends where it leaves the view (its
// last point clipped onto the edge), where it comes back within seedRadius of the charge, where the
// field has no direction, or after maxStepsPerLine steps; the longest step is 1/64 of the view's
// diagonal. Seeds outside the view give no line. Replaces the contents of `out` only on success:
// whatever it throws, `out` is left as it was.
//
// Throws std::invalid_argument for a non-finite t, a view that is not a finite rectangle with
// xMin < xMax and zMin < zMax, options outside the ranges above, or a traced point that is not
// finite (accepted lines are finite everywhere).
void traceChargeFieldLines(const RetardedChargeField& field, double t, const ChargeFieldLineOptions& options,
                           FieldLines& out);

}  // namespace Velora
