#pragma once

#include <cstdint>

#include "complete/CompleteDipoleField.h"
#include "lines/FieldLines.h"
#include "grids/PlaneGrid.h"

namespace Velora {

// Which electric field lines of the complete dipole to draw. The lines are the level lines
// Ψ = ±k·levelStep, k = 1 … levelCount, of the stream function (CompleteDipoleField::
// streamFunction): equal steps of Ψ carry equal flux, so the drawn density follows the field.
// Far from the dipole |Ψ| stays below ω·|p0|/c, so a step of ω·|p0|/(c·n) shows n lines in every
// loop that leaves it; near it Ψ grows as 1/r and the highest levels hug the dipole.
struct DipoleFieldLineOptions {
    double levelStep = 0.0;           // > 0
    std::uint32_t levelCount = 0;     // 1 … maxDipoleLevelCount
    double sourceRadius = 0.0;        // ≥ 0: no line enters this disk about the dipole
};

inline constexpr std::uint32_t maxDipoleLevelCount = 1024;
// Grid nodes and cells × levels at most: the scratch memory is a few tens of bytes per node and
// twelve per cell a level crosses, and the work one cell visit per level, so neither can grow
// without bound.
inline constexpr std::uint64_t maxDipoleGridNodes = std::uint64_t{1} << 19;
// The cell bound counts each level twice, once per sign: (columns − 1)·(rows − 1)·2·levelCount.
inline constexpr std::uint64_t maxDipoleCellLevels = std::uint64_t{1} << 21;
// Edge crossings solved to full precision per call; later ones are linearly interpolated.
// Beyond 2^20 rad a phase takes the sine and cosine's exact reduction (about 0.45 µs), so the
// solved crossings are held to what such a call can afford in well under a second.
inline constexpr std::uint64_t refinedCrossings = std::uint64_t{1} << 14;

// The electric field lines of the XZ plane at time t inside the grid's rectangle, by contouring Ψ:
// Ψ is evaluated once at every grid node, marching squares finds the cells each level crosses (a
// saddle cell split by its centre value), and each crossing of a cell edge is then solved on that
// edge to full precision (Illinois regula falsi), so every point lies on its level line and the
// polylines are tangent to E up to the chords' second-order error (the first refinedCrossings
// crossings; a grid too coarse to give fewer gets the rest linearly interpolated). Chains of cells make the
// polylines: closed loops (the first point repeated) or lines that end on the view's edge or at
// the disk around the dipole, of radius max(sourceRadius, one cell diagonal), whose nodes are left
// out. Replaces the contents of `out` only on success: whatever it throws, `out` is left as it was.
//
// Throws std::invalid_argument for a non-finite t, a grid with fewer than 2 × 2 nodes, more than
// maxDipoleGridNodes nodes, a spacing that is not positive and finite, a non-finite origin or far
// corner, options outside the ranges above (levelCount also bounded by maxDipoleCellLevels), a wave
// whose stream function could overflow beyond the excluded disk (|p0|/r + ω·|p0|/c above
// DBL_MAX/16), or a crossing that is not finite (accepted lines are finite everywhere).
void contourDipoleFieldLines(const CompleteDipoleField& field, double t, const PlaneGrid& grid,
                             const DipoleFieldLineOptions& options, FieldLines& out);

}  // namespace Velora
