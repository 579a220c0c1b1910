#pragma once

#include <cstddef>

#include "grids/PlaneGrid.h"
#include "model/WaveData.h"

namespace VeloraBench::FieldGridFrame {

// The frame every fields-on-grids measurement draws, native, NumPy and managed alike: 512 × 512
// points of the XZ plane from (−8, −8) in steps of 1/32, through the origin and along the axis.
inline constexpr Velora::WaveData wave{/*speed*/ 1.5, /*circularFrequency*/ 2.0, /*p0*/ 1.0};
inline constexpr double time = 1.25;
inline constexpr Velora::PlaneGrid grid{Velora::Vec2{-8.0, -8.0}, Velora::Vec2{0.03125, 0.03125}, 512, 512};
inline constexpr std::size_t points = 512 * 512;

}  // namespace VeloraBench::FieldGridFrame
