/*
 * Turns a component mask into an ascending list of indices, so that batches can loop over the
 * selected components.
 */
#include "grids/Components.h"

#include <stdexcept>
#include <string>

namespace Velora {

ComponentSelection::ComponentSelection(const char* operation, Components components, std::size_t dimension) {
    // For dimension 3 this is 0b111.
    const std::uint32_t all = (1u << dimension) - 1u;
    const std::uint32_t mask = components.mask() == 0 ? all : components.mask();
    if ((mask & ~all) != 0) {
        throw std::invalid_argument(std::string(operation) + ": component mask " + std::to_string(components.mask()) +
                                    " selects components beyond the " + std::to_string(dimension) + " of the result");
    }
    for (std::size_t i = 0; i < dimension; ++i) {
        // Mask 0b101 stores 0 and 2 and leaves count_ at 2.
        if ((mask >> i) & 1u) index_[count_++] = static_cast<std::uint8_t>(i);
    }
}

}  // namespace Velora
