#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "complete/CompleteDipoleField.h"
#include "lines/StreamFunctionBatch.h"
#include "support/Bits.h"
#include "support/ForcedSimdTarget.h"

using namespace Velora;
using VeloraTest::sameBits;

namespace {

// The batch must repeat the point form bit for bit wherever the contouring asks: across the
// array runs' seams, on the axis (where Ψ is a signed zero), at the dipole (NaN), where x² or r²
// underflows or overflows, and at phases large enough to take the exact reduction, on every SIMD
// target the processor has.
TEST(StreamFunctionBatch, RepeatsThePointFormBitForBitOnEverySimdTarget) {
    const struct {
        WaveData wave;  // speed, circular frequency, moment
        double t;
    } cases[] = {
        {WaveData{1.0, 1.0, 1.0}, 4.0},
        {WaveData{2.5, 6.283185307179586, -0.75}, -3.3},
        {WaveData{1e-3, 1e3, 1.0}, 1e6},        // phases near 10¹², beyond the fast reduction
        {WaveData{1e3, 1e-3, 2.0}, 0.0},
        {WaveData{1.0, 0.0, 1.0}, 7.0},         // the static dipole
    };
    std::vector<Vec2> points = {{0.0, 0.0},   {0.0, 1.5},      {-0.0, -2.0},    {1e-200, 1e-200}, {1e-160, 3.0},
                                {1e200, 1.0}, {-1e155, 1e155}, {3.0, -4.0},     {-8.0, 8.0},      {0.125, -1e-3}};
    // Enough more to cross two run seams, spread over a view with its dipole.
    for (int k = 0; k < 600; ++k) points.push_back(Vec2{-8.0 + 0.027 * k, 8.0 - 0.031 * k});
    for (const Math::SimdTarget target : VeloraTest::supportedSimdTargets()) {
        const VeloraTest::ForcedSimdTarget forced(target);
        ASSERT_TRUE(forced.ok());
        for (const auto& c : cases) {
            const CompleteDipoleField field(c.wave);
            StreamFunctionBatch batch(field, c.t);
            std::vector<double> values(points.size());
            batch.evaluate(points, values);
            // Again on a shorter list: the kept scratch memory must not carry anything over.
            std::vector<double> again(7);
            batch.evaluate(std::span(points).subspan(3, 7), again);
            for (std::size_t i = 0; i < points.size(); ++i) {
                const double expected = field.streamFunction(points[i], c.t);
                EXPECT_TRUE(sameBits(values[i], expected))
                    << "target " << static_cast<int>(target) << ", omega " << c.wave.circularFrequency << ", t " << c.t
                    << ", point (" << points[i][0] << ", " << points[i][1] << "): " << values[i] << " against "
                    << expected;
                if (i >= 3 && i < 10) {
                    EXPECT_TRUE(sameBits(again[i - 3], expected)) << "the shorter list, point " << i;
                }
            }
        }
    }
}

}  // namespace
