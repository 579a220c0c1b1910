#pragma once

#include <vector>

#include "math/SimdTarget.h"

namespace VeloraTest {

// Every SIMD target this build has code for and this processor runs.
inline std::vector<Math::SimdTarget> supportedSimdTargets() {
    std::vector<Math::SimdTarget> targets;
    for (const Math::SimdTarget target : {Math::SimdTarget::scalar, Math::SimdTarget::sse2, Math::SimdTarget::avx2,
                                          Math::SimdTarget::avx512, Math::SimdTarget::neon}) {
        if (Math::simdTargetSupported(target)) targets.push_back(target);
    }
    return targets;
}

// Runs every kernel on `target` (a supported one) while it lives.
class ForcedSimdTarget {
public:
    explicit ForcedSimdTarget(Math::SimdTarget target) : forced(Math::forceSimdTarget(target)) {}
    ~ForcedSimdTarget() { Math::resetSimdTarget(); }
    ForcedSimdTarget(const ForcedSimdTarget&) = delete;
    ForcedSimdTarget& operator=(const ForcedSimdTarget&) = delete;

    bool ok() const noexcept { return forced; }

private:
    bool forced;
};

}  // namespace VeloraTest
