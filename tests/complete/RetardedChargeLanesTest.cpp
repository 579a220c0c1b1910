#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "complete/RetardedChargeField.h"
#include "math/SimdTarget.h"
#include "math/Vector.h"
#include "support/Bits.h"
#include "support/ForcedSimdTarget.h"

using namespace Velora;

namespace {

using VeloraTest::sameBits;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// One model and time with points whose solves end in different ways and after different numbers of
// steps, so that lanes finish and take the next point at different rounds.
struct Case {
    std::string name;
    RetardedChargeField field;
    double t;
    std::vector<Vec3> positions;
};

// Points on the z axis inside the charge's path, where D(τ) has a kink that sends Newton outside
// the bracket (bisection), and just off it, interleaved with far points that need few steps.
std::vector<Vec3> acrossThePath(double amplitude) {
    std::vector<Vec3> p;
    for (int k = -12; k <= 12; ++k) {
        const double z = amplitude * k / 11.0;
        p.push_back(Vec3{0.0, 0.0, z});
        p.push_back(Vec3{1e-9, 0.0, z});
        p.push_back(Vec3{0.0, -3e-5, z});
        p.push_back(Vec3{7.0 * k, 2.0, 40.0 - z});
    }
    return p;
}

std::vector<Case> cases() {
    std::vector<Case> list;
    list.push_back({"moderate speed across the path", RetardedChargeField(1.0, 1.0, 0.8, 1.0), 0.7, acrossThePath(1.0)});
    // A wave speed that is no power of two: every division by it stays a division.
    list.push_back({"wave speed 3 across the path", RetardedChargeField(1.0, 2.0, 1.2, 3.0), 0.4, acrossThePath(2.0)});
    list.push_back({"near the wave speed across the path", RetardedChargeField(-2.0, 1.5, 0.66, 1.0), -3.1,
                    acrossThePath(1.5)});
    // At rest the first fixed-point step is already the root: g == 0 at once, or within a step.
    list.push_back({"charge at rest", RetardedChargeField(1.0, 0.5, 0.0, 2.0), 4.0, acrossThePath(0.5)});
    // The charge's own position now and at other times (d = 0 at a step: the slope is −1 there).
    {
        const RetardedChargeField f(1.0, 1.0, 0.6, 1.0);
        std::vector<Vec3> p;
        for (const double t : {0.9, 0.0, -2.5, 3.0}) p.push_back(Vec3{0.0, 0.0, f.zCoordinate(t)});
        p.push_back(Vec3{0.0, 0.0, 1.0});
        p.push_back(Vec3{0.0, 0.0, -1.0});
        for (const Vec3& q : acrossThePath(1.0)) p.push_back(q);
        list.push_back({"the charge's own positions", f, 0.9, p});
        list.push_back({"the charge at its turning point", f, 0.0, p});
    }
    // Times of subnormal size, where the tolerance underflows to zero and only an exact root or a
    // Newton step of zero ends the solve.
    {
        std::vector<Vec3> p;
        for (const double x : {1e-9, 3e-10, 0.0}) {
            for (const double z : {5e-10, -2e-10, 0.0, 1e-9}) p.push_back(Vec3{x, 0.0, z});
        }
        list.push_back({"tolerance underflowing", RetardedChargeField(1.0, 1e-9, 1e308, 1e300), 0.0, p});
    }
    // Non-finite and overflowing coordinates among ordinary ones: those solves end before a step.
    {
        std::vector<Vec3> p = acrossThePath(1.0);
        for (std::size_t k = 0; k < p.size(); k += 5) p[k][k % 3] = k % 2 == 0 ? nan : -inf;
        p.push_back(Vec3{1e200, 0.0, 1.0});
        p.push_back(Vec3{1.0, 1e-320, 1e308});
        list.push_back({"non-finite and overflowing points", RetardedChargeField(1.0, 1.0, 0.8, 1.0), 0.7, p});
    }
    for (const auto& [name, t] : {std::pair{"NaN time", nan}, std::pair{"infinite time", inf},
                                  std::pair{"negative infinite time", -inf}, std::pair{"huge time", 1e300},
                                  std::pair{"tiny time", -1e-300}}) {
        list.push_back({name, RetardedChargeField(1.0, 1.0, 0.8, 1.0), t, acrossThePath(1.0)});
    }
    return list;
}

// Every target's lanes against the point query at every point, alone and within the whole list.
TEST(RetardedChargeLanes, EveryLaneIsItsPointQueryOnEveryTarget) {
    for (const Case& c : cases()) {
        std::vector<RetardedChargeField::Fields> expected;
        for (const Vec3& p : c.positions) expected.push_back(c.field.fields(c.t, p));
        for (const Math::SimdTarget target : VeloraTest::supportedSimdTargets()) {
            const VeloraTest::ForcedSimdTarget forced(target);
            ASSERT_TRUE(forced.ok());
            const std::string where = c.name + " on " + Math::simdTargetName(target);
            std::vector<RetardedChargeField::Fields> all(c.positions.size());
            c.field.fields(c.t, std::span<const Vec3>(c.positions), std::span(all));
            for (std::size_t k = 0; k < c.positions.size(); ++k) {
                RetardedChargeField::Fields one;
                c.field.fields(c.t, std::span<const Vec3>(&c.positions[k], 1), std::span(&one, 1));
                const std::string at = where + ", point " + std::to_string(k);
                VeloraTest::expectSameBits(all[k].electric, expected[k].electric, at);
                VeloraTest::expectSameBits(all[k].magnetic, expected[k].magnetic, at);
                VeloraTest::expectSameBits(one.electric, expected[k].electric, at + " alone");
                VeloraTest::expectSameBits(one.magnetic, expected[k].magnetic, at + " alone");
            }
        }
    }
}

// The refused inputs keep their meaning through the lanes: no root, so no field.
TEST(RetardedChargeLanes, PointsWithoutARootGiveNotANumberInEveryLane) {
    const RetardedChargeField field(1.0, 1.0, 0.8, 1.0);
    const std::vector<Vec3> points{Vec3{nan, 0.0, 1.0}, Vec3{1.0, inf, 0.0}, Vec3{1e200, 0.0, 0.0}, Vec3{1.0, 0.0, 2.0}};
    for (const Math::SimdTarget target : VeloraTest::supportedSimdTargets()) {
        const VeloraTest::ForcedSimdTarget forced(target);
        ASSERT_TRUE(forced.ok());
        std::vector<RetardedChargeField::Fields> out(points.size());
        field.fields(0.5, std::span<const Vec3>(points), std::span(out));
        for (std::size_t k = 0; k < 3; ++k) {
            for (std::size_t a = 0; a < 3; ++a) EXPECT_TRUE(std::isnan(out[k].electric[a])) << Math::simdTargetName(target);
        }
        EXPECT_TRUE(std::isfinite(out[3].electric[0])) << Math::simdTargetName(target);
    }
}

}  // namespace
