#pragma once

#include <span>
#include <type_traits>

#include "GridOutput.h"
#include "GridQuantities.h"
#include "grids/CompleteFieldGrid.h"

namespace VeloraPython {

// The grid method of a complete model (CompleteDipoleField or RetardedChargeField): E (x, z) as
// (rows, columns, 2) or B y as (rows, columns), through the library's grid of that model.
template <typename Field>
py::array completeGrid(const char* operation, const Field& f, CompleteQuantity quantity, double t,
                       const Velora::PlaneGrid& grid, py::handle rows, py::handle out, py::handle dtype) {
    return gridCall(operation, grid, rows, componentsOf(quantity), out, dtype,
                    [&](auto* data, std::size_t entries, GridRows r) {
                        using T = std::remove_pointer_t<decltype(data)>;
                        if (quantity == CompleteQuantity::electricField) {
                            // (rows, columns, 2) C-contiguous: the library's vectors side by side.
                            Velora::fillElectricField(f, t, grid, r.begin, r.end,
                                                      std::span(reinterpret_cast<Math::Vector<2, T>*>(data), entries / 2));
                        } else {
                            Velora::fillMagneticField(f, t, grid, r.begin, r.end, std::span<T>(data, entries));
                        }
                    });
}

inline constexpr const char* completeGridDoc =
    "E (x, z) (shape (rows, columns, 2)) or B y (shape (rows, columns)) at time t over a grid of the XZ plane; "
    "rows=(begin, end) for part of it; out= as EMField.grid.";

}  // namespace VeloraPython
