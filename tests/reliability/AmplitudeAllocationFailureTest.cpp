#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "model/EMField.h"
#include "support/FailingAllocator.h"

using namespace Velora;

namespace {

// Runs `sample` with each of its allocations failing in turn: the allocation error reaches the
// caller and no partial list comes back; once nothing fails, the result is the normal one.
template <typename Sample>
void expectEachFailureToPropagate(const char* name, Sample sample) {
    const auto expected = sample();
    int failures = 0;
    for (long allowed = 0;; ++allowed) {
        ASSERT_LT(allowed, 20) << name << ": the sampling never stopped allocating";
        try {
            const auto got = VeloraTest::withAllocationFailureAfter(allowed, sample);
            ASSERT_EQ(expected.size(), got.size()) << name;
            EXPECT_EQ(0, std::memcmp(got.data(), expected.data(), got.size() * sizeof(got[0]))) << name;
            break;
        } catch (const std::bad_alloc&) {
            ++failures;
            EXPECT_TRUE(VeloraTest::allocationFailureInjected()) << name << ", allocation " << allowed;
        }
    }
    EXPECT_GE(failures, 1) << name;
}

TEST(AmplitudeSamplingFailure, EachAllocationFailingPropagates) {
    const EMField field{WaveData{1.0, 1.0, 1.0}};
    const std::vector<Vec2> line = field.calculatePhaseLineQuarter(5.0, 12);
    expectEachFailureToPropagate("electric", [&] { return field.generateElectricAmplitudes(line, 2); });
    expectEachFailureToPropagate("magnetic", [&] { return field.generateMagneticAmplitudes(line, 2); });
    expectEachFailureToPropagate("origin points", [&] { return field.getAmplitudesOriginPoints(line, 2); });
}

}  // namespace
