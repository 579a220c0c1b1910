// The slowest calls the field-line bounds still accept, each timed as one whole call: what a caller
// that passes the largest arguments waits for. The bounds in lines/ are chosen so that each stays
// well under a second on one core.
//
//   velora_bench_worst [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "complete/CompleteDipoleField.h"
#include "complete/RetardedChargeField.h"
#include "grids/PlaneGrid.h"
#include "lines/ChargeFieldLines.h"
#include "lines/DipoleFieldLines.h"
#include "lines/FieldLines.h"

using namespace Velora;

namespace {

// The most nodes with as many levels as the cell bound allows, or the most levels on the grid
// that bound leaves them; the wave is short against the grid, so every level crosses cells all
// over it and the crossings to solve exhaust their budget.
void dipoleLines(benchmark::State& state) {
    const auto side = static_cast<std::uint32_t>(state.range(0));
    const std::uint64_t cells = std::uint64_t{side - 1} * (side - 1);
    const auto levels = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(maxDipoleLevelCount, maxDipoleCellLevels / (2 * cells)));
    const CompleteDipoleField field(WaveData{1.0, 200.0, 1.0});
    const PlaneGrid grid{Vec2{-1.0, -1.0}, Vec2{2.0 / (side - 1), 2.0 / (side - 1)}, side, side};
    DipoleFieldLineOptions options;
    options.levelStep = 200.0 / levels;
    options.levelCount = levels;
    FieldLines lines;
    for (auto _ : state) {
        contourDipoleFieldLines(field, 0.3, grid, options, lines);
        benchmark::DoNotOptimize(lines.points().data());
    }
    state.counters["levels"] = levels;
    state.counters["points"] = static_cast<double>(lines.points().size());
}

// Every step the bound allows used: a tolerance so fine and a view so wide that no line ends
// early, from a charge at nine tenths of the wave speed, whose retarded-time solves take longest.
void chargeLines(benchmark::State& state) {
    const auto seeds = static_cast<std::uint32_t>(state.range(0));
    const RetardedChargeField field(1.0, 1.0, 0.9, 1.0);
    ChargeFieldLineOptions options;
    options.xMin = -1e6, options.zMin = -1e6, options.xMax = 1e6, options.zMax = 1e6;
    options.seedCount = seeds;
    options.seedRadius = 0.01;
    options.tolerance = 1e-12;
    options.maxStepsPerLine = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(maxChargeStepsPerLine, maxChargeTotalSteps / seeds));
    FieldLines lines;
    for (auto _ : state) {
        traceChargeFieldLines(field, 1.3, options, lines);
        benchmark::DoNotOptimize(lines.points().data());
    }
    state.counters["steps"] = static_cast<double>(std::uint64_t{seeds} * options.maxStepsPerLine);
    state.counters["points"] = static_cast<double>(lines.points().size());
}

}  // namespace

BENCHMARK(dipoleLines)->Arg(724)->Arg(33)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(chargeLines)->Arg(1)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK_MAIN();
