// The field lines the live viewer draws each frame, with its own parameters: the complete dipole's
// contoured lines over a 121 × 121 grid of the half-width 8 view (6 or 32 lines per loop, 48 levels
// of each sign) and the moving charge's traced lines (16 or 64 seeds), at the viewer's default time.
//
//   velora_bench_lines [benchmark flags]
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

constexpr double frameTime = 4.0;

// Lines per loop as the argument; the level step as the viewer chooses it.
void dipoleLines(benchmark::State& state) {
    const double extent = 8.0, omega = 1.0, speed = 1.0;
    const auto perLoop = static_cast<double>(state.range(0));
    constexpr std::uint32_t nodes = 121, levels = 48;
    const CompleteDipoleField field(WaveData{speed, omega, 1.0});
    const double step = 2.0 * extent / (nodes - 1);
    const PlaneGrid grid{Vec2{-extent, -extent}, Vec2{step, step}, nodes, nodes};
    DipoleFieldLineOptions options;
    options.sourceRadius = extent / 32.0;
    options.levelStep = std::max(omega / (speed * perLoop), 1.0 / (options.sourceRadius * levels));
    options.levelCount = levels;
    FieldLines lines;
    double t = frameTime;
    for (auto _ : state) {
        // Play's next frame each time, so that nothing could be carried over from the last one.
        contourDipoleFieldLines(field, t, grid, options, lines);
        benchmark::DoNotOptimize(lines.points().data());
        t += 1.0 / 60.0;
    }
    state.counters["points"] = static_cast<double>(lines.points().size());
}

// Seeds as the argument.
void chargeLines(benchmark::State& state) {
    const RetardedChargeField field(1.0, 1.0, 1.0, 2.0);
    const double half = 1.05 * 1.6;
    ChargeFieldLineOptions options;
    options.xMin = -half, options.zMin = -half, options.xMax = half, options.zMax = half;
    options.seedCount = static_cast<std::uint32_t>(state.range(0));
    options.seedRadius = 0.04 * 1.6;
    options.tolerance = 1e-5;
    options.maxStepsPerLine = 1000;
    FieldLines lines;
    double t = frameTime;
    for (auto _ : state) {
        traceChargeFieldLines(field, t, options, lines);
        benchmark::DoNotOptimize(lines.points().data());
        t += 1.0 / 60.0;
    }
    state.counters["points"] = static_cast<double>(lines.points().size());
}

}  // namespace

BENCHMARK(dipoleLines)->Arg(6)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(chargeLines)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
