#pragma once

#include <cstddef>
#include <vector>

namespace Velora {

// Gives `out` exactly `count` entries whose values are about to be overwritten. A list with room
// enough keeps its memory, so a frame of the size of the last one writes into pages that are
// already mapped, and its old entries are not zeroed first. A list without room drops its entries
// before it grows, so they are never copied.
template <typename T>
void sizeForOverwrite(std::vector<T>& out, std::size_t count) {
    if (out.capacity() < count) {
        out.clear();
        out.reserve(count);
    }
    out.resize(count);
}

}  // namespace Velora
