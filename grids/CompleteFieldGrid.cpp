/*
 * Evaluates the dipole and charge fields over rows of a plane grid, one run of points at a time.
 * Each overGrid fixes electric or magnetic once, then hands fillGrid a callable that turns a
 * GridRun into RunValues, so the two batches differ only in how a run is computed. The dipole
 * passes the run to a GridKernels function, while the charge gathers positions and asks its field
 * for the whole run. Quantity, time and component selection are set at construction and only read
 * afterwards.
 */
#include "grids/CompleteFieldGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "grids/GridKernels.h"
#include "grids/GridWalk.h"

namespace Velora {

namespace {

// Being noreturn lets each dimensionOf end in this call without a return value after its switch.
[[noreturn]] void unknownQuantity(const char* kind, unsigned value) {
    throw std::invalid_argument(std::string(kind) + ": no quantity " + std::to_string(value));
}

}  // namespace

// An enum class can hold a value with no enumerator through a cast: 7 matches no case, leaves the
// switch and throws with "no quantity 7".
std::size_t dimensionOf(CompleteDipoleQuantity quantity) {
    switch (quantity) {
        case CompleteDipoleQuantity::electricField:
        case CompleteDipoleQuantity::magneticField:
            return 3;
    }
    unknownQuantity("CompleteDipoleQuantity", static_cast<unsigned>(quantity));
}

std::size_t dimensionOf(RetardedChargeQuantity quantity) {
    switch (quantity) {
        case RetardedChargeQuantity::electricField:
        case RetardedChargeQuantity::magneticField:
            return 3;
    }
    unknownQuantity("RetardedChargeQuantity", static_cast<unsigned>(quantity));
}

// ---- Complete dipole -------------------------------------------------------------------------------

CompleteDipoleBatch::CompleteDipoleBatch(const CompleteDipoleField& field, CompleteDipoleQuantity quantity, double t,
                                         Components components)
    : QuantityBatch("CompleteDipoleBatch", field, quantity, t, components) {}

template <typename T>
std::size_t CompleteDipoleBatch::overGrid(GridPlane plane, const PlaneGrid& grid, std::uint32_t rowBegin,
                                          std::uint32_t rowEnd, std::span<T> out) const {
    // A two-way choice: whatever is not electricField is computed as magnetic, so a further
    // enumerator would need its own branch here.
    const bool electric = quantity == CompleteDipoleQuantity::electricField;
    return fillGrid<3>("CompleteDipoleBatch::overGrid", selection, plane, grid, rowBegin, rowEnd, out,
                       [&](const GridRun& run, RunValues<3>& values) {
                           GridKernels::completeDipoleRun(field, electric, t, selection, run, values);
                       });
}

// The template body is visible only in this file, so these instantiations supply the code that the
// header's extern declarations promise; another T would need a line in both places.
template std::size_t CompleteDipoleBatch::overGrid<double>(GridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                           std::span<double>) const;
template std::size_t CompleteDipoleBatch::overGrid<float>(GridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                          std::span<float>) const;

// ---- Retarded charge -------------------------------------------------------------------------------

RetardedChargeBatch::RetardedChargeBatch(const RetardedChargeField& field, RetardedChargeQuantity quantity, double t,
                                         Components components)
    : QuantityBatch("RetardedChargeBatch", field, quantity, t, components) {}

template <typename T>
std::size_t RetardedChargeBatch::overGrid(GridPlane plane, const PlaneGrid& grid, std::uint32_t rowBegin,
                                          std::uint32_t rowEnd, std::span<T> out) const {
    const bool electric = quantity == RetardedChargeQuantity::electricField;
    return fillGrid<3>("RetardedChargeBatch::overGrid", selection, plane, grid, rowBegin, rowEnd, out,
                          [&](const GridRun& run, RunValues<3>& values) {
                              // Scratch on the stack, sized for the longest run, so run.length
                              // must not exceed gridRunLength. Only the first run.length entries
                              // are filled and read.
                              std::array<Vec3, gridRunLength> positions;
                              std::array<RetardedChargeField::Fields, gridRunLength> fields;
                              for (std::uint32_t m = 0; m < run.length; ++m) positions[m] = run.position(m);
                              // The position span is cut to run.length, which keeps the unset tail
                              // of a shorter run out of the calculation.
                              field.fields(t, std::span<const Vec3>(positions.data(), run.length), fields);
                              for (std::uint32_t m = 0; m < run.length; ++m) {
                                  // Both fields come back for each point, and just the chosen one
                                  // is stored.
                                  values.set(m, electric ? fields[m].electric : fields[m].magnetic);
                              }
                          });
}

template std::size_t RetardedChargeBatch::overGrid<double>(GridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                           std::span<double>) const;
template std::size_t RetardedChargeBatch::overGrid<float>(GridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                          std::span<float>) const;

}  // namespace Velora
