#pragma once

#include <cstddef>
#include <cstdint>

namespace VeloraPython {

// The two grids of a complete model (the dipole's or the retarded charge's) in the XZ plane.
enum class CompleteQuantity : std::uint8_t {
    electricField,  // (x, z) of E
    magneticField,  // y of B
};

inline std::size_t componentsOf(CompleteQuantity q) noexcept { return q == CompleteQuantity::electricField ? 2 : 1; }

}  // namespace VeloraPython
