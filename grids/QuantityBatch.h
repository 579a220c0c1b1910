#pragma once

#include <cstddef>
#include <span>

#include "grids/Components.h"
#include "grids/GridPlane.h"
#include "grids/PlaneGrid.h"

namespace Velora {

// What every batch is: one quantity of one model at time t, the components it writes, and the
// whole-grid form of its row-range overGrid. Derived names the batch itself (its overGrid over
// rows [rowBegin, rowEnd) is what the whole-grid form calls); the model must outlive the batch.
template <typename Derived, typename Model, typename Quantity>
class QuantityBatch {
public:
    std::size_t valuesPerPoint() const noexcept { return selection.count(); }

    template <typename T>
    std::size_t overGrid(GridPlane plane, const PlaneGrid& grid, std::span<T> out) const {
        return static_cast<const Derived&>(*this).overGrid(plane, grid, 0, grid.rows, out);
    }

protected:
    // Throws std::invalid_argument, naming the batch, for an unknown quantity or a mask beyond
    // the quantity's components.
    QuantityBatch(const char* name, const Model& field, Quantity quantity, double t, Components components)
        : field(field), quantity(quantity), t(t), selection(name, components, dimensionOf(quantity)) {}

    const Model& field;
    Quantity quantity;
    double t;
    ComponentSelection selection;
};

}  // namespace Velora
