#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include "math/Vector.h"
#include "complete/CompleteDipoleField.h"
#include "grids/CompleteFieldGrid.h"
#include "grids/PlaneGrid.h"
#include "complete/RetardedChargeField.h"
#include "support/Bits.h"

using namespace Velora;

namespace {

using VeloraTest::bits;
using Float2 = Math::Vector<2, float>;

const PlaneGrid grid{Vec2{-2.0, -1.5}, Vec2{0.25, 0.2}, 17, 15};
const CompleteDipoleField dipole{WaveData{1.0, 3.0, 1.0}};
const RetardedChargeField charge{1.0, 1.0, 0.8, 1.0};
constexpr double t = 0.7;

using VeloraTest::sameBits;

// Every entry of rows [rowBegin, rowEnd) against the point query, bit for bit in double and as
// the one rounding of that double in float.
template <typename Model, typename Electric, typename Magnetic>
void expectPointQueries(const PlaneGrid& g, const Model& model, std::uint32_t rowBegin, std::uint32_t rowEnd, const Electric& electric,
                        const Magnetic& magnetic) {
    const std::size_t n = static_cast<std::size_t>(rowEnd - rowBegin) * g.columns;
    std::vector<Vec2> e(n);
    std::vector<double> b(n);
    std::vector<Float2> ef(n);
    std::vector<float> bf(n);
    EXPECT_EQ(fillElectricField(model, t, g, rowBegin, rowEnd, std::span(e)), n);
    EXPECT_EQ(fillMagneticField(model, t, g, rowBegin, rowEnd, std::span(b)), n);
    EXPECT_EQ(fillElectricField(model, t, g, rowBegin, rowEnd, std::span(ef)), n);
    EXPECT_EQ(fillMagneticField(model, t, g, rowBegin, rowEnd, std::span(bf)), n);
    for (std::uint32_t j = rowBegin; j < rowEnd; ++j) {
        for (std::uint32_t i = 0; i < g.columns; ++i) {
            const std::size_t k = static_cast<std::size_t>(j - rowBegin) * g.columns + i;
            const Vec2 p = g.point(i, j);
            const Vec2 expected = electric(p);
            const double expectedB = magnetic(p);
            EXPECT_TRUE(sameBits(e[k][0], expected[0]));
            EXPECT_TRUE(sameBits(e[k][1], expected[1]));
            EXPECT_TRUE(sameBits(b[k], expectedB));
            EXPECT_TRUE(sameBits(ef[k][0], static_cast<float>(expected[0])));
            EXPECT_TRUE(sameBits(ef[k][1], static_cast<float>(expected[1])));
            EXPECT_TRUE(sameBits(bf[k], static_cast<float>(expectedB)));
        }
    }
}

TEST(CompleteFieldGrid, EntriesAreThePointQueriesRowByRow) {
    for (const auto& [begin, end] : {std::pair{0u, 15u}, std::pair{4u, 9u}, std::pair{14u, 15u}}) {
        expectPointQueries(
            grid, dipole, begin, end, [](Vec2 p) { return dipole.planarElectricField(p, t); },
            [](Vec2 p) { return dipole.planarMagneticField(p, t); });
        expectPointQueries(
            grid, charge, begin, end, [](Vec2 p) { return charge.electricField(t, p[0], p[1]); },
            [](Vec2 p) { return charge.magneticField(t, p[0], p[1]); });
    }
}

// The charge's rows are solved several points at a time, in runs: rows wider than a run, a column
// on the charge's path (x = 0 exactly), and points whose solve ends at once (infinite and NaN
// coordinates) must still give each point its own query's bits.
TEST(CompleteFieldGrid, ChargeRowsWiderThanARunWithPathAndNonFinitePoints) {
    const PlaneGrid wide{Vec2{-2.0, -1.0}, Vec2{0.03125, 0.25}, 130, 9};
    const PlaneGrid overflowing{Vec2{1e308, 0.5}, Vec2{1e308, 0.0}, 70, 2};
    const PlaneGrid notANumber{Vec2{std::nan(""), 0.5}, Vec2{0.1, 0.1}, 70, 2};
    for (const PlaneGrid& g : {wide, overflowing, notANumber}) {
        expectPointQueries(
            g, charge, 0, g.rows, [](Vec2 p) { return charge.electricField(t, p[0], p[1]); },
            [](Vec2 p) { return charge.magneticField(t, p[0], p[1]); });
    }
}

TEST(CompleteFieldGrid, RefusesRowsOutsideTheGridAndShortDestinationsBeforeWriting) {
    std::vector<Vec2> e(grid.pointCount(), Vec2{7.0, 7.0});
    std::vector<double> b(grid.pointCount(), 7.0);
    EXPECT_THROW(fillElectricField(dipole, t, grid, 3, 16, std::span(e)), std::invalid_argument);
    EXPECT_THROW(fillMagneticField(charge, t, grid, 5, 4, std::span(b)), std::invalid_argument);
    EXPECT_THROW(fillElectricField(charge, t, grid, 0, 15, std::span(e).first(e.size() - 1)), std::length_error);
    EXPECT_THROW(fillMagneticField(dipole, t, grid, 1, 3, std::span(b).first(2 * grid.columns - 1)), std::length_error);
    for (const Vec2& v : e) EXPECT_EQ(v[0], 7.0);
    for (const double v : b) EXPECT_EQ(v, 7.0);
    EXPECT_EQ(fillElectricField(dipole, t, grid, 6, 6, std::span<Vec2>()), 0u);
}

TEST(CompleteFieldGrid, ThreadsFillingDisjointRowsGiveTheSingleThreadedResult) {
    const PlaneGrid big{Vec2{-3.0, -3.0}, Vec2{0.05, 0.05}, 121, 120};
    std::vector<Vec2> whole(big.pointCount()), split(big.pointCount());
    fillElectricField(charge, t, big, 0, big.rows, std::span(whole));
    std::vector<std::thread> threads;
    for (std::uint32_t k = 0; k < 4; ++k) {
        threads.emplace_back([&, k] {
            const std::uint32_t begin = k * 30, end = begin + 30;
            fillElectricField(charge, t, big, begin, end, std::span(split).subspan(std::size_t{begin} * big.columns));
        });
    }
    for (auto& thread : threads) thread.join();
    for (std::size_t k = 0; k < whole.size(); ++k) {
        ASSERT_EQ(bits(whole[k][0]), bits(split[k][0]));
        ASSERT_EQ(bits(whole[k][1]), bits(split[k][1]));
    }
}

}  // namespace
