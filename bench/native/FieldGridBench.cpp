// Fields on grids: the time-dependent dipole E, components (x, z), over a 512 × 512 grid of the XZ
// plane at one time, single-threaded, into a destination reused frame after frame; in double and
// in float. Beside each, `floor/…`: a fill of the same result bytes into a touched buffer. The
// counters are those of VeloraBench.cpp, so the table prints these rows with the others.
// Then every dipole quantity, all its components, in the XZ plane and in an XY plane, and E (x, z)
// with the rows handed out to 1, 2, 4 and 8 threads of a pool started before the timed frames
// (bench/run.sh runs these rows unpinned); and the point query of E beside the grid, per point.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>
#include <span>
#include <string>
#include <utility>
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

// One quantity, every component, in the XZ plane or the XY plane at height 0.4.
template <Velora::DipoleQuantity quantity, bool xz>
void quantityGrid(benchmark::State& state) {
    const Velora::EMField field{VeloraBench::FieldGridFrame::wave};
    double t = VeloraBench::FieldGridFrame::time;
    const Velora::GridPlane plane = xz ? Velora::GridPlane::xz() : Velora::GridPlane::xy(0.4);
    std::vector<double> out(Velora::dimensionOf(quantity) * VeloraBench::FieldGridFrame::points);
    for (auto _ : state) {
        const Velora::DipoleBatch batch(field, quantity, t);
        batch.overGrid(plane, grid, std::span<double>(out));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        t += 1e-3;
    }
    counters(state, static_cast<double>(out.size() * sizeof(double)));
}

// E (x, z) on `threads` threads, the calling one and a pool started once, before the timed frames
// (as the managed helper takes the .NET pool's): each frame wakes the pool, and every thread takes
// the next block of rows left until none is, so a thread that starts late or shares its core
// leaves the others its rows. Starting threads per frame measured the machine instead: on the
// shared virtual machine eight empty threads took 0.6–4.5 ms to start and join, up to five frames'
// work. Blocks of four rows (2048 points, tens of microseconds of work) keep the hand-out cheap and
// each thread's writes in runs of 16 KiB, so that no two threads share an output cache line but at
// a block's edge.
void threadedGrid(benchmark::State& state) {
    const auto threads = static_cast<std::uint32_t>(state.range(0));
    constexpr std::uint32_t blockRows = 4;
    const Velora::EMField field{VeloraBench::FieldGridFrame::wave};
    std::vector<double> out(2 * VeloraBench::FieldGridFrame::points);
    std::optional<Velora::DipoleBatch> batch;
    std::atomic<std::uint32_t> next{0};
    const auto work = [&] {
        for (std::uint32_t begin; (begin = next.fetch_add(blockRows, std::memory_order_relaxed)) < grid.rows;) {
            const std::uint32_t end = std::min(grid.rows, begin + blockRows);
            batch->overGrid(Velora::GridPlane::xz(), grid, begin, end,
                            std::span<double>(out).subspan(std::size_t{2} * begin * grid.columns));
        }
    };
    // Each frame passes the barrier twice: once to start the pool on it, once when all are done.
    std::barrier frame(static_cast<std::ptrdiff_t>(threads));
    bool stop = false;
    std::vector<std::jthread> pool;
    for (std::uint32_t k = 1; k < threads; ++k) {
        pool.emplace_back([&] {
            for (;;) {
                frame.arrive_and_wait();
                if (stop) return;
                work();
                frame.arrive_and_wait();
            }
        });
    }
    double t = VeloraBench::FieldGridFrame::time;
    for (auto _ : state) {
        batch.emplace(field, Velora::DipoleQuantity::electricField, t, Velora::Components::xz());
        next.store(0, std::memory_order_relaxed);
        frame.arrive_and_wait();
        work();
        frame.arrive_and_wait();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        t += 1e-3;
    }
    stop = true;
    frame.arrive_and_wait();
    counters(state, static_cast<double>(out.size() * sizeof(double)));
}

// The point query over the grid's points, one call each: what a caller without batches pays.
void pointQueries(benchmark::State& state) {
    const Velora::EMField field{VeloraBench::FieldGridFrame::wave};
    std::vector<double> out(2 * VeloraBench::FieldGridFrame::points);
    double t = VeloraBench::FieldGridFrame::time;
    for (auto _ : state) {
        std::size_t k = 0;
        for (std::uint32_t j = 0; j < grid.rows; ++j) {
            for (std::uint32_t i = 0; i < grid.columns; ++i) {
                const Velora::Vec2 p = grid.point(i, j);
                const Velora::Vec3 e = field.electricField(Velora::Vec3{p[0], 0.0, p[1]}, t);
                out[k++] = e[0];
                out[k++] = e[2];
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        t += 1e-3;
    }
    counters(state, static_cast<double>(out.size() * sizeof(double)));
}

const std::string size = std::to_string(VeloraBench::FieldGridFrame::points);

using Q = Velora::DipoleQuantity;

const bool quantitiesRegistered = [] {
    const std::pair<const char*, void (*)(benchmark::State&)> paths[] = {
        {"electricField/xz", quantityGrid<Q::electricField, true>},
        {"electricField/xy", quantityGrid<Q::electricField, false>},
        {"magneticField/xz", quantityGrid<Q::magneticField, true>},
        {"magneticField/xy", quantityGrid<Q::magneticField, false>},
        {"normalizedElectricField/xz", quantityGrid<Q::normalizedElectricField, true>},
        {"normalizedElectricField/xy", quantityGrid<Q::normalizedElectricField, false>},
        {"normalizedMagneticField/xz", quantityGrid<Q::normalizedMagneticField, true>},
        {"normalizedMagneticField/xy", quantityGrid<Q::normalizedMagneticField, false>},
        {"electricFieldAmplitude/xz", quantityGrid<Q::electricFieldAmplitude, true>},
        {"electricFieldAmplitude/xy", quantityGrid<Q::electricFieldAmplitude, false>},
        {"magneticFieldAmplitude/xz", quantityGrid<Q::magneticFieldAmplitude, true>},
        {"magneticFieldAmplitude/xy", quantityGrid<Q::magneticFieldAmplitude, false>},
        {"intensity/xz", quantityGrid<Q::intensity, true>},
        {"intensity/xy", quantityGrid<Q::intensity, false>},
    };
    for (const auto& [name, run] : paths) {
        benchmark::RegisterBenchmark(("fieldGridQuantity/" + std::string(name) + "/" + size).c_str(), run)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark(("fieldGridThreads/electricXZ/" + size).c_str(), threadedGrid)
        ->Arg(1)
        ->Arg(2)
        ->Arg(4)
        ->Arg(8)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("pointQuery/electricField/" + size).c_str(), pointQueries)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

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
