// The complete fields over whole grids: the dipole's electric field on 512 × 512 points and the
// moving charge's exact electric field on 256 × 256, each on one thread and with the grid's rows
// split over several std::threads (started per pass, so their start-up is inside the time).
//
//   velora_bench_complete [benchmark flags]   runs the benchmarks
//   velora_bench_complete --dump DIR           writes both grids (raw little-endian doubles, E_x and
//                                              E_z interleaved, row by row) and their parameters, for
//                                              the NumPy versions to check themselves against
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "complete/CompleteDipoleField.h"
#include "grids/CompleteFieldGrid.h"
#include "grids/PlaneGrid.h"
#include "complete/RetardedChargeField.h"

using namespace Velora;

namespace {

// The parameters of both grids; the dump writes them out, so the NumPy side reads rather than repeats them.
constexpr double dipoleSpeed = 1.0, dipoleOmega = 6.283185307179586, dipoleMoment = 1.0, dipoleTime = 0.3;
const PlaneGrid dipoleGrid{Vec2{-2.0, -2.0}, Vec2{4.0 / 511.0, 4.0 / 511.0}, 512, 512};
constexpr double chargeQ = 1.0, chargeA = 1.0, chargeOmega = 0.5, chargeSpeed = 1.0, chargeTime = 1.3;
const PlaneGrid chargeGrid{Vec2{-4.0, -4.0}, Vec2{8.0 / 255.0, 8.0 / 255.0}, 256, 256};

const CompleteDipoleField& dipole() {
    static const CompleteDipoleField field(WaveData{dipoleSpeed, dipoleOmega, dipoleMoment});
    return field;
}

const RetardedChargeField& charge() {
    static const RetardedChargeField field(chargeQ, chargeA, chargeOmega, chargeSpeed);
    return field;
}

// The (E_x, E_z) pairs of rows [begin, end) of an XZ grid into out.
std::span<double> asDoubles(std::span<Vec2> out) { return {reinterpret_cast<double*>(out.data()), 2 * out.size()}; }
void fillElectricField(const CompleteDipoleField& model, double t, const PlaneGrid& grid, std::uint32_t begin,
                       std::uint32_t end, std::span<Vec2> out) {
    CompleteDipoleBatch(model, CompleteDipoleQuantity::electricField, t, Components::xz())
        .overGrid(GridPlane::xz(), grid, begin, end, asDoubles(out));
}
void fillElectricField(const RetardedChargeField& model, double t, const PlaneGrid& grid, std::uint32_t begin,
                       std::uint32_t end, std::span<Vec2> out) {
    RetardedChargeBatch(model, RetardedChargeQuantity::electricField, t, Components::xz())
        .overGrid(GridPlane::xz(), grid, begin, end, asDoubles(out));
}

// Rows [0, rows) split into `threads` bands, each filled by its own thread into its part of out.
template <typename Model>
void fillSplit(const Model& model, double t, const PlaneGrid& grid, std::span<Vec2> out, unsigned threads) {
    if (threads == 1) {
        fillElectricField(model, t, grid, 0, grid.rows, out);
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned k = 0; k < threads; ++k) {
        const std::uint32_t begin = grid.rows * k / threads, end = grid.rows * (k + 1) / threads;
        workers.emplace_back([&, begin, end] {
            fillElectricField(model, t, grid, begin, end, out.subspan(std::size_t{begin} * grid.columns));
        });
    }
    for (std::thread& w : workers) w.join();
}

template <typename Model>
void gridBenchmark(benchmark::State& state, const Model& model, double t, const PlaneGrid& grid) {
    const auto threads = static_cast<unsigned>(state.range(0));
    std::vector<Vec2> out(grid.pointCount());
    fillSplit(model, t, grid, std::span(out), threads);  // touch the output before timing
    for (auto _ : state) {
        fillSplit(model, t, grid, std::span(out), threads);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(grid.pointCount());
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(grid.pointCount()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void dipoleElectric(benchmark::State& state) { gridBenchmark(state, dipole(), dipoleTime, dipoleGrid); }
void chargeElectric(benchmark::State& state) { gridBenchmark(state, charge(), chargeTime, chargeGrid); }

BENCHMARK(dipoleElectric)->Name("complete/dipoleE/512x512")->ArgName("threads")->Arg(1)->Arg(4)->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(chargeElectric)->Name("complete/chargeE/256x256")->ArgName("threads")->Arg(1)->Arg(4)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void writeGrid(const std::string& path, const std::vector<Vec2>& values) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(Vec2)));
}

std::string gridJson(const PlaneGrid& g) {
    char text[256];
    std::snprintf(text, sizeof text, "{\"origin\": [%.17g, %.17g], \"spacing\": [%.17g, %.17g], \"columns\": %u, \"rows\": %u}",
                  g.origin[0], g.origin[1], g.spacing[0], g.spacing[1], g.columns, g.rows);
    return text;
}

int dump(const std::string& dir) {
    std::vector<Vec2> d(dipoleGrid.pointCount()), c(chargeGrid.pointCount());
    fillElectricField(dipole(), dipoleTime, dipoleGrid, 0, dipoleGrid.rows, std::span(d));
    fillElectricField(charge(), chargeTime, chargeGrid, 0, chargeGrid.rows, std::span(c));
    writeGrid(dir + "/dipole_e.bin", d);
    writeGrid(dir + "/charge_e.bin", c);
    std::ofstream params(dir + "/params.json");
    char text[512];
    std::snprintf(text, sizeof text,
                  "{\"dipole\": {\"speed\": %.17g, \"omega\": %.17g, \"p0\": %.17g, \"t\": %.17g, \"grid\": %s},\n"
                  " \"charge\": {\"q\": %.17g, \"A\": %.17g, \"omega\": %.17g, \"speed\": %.17g, \"t\": %.17g, \"grid\": %s}}\n",
                  dipoleSpeed, dipoleOmega, dipoleMoment, dipoleTime, gridJson(dipoleGrid).c_str(), chargeQ, chargeA,
                  chargeOmega, chargeSpeed, chargeTime, gridJson(chargeGrid).c_str());
    params << text;
    return params ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) return dump(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
