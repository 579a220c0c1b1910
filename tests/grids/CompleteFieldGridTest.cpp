/*
 * Holds the grid batches of the dipole and the retarded charge to the point queries of the same
 * models, bit for bit. A batch fixes model, quantity, time and component mask; fill runs it over a
 * range of rows into a buffer of exactly the needed size, and the tests then walk the same points
 * in storage order and ask the model directly. The model objects, the small grid and the time are
 * shared constants that no test changes. Further tests cover refused arguments and threads that
 * share one batch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include "complete/CompleteDipoleField.h"
#include "complete/RetardedChargeField.h"
#include "grids/CompleteFieldGrid.h"
#include "grids/PlaneGrid.h"
#include "math/Vector.h"
#include "support/Bits.h"
#include "support/ForcedSimdTarget.h"

using namespace Velora;

namespace {

using VeloraTest::bits;
using VeloraTest::sameBits;

// Seventeen columns from x = -2 in steps of 0.25 put column 8 at x = 0 exactly, on the axis and on
// the charge's path.
const PlaneGrid grid{Vec2{-2.0, -1.5}, Vec2{0.25, 0.2}, 17, 15};
const CompleteDipoleField dipole{WaveData{1.0, 3.0, 1.0}};
const RetardedChargeField charge{1.0, 1.0, 0.8, 1.0};
constexpr double t = 0.7;

// Sizes the buffer to the exact number of values, so a batch that wanted more room would be
// refused, and one that covered fewer points shows in the returned count. The count is of points,
// not of values. EXPECT is used since an ASSERT cannot return from a function with a result.
template <typename T, typename Batch>
std::vector<T> fill(const Batch& batch, GridPlane plane, const PlaneGrid& g, std::uint32_t rowBegin,
                    std::uint32_t rowEnd) {
    const std::size_t n = static_cast<std::size_t>(rowEnd - rowBegin) * g.columns;
    std::vector<T> values(n * batch.valuesPerPoint());
    EXPECT_EQ(batch.overGrid(plane, g, rowBegin, rowEnd, std::span(values)), n);
    return values;
}

// The XZ drawing's entries of rows [rowBegin, rowEnd), (E_x, E_z) and B_y, against the planar
// point queries, bit for bit in double and as the one rounding of that double in float.
template <typename Batch, typename Quantity, typename Model, typename Electric, typename Magnetic>
void expectPlanarPointQueries(const Model& model, const PlaneGrid& g, std::uint32_t rowBegin, std::uint32_t rowEnd,
                              const Electric& electric, const Magnetic& magnetic) {
    const Batch eBatch(model, Quantity::electricField, t, Components::xz());
    const Batch bBatch(model, Quantity::magneticField, t, Components::y());
    const std::vector<double> e = fill<double>(eBatch, GridPlane::xz(), g, rowBegin, rowEnd);
    const std::vector<double> b = fill<double>(bBatch, GridPlane::xz(), g, rowBegin, rowEnd);
    const std::vector<float> ef = fill<float>(eBatch, GridPlane::xz(), g, rowBegin, rowEnd);
    const std::vector<float> bf = fill<float>(bBatch, GridPlane::xz(), g, rowBegin, rowEnd);
    for (std::uint32_t j = rowBegin; j < rowEnd; ++j) {
        for (std::uint32_t i = 0; i < g.columns; ++i) {
            // k counts from the first row asked for, not from row 0: with rowBegin 4, the point i
            // = 3, j = 6 of a 17-column grid is 2 · 17 + 3 = 37, its E at e[74] and e[75] and its
            // B at b[37].
            const std::size_t k = static_cast<std::size_t>(j - rowBegin) * g.columns + i;
            const Vec2 p = g.point(i, j);
            const Vec2 expected = electric(p);
            const double expectedB = magnetic(p);
            EXPECT_TRUE(sameBits(e[2 * k], expected[0]));
            EXPECT_TRUE(sameBits(e[2 * k + 1], expected[1]));
            EXPECT_TRUE(sameBits(b[k], expectedB));
            EXPECT_TRUE(sameBits(ef[2 * k], static_cast<float>(expected[0])));
            EXPECT_TRUE(sameBits(ef[2 * k + 1], static_cast<float>(expected[1])));
            EXPECT_TRUE(sameBits(bf[k], static_cast<float>(expectedB)));
        }
    }
}

// The lambdas bring the dipole's argument order, point first, and the charge's, time first, to the
// one-argument form the comparison calls.
void expectDipolePoints(const PlaneGrid& g, std::uint32_t begin, std::uint32_t end) {
    expectPlanarPointQueries<CompleteDipoleBatch, CompleteDipoleQuantity>(
        dipole, g, begin, end, [](Vec2 p) { return dipole.planarElectricField(p, t); },
        [](Vec2 p) { return dipole.planarMagneticField(p, t); });
}

void expectChargePoints(const PlaneGrid& g, std::uint32_t begin, std::uint32_t end) {
    expectPlanarPointQueries<RetardedChargeBatch, RetardedChargeQuantity>(
        charge, g, begin, end, [](Vec2 p) { return charge.electricField(t, p[0], p[1]); },
        [](Vec2 p) { return charge.magneticField(t, p[0], p[1]); });
}

TEST(CompleteFieldGrid, EntriesAreThePointQueriesRowByRow) {
    // The whole grid, a block inside it and the last row alone; the latter two fail if a batch
    // places its rows by their number in the grid.
    for (const auto& [begin, end] : {std::pair{0u, 15u}, std::pair{4u, 9u}, std::pair{14u, 15u}}) {
        expectDipolePoints(grid, begin, end);
        expectChargePoints(grid, begin, end);
    }
}

// Every component in either plane, against the point query in space, on every SIMD target.
TEST(CompleteFieldGrid, EveryComponentInEitherPlaneIsThePointQueryInSpace) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Math::SimdTarget target : VeloraTest::supportedSimdTargets()) {
        const VeloraTest::ForcedSimdTarget forced(target);
        ASSERT_TRUE(forced.ok());
        for (const GridPlane plane : {GridPlane::xz(), GridPlane::xy(0.0), GridPlane::xy(-1.3), GridPlane::xy(nan)}) {
            for (const bool electric : {true, false}) {
                const auto dipoleValues = fill<double>(
                    CompleteDipoleBatch(dipole,
                                        electric ? CompleteDipoleQuantity::electricField : CompleteDipoleQuantity::magneticField,
                                        t),
                    plane, grid, 0, grid.rows);
                const auto chargeValues = fill<double>(
                    RetardedChargeBatch(charge,
                                        electric ? RetardedChargeQuantity::electricField : RetardedChargeQuantity::magneticField,
                                        t),
                    plane, grid, 0, grid.rows);
                for (std::uint32_t j = 0; j < grid.rows; ++j) {
                    for (std::uint32_t i = 0; i < grid.columns; ++i) {
                        const std::size_t k = std::size_t{j} * grid.columns + i;
                        const Vec3 pos = plane.position(grid.point(i, j));
                        const Vec3 d = electric ? dipole.electricField(pos, t) : dipole.magneticField(pos, t);
                        const Vec3 c = electric ? charge.electricField(t, pos) : charge.magneticField(t, pos);
                        for (std::size_t a = 0; a < 3; ++a) {
                            ASSERT_TRUE(sameBits(dipoleValues[3 * k + a], d[a]))
                                << Math::simdTargetName(target) << " " << i << ", " << j;
                            ASSERT_TRUE(sameBits(chargeValues[3 * k + a], c[a]))
                                << Math::simdTargetName(target) << " " << i << ", " << j;
                        }
                    }
                }
            }
        }
    }
}

// Runs of huge phases (far rows, wider than a run) and of overflowing ones, whose sines and
// cosines need the large-argument reduction or are NaN, are still the point queries.
TEST(CompleteFieldGrid, DipoleRunsOfHugeAndOverflowingPhasesAreStillThePointQueries) {
    // x runs from -1e16 through -1e14 in column 66 and 5e13 in column 67 to 1.235e16, so huge
    // distances of both signs meet in one row.
    const PlaneGrid farRows{Vec2{-1e16, -3.0}, Vec2{1.5e14, 1.0}, 150, 4};
    expectDipolePoints(farRows, 0, farRows.rows);
    // Only column 0 is finite: x is 1e308 there and 2e308 in column 1, past the largest double of
    // about 1.8e308, so infinite. A vertical spacing of 0 makes the two rows alike.
    const PlaneGrid overflowing{Vec2{1e308, 0.5}, Vec2{1e308, 0.0}, 70, 2};
    expectDipolePoints(overflowing, 0, overflowing.rows);
}

// The charge's rows are solved several points at a time, in runs: rows wider than a run, a column
// on the charge's path (x = 0 exactly), and points whose solve ends at once (infinite and NaN
// coordinates) must still give each point its own query's bits.
TEST(CompleteFieldGrid, ChargeRowsWiderThanARunWithPathAndNonFinitePoints) {
    // The spacing is 1/32, so column 64 lands on x = 0 without rounding.
    const PlaneGrid wide{Vec2{-2.0, -1.0}, Vec2{0.03125, 0.25}, 130, 9};
    const PlaneGrid overflowing{Vec2{1e308, 0.5}, Vec2{1e308, 0.0}, 70, 2};
    const PlaneGrid notANumber{Vec2{std::nan(""), 0.5}, Vec2{0.1, 0.1}, 70, 2};
    for (const PlaneGrid& g : {wide, overflowing, notANumber}) expectChargePoints(g, 0, g.rows);
}

// The buffers are filled with 7.0 beforehand, and the loops at the end find it still in every
// entry: a refused call must not write part of its rows first.
TEST(CompleteFieldGrid, RefusesBadQuantitiesMasksRowsAndShortDestinationsBeforeWriting) {
    EXPECT_THROW(CompleteDipoleBatch(dipole, static_cast<CompleteDipoleQuantity>(2), t), std::invalid_argument);
    EXPECT_THROW(RetardedChargeBatch(charge, static_cast<RetardedChargeQuantity>(9), t), std::invalid_argument);
    EXPECT_THROW(CompleteDipoleBatch(dipole, CompleteDipoleQuantity::electricField, t, Components{0b1000u}),
                 std::invalid_argument);
    const CompleteDipoleBatch dipoleE(dipole, CompleteDipoleQuantity::electricField, t, Components::xz());
    const CompleteDipoleBatch dipoleB(dipole, CompleteDipoleQuantity::magneticField, t, Components::y());
    const RetardedChargeBatch chargeE(charge, RetardedChargeQuantity::electricField, t, Components::xz());
    const RetardedChargeBatch chargeB(charge, RetardedChargeQuantity::magneticField, t, Components::y());
    std::vector<double> e(2 * grid.pointCount(), 7.0);
    std::vector<double> b(grid.pointCount(), 7.0);
    const GridPlane xz = GridPlane::xz();
    EXPECT_THROW(dipoleE.overGrid(xz, grid, 3, 16, std::span(e)), std::invalid_argument);
    EXPECT_THROW(chargeB.overGrid(xz, grid, 5, 4, std::span(b)), std::invalid_argument);
    // Room for all but half a point is room for one point less.
    EXPECT_THROW(chargeE.overGrid(xz, grid, 0, 15, std::span(e).first(e.size() - 1)), std::length_error);
    // Rows 1 and 2 need 2 · 17 = 34 values of the single component; 33 are offered.
    EXPECT_THROW(dipoleB.overGrid(xz, grid, 1, 3, std::span(b).first(2 * grid.columns - 1)), std::length_error);
    for (const double v : e) EXPECT_EQ(v, 7.0);
    for (const double v : b) EXPECT_EQ(v, 7.0);
    EXPECT_EQ(dipoleE.overGrid(xz, grid, 6, 6, std::span<double>()), 0u);
}

TEST(CompleteFieldGrid, ThreadsFillingDisjointRowsGiveTheSingleThreadedResult) {
    // The four blocks of 30 rows make up the 120 rows exactly; a change to the row count needs new
    // blocks, or rows of split stay zero and the comparison fails.
    const PlaneGrid big{Vec2{-3.0, -3.0}, Vec2{0.05, 0.05}, 121, 120};
    const RetardedChargeBatch batch(charge, RetardedChargeQuantity::electricField, t, Components::xz());
    std::vector<double> whole(2 * big.pointCount()), split(2 * big.pointCount());
    batch.overGrid(GridPlane::xz(), big, std::span(whole));
    std::vector<std::thread> threads;
    for (std::uint32_t k = 0; k < 4; ++k) {
        threads.emplace_back([&, k] {
            const std::uint32_t begin = k * 30, end = begin + 30;
            // Block k = 2 begins at row 60 and so at value 2 · 60 · 121 = 14520. The span runs on
            // to the end of split, so only the batch's own row range keeps the threads off each
            // other's entries, and no lock is held.
            batch.overGrid(GridPlane::xz(), big, begin, end, std::span(split).subspan(std::size_t{2} * begin * big.columns));
        });
    }
    // split may be read only after every thread has ended.
    for (auto& thread : threads) thread.join();
    for (std::size_t k = 0; k < whole.size(); ++k) ASSERT_EQ(bits(whole[k]), bits(split[k]));
}

}  // namespace
