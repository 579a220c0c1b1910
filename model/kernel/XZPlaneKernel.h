#pragma once

#include <cstddef>

#include "model/CircleArc.h"

// The per-point work of the XZ amplitude maps: the dipole amplitudes at a line's points and their
// mirror images in the four quadrants, written straight into the maps. The arc is a serial chain,
// each point the last one turned; the amplitudes and the mirrored writes are independent per
// point, so they run on as many points at once as the processor's vector registers hold, beside
// the chain. Every lane does the scalar formula's operations in the scalar order (no fused
// multiply-add, no estimate), so every path writes the same bits.
namespace Velora::XZPlaneKernel {

// The constant factors of the two amplitude formulas: (ω·ω)·p0 and c·c.
struct Factors {
    double numerator;
    double speedSquared;
};

// Where one frame goes, as interleaved doubles: `points` line points (x, z), and 4·points
// entries of the electric (x, z), the magnetic y and, unless `origins` is null, the origin points.
struct Maps {
    double* line;
    double* electric;
    double* magnetic;
    double* origins;
    std::size_t points;
};

// Every frame runs on the path of Math::activeSimdTarget() (math/SimdTarget.h), which tests force
// to compare the paths.
// Walks `arc` into maps.line and writes the maps along it.
void writeAlongArc(CircleArc& arc, const Factors& factors, const Maps& maps);
// The same for a line already in maps.line.
void writeAlongLine(const Factors& factors, const Maps& maps);

}  // namespace Velora::XZPlaneKernel
