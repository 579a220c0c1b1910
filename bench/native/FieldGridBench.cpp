// Fields on grids: the time-dependent dipole E, components (x, z), over a 512 × 512 grid of the XZ
// plane at one time, single-threaded, into a destination reused frame after frame; in double and
// in float. Beside each, `floor/…`: a fill of the same result bytes into a touched buffer. The
// counters are those of VeloraBench.cpp, so the table prints these rows with the others.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "bench/native/FieldGridFrame.h"
#include "model/EMField.h"
#include "grids/FieldGrid.h"

namespace {

using VeloraBench::FieldGridFrame::grid;

constexpr double points = static_cast<double>(VeloraBench::FieldGridFrame::points);

void counters(benchmark::State& state, double bytes) {
    state.counters["per_sample"] =
        benchmark::Counter(points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_second"] = benchmark::Counter(bytes, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["samples"] = points;
    state.counters["bytes"] = bytes;
}

template <typename T>
void electricXZ(benchmark::State& state) {
    const Velora::EMField field{VeloraBench::FieldGridFrame::wave};
    std::vector<T> out(2 * VeloraBench::FieldGridFrame::points);
    double t = VeloraBench::FieldGridFrame::time;
    for (auto _ : state) {
        // A new frame each time, as an animation draws them.
        const Velora::DipoleBatch batch(field, Velora::DipoleQuantity::electricField, t, Velora::Components::xz());
        batch.overGrid(Velora::GridPlane::xz(), grid, std::span<T>(out));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        t += 1e-3;
    }
    counters(state, static_cast<double>(out.size() * sizeof(T)));
}

template <typename T>
void floorFill(benchmark::State& state) {
    std::vector<unsigned char> buffer(2 * VeloraBench::FieldGridFrame::points * sizeof(T), 1);
    int value = 0;
    for (auto _ : state) {
        std::memset(buffer.data(), value++ & 0xff, buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    counters(state, static_cast<double>(buffer.size()));
}

const std::string size = std::to_string(VeloraBench::FieldGridFrame::points);

// Registered at start-up beside the paths of VeloraBench.cpp.
struct Path {
    const char* name;
    void (*run)(benchmark::State&);
    void (*floor)(benchmark::State&);
};

const bool registered = [] {
    const Path paths[] = {{"fieldGrid/electricXZ/", electricXZ<double>, floorFill<double>},
                          {"fieldGrid/electricXZFloat/", electricXZ<float>, floorFill<float>}};
    for (const Path& path : paths) {
        benchmark::RegisterBenchmark((path.name + size).c_str(), path.run)->UseRealTime()->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("floor/" + std::string(path.name) + size).c_str(), path.floor)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
