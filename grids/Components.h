#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Velora {

// Which components of each result a batch writes, as a mask: bit i selects component i (x, y, z
// of a vector in space; x, z of a planar vector). The selected components are written in index
// order, side by side for each point. The empty mask selects every component.
class Components {
public:
    constexpr Components() noexcept = default;
    constexpr explicit Components(std::uint32_t mask) noexcept : mask_(mask) {}

    static constexpr Components all() noexcept { return Components{}; }
    // (x, z) of a vector in space: what a drawing of the XZ plane shows.
    static constexpr Components xz() noexcept { return Components{0b101u}; }
    // (x, y) of a vector in space: what a drawing of an XY plane shows.
    static constexpr Components xy() noexcept { return Components{0b011u}; }
    // y alone: the component perpendicular to the XZ plane.
    static constexpr Components y() noexcept { return Components{0b010u}; }

    constexpr std::uint32_t mask() const noexcept { return mask_; }

private:
    std::uint32_t mask_ = 0;
};

// The components a batch writes for each point, resolved against its result's dimension.
class ComponentSelection {
public:
    // Throws std::invalid_argument, naming `operation`, when the mask selects a component the
    // result lacks.
    ComponentSelection(const char* operation, Components components, std::size_t dimension);

    std::size_t count() const noexcept { return count_; }
    std::size_t operator[](std::size_t c) const noexcept { return index_[c]; }

private:
    std::array<std::uint8_t, 3> index_{};
    std::size_t count_ = 0;
};

}  // namespace Velora
