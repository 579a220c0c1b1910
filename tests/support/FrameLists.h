#pragma once

#include <vector>

#include "facade/VeloraAPI.h"

namespace VeloraTest {

// The six result lists of one calculateFieldAmplitudes, copied out of a facade or built step by
// step by a test.
struct FrameLists {
    std::vector<Velora::Vec2> xzElectric;
    std::vector<double> xzMagnetic;
    std::vector<Velora::Vec2> xzOrigins;
    std::vector<Velora::Vec2> xyElectric;
    std::vector<Velora::Vec2> xyMagnetic;
    std::vector<Velora::Vec2> xyOrigins;
};

inline FrameLists listsOf(const Velora::VeloraAPI& api) {
    return FrameLists{api.xzPlaneGetElectricAmplitudes(),    api.xzPlaneGetMagneticAmplitudes(),
                      api.xzPlaneGetAmplitudesOriginPoints(), api.xyPlaneGetElectricAmplitudes(),
                      api.xyPlaneGetMagneticAmplitudes(),     api.xyPlaneGetAmplitudesOriginPoints()};
}

}  // namespace VeloraTest
