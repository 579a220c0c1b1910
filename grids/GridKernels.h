#pragma once

#include "complete/CompleteDipoleField.h"
#include "grids/FieldGrid.h"
#include "grids/GridWalk.h"
#include "model/EMField.h"

// The kernels the grid batches hand each run of the walk to: the results of one quantity at every
// point of the run, on the SIMD target the library runs now, bit for bit the point queries'. The
// vector kernels compute at least the components `selection` picks (the narrowest of (x, z), y and
// all that holds them), so that a drawing's unshown components cost nothing.
namespace Velora::GridKernels {

// A vector quantity of the dipole's radiation terms (not the intensity) at time t.
void dipoleRun(const EMField& field, DipoleQuantity quantity, double t, const ComponentSelection& selection,
               const GridRun& run, RunValues<3>& out) noexcept;
// EMField::getIntensity.
void intensityRun(const EMField& field, const GridRun& run, RunValues<1>& out) noexcept;
// The complete dipole's total E (electric) or B.
void completeDipoleRun(const CompleteDipoleField& field, bool electric, double t, const ComponentSelection& selection,
                       const GridRun& run, RunValues<3>& out) noexcept;

}  // namespace Velora::GridKernels
