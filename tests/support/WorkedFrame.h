#pragma once

#include <cstdint>

#include "model/WaveData.h"

namespace VeloraTest {

// The frame worked through by hand, which many suites start from: the unit wave (ω = c = p0 = 1),
// the XY plane at height 3, the phase surface at t = 5 (radius 5, cut by the XY plane in a circle of
// radius 4, through the point (3, 0, 4)), two line steps per quarter and four points per ring.
struct WorkedFrame {
    static constexpr double circularFrequency = 1.0;
    static constexpr double speed = 1.0;
    static constexpr double dipoleMoment = 1.0;
    static constexpr Velora::WaveData wave{speed, circularFrequency, dipoleMoment};
    static constexpr double height = 3.0;
    static constexpr double step = 0.1;
    static constexpr double t = 5.0;
    static constexpr std::uint32_t xzPoints = 2;
    static constexpr std::uint32_t xyPoints = 4;
};

}  // namespace VeloraTest
