#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "facade/VeloraAPI.h"
#include "support/FailingAllocator.h"
#include "support/FrameLists.h"

using Velora::Vec2;
using Velora::VeloraAPI;

namespace {

constexpr double pi = 3.141592653589793;

// Runs `call` with the allocation after `allowed` successful ones failing; true if it failed.
template <typename F>
bool failsAfter(long allowed, F&& call) {
    bool failed = false;
    try {
        VeloraTest::withAllocationFailureAfter(allowed, std::forward<F>(call));
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed && !VeloraTest::allocationFailureInjected()) ADD_FAILURE() << "an allocation failed on its own";
    return failed;
}

TEST(WaveSetUpFailure, FirstSetUpFailingAtTheFieldKeepsTheNewWaveOnly) {
    VeloraAPI api;
    ASSERT_TRUE(failsAfter(1, [&] { api.setWaveData(2.0, 1.0, 3.0); }));
    EXPECT_NEAR(api.getCurrentDipoleMoment(pi / 2), -3.0, 1e-15);  // cos(π)·3 from the new wave
    EXPECT_THROW((void)api.getTime(3.0, 4.0), std::logic_error);  // but there is no field yet
    EXPECT_THROW(api.calculatePhaseSurface(5.0), std::logic_error);

    api.setWaveData(2.0, 1.0, 3.0);
    EXPECT_EQ(api.getTime(3.0, 4.0), 5.0);
}

TEST(WaveSetUpFailure, LaterSetUpFailingAtTheFieldKeepsThePreviousField) {
    VeloraAPI api;
    api.setWaveData(1.0, 1.0, 1.0);
    ASSERT_TRUE(failsAfter(1, [&] { api.setWaveData(2.0, 2.0, 3.0); }));
    EXPECT_NEAR(api.getCurrentDipoleMoment(pi / 2), -3.0, 1e-15);  // new wave parameters
    EXPECT_EQ(api.getTime(3.0, 4.0), 5.0);                         // old field: speed 1, not 2

    ASSERT_TRUE(failsAfter(0, [&] { api.setWaveData(4.0, 4.0, 5.0); }));
    EXPECT_NEAR(api.getCurrentDipoleMoment(pi / 2), -3.0, 1e-15);  // nothing replaced
    EXPECT_EQ(api.getTime(3.0, 4.0), 5.0);
}

using VeloraTest::FrameLists;
using VeloraTest::listsOf;

template <typename T>
bool isPrefix(const std::vector<T>& part, const std::vector<T>& whole) {
    if (part.size() > whole.size()) return false;
    return part.empty() || std::memcmp(part.data(), whole.data(), part.size() * sizeof(T)) == 0;
}

template <typename T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && isPrefix(a, b);
}

void setUpSurface(VeloraAPI& api, bool phase) {
    api.setWaveData(1.0, 1.0, 1.0);
    api.setUpXYPlane(0.3, 0.0);
    if (phase) {
        api.calculatePhaseSurface(5.0);
    } else {
        api.calculateEqualIntensitySurface(0.5);
    }
}

// Every allocation of a growing frame fails in turn. Each time the lists emptied at the start stay
// empty or hold a prefix of the full result, the two XZ amplitude lists are either both empty or
// both complete, the origin points keep the previous frame, and the surface is unchanged.
TEST(FieldAmplitudesFailure, EachAllocationFailingLeavesAConsistentState) {
    for (const bool phase : {true, false}) {
        const std::string surface = phase ? "phase" : "equal intensity";
        VeloraAPI reference;
        setUpSurface(reference, phase);
        reference.calculateFieldAmplitudes(40, 9);
        const FrameLists full = listsOf(reference);

        for (long allowed = 0;; ++allowed) {
            ASSERT_LT(allowed, 100) << surface << ": the call never stopped allocating";
            VeloraAPI api;
            setUpSurface(api, phase);
            api.calculateFieldAmplitudes(3, 2);
            const FrameLists before = listsOf(api);
            const double radius = phase ? api.xyPlanePhaseSurfaceRadius() : api.xyPlaneEqualIntensitySurfaceOuterRadius();

            if (!failsAfter(allowed, [&] { api.calculateFieldAmplitudes(40, 9); })) {
                const FrameLists after = listsOf(api);
                EXPECT_TRUE(same(after.xzOrigins, full.xzOrigins) && same(after.xyOrigins, full.xyOrigins)) << surface;
                break;
            }
            const std::string where = surface + ", allocation " + std::to_string(allowed);
            const FrameLists after = listsOf(api);
            EXPECT_TRUE(same(after.xzOrigins, before.xzOrigins)) << where;
            const bool xzEmpty = after.xzElectric.empty() && after.xzMagnetic.empty();
            const bool xzFull = same(after.xzElectric, full.xzElectric) && same(after.xzMagnetic, full.xzMagnetic);
            EXPECT_TRUE(xzEmpty || xzFull) << where;
            EXPECT_TRUE(isPrefix(after.xyElectric, full.xyElectric)) << where;
            EXPECT_TRUE(isPrefix(after.xyMagnetic, full.xyMagnetic)) << where;
            EXPECT_TRUE(isPrefix(after.xyOrigins, full.xyOrigins)) << where;
            EXPECT_EQ(phase ? api.xyPlanePhaseSurfaceRadius() : api.xyPlaneEqualIntensitySurfaceOuterRadius(), radius)
                << where;

            // Nothing of the failed call lingers: the next one gives the full frame.
            api.calculateFieldAmplitudes(40, 9);
            const FrameLists retried = listsOf(api);
            EXPECT_TRUE(same(retried.xzElectric, full.xzElectric) && same(retried.xzMagnetic, full.xzMagnetic) &&
                        same(retried.xzOrigins, full.xzOrigins) && same(retried.xyElectric, full.xyElectric) &&
                        same(retried.xyMagnetic, full.xyMagnetic) && same(retried.xyOrigins, full.xyOrigins))
                << where;
        }
    }
}

}  // namespace
