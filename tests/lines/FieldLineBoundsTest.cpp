#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "complete/CompleteDipoleField.h"
#include "complete/RetardedChargeField.h"
#include "grids/PlaneGrid.h"
#include "lines/ChargeFieldLines.h"
#include "lines/DipoleFieldLines.h"
#include "lines/FieldLines.h"
#include "support/LinesSnapshot.h"

using namespace Velora;
using VeloraTest::LinesSnapshot;

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Runs `call` on lines that hold an earlier result, and expects it refused with a message that
// names `why`, the lines left bit for bit as they were.
template <typename Call>
void expectRefusedUnchanged(FieldLines& lines, Call&& call, const std::string& why, const std::string& where) {
    const LinesSnapshot before = LinesSnapshot::of(lines);
    try {
        call(lines);
        ADD_FAILURE() << where << ": accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << where << ": " << e.what();
    }
    EXPECT_TRUE(before == LinesSnapshot::of(lines)) << where << ": the refused call changed the lines";
}

bool allFinite(const FieldLines& lines) {
    for (const Vec2& p : lines.points())
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return false;
    return true;
}

FieldLines someDipoleLines() {
    FieldLines lines;
    contourDipoleFieldLines(CompleteDipoleField(WaveData{1.0, twoPi, 1.0}), 0.3,
                            PlaneGrid{Vec2{-2.0, -2.0}, Vec2{0.1, 0.1}, 41, 41}, DipoleFieldLineOptions{1.0, 4, 0.1},
                            lines);
    EXPECT_GT(lines.lineCount(), 0u);
    return lines;
}

// Waves whose stream function overflows a double in the view used to give lines of NaN points
// (crossings interpolated between infinite node values); they are refused before any work, and so
// is a wave the formulas cannot evaluate at all.
TEST(FieldLineBounds, DipoleWavesThatWouldOverflowAreRefused) {
    const struct {
        WaveData wave;  // speed, circular frequency, moment
        const char* why;
    } cases[] = {
        {{1.0, 1e308, 10.0}, "would not be finite"},    // ω·p0/c beyond the largest double
        {{1e-300, 1e10, 1.0}, "would not be finite"},   // a slow wave
        {{1.0, 1.0, 1e307}, "would not be finite"},     // p0/r near the excluded disk
        {{0.0, 1.0, 1.0}, "would not be finite"},
        {{notANumber, 1.0, 1.0}, "must be finite"},
        {{1.0, std::numeric_limits<double>::infinity(), 1.0}, "must be finite"},
    };
    const PlaneGrid grid{Vec2{-2.0, -2.0}, Vec2{4.0 / 1023.0, 4.0 / 255.0}, 1024, 256};
    for (const auto& c : cases) {
        FieldLines lines = someDipoleLines();
        expectRefusedUnchanged(
            lines,
            [&](FieldLines& l) {
                contourDipoleFieldLines(CompleteDipoleField(c.wave), 0.0, grid, DipoleFieldLineOptions{1.0, 4, 0.0}, l);
            },
            c.why, "speed " + std::to_string(c.wave.speed) + " frequency " + std::to_string(c.wave.circularFrequency));
    }
    // Just inside the bound the lines are accepted and finite.
    FieldLines lines;
    const double p0 = 1e300;
    contourDipoleFieldLines(CompleteDipoleField(WaveData{1.0, 1.0, p0}), 0.0, grid, DipoleFieldLineOptions{p0 / 4, 4, 0.0},
                            lines);
    EXPECT_GT(lines.lineCount(), 0u);
    EXPECT_TRUE(allFinite(lines));
}

// Each work bound of the dipole's lines at its edge: accepted just inside, refused just outside.
TEST(FieldLineBounds, DipoleBoundsHoldAtTheirEdges) {
    const CompleteDipoleField field(WaveData{1.0, twoPi, 1.0});
    const auto grid = [](std::uint32_t columns, std::uint32_t rows) {
        return PlaneGrid{Vec2{-2.0, -2.0}, Vec2{4.0 / (columns - 1), 4.0 / (rows - 1)}, columns, rows};
    };
    static_assert(maxDipoleGridNodes == 524288 && maxDipoleCellLevels == 2097152 && maxDipoleLevelCount == 1024);
    const struct {
        PlaneGrid grid;
        std::uint32_t levels;
        bool accepted;
    } cases[] = {
        {grid(2, 262144), 1, true},        // 2^19 nodes
        {grid(3, 174763), 1, false},       // one node more
        {grid(33, 33), 1024, true},        // 32 · 32 cells · 2 · 1024 levels = 2^21
        {grid(33, 34), 1024, false},
        {grid(1025, 2), 1024, true},       // 1024 cells · 2 · 1024 levels = 2^21
        {grid(1026, 2), 1024, false},
        {grid(10, 10), 1025, false},
    };
    for (const auto& c : cases) {
        FieldLines lines = someDipoleLines();
        const auto call = [&](FieldLines& l) {
            contourDipoleFieldLines(field, 0.3, c.grid, DipoleFieldLineOptions{twoPi / c.levels, c.levels, 0.0}, l);
        };
        const std::string where = std::to_string(c.grid.columns) + " x " + std::to_string(c.grid.rows) + ", " +
                                  std::to_string(c.levels) + " levels";
        if (c.accepted) {
            EXPECT_NO_THROW(call(lines)) << where;
            EXPECT_TRUE(allFinite(lines)) << where;
        } else {
            expectRefusedUnchanged(lines, call, "", where);
        }
    }
}

// The charge's steps over all lines at the bound's edge, a seed count of 1 and of 1024.
TEST(FieldLineBounds, ChargeStepBoundHoldsAtItsEdge) {
    static_assert(maxChargeTotalSteps == 65536 && maxChargeSeedCount == 1024);
    const RetardedChargeField field(1.0, 1.0, 0.6, 1.0);
    const struct {
        std::uint32_t seeds, steps;
        bool accepted;
    } cases[] = {
        {1, 65536, true}, {1, 65537, false}, {1024, 64, true}, {1024, 65, false}, {1025, 1, false},
    };
    for (const auto& c : cases) {
        ChargeFieldLineOptions o;
        o.xMin = -2.0, o.zMin = -2.0, o.xMax = 2.0, o.zMax = 2.0, o.seedRadius = 0.05;
        o.seedCount = c.seeds, o.maxStepsPerLine = c.steps;
        FieldLines lines = someDipoleLines();
        const auto call = [&](FieldLines& l) { traceChargeFieldLines(field, 0.7, o, l); };
        const std::string where = std::to_string(c.seeds) + " seeds x " + std::to_string(c.steps) + " steps";
        if (c.accepted) {
            EXPECT_NO_THROW(call(lines)) << where;
            EXPECT_EQ(lines.lineCount(), c.seeds) << where;
            EXPECT_TRUE(allFinite(lines)) << where;
        } else {
            expectRefusedUnchanged(lines, call, "", where);
        }
    }
}

}  // namespace
