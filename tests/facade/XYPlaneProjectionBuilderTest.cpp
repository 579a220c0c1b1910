/*
 * Exercises the two halves of the builder through its public calls: setUp searches a line for the
 * first sampled point whose second coordinate reaches a height, and rotatePoint spreads copies of
 * a point around the origin once a section has been found. The search runs as a table of cases,
 * each on a fresh builder and on one that already holds a result. The other tests pin what a
 * rejected step leaves behind, that a missing section yields no copies, and that copies come from
 * repeated turning, compared bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "facade/XYPlaneProjectionBuilder.h"
#include "math/ZRotation.h"
#include "support/Bits.h"

using Velora::Vec2;
using Velora::XYPlaneProjectionBuilder;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Puts each height into the second coordinate, the one the search compares; the first coordinate
// is a constant that the expected indices do not depend on.
std::vector<Vec2> withHeights(const std::vector<double>& zs) {
    std::vector<Vec2> line;
    for (double z : zs) line.push_back(Vec2{1.0, z});
    return line;
}

struct SectionCase {
    std::string name;
    std::vector<Vec2> line;
    std::uint32_t indexStep;
    double height;
    // Number of the sample that reaches the height, or -1 when no sampled point does.
    std::int32_t expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// a dump of the parameter's bytes.
void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class SectionSearch : public testing::TestWithParam<SectionCase> {};

TEST_P(SectionSearch, FindsFirstSampleAtOrAboveHeight) {
    const SectionCase& c = GetParam();
    XYPlaneProjectionBuilder builder;
    builder.setUp(c.line, c.indexStep, c.height);
    EXPECT_EQ(builder.getSectionIndex(), c.expected);

    // The result depends on this search alone, not on an earlier one.
    XYPlaneProjectionBuilder found;
    // This line gives index 0, so the next setUp has to replace a hit. A case that expects -1
    // fails here if a miss keeps the old index.
    found.setUp(withHeights({5.0}), 1, 0.0);
    found.setUp(c.line, c.indexStep, c.height);
    EXPECT_EQ(found.getSectionIndex(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SectionSearch,
    testing::Values(
        SectionCase{"EmptyLine", {}, 1, 0.0, -1},
        SectionCase{"FirstSampleAtHeightZero", withHeights({0.0, 1.0, 2.0}), 1, 0.0, 0},
        SectionCase{"NegativeHeightReachedAtStart", withHeights({0.0, 1.0}), 1, -2.0, 0},
        SectionCase{"EqualCountsAsReached", withHeights({0.0, 1.0, 2.0}), 1, 1.0, 1},
        SectionCase{"FirstOfSeveralAbove", withHeights({0.0, 1.0, 3.0, 4.0}), 1, 2.5, 2},
        SectionCase{"HeightAboveEverySample", withHeights({0.0, 1.0, 2.0}), 1, 2.5, -1},
        // Only positions 0 and 2 are sampled; position 3 would reach the plane.
        SectionCase{"StepTwoSkipsTheHighPoint", withHeights({0.0, 1.0, 2.0, 3.0}), 2, 2.5, -1},
        // The index counts samples, not positions: position 2 is sample 1.
        SectionCase{"StepTwoCountsSamples", withHeights({0.0, 1.0, 2.0, 3.0}), 2, 1.5, 1},
        SectionCase{"StepBeyondLengthSamplesStartOnly", withHeights({0.0, 9.0}), 7, 1.0, -1},
        SectionCase{"MaximalStepSamplesStartOnly", withHeights({0.0, 9.0}),
                    std::numeric_limits<std::uint32_t>::max(), 1.0, -1},
        SectionCase{"NaNHeightStopsAtOnce", withHeights({0.0, 1.0}), 1, nan, 0},
        SectionCase{"NaNPointStopsThere", withHeights({0.0, nan, 5.0}), 1, 4.0, 1}),
    [](const testing::TestParamInfo<SectionCase>& info) { return info.param.name; });

TEST(XYPlaneProjectionBuilder, ZeroIndexStepIsRejectedWithoutChange) {
    XYPlaneProjectionBuilder builder;
    const auto line = withHeights({0.0, 1.0, 2.0});
    for (const double height : {0.5, 5.0}) {  // one search that would find, one that would not
        // Restores index 1 before each rejected call, so the check after it compares with a known
        // earlier result.
        builder.setUp(line, 1, 1.0);
        ASSERT_EQ(builder.getSectionIndex(), 1);
        try {
            builder.setUp(line, 0, height);
            FAIL() << "indexStep 0 accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("indexStep"), std::string::npos) << e.what();
        }
        EXPECT_EQ(builder.getSectionIndex(), 1);
    }
    // With no earlier search the initial -1 has to survive, and an empty line must not get past
    // the step check.
    XYPlaneProjectionBuilder fresh;
    EXPECT_THROW(fresh.setUp({}, 0, 0.0), std::invalid_argument);
    EXPECT_EQ(fresh.getSectionIndex(), -1);
}

TEST(XYPlaneProjectionBuilder, RotatePointIsEmptyWithoutSection) {
    XYPlaneProjectionBuilder builder;
    EXPECT_EQ(builder.getSectionIndex(), -1);
    EXPECT_TRUE(builder.rotatePoint(Vec2{1.0, 0.0}, 4).empty());

    builder.setUp(withHeights({0.0}), 1, 0.0);
    // Proves that copies existed before the miss; without it the final check could pass on a
    // builder that never made any.
    ASSERT_NE(builder.rotatePoint(Vec2{1.0, 0.0}, 4).size(), 0u);
    builder.setUp(withHeights({0.0}), 1, 1.0);  // a later miss takes the rings away again
    EXPECT_TRUE(builder.rotatePoint(Vec2{1.0, 0.0}, 4).empty());
}

TEST(XYPlaneProjectionBuilder, RotatePointSpreadsCopiesCounterClockwise) {
    XYPlaneProjectionBuilder builder;
    builder.setUp(withHeights({0.0, 1.0}), 1, 0.5);  // sample 1: any index but −1 behaves alike
    ASSERT_EQ(builder.getSectionIndex(), 1);

    EXPECT_TRUE(builder.rotatePoint(Vec2{1.0, 0.0}, 0).empty());

    const Vec2 v{0.3, -1.7};
    const auto one = builder.rotatePoint(v, 1);
    ASSERT_EQ(one.size(), 1u);
    VeloraTest::expectSameBits(one[0], v);

    const auto four = builder.rotatePoint(Vec2{1.0, 0.0}, 4);
    const Vec2 expected[4] = {{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}};
    ASSERT_EQ(four.size(), 4u);
    // The first copy is the input itself and so exact. The others pass through a sine and cosine,
    // whose rounding the tolerance below allows for.
    EXPECT_EQ(four[0][0], 1.0);
    EXPECT_EQ(four[0][1], 0.0);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(four[k][0], expected[k][0], 1e-15) << k;
        EXPECT_NEAR(four[k][1], expected[k][1], 1e-15) << k;
    }
}

// Each copy is the previous one turned again, so rounding accumulates around the ring; and the
// appending form used by the facade yields the same values after whatever the list already holds.
TEST(XYPlaneProjectionBuilder, CopiesAccumulateTheRotationAndAppendSameValues) {
    XYPlaneProjectionBuilder builder;
    builder.setUp(withHeights({0.0}), 1, 0.0);
    const Vec2 v{0.3, -1.7};
    const std::uint32_t copies = 7;
    const auto ring = builder.rotatePoint(v, copies);
    ASSERT_EQ(ring.size(), copies);

    // Repeats the turning step by step: ring[0] is v, ring[3] is v turned three times by a seventh
    // of a circle. Turning v once by a multiple of the angle would round differently.
    const Velora::ZRotation turn(6.283185307179586 / copies);
    Vec2 running = v;
    for (std::size_t k = 0; k < copies; ++k) {
        VeloraTest::expectSameBits(ring[k], running, std::to_string(k));
        running = turn.apply(running);
    }

    // One foreign entry, then 7 copies, then 0 copies must give 8 entries with the first one kept.
    std::vector<Vec2> out{Vec2{9.0, 9.0}};
    builder.appendRotatedPoint(v, copies, out);
    builder.appendRotatedPoint(v, 0, out);
    ASSERT_EQ(out.size(), copies + 1u);
    EXPECT_EQ(out[0][0], 9.0);
    for (std::size_t k = 0; k < copies; ++k) {
        VeloraTest::expectSameBits(out[k + 1], ring[k], std::to_string(k));
    }

    XYPlaneProjectionBuilder none;
    none.appendRotatedPoint(v, copies, out);
    EXPECT_EQ(out.size(), copies + 1u);
}

}  // namespace
