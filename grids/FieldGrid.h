#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "math/Vector.h"
#include "model/ChargeField.h"
#include "model/EMField.h"
#include "grids/Components.h"
#include "grids/GridPlane.h"
#include "grids/PlaneGrid.h"
#include "grids/QuantityBatch.h"

namespace Velora {

// Batch evaluation of the dipole and charge fields over plane grids and position lists, into
// buffers the caller owns. Each value is the point operation's own result at that point (the
// same call, so the same rounding, NaN where it gives NaN), optionally narrowed to float by the
// IEEE conversion (round to nearest). Nothing is allocated. A batch only reads its model, so any
// number of threads may run batches on one model at once; the library starts no threads, and a
// caller splits a grid's rows between its own.

// Each the EMField operation of the same name; intensity is getIntensity.
enum class DipoleQuantity : std::uint8_t {
    electricField,
    magneticField,
    normalizedElectricField,
    normalizedMagneticField,
    electricFieldAmplitude,
    magneticFieldAmplitude,
    intensity,
};

// ChargeField's planar operations at points (x, z) of a plane through its axis.
enum class ChargePlaneQuantity : std::uint8_t {
    electricField,           // Vec2 (x, z)
    electricFieldDirection,  // Vec2 (x, z)
    magneticField,           // the signed scalar
};

// ChargeField's operations at positions in space, each a Vec3.
enum class ChargeSpaceQuantity : std::uint8_t {
    magneticField,
    electricFieldDerivative,
};

// Number of components of each quantity's result: 3 for a Vec3, 2 for a Vec2, 1 for a scalar.
// Throws std::invalid_argument for a value outside the enumeration.
std::size_t dimensionOf(DipoleQuantity quantity);
std::size_t dimensionOf(ChargePlaneQuantity quantity);
std::size_t dimensionOf(ChargeSpaceQuantity quantity);

// One dipole quantity at time t (ignored by the amplitudes and the intensity). Holds a reference
// to the field, which must outlive it. Output spans are doubles or floats, valuesPerPoint()
// entries per point, row by row for a grid (point (i, j) of rows from rowBegin at
// ((j − rowBegin)·columns + i)·valuesPerPoint()). Every batch returns the number of points it
// wrote; a row range outside the grid (std::invalid_argument) or a destination too short for
// them (std::length_error) is refused before anything is written.
class DipoleBatch : public QuantityBatch<DipoleBatch, EMField, DipoleQuantity> {
public:
    // Throws std::invalid_argument when `components` selects a component the quantity lacks.
    DipoleBatch(const EMField& field, DipoleQuantity quantity, double t, Components components = {});

    using QuantityBatch::overGrid;
    template <typename T>
    std::size_t overGrid(GridPlane plane, const PlaneGrid& grid, std::uint32_t rowBegin, std::uint32_t rowEnd,
                         std::span<T> out) const;
    template <typename T>
    std::size_t atPositions(std::span<const Vec3> positions, std::span<T> out) const;
};

// One planar charge quantity at time t over grids of a plane through the charge's axis, the XZ
// plane, point (u, v) = (x, z): a grid of another plane is refused (std::invalid_argument).
// Output as DipoleBatch.
class ChargePlaneBatch : public QuantityBatch<ChargePlaneBatch, ChargeField, ChargePlaneQuantity> {
public:
    ChargePlaneBatch(const ChargeField& field, ChargePlaneQuantity quantity, double t, Components components = {});

    using QuantityBatch::overGrid;
    template <typename T>
    std::size_t overGrid(GridPlane plane, const PlaneGrid& grid, std::uint32_t rowBegin, std::uint32_t rowEnd,
                         std::span<T> out) const;
};

// One charge quantity in space at time t over positions. Output as DipoleBatch.
class ChargeSpaceBatch : public QuantityBatch<ChargeSpaceBatch, ChargeField, ChargeSpaceQuantity> {
public:
    ChargeSpaceBatch(const ChargeField& field, ChargeSpaceQuantity quantity, double t, Components components = {});

    template <typename T>
    std::size_t atPositions(std::span<const Vec3> positions, std::span<T> out) const;
};

// Defined for double and float in FieldGrid.cpp.
extern template std::size_t DipoleBatch::overGrid<double>(GridPlane, const PlaneGrid&, std::uint32_t,
                                                          std::uint32_t, std::span<double>) const;
extern template std::size_t DipoleBatch::overGrid<float>(GridPlane, const PlaneGrid&, std::uint32_t,
                                                         std::uint32_t, std::span<float>) const;
extern template std::size_t DipoleBatch::atPositions<double>(std::span<const Vec3>, std::span<double>) const;
extern template std::size_t DipoleBatch::atPositions<float>(std::span<const Vec3>, std::span<float>) const;
extern template std::size_t ChargePlaneBatch::overGrid<double>(GridPlane, const PlaneGrid&, std::uint32_t,
                                                               std::uint32_t, std::span<double>) const;
extern template std::size_t ChargePlaneBatch::overGrid<float>(GridPlane, const PlaneGrid&, std::uint32_t,
                                                              std::uint32_t, std::span<float>) const;
extern template std::size_t ChargeSpaceBatch::atPositions<double>(std::span<const Vec3>, std::span<double>) const;
extern template std::size_t ChargeSpaceBatch::atPositions<float>(std::span<const Vec3>, std::span<float>) const;

}  // namespace Velora
