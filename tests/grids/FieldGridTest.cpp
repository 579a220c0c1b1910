/*
 * Compares the batched dipole and charge fields, over grids and over lists of positions, with the
 * models' own point operations, bit for bit in double and rounded once in float. The generators
 * supply grids and positions rich in special points; dipolePoint turns a quantity into the
 * matching point operation, and expectMatches runs through a batch's output and counts the
 * differences. The remaining tests cover component masks, row ranges, refused arguments and the
 * walk that hands grid rows out in runs. Several tests take one of the first entries of testGrids
 * and rely on the random grids coming before the special ones.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "math/Vector.h"
#include "model/ChargeField.h"
#include "model/EMField.h"
#include "grids/FieldGrid.h"
#include "grids/GridWalk.h"
#include "grids/PlaneGrid.h"
#include "support/Bits.h"
#include "support/ForcedSimdTarget.h"

using namespace Velora;
using VeloraTest::bits;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

const EMField dipole{WaveData{/*speed*/ 1.5, /*circularFrequency*/ 2.0, /*p0*/ 0.75}};
// 0.75 is exact in binary and stays so when halved up to three times, down to 0.09375, which lets
// a grid row meet the charge's height without rounding.
constexpr double chargeAmplitude = 0.75;
const ChargeField charge{-1.25, chargeAmplitude, 1.5};

using VeloraTest::sameBits;

// N is deduced, so the one comparison serves planar results of two components and spatial ones of
// three.
template <std::size_t N>
double component(const Math::Vector<N, double>& v, std::size_t i) {
    return v[i];
}

// Grids whose points land exactly on the origin (so on the axis too) and on (0, A), where a charge
// of amplitude A sits at t = 0: dyadic spacings and origins that are whole multiples of them. The
// last grids carry non-finite coordinates: an infinite spacing makes 0·∞ = NaN in the first
// column, an infinite or NaN origin poisons every point.
std::vector<PlaneGrid> testGrids() {
    // A fixed seed repeats the same grids on every run with one standard library; another
    // library's distributions may draw different numbers, so tests may rely only on the properties
    // built in below.
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> steps(1, 96), cells(2, 9), halvings(0, 3);
    std::vector<PlaneGrid> grids;
    for (int g = 0; g < 12; ++g) {
        // A = 2^e·sv, so row b + 2^e lies at the charge's height.
        const int perAmplitude = 1 << halvings(random);
        // su is a multiple of 1/64, from 1/64 to 1.5; with sv a binary fraction too, -a·su + a·su
        // is exactly 0.
        const double su = steps(random) / 64.0, sv = chargeAmplitude / perAmplitude;
        // Example: perAmplitude 4 gives sv = 0.1875, and b = 3 puts row 0 at -0.5625, row 3 at 0
        // and row 3 + 4 = 7 at 0.75, the amplitude.
        const int a = cells(random), b = cells(random);
        // The last term is at least 2, so column a and row b + perAmplitude exist with one more
        // beyond each. The smallest grid has 4 columns and 2 + 1 + 2 = 5 rows.
        const auto columns = static_cast<std::uint32_t>(a + cells(random));
        const auto rows = static_cast<std::uint32_t>(b + perAmplitude + cells(random));
        grids.push_back(PlaneGrid{Vec2{-a * su, -b * sv}, Vec2{su, sv}, columns, rows});
    }
    grids.push_back(PlaneGrid{Vec2{-1.0, -1.0}, Vec2{inf, 0.5}, 3, 5});
    grids.push_back(PlaneGrid{Vec2{inf, -1.0}, Vec2{0.5, 0.5}, 4, 3});
    grids.push_back(PlaneGrid{Vec2{0.0, nan}, Vec2{0.5, 0.5}, 3, 3});
    grids.push_back(PlaneGrid{Vec2{-2.0, -2.0}, Vec2{0.5, 0.5}, 0, 4});  // rows of no points
    return grids;
}

// Positions with the origin, points on the axis, the charge's place at t = 0 and non-finite
// coordinates among ordinary ones.
std::vector<Vec3> testPositions(double chargeZ) {
    // 1e-170 squares to 1e-340, which underflows to 0, and 1e200 squares to infinity, so these
    // points test distances whose squares leave the range of a double though the coordinates are
    // ordinary finite numbers.
    std::vector<Vec3> positions = {
        {0.0, 0.0, 0.0}, {-0.0, 0.0, 0.0}, {0.0, 0.0, 2.5}, {0.0, 0.0, -1.25},     {0.0, 0.0, chargeZ}, {nan, 1.0, 2.0},
        {1.0, inf, 2.0}, {1.0, 2.0, -inf}, {inf, inf, inf}, {1e-170, 0.0, 1e-170}, {1e200, -3.0, 4.0},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(-6.0, 6.0);
    for (int k = 0; k < 40; ++k) positions.push_back(Vec3{u(random), u(random), u(random)});
    return positions;
}

// Every value of a batch, double and float, against `expected(point k)`, component by component.
template <typename Expected>
void expectMatches(const std::vector<double>& values, const std::vector<float>& narrowed, std::size_t points,
                   std::size_t perPoint, const std::vector<std::size_t>& chosen, Expected expected,
                   const std::string& label) {
    // Guards the indexing below. The caller must give narrowed the same size, since it is not
    // measured here, and chosen at least perPoint entries. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(values.size(), points * perPoint);
    // Counted and reported once, so that a broken kernel gives one failure for a batch instead of
    // one for each value.
    int mismatches = 0;
    for (std::size_t k = 0; k < points; ++k) {
        const auto result = expected(k);
        for (std::size_t c = 0; c < perPoint; ++c) {
            // chosen maps the c-th stored value back to the component it came from: with {0, 2},
            // values[2k + 1] is compared with component 2.
            const double v = component(result, chosen[c]);
            mismatches += !sameBits(values[k * perPoint + c], v);
            mismatches += !sameBits(narrowed[k * perPoint + c], static_cast<float>(v));
        }
    }
    EXPECT_EQ(0, mismatches) << label;
}

// A quantity added here needs its branch in dipolePoint, which otherwise answers with a default
// Vec3.
const DipoleQuantity dipoleQuantities[] = {
    DipoleQuantity::electricField,
    DipoleQuantity::magneticField,
    DipoleQuantity::normalizedElectricField,
    DipoleQuantity::normalizedMagneticField,
    DipoleQuantity::electricFieldAmplitude,
    DipoleQuantity::magneticFieldAmplitude,
    DipoleQuantity::intensity,
};

// The point operation a batch of `quantity` must reproduce.
auto dipolePoint(DipoleQuantity quantity, double t) {
    // Captures by value, because the returned function outlives this call's parameters. Every
    // branch must return a Vec3, since the return type is deduced; the scalar intensity therefore
    // goes into the first component.
    return [quantity, t](const Vec3& p) {
        switch (quantity) {
            case DipoleQuantity::electricField:
                return dipole.electricField(p, t);
            case DipoleQuantity::magneticField:
                return dipole.magneticField(p, t);
            case DipoleQuantity::normalizedElectricField:
                return dipole.normalizedElectricField(p, t);
            case DipoleQuantity::normalizedMagneticField:
                return dipole.normalizedMagneticField(p, t);
            case DipoleQuantity::electricFieldAmplitude:
                return dipole.electricFieldAmplitude(p);
            case DipoleQuantity::magneticFieldAmplitude:
                return dipole.magneticFieldAmplitude(p);
            case DipoleQuantity::intensity:
                return Vec3{dipole.getIntensity(p), 0.0, 0.0};
        }
        return Vec3{};
    };
}

std::vector<std::size_t> indices(std::size_t n) {
    std::vector<std::size_t> all(n);
    for (std::size_t i = 0; i < n; ++i) all[i] = i;
    return all;
}

// One batch over the whole grid, in double and float, against the point operation at every point.
void expectDipoleGrid(const PlaneGrid& grid, const GridPlane& plane, DipoleQuantity quantity, double t,
                      const std::string& label) {
    const DipoleBatch batch(dipole, quantity, t);
    const std::size_t n = batch.valuesPerPoint();
    const auto points = static_cast<std::size_t>(grid.pointCount());
    // The filler makes an entry the batch left unwritten show up as a mismatch instead of passing
    // as a zero that happened to be expected.
    std::vector<double> values(points * n, -7.0);
    std::vector<float> narrowed(points * n, -7.0f);
    ASSERT_EQ(points, batch.overGrid(plane, grid, std::span(values)));
    ASSERT_EQ(points, batch.overGrid(plane, grid, std::span(narrowed)));
    const auto point = dipolePoint(quantity, t);
    expectMatches(
        values, narrowed, points, n, indices(n),
        [&](std::size_t k) {
            // Storage order is row by row: with 4 columns, k = 11 is column 3 of row 2. A grid
            // without columns has no points, so this never divides by zero.
            const Vec2 p = grid.point(static_cast<std::uint32_t>(k % grid.columns),
                                      static_cast<std::uint32_t>(k / grid.columns));
            return point(plane.position(p));
        },
        label + ", quantity " + std::to_string(static_cast<int>(quantity)) + ", t " + std::to_string(t) + ", " +
            std::to_string(grid.columns) + " columns, " +
            (plane.isXZ() ? "XZ" : "XY at " + std::to_string(plane.height())));
}

TEST(FieldGrid, DipoleGridsRepeatThePointOperationsBitForBit) {
    const GridPlane planes[] = {GridPlane::xz(), GridPlane::xy(0.0), GridPlane::xy(-1.5), GridPlane::xy(nan)};
    for (const PlaneGrid& grid : testGrids()) {
        for (const GridPlane& plane : planes) {
            for (const DipoleQuantity quantity : dipoleQuantities) {
                for (const double t : {0.0, 2.75}) expectDipoleGrid(grid, plane, quantity, t, "active target");
            }
        }
    }
}

// Every SIMD target's kernels against the point queries (the scalar oracle): every quantity in
// both planes over rows of odd lengths and of more than one run, with phases large enough for the
// sine's large-argument reduction, and rows of infinite and NaN points.
TEST(FieldGrid, DipoleGridsOnEverySimdTargetAreThePointQueries) {
    // Widths 1 and 3 are shorter than a vector of four doubles, and 63 and 65 leave 7 and 1 over
    // after blocks of eight, so the tails of vectorised loops are exercised. In the last grid x is
    // 1e308 in column 0 and overflows to infinity from column 1 on.
    const PlaneGrid grids[] = {
        {Vec2{-2.0, -1.0}, Vec2{0.0625, 0.375}, 1, 3},      {Vec2{-2.0, -1.0}, Vec2{0.0625, 0.375}, 3, 2},
        {Vec2{-2.0, -1.0}, Vec2{0.0625, 0.375}, 63, 2},     {Vec2{-2.0, -1.0}, Vec2{0.0625, 0.375}, 65, 3},
        {Vec2{-4.1, -3.3}, Vec2{0.05, 0.7}, 131, 5},        {Vec2{-3e9, 2e9}, Vec2{4.7e7, 1e8}, 129, 2},
        {Vec2{-1.0, -1.0}, Vec2{inf, 0.5}, 70, 2},          {Vec2{nan, 0.5}, Vec2{0.1, 0.1}, 67, 2},
        {Vec2{1e308, -1e308}, Vec2{1e308, 0.0}, 66, 2},
    };
    const GridPlane planes[] = {GridPlane::xz(), GridPlane::xy(0.0), GridPlane::xy(-1.5), GridPlane::xy(inf)};
    for (const Math::SimdTarget target : VeloraTest::supportedSimdTargets()) {
        // Must live through the comparisons of its pass, so it is a named local; a temporary would
        // be destroyed at the end of its own statement.
        const VeloraTest::ForcedSimdTarget forced(target);
        ASSERT_TRUE(forced.ok());
        for (const PlaneGrid& grid : grids) {
            for (const GridPlane& plane : planes) {
                for (const DipoleQuantity quantity : dipoleQuantities) {
                    expectDipoleGrid(grid, plane, quantity, 2.75, Math::simdTargetName(target));
                }
            }
        }
    }
}

TEST(FieldGrid, DipoleGridsReachTheOriginAndTheAxis) {
    // The first random grid holds the origin and a column on the axis; there the amplitudes are
    // zero vectors and the normalised fields NaN, as at the point operations.
    const PlaneGrid grid = testGrids().front();
    const DipoleBatch amplitude(dipole, DipoleQuantity::electricFieldAmplitude, 0.0);
    const DipoleBatch normalized(dipole, DipoleQuantity::normalizedElectricField, 0.0);
    std::vector<double> a(3 * grid.pointCount()), b(3 * grid.pointCount());
    amplitude.overGrid(GridPlane::xz(), grid, std::span(a));
    normalized.overGrid(GridPlane::xz(), grid, std::span(b));
    int origins = 0, axis = 0;
    for (std::uint32_t j = 0; j < grid.rows; ++j) {
        for (std::uint32_t i = 0; i < grid.columns; ++i) {
            const Vec2 p = grid.point(i, j);
            const std::size_t k = 3 * (static_cast<std::size_t>(j) * grid.columns + i);
            if (p[0] != 0.0) continue;
            ++axis;
            EXPECT_EQ(0.0, a[k]);
            EXPECT_EQ(0.0, a[k + 2]);
            if (p[1] == 0.0) {
                ++origins;
                EXPECT_TRUE(std::isnan(b[k]) && std::isnan(b[k + 2]));
            }
        }
    }
    // The counts keep the checks above from passing without having run: the grid has one origin,
    // and each of its rows, at least 5, crosses the axis once.
    EXPECT_EQ(1, origins);
    EXPECT_GT(axis, 1);
}

TEST(FieldGrid, DipolePositionsRepeatThePointOperationsBitForBit) {
    const std::vector<Vec3> positions = testPositions(chargeAmplitude);
    for (const DipoleQuantity quantity : dipoleQuantities) {
        const DipoleBatch batch(dipole, quantity, 1.25);
        const std::size_t n = batch.valuesPerPoint();
        std::vector<double> values(positions.size() * n);
        std::vector<float> narrowed(positions.size() * n);
        ASSERT_EQ(positions.size(), batch.atPositions(std::span<const Vec3>(positions), std::span(values)));
        ASSERT_EQ(positions.size(), batch.atPositions(std::span<const Vec3>(positions), std::span(narrowed)));
        const auto point = dipolePoint(quantity, 1.25);
        expectMatches(
            values, narrowed, positions.size(), n, indices(n), [&](std::size_t k) { return point(positions[k]); },
            "quantity " + std::to_string(static_cast<int>(quantity)));
    }
}

TEST(FieldGrid, ComponentMasksPickComponentsInIndexOrder) {
    const PlaneGrid grid = testGrids()[1];
    const auto points = static_cast<std::size_t>(grid.pointCount());
    struct Case {
        Components components;
        std::vector<std::size_t> chosen;
    };
    // Bit i of a mask selects component i, and the values are packed in rising order of index:
    // 0b100 stores one value a point, the z component.
    const Case cases[] = {{Components::xz(), {0, 2}},
                          {Components::xy(), {0, 1}},
                          {Components::y(), {1}},
                          {Components{0b100u}, {2}},
                          {Components::all(), {0, 1, 2}}};
    for (const Case& c : cases) {
        const DipoleBatch batch(dipole, DipoleQuantity::electricField, 0.5, c.components);
        ASSERT_EQ(c.chosen.size(), batch.valuesPerPoint());
        std::vector<double> values(points * c.chosen.size());
        std::vector<float> narrowed(values.size());
        batch.overGrid(GridPlane::xz(), grid, std::span(values));
        batch.overGrid(GridPlane::xz(), grid, std::span(narrowed));
        expectMatches(
            values, narrowed, points, c.chosen.size(), c.chosen,
            [&](std::size_t k) {
                const Vec2 p = grid.point(static_cast<std::uint32_t>(k % grid.columns),
                                          static_cast<std::uint32_t>(k / grid.columns));
                return dipole.electricField(Vec3{p[0], 0.0, p[1]}, 0.5);
            },
            "mask " + std::to_string(c.components.mask()));
    }
    // A mask beyond the result: a fourth component of a vector, a second of a scalar.
    EXPECT_THROW(DipoleBatch(dipole, DipoleQuantity::electricField, 0.0, Components{0b1000u}), std::invalid_argument);
    // Intensity has only component 0, and xz also asks for component 2; the planar electric field
    // in the next check has two components, and 0b100 asks for a third.
    EXPECT_THROW(DipoleBatch(dipole, DipoleQuantity::intensity, 0.0, Components::xz()), std::invalid_argument);
    EXPECT_THROW(ChargePlaneBatch(charge, ChargePlaneQuantity::electricField, 0.0, Components{0b100u}),
                 std::invalid_argument);
    EXPECT_THROW(DipoleBatch(dipole, static_cast<DipoleQuantity>(99), 0.0), std::invalid_argument);
}

TEST(FieldGrid, ChargePlaneGridsRepeatThePointOperationsBitForBit) {
    // At t = 0 the charge sits at (0, A), a point of every random grid.
    for (const PlaneGrid& grid : testGrids()) {
        for (const double t : {0.0, 0.875}) {
            for (const auto quantity : {ChargePlaneQuantity::electricField, ChargePlaneQuantity::electricFieldDirection,
                                        ChargePlaneQuantity::magneticField}) {
                const ChargePlaneBatch batch(charge, quantity, t);
                const std::size_t n = batch.valuesPerPoint();
                const auto points = static_cast<std::size_t>(grid.pointCount());
                std::vector<double> values(points * n);
                std::vector<float> narrowed(points * n);
                ASSERT_EQ(points, batch.overGrid(GridPlane::xz(), grid, std::span(values)));
                ASSERT_EQ(points, batch.overGrid(GridPlane::xz(), grid, std::span(narrowed)));
                expectMatches(
                    values, narrowed, points, n, indices(n),
                    [&](std::size_t k) {
                        const Vec2 p = grid.point(static_cast<std::uint32_t>(k % grid.columns),
                                                  static_cast<std::uint32_t>(k / grid.columns));
                        // The planar magnetic field is a single number; it is wrapped in a Vec2
                        // because all returns of the lambda must have one type.
                        if (quantity == ChargePlaneQuantity::magneticField) {
                            return Vec2{charge.magneticField(t, p[0], p[1]), 0.0};
                        }
                        return quantity == ChargePlaneQuantity::electricField
                                   ? charge.electricField(t, p[0], p[1])
                                   : charge.electricFieldDirection(t, p[0], p[1]);
                    },
                    "quantity " + std::to_string(static_cast<int>(quantity)));
            }
        }
    }
}

TEST(FieldGrid, ChargeGridPassesThroughTheChargeItself) {
    const PlaneGrid grid = testGrids().front();
    // t must be 0 here, the time at which the charge stands at height chargeAmplitude.
    const ChargePlaneBatch batch(charge, ChargePlaneQuantity::electricField, 0.0);
    std::vector<double> values(2 * grid.pointCount());
    batch.overGrid(GridPlane::xz(), grid, std::span(values));
    int atCharge = 0;
    for (std::uint32_t j = 0; j < grid.rows; ++j) {
        for (std::uint32_t i = 0; i < grid.columns; ++i) {
            const Vec2 p = grid.point(i, j);
            if (p[0] != 0.0 || p[1] != chargeAmplitude) continue;
            ++atCharge;
            // NaN is the expected answer at the charge itself, and the count after the loops
            // proves that exactly one grid point was there.
            EXPECT_TRUE(std::isnan(values[2 * (static_cast<std::size_t>(j) * grid.columns + i)]));
        }
    }
    EXPECT_EQ(1, atCharge);
}

TEST(FieldGrid, ChargePositionsRepeatThePointOperationsBitForBit) {
    const std::vector<Vec3> positions = testPositions(chargeAmplitude);
    for (const auto quantity : {ChargeSpaceQuantity::magneticField, ChargeSpaceQuantity::electricFieldDerivative}) {
        for (const double t : {0.0, 0.875}) {
            const ChargeSpaceBatch batch(charge, quantity, t);
            std::vector<double> values(3 * positions.size());
            std::vector<float> narrowed(values.size());
            ASSERT_EQ(positions.size(), batch.atPositions(std::span<const Vec3>(positions), std::span(values)));
            ASSERT_EQ(positions.size(), batch.atPositions(std::span<const Vec3>(positions), std::span(narrowed)));
            expectMatches(
                values, narrowed, positions.size(), 3, indices(3),
                [&](std::size_t k) {
                    return quantity == ChargeSpaceQuantity::magneticField
                               ? charge.magneticField(t, positions[k])
                               : charge.electricFieldDerivative(t, positions[k]);
                },
                "quantity " + std::to_string(static_cast<int>(quantity)));
        }
    }
}

TEST(FieldGrid, RowRangesWriteTheirRowsFromTheStartOfTheDestination) {
    // The range [2, 5) needs 5 rows, the fewest a random grid can have; the special grids at the
    // end of the list have as few as 3.
    const PlaneGrid grid = testGrids()[2];
    const DipoleBatch batch(dipole, DipoleQuantity::normalizedMagneticField, 0.3, Components::y());
    std::vector<double> whole(grid.pointCount());
    batch.overGrid(GridPlane::xz(), grid, std::span(whole));
    for (const auto& [begin, end] :
         {std::pair{0u, 1u}, std::pair{2u, 5u}, std::pair{grid.rows - 1, grid.rows}, std::pair{3u, 3u}}) {
        const std::size_t count = static_cast<std::size_t>(end - begin) * grid.columns;
        // One spare entry behind the rows holds a filler, which shows a batch writing past its
        // range. For the empty range [3, 3) it is the only entry and the only check on the buffer.
        std::vector<double> part(count + 1, -9.0);
        ASSERT_EQ(count, batch.overGrid(GridPlane::xz(), grid, begin, end, std::span(part)));
        for (std::size_t k = 0; k < count; ++k) {
            // part starts at the range's first row, so with 10 columns and begin = 2, part[0] is
            // whole[20].
            EXPECT_TRUE(sameBits(whole[begin * grid.columns + k], part[k]));
        }
        EXPECT_EQ(-9.0, part[count]) << "wrote past its rows";
    }
}

TEST(FieldGrid, RefusesBadRowsAndShortDestinationsBeforeWriting) {
    const PlaneGrid grid{Vec2{-1.0, -1.0}, Vec2{0.25, 0.25}, 5, 4};
    const DipoleBatch dipoleBatch(dipole, DipoleQuantity::electricField, 0.0, Components::xz());
    const ChargePlaneBatch chargeBatch(charge, ChargePlaneQuantity::electricField, 0.0);
    const ChargeSpaceBatch spaceBatch(charge, ChargeSpaceQuantity::magneticField, 0.0);
    // Forty values are just enough: 5 · 4 = 20 points of two components.
    std::vector<double> out(40, -5.0);
    const auto untouched = [&] {
        for (const double v : out) {
            if (v != -5.0) return false;
        }
        return true;
    };
    const std::span<double> all(out);
    const std::span<double> shortByOne = all.first(39);
    EXPECT_THROW(dipoleBatch.overGrid(GridPlane::xz(), grid, shortByOne), std::length_error);
    EXPECT_THROW(chargeBatch.overGrid(GridPlane::xz(), grid, shortByOne), std::length_error);
    // Room for 19.5 points is room for 19.
    EXPECT_THROW(dipoleBatch.overGrid(GridPlane::xz(), grid, 1, 4, all.first(29)), std::length_error);
    EXPECT_THROW(dipoleBatch.overGrid(GridPlane::xz(), grid, 3, 2, all), std::invalid_argument);
    EXPECT_THROW(dipoleBatch.overGrid(GridPlane::xz(), grid, 0, 5, all), std::invalid_argument);
    // Empty but beyond the 4 rows, and so refused, while the empty range [2, 2) further down is
    // accepted.
    EXPECT_THROW(chargeBatch.overGrid(GridPlane::xz(), grid, 5, 5, all), std::invalid_argument);
    // The charge's planar fields are fields of a plane through its axis, which an XY plane is not.
    EXPECT_THROW(chargeBatch.overGrid(GridPlane::xy(0.0), grid, all), std::invalid_argument);
    // Fourteen positions need 14 · 3 = 42 values of the charge batch, over the 40 there are, and
    // 14 · 2 = 28 of the masked dipole batch, over the 27 offered.
    const std::vector<Vec3> positions(14);
    EXPECT_THROW(spaceBatch.atPositions(std::span<const Vec3>(positions), all), std::length_error);
    EXPECT_THROW(dipoleBatch.atPositions(std::span<const Vec3>(positions), all.first(27)), std::length_error);
    EXPECT_TRUE(untouched());

    // (2³² − 1)² points: more than any destination holds, whatever its size.
    const PlaneGrid huge{Vec2{0.0, 0.0}, Vec2{1.0, 1.0}, 0xffffffffu, 0xffffffffu};
    // The span claims far more than out holds, so it may only be passed to a call that throws
    // before its first write. The points take two values each, about 2^65 in all, more than 64
    // bits can count.
    const std::span<double> endless(out.data(), std::numeric_limits<std::size_t>::max() / sizeof(double));
    EXPECT_THROW(dipoleBatch.overGrid(GridPlane::xz(), huge, endless), std::length_error);
    EXPECT_TRUE(untouched());

    // Exactly enough room is enough, and an empty range needs none.
    EXPECT_EQ(20u, dipoleBatch.overGrid(GridPlane::xz(), grid, all));
    EXPECT_EQ(0u, dipoleBatch.overGrid(GridPlane::xz(), grid, 2, 2, std::span<double>()));

    // A grid without columns has no points, however many rows it names: nothing written, and no
    // walk down 2³² − 1 empty rows either.
    const PlaneGrid noColumns{Vec2{0.0, 0.0}, Vec2{1.0, 1.0}, 0, 0xffffffffu};
    EXPECT_EQ(0u, dipoleBatch.overGrid(GridPlane::xz(), noColumns, std::span<double>()));
    EXPECT_EQ(0u, chargeBatch.overGrid(GridPlane::xz(), noColumns, std::span<double>()));
    // Counting the runs shows directly that the walk calls back for no row, which the zero results
    // above do not tell.
    std::size_t runs = 0;
    walkGridRows(noColumns, GridPlane::xz(), 0, noColumns.rows, [&](const GridRun&) { ++runs; });
    EXPECT_EQ(0u, runs);
}

// The walk every grid call shares: runs of at most gridRunLength points of one row, in storage
// order, covering each point once, whatever the row's width against the run length.
TEST(FieldGrid, TheWalkHandsOutEveryPointOnceInRunsOfOneRow) {
    // Widths around the run length give a short run, one full run, a full run and a single point,
    // and two full runs and three points.
    for (const std::uint32_t columns : {1u, gridRunLength - 1, gridRunLength, gridRunLength + 1, 2 * gridRunLength + 3}) {
        const PlaneGrid grid{Vec2{-1.0, 2.0}, Vec2{0.5, -0.25}, columns, 5};
        std::size_t expectedOffset = 0;
        walkGridRows(grid, GridPlane::xy(3.0), 1, 4, [&](const GridRun& run) {
            ASSERT_GE(run.length, 1u);
            ASSERT_LE(run.length, gridRunLength);
            ASSERT_LE(run.firstColumn + run.length, columns);
            ASSERT_EQ(run.offset, expectedOffset);
            // Offsets count from the first row of the range, here row 1, so column 0 of row 2 has
            // offset columns.
            ASSERT_EQ(run.offset, std::size_t{run.row - 1} * columns + run.firstColumn);
            for (std::uint32_t m = 0; m < run.length; ++m) {
                const Vec2 p = grid.point(run.firstColumn + m, run.row);
                // point and position take an index within the run, so firstColumn has to be added
                // to find the grid column.
                ASSERT_EQ(bits(run.point(m)[0]), bits(p[0]));
                ASSERT_EQ(bits(run.position(m)[1]), bits(p[1]));
                ASSERT_EQ(run.position(m)[2], 3.0);
            }
            expectedOffset += run.length;
        });
        // An ASSERT inside the callback leaves only that callback, so the total is checked here as
        // well: rows 1 to 3, each with all its columns.
        EXPECT_EQ(expectedOffset, std::size_t{3} * columns);
    }
}

}  // namespace
