// The native hot paths over 10² … 10⁶ samples. Every path reports two counters: the time per
// sample (`per_sample`, seconds) and the result bytes written per second (`bytes_per_second`).
// Beside each path and size runs `floor/<path>/<size>`: a fill of exactly as many bytes into a
// buffer that is reused and already touched, which is what the memory system allows for writing
// those bytes at all. The table printer divides the two.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/native/Frames.h"
#include "facade/PolarPlot.h"
#include "facade/VeloraAPI.h"
#include "model/EMField.h"

using Velora::EMField;
using Velora::Vec2;
using Velora::Vec3;
using Velora::VeloraAPI;
using VeloraBench::Surface;

namespace {

constexpr std::int64_t sizes[] = {100, 1000, 10000, 100000, 1000000};

void setCounters(benchmark::State& state, double samples, double bytes) {
    state.counters["per_sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_second"] = benchmark::Counter(bytes, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["samples"] = samples;
    state.counters["bytes"] = bytes;
}

// One measured path: what a size n means for it, and the loop that runs it.
struct Path {
    std::string name;
    double (*samples)(std::int64_t n);
    double (*bytes)(std::int64_t n);
    void (*run)(benchmark::State& state, std::int64_t n);
};

// ---- Amplitude maps: the lists of one frame, rewritten in place call after call ----

// The XZ maps: a frame of n line steps with a few ring copies, so that what is measured is the
// line, its amplitudes and their mirrored writes. The XY rings on their own: n copies around each
// section circle after a line of two steps (which reaches the plane in both frames).
constexpr std::uint32_t fewRingCopies = 4;
constexpr std::uint32_t shortLine = 2;

enum class Maps { xz, xy };

template <Surface surface, Maps maps>
void amplitudeMap(benchmark::State& state, std::int64_t n) {
    VeloraAPI api;
    VeloraBench::setUpFrame(api, surface);
    const auto count = static_cast<std::uint32_t>(n);
    const std::uint32_t xz = maps == Maps::xz ? count : shortLine;
    const std::uint32_t xy = maps == Maps::xz ? fewRingCopies : count;
    // A front-end redraws frames of one size; the first frame brings every list to its steady
    // size, so the loop measures a redrawn frame.
    api.calculateFieldAmplitudes(xz, xy);
    for (auto _ : state) {
        api.calculateFieldAmplitudes(xz, xy);
        benchmark::DoNotOptimize(api.xzPlaneGetElectricAmplitudes().data());
        benchmark::DoNotOptimize(api.xyPlaneGetElectricAmplitudes().data());
        benchmark::ClobberMemory();
    }
}

constexpr double linePoints(std::int64_t n) { return static_cast<double>(n + 1); }

// Per line point, four entries of a Vec2 electric amplitude, a double magnetic amplitude and a
// Vec2 origin point: the XZ result bytes. The few ring copies are left out of the floor.
double amplitudeMapXZBytes(std::int64_t n) { return 4.0 * linePoints(n) * (sizeof(Vec2) + sizeof(double) + sizeof(Vec2)); }

double ringCopies(std::int64_t n) { return static_cast<double>(n); }

// Per copy and section point, three Vec2.
template <int sections>
double amplitudeMapXYBytes(std::int64_t n) {
    return sections * static_cast<double>(n) * 3.0 * sizeof(Vec2);
}

// ---- The public EMField operations, each returning a new list as a caller receives it ----

template <bool phase>
void lineQuarter(benchmark::State& state, std::int64_t n) {
    const EMField field{VeloraBench::wave};
    const auto points = static_cast<std::uint32_t>(n);
    for (auto _ : state) {
        std::vector<Vec2> line = phase ? field.calculatePhaseLineQuarter(VeloraBench::phaseTime, points)
                                       : field.calculateIntensityLineQuarter(VeloraBench::intensity, points);
        benchmark::DoNotOptimize(line.data());
        benchmark::ClobberMemory();
    }
}

double lineBytes(std::int64_t n) { return linePoints(n) * sizeof(Vec2); }

enum class Sampling { electric, magnetic, origins };

template <Sampling which>
void sampling(benchmark::State& state, std::int64_t n) {
    const EMField field{VeloraBench::wave};
    const std::vector<Vec2> line = field.calculatePhaseLineQuarter(VeloraBench::phaseTime, static_cast<std::uint32_t>(n));
    for (auto _ : state) {
        if constexpr (which == Sampling::electric) {
            std::vector<Vec3> e = field.generateElectricAmplitudes(line, 1);
            benchmark::DoNotOptimize(e.data());
        } else if constexpr (which == Sampling::magnetic) {
            std::vector<Vec3> b = field.generateMagneticAmplitudes(line, 1);
            benchmark::DoNotOptimize(b.data());
        } else {
            std::vector<Vec2> o = field.getAmplitudesOriginPoints(line, 1);
            benchmark::DoNotOptimize(o.data());
        }
        benchmark::ClobberMemory();
    }
}

double vec3Bytes(std::int64_t n) { return 4.0 * linePoints(n) * sizeof(Vec3); }
double vec2Bytes(std::int64_t n) { return 4.0 * linePoints(n) * sizeof(Vec2); }

// ---- Polar plot ----

void plotIntensity(benchmark::State& state, std::int64_t n) {
    const VeloraAPI api;
    const auto points = static_cast<std::uint32_t>(n);
    for (auto _ : state) {
        std::vector<Vec2> plot = api.plotIntensity(points);
        benchmark::DoNotOptimize(plot.data());
        benchmark::ClobberMemory();
    }
}

// PolarPlot with an angle function that costs next to nothing, so what is left is the sampling.
void polarPlot(benchmark::State& state, std::int64_t n) {
    const auto points = static_cast<std::uint32_t>(n);
    const Velora::AngleFunction unit = [](double) { return 1.0; };
    for (auto _ : state) {
        std::vector<Vec2> plot = Velora::PolarPlot(unit, 0.0, 6.283185307179586, points);
        benchmark::DoNotOptimize(plot.data());
        benchmark::ClobberMemory();
    }
}

double plotSamples(std::int64_t n) { return static_cast<double>(n); }
double plotBytes(std::int64_t n) { return static_cast<double>(n) * sizeof(Vec2); }

// ---- Point queries: n queries at points spread over space, results stored in a reused array ----

std::vector<Vec3> queryPositions(std::int64_t n) {
    std::vector<Vec3> positions;
    positions.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / static_cast<double>(n);
        positions.push_back(Vec3{0.5 + 7.0 * s, 3.0 * std::sin(11.0 * s), -4.0 + 9.0 * s});
    }
    return positions;
}

template <typename Result, typename Query>
void pointQuery(benchmark::State& state, std::int64_t n, Query query) {
    VeloraAPI api;
    VeloraBench::setUpFrame(api, Surface::phase);
    const std::vector<Vec3> positions = queryPositions(n);
    std::vector<Result> results(positions.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < positions.size(); ++i) results[i] = query(api, positions[i]);
        benchmark::DoNotOptimize(results.data());
        benchmark::ClobberMemory();
    }
}

constexpr double queryTime = 1.25;

#define VELORA_QUERY(Result, expr)                                                                 \
    [](benchmark::State& state, std::int64_t n) {                                                  \
        pointQuery<Result>(state, n, [](const VeloraAPI& api, const Vec3& p) { return expr; }); \
    }

double querySamples(std::int64_t n) { return static_cast<double>(n); }
double queryScalarBytes(std::int64_t n) { return static_cast<double>(n) * sizeof(double); }
double queryVec3Bytes(std::int64_t n) { return static_cast<double>(n) * sizeof(Vec3); }

const std::vector<Path>& paths() {
    static const std::vector<Path> all = {
        {"amplitudeMapXZ/phase", linePoints, amplitudeMapXZBytes, amplitudeMap<Surface::phase, Maps::xz>},
        {"amplitudeMapXZ/intensity", linePoints, amplitudeMapXZBytes, amplitudeMap<Surface::intensity, Maps::xz>},
        {"amplitudeMapXY/phase", ringCopies, amplitudeMapXYBytes<1>, amplitudeMap<Surface::phase, Maps::xy>},
        {"amplitudeMapXY/intensity", ringCopies, amplitudeMapXYBytes<2>, amplitudeMap<Surface::intensity, Maps::xy>},
        {"lineQuarter/phase", linePoints, lineBytes, lineQuarter<true>},
        {"lineQuarter/intensity", linePoints, lineBytes, lineQuarter<false>},
        {"sampling/electric", linePoints, vec3Bytes, sampling<Sampling::electric>},
        {"sampling/magnetic", linePoints, vec3Bytes, sampling<Sampling::magnetic>},
        {"sampling/originPoints", linePoints, vec2Bytes, sampling<Sampling::origins>},
        {"plotIntensity", plotSamples, plotBytes, plotIntensity},
        {"polarPlot/unit", plotSamples, plotBytes, polarPlot},
        {"query/getIntensity", querySamples, queryScalarBytes,
         VELORA_QUERY(double, api.getIntensity(p[0], p[1], p[2]))},
        {"query/getElectricAmplitude", querySamples, queryVec3Bytes,
         VELORA_QUERY(Vec3, api.getElectricAmplitude(p[0], p[1], p[2]))},
        {"query/getMagneticAmplitude", querySamples, queryVec3Bytes,
         VELORA_QUERY(Vec3, api.getMagneticAmplitude(p[0], p[1], p[2]))},
        {"query/getElectricField", querySamples, queryVec3Bytes,
         VELORA_QUERY(Vec3, api.getElectricField(queryTime, p[0], p[1], p[2]))},
        {"query/getMagneticField", querySamples, queryVec3Bytes,
         VELORA_QUERY(Vec3, api.getMagneticField(queryTime, p[0], p[1], p[2]))},
        {"query/getNormalizedElectricField", querySamples, queryVec3Bytes,
         VELORA_QUERY(Vec3, api.getNormalizedElectricField(queryTime, p[0], p[1], p[2]))},
        {"query/getNormalizedMagneticField", querySamples, queryVec3Bytes,
         VELORA_QUERY(Vec3, api.getNormalizedMagneticField(queryTime, p[0], p[1], p[2]))},
        {"query/getTime", querySamples, queryScalarBytes, VELORA_QUERY(double, api.getTime(p[0], p[2]))},
        {"query/getCurrentDipoleMoment", querySamples, queryScalarBytes,
         VELORA_QUERY(double, api.getCurrentDipoleMoment(queryTime + p[0]))},
        {"query/getIntensityForDirection", querySamples, queryScalarBytes,
         VELORA_QUERY(double, api.getIntensityForDirection(p[0]))},
    };
    return all;
}

// The floor: memset of the path's result bytes into a buffer touched before timing starts.
void fillFloor(benchmark::State& state, std::size_t bytes) {
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[bytes]);
    std::memset(buffer.get(), 1, bytes);
    int value = 0;
    for (auto _ : state) {
        std::memset(buffer.get(), value++ & 0xff, bytes);
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
}

void registerAll() {
    for (const Path& path : paths()) {
        for (const std::int64_t n : sizes) {
            const double samples = path.samples(n);
            const double bytes = path.bytes(n);
            const auto run = path.run;
            benchmark::RegisterBenchmark((path.name + "/" + std::to_string(n)).c_str(),
                                         [run, n, samples, bytes](benchmark::State& state) {
                                             run(state, n);
                                             setCounters(state, samples, bytes);
                                         })
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("floor/" + path.name + "/" + std::to_string(n)).c_str(),
                                         [samples, bytes](benchmark::State& state) {
                                             fillFloor(state, static_cast<std::size_t>(bytes));
                                             setCounters(state, samples, bytes);
                                         })
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
