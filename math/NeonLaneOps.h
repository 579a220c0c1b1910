#pragma once

// Division, square root and negation of two NEON lanes, each the IEEE operation of
// math/ScalarLaneOps.h. Include only in arm64 builds.
#include <arm_neon.h>

#include "math/NeonLanes.h"

namespace Math::Lanes {

inline NeonLanes operator/(NeonLanes a, NeonLanes b) { return vdivq_f64(a.v, b.v); }
inline NeonLanes operator-(NeonLanes a) { return vnegq_f64(a.v); }
inline NeonLanes sqrtOf(NeonLanes a) { return vsqrtq_f64(a.v); }

}  // namespace Math::Lanes
