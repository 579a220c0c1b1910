#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "complete/CompleteDipoleField.h"
#include "complete/RetardedChargeField.h"
#include "grids/Components.h"
#include "grids/GridPlane.h"
#include "grids/PlaneGrid.h"
#include "grids/QuantityBatch.h"

namespace Velora {

// Batch evaluation of the complete fields over plane grids, in the shape and with the destination
// rules of FieldGrid.h's batches: (quantity, components, t) at construction, then (plane, grid,
// rows, destination), every value the point query's double at that point, optionally narrowed to
// float (round to nearest). In the XZ plane E has only (x, z) components and B only y: select them
// with Components::xz() and Components::y(). Nothing is allocated, a batch only reads its model,
// and threads may fill disjoint rows of one destination at once.
//
// The dipole takes the sines and cosines of a run's phases in one array call and then its formulas
// in a loop the compiler vectorises. The charge solves the retarded times of a run side by side.
// All give the point query's doubles.

// Each the CompleteDipoleField total of the same name, a Vec3.
enum class CompleteDipoleQuantity : std::uint8_t {
    electricField,
    magneticField,
};

// Each the RetardedChargeField field of the same name, a Vec3.
enum class RetardedChargeQuantity : std::uint8_t {
    electricField,
    magneticField,
};

// Throws std::invalid_argument for a value outside the enumeration.
std::size_t dimensionOf(CompleteDipoleQuantity quantity);
std::size_t dimensionOf(RetardedChargeQuantity quantity);

class CompleteDipoleBatch : public QuantityBatch<CompleteDipoleBatch, CompleteDipoleField, CompleteDipoleQuantity> {
public:
    // Throws std::invalid_argument for an unknown quantity or a mask beyond its components.
    CompleteDipoleBatch(const CompleteDipoleField& field, CompleteDipoleQuantity quantity, double t,
                        Components components = {});

    using QuantityBatch::overGrid;
    template <typename T>
    std::size_t overGrid(GridPlane plane, const PlaneGrid& grid, std::uint32_t rowBegin, std::uint32_t rowEnd,
                         std::span<T> out) const;
};

class RetardedChargeBatch : public QuantityBatch<RetardedChargeBatch, RetardedChargeField, RetardedChargeQuantity> {
public:
    RetardedChargeBatch(const RetardedChargeField& field, RetardedChargeQuantity quantity, double t,
                        Components components = {});

    using QuantityBatch::overGrid;
    template <typename T>
    std::size_t overGrid(GridPlane plane, const PlaneGrid& grid, std::uint32_t rowBegin, std::uint32_t rowEnd,
                         std::span<T> out) const;
};

// Defined for double and float in CompleteFieldGrid.cpp.
extern template std::size_t CompleteDipoleBatch::overGrid<double>(GridPlane, const PlaneGrid&, std::uint32_t,
                                                                  std::uint32_t, std::span<double>) const;
extern template std::size_t CompleteDipoleBatch::overGrid<float>(GridPlane, const PlaneGrid&, std::uint32_t,
                                                                 std::uint32_t, std::span<float>) const;
extern template std::size_t RetardedChargeBatch::overGrid<double>(GridPlane, const PlaneGrid&, std::uint32_t,
                                                                  std::uint32_t, std::span<double>) const;
extern template std::size_t RetardedChargeBatch::overGrid<float>(GridPlane, const PlaneGrid&, std::uint32_t,
                                                                 std::uint32_t, std::span<float>) const;

}  // namespace Velora
