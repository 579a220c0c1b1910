#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "math/Vector.h"
#include "complete/CompleteDipoleField.h"
#include "grids/PlaneGrid.h"
#include "complete/RetardedChargeField.h"

namespace Velora {

// Batch evaluation of the complete fields over rows [rowBegin, rowEnd) of a grid of the XZ plane
// (grid point (x, z)), through the one grid walk of PlaneGrid.h: row by row, point (i, j) at
// (j − rowBegin)·columns + i of the destination. The electric forms write the (x, z) components of
// E, the magnetic forms the y component of B (the only ones in that plane). T is double, or float
// for callers that draw: each double is then rounded to nearest once, as it is stored.
//
// The dipole's rows take the sines and cosines of a run of phases at once and then the formulas in
// a loop the compiler vectorises: the point query's doubles.
//
// Each returns the number of entries written. Rows outside the grid throw std::invalid_argument
// and a destination too short for the rows std::length_error, before anything is written. Nothing
// is allocated and nothing is shared, so threads may fill disjoint rows of one destination at once.
template <typename T>
std::size_t fillElectricField(const CompleteDipoleField& field, double t, const PlaneGrid& grid, std::uint32_t rowBegin,
                              std::uint32_t rowEnd, std::span<Math::Vector<2, T>> out);
template <typename T>
std::size_t fillMagneticField(const CompleteDipoleField& field, double t, const PlaneGrid& grid, std::uint32_t rowBegin,
                              std::uint32_t rowEnd, std::span<T> out);
template <typename T>
std::size_t fillElectricField(const RetardedChargeField& field, double t, const PlaneGrid& grid, std::uint32_t rowBegin,
                              std::uint32_t rowEnd, std::span<Math::Vector<2, T>> out);
template <typename T>
std::size_t fillMagneticField(const RetardedChargeField& field, double t, const PlaneGrid& grid, std::uint32_t rowBegin,
                              std::uint32_t rowEnd, std::span<T> out);

}  // namespace Velora
