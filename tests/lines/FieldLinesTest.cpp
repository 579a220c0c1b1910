#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "math/Vector.h"
#include "lines/ChargeFieldLines.h"
#include "complete/CompleteDipoleField.h"
#include "lines/DipoleFieldLines.h"
#include "lines/FieldLines.h"
#include "grids/PlaneGrid.h"
#include "complete/RetardedChargeField.h"
#include "support/Bits.h"
#include "support/LinesSnapshot.h"

using namespace Velora;

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

using VeloraTest::bits;
using VeloraTest::LinesSnapshot;
using VeloraTest::sameBits;

// How far the field at the midpoint of each chord of a line turns away from the chord, beyond what
// the polyline's own turning there explains: the sine of the angle between chord and field, less
// half the larger turning angle of the line at the chord's two ends. A chord of a smooth line
// sampled at points on it meets the field at its midpoint to within a fraction of that turning; a
// wrong point or a wrong direction shows on every chord, straight or not.
template <typename Field>
double worstTangency(const FieldLines& lines, const Field& field) {
    const auto sine = [](Vec2 a, Vec2 b) { return std::abs(a[0] * b[1] - a[1] * b[0]) / (length(a) * length(b)); };
    double worst = 0.0;
    for (std::size_t i = 0; i < lines.lineCount(); ++i) {
        const auto line = lines.line(i);
        for (std::size_t k = 1; k < line.size(); ++k) {
            const Vec2 chord = line[k] - line[k - 1];
            if (length(chord) == 0.0) continue;
            double turning = 0.0;
            if (k >= 2 && length(line[k - 1] - line[k - 2]) > 0.0)
                turning = std::max(turning, std::asin(std::min(1.0, sine(line[k - 1] - line[k - 2], chord))));
            if (k + 1 < line.size() && length(line[k + 1] - line[k]) > 0.0)
                turning = std::max(turning, std::asin(std::min(1.0, sine(chord, line[k + 1] - line[k]))));
            const Vec2 e = field((line[k] + line[k - 1]) * 0.5);
            if (std::isfinite(e[0])) worst = std::max(worst, sine(chord, e) - 0.5 * turning);
        }
    }
    return worst;
}

bool onEdge(Vec2 p, Vec2 min, Vec2 max) {
    const double slack = 1e-12 * (length(max - min));
    return std::abs(p[0] - min[0]) <= slack || std::abs(p[0] - max[0]) <= slack || std::abs(p[1] - min[1]) <= slack ||
           std::abs(p[1] - max[1]) <= slack;
}

// A wavelength of 1 at unit speed; the view spans four, from the dipole out into the radiation zone.
class DipoleLines : public ::testing::Test {
protected:
    const CompleteDipoleField field{WaveData{1.0, twoPi, 1.0}};
    const PlaneGrid grid{Vec2{-2.0, -2.0}, Vec2{0.025, 0.025}, 161, 161};
    const DipoleFieldLineOptions options{twoPi / 6.0, 12, 0.1};
    const Vec2 viewMin{-2.0, -2.0}, viewMax{2.0, 2.0};
};

TEST_F(DipoleLines, FollowTheFieldAndCloseOrEndOnTheSourceOrTheEdge) {
    for (const double t : {0.0, 0.3, 0.77}) {
        FieldLines lines;
        contourDipoleFieldLines(field, t, grid, options, lines);
        ASSERT_GT(lines.lineCount(), 10u);
        // Within two source radii a line turns by a tenth of a radian per cell, more than the grid
        // resolves; the check covers the rest of the view.
        
        const auto awayFromSource = [&](Vec2 p) { return length(p) < 0.2 ? Vec2{notANumber, notANumber} : field.planarElectricField(p, t); };
        EXPECT_LT(worstTangency(lines, awayFromSource), 2e-3) << "t " << t;
        const double sourceReach = 0.1 + 2.0 * std::hypot(0.025, 0.025);
        std::size_t closed = 0;
        for (std::size_t i = 0; i < lines.lineCount(); ++i) {
            const auto line = lines.line(i);
            // Every point of a line lies on one level of the stream function.
            const double level = field.streamFunction(line[0], t);
            for (const Vec2& p : line) EXPECT_NEAR(field.streamFunction(p, t), level, 1e-9 * std::abs(level));
            if (sameBits(line.front(), line.back())) {
                ++closed;
                continue;
            }
            for (const Vec2 end : {line.front(), line.back()}) {
                EXPECT_TRUE(onEdge(end, viewMin, viewMax) || length(end) <= sourceReach)
                    << "line " << i << " ends at (" << end[0] << ", " << end[1] << ")";
            }
        }
        // Loops detach from the dipole and travel out in the radiation zone.
        EXPECT_GT(closed, 0u) << "t " << t;
    }
}

TEST_F(DipoleLines, RefillingReusesTheListAndGivesTheSameLines) {
    FieldLines fresh, reused;
    contourDipoleFieldLines(field, 0.5, grid, DipoleFieldLineOptions{1.0, 3, 0.0}, reused);
    contourDipoleFieldLines(field, 0.2, grid, options, reused);
    contourDipoleFieldLines(field, 0.2, grid, options, fresh);
    ASSERT_EQ(reused.lineStarts(), fresh.lineStarts());
    for (std::size_t k = 0; k < fresh.points().size(); ++k) EXPECT_TRUE(sameBits(reused.points()[k], fresh.points()[k]));
}

TEST_F(DipoleLines, RefusesArgumentsItCannotContourBeforeWritingAnything) {
    struct Case {
        double t;
        PlaneGrid grid;
        DipoleFieldLineOptions options;
    };
    const PlaneGrid g = grid;
    const DipoleFieldLineOptions o = options;
    const Case cases[] = {
        {notANumber, g, o},
        {0.0, PlaneGrid{g.origin, g.spacing, 1, 100}, o},
        {0.0, PlaneGrid{g.origin, g.spacing, 2048, 1024}, o},
        {0.0, PlaneGrid{g.origin, Vec2{0.0, 0.1}, 10, 10}, o},
        {0.0, PlaneGrid{g.origin, Vec2{-0.1, 0.1}, 10, 10}, o},
        {0.0, PlaneGrid{g.origin, Vec2{inf, 0.1}, 10, 10}, o},
        {0.0, PlaneGrid{Vec2{notANumber, 0.0}, g.spacing, 10, 10}, o},
        {0.0, g, DipoleFieldLineOptions{0.0, 4, 0.1}},
        {0.0, g, DipoleFieldLineOptions{notANumber, 4, 0.1}},
        {0.0, g, DipoleFieldLineOptions{1.0, 0, 0.1}},
        {0.0, g, DipoleFieldLineOptions{1.0, maxDipoleLevelCount + 1, 0.1}},
        {0.0, PlaneGrid{g.origin, g.spacing, 1024, 1024}, DipoleFieldLineOptions{1.0, 1024, 0.1}},
        {0.0, g, DipoleFieldLineOptions{1.0, 4, -1.0}},
        {0.0, g, DipoleFieldLineOptions{1.0, 4, inf}},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        FieldLines lines;
        contourDipoleFieldLines(field, 0.1, grid, options, lines);
        const LinesSnapshot before = LinesSnapshot::of(lines);
        EXPECT_THROW(contourDipoleFieldLines(field, cases[k].t, cases[k].grid, cases[k].options, lines),
                     std::invalid_argument)
            << "case " << k;
        EXPECT_TRUE(before == LinesSnapshot::of(lines)) << "case " << k;
    }
}

class ChargeLines : public ::testing::Test {
protected:
    ChargeFieldLineOptions options() const {
        ChargeFieldLineOptions o;
        o.xMin = -4.0;
        o.zMin = -4.0;
        o.xMax = 4.0;
        o.zMax = 4.0;
        o.seedCount = 16;
        o.seedRadius = 0.05;
        o.tolerance = 1e-7;
        o.maxStepsPerLine = 4000;
        return o;
    }
};

TEST_F(ChargeLines, FollowTheFieldFromTheChargeToTheEdge) {
    for (const double beta : {0.1, 0.8, 0.99}) {
        const RetardedChargeField field(1.0, 1.0, beta, 1.0);
        for (const double t : {0.0, 1.3, 2.9}) {
            FieldLines lines;
            traceChargeFieldLines(field, t, options(), lines);
            ASSERT_EQ(lines.lineCount(), 16u);
            EXPECT_LT(worstTangency(lines, [&](Vec2 p) { return field.electricField(t, p[0], p[1]); }), 1e-3)
                << "β " << beta << " t " << t;
            const Vec2 charge{0.0, field.zCoordinate(t)};
            for (std::size_t i = 0; i < lines.lineCount(); ++i) {
                const auto line = lines.line(i);
                EXPECT_NEAR(length(line.front() - charge), 0.05, 1e-15);
                // Every flux line of a lone charge runs out to infinity, so here to the view's edge.
                EXPECT_TRUE(onEdge(line.back(), Vec2{-4.0, -4.0}, Vec2{4.0, 4.0}))
                    << "β " << beta << " t " << t << " line " << i << " ends at (" << line.back()[0] << ", "
                    << line.back()[1] << ") after " << line.size() << " points";
            }
        }
    }
}

TEST_F(ChargeLines, NegativeChargeGivesTheSameLinesLeavingIt) {
    FieldLines positive, negative;
    traceChargeFieldLines(RetardedChargeField(2.0, 1.0, 0.7, 1.0), 1.1, options(), positive);
    traceChargeFieldLines(RetardedChargeField(-2.0, 1.0, 0.7, 1.0), 1.1, options(), negative);
    ASSERT_EQ(positive.lineStarts(), negative.lineStarts());
    for (std::size_t k = 0; k < positive.points().size(); ++k)
        EXPECT_TRUE(sameBits(positive.points()[k], negative.points()[k]));
}

TEST_F(ChargeLines, SeedsOutsideTheViewAndAStepCapEndLinesCleanly) {
    const RetardedChargeField field(1.0, 1.0, 0.5, 1.0);
    ChargeFieldLineOptions o = options();
    o.xMin = 0.5;  // the charge and all its seeds lie left of the view
    FieldLines lines;
    traceChargeFieldLines(field, 0.0, o, lines);
    EXPECT_EQ(lines.lineCount(), 0u);
    o = options();
    o.maxStepsPerLine = 3;
    traceChargeFieldLines(field, 0.0, o, lines);
    ASSERT_EQ(lines.lineCount(), 16u);
    for (std::size_t i = 0; i < lines.lineCount(); ++i) EXPECT_LE(lines.line(i).size(), 4u);
}

TEST_F(ChargeLines, RefusesArgumentsItCannotTraceBeforeWritingAnything) {
    const RetardedChargeField field(1.0, 1.0, 0.5, 1.0);
    std::vector<ChargeFieldLineOptions> cases;
    const auto with = [&](auto change) {
        ChargeFieldLineOptions o = options();
        change(o);
        cases.push_back(o);
    };
    with([](auto& o) { o.xMin = 5.0; });
    with([](auto& o) { o.zMax = o.zMin; });
    with([](auto& o) { o.xMax = inf; });
    with([](auto& o) { o.zMin = notANumber; });
    with([](auto& o) { o.xMin = -1.7e308, o.xMax = 1.7e308; });
    with([](auto& o) { o.seedCount = 0; });
    with([](auto& o) { o.seedCount = maxChargeSeedCount + 1; });
    with([](auto& o) { o.seedRadius = 0.0; });
    with([](auto& o) { o.seedRadius = notANumber; });
    with([](auto& o) { o.tolerance = 0.0; });
    with([](auto& o) { o.tolerance = inf; });
    with([](auto& o) { o.maxStepsPerLine = 0; });
    with([](auto& o) { o.maxStepsPerLine = maxChargeStepsPerLine + 1; });
    with([](auto& o) { o.seedCount = 1024, o.maxStepsPerLine = 100000; });
    for (std::size_t k = 0; k < cases.size(); ++k) {
        FieldLines lines;
        traceChargeFieldLines(field, 0.0, options(), lines);
        const LinesSnapshot before = LinesSnapshot::of(lines);
        EXPECT_THROW(traceChargeFieldLines(field, 0.0, cases[k], lines), std::invalid_argument) << "case " << k;
        EXPECT_TRUE(before == LinesSnapshot::of(lines)) << "case " << k;
    }
    FieldLines lines;
    EXPECT_THROW(traceChargeFieldLines(field, inf, options(), lines), std::invalid_argument);
}

}  // namespace

namespace {

// Inputs the checks let through but the fields make hard: a wavelength far below a cell, a static
// dipole, levels far from every value, a charge at rest or with no charge,
// one a hair slower than its waves. Each call ends, within its bounds, with only finite points.
TEST(FieldLinesAtTheEdges, ExtremeButValidInputsEndWithFinitePointsWithinTheirBounds) {
    const PlaneGrid grid{Vec2{-3.0, -3.0}, Vec2{0.2, 0.2}, 31, 31};
    const WaveData waves[] = {{1.0, 1e4, 1.0}, {1.0, 0.0, 1.0}, {1e-300, 1.0, 1.0}, {1.0, 1.0, 1e300}};
    for (const WaveData& wave : waves) {
        for (const double step : {1e-300, 1.0, 1e300}) {
            FieldLines lines;
            contourDipoleFieldLines(CompleteDipoleField(wave), 0.4, grid, DipoleFieldLineOptions{step, 16, 0.0}, lines);
            // Each cell gives at most two segments per level, each at most one new point and a closing one.
            EXPECT_LE(lines.points().size(), std::size_t{30} * 30 * 2 * 2 * 32);
            for (const Vec2& p : lines.points()) ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
        }
    }
    ChargeFieldLineOptions o;
    o.xMin = -3.0, o.zMin = -3.0, o.xMax = 3.0, o.zMax = 3.0, o.seedCount = 8, o.seedRadius = 0.01,
    o.tolerance = 1e-12, o.maxStepsPerLine = 3000;
    for (const RetardedChargeField& charge : {RetardedChargeField(1.0, 1.0, 1.0 - 1e-12, 1.0), RetardedChargeField(0.0, 1.0, 0.5, 1.0),
                                              RetardedChargeField(-1e300, 0.0, 3.0, 1.0), RetardedChargeField(1.0, 1e-300, 1e-300, 1e-300)}) {
        FieldLines lines;
        traceChargeFieldLines(charge, 2.0, o, lines);
        EXPECT_LE(lines.points().size(), std::size_t{8} * 3001);
        for (const Vec2& p : lines.points()) ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
    }
}

}  // namespace
