// The library's sine and cosine against the C library's, per value: the scalar cos per call, and
// the array sincos on each SIMD target against the C library's sincos over the same array (outputs
// reused, so both write into warm memory). Arguments: 4096 uniform in [-100, 100], the phases a
// field takes over a few wavelengths. bench/sincos_report.py prints the ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "math/SimdTarget.h"
#include "math/SinCos.h"
#include "math/SinCosTiers.h"

namespace {

const std::vector<double>& arguments() {
    static const std::vector<double> xs = [] {
        std::vector<double> v(4096);
        std::mt19937_64 random(1);
        std::uniform_real_distribution<double> uniform(-100.0, 100.0);
        for (double& x : v) x = uniform(random);
        return v;
    }();
    return xs;
}

void perValue(benchmark::State& state) {
    state.counters["per_value"] = benchmark::Counter(static_cast<double>(arguments().size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// The share of the arguments the first tier leaves to the later ones, counted outside the timing.
void firstTierUndecided(benchmark::State& state) {
    std::size_t undecided = 0;
    for (const double x : arguments()) undecided += VeloraTest::SinCosTiers::tierOf(x) > 1 ? 1 : 0;
    state.counters["first_tier_undecided"] = static_cast<double>(undecided) / static_cast<double>(arguments().size());
}

void scalarOwn(benchmark::State& state) {
    const std::vector<double>& xs = arguments();
    for (auto _ : state) {
        for (const double x : xs) benchmark::DoNotOptimize(Math::cos(x));
    }
    perValue(state);
    firstTierUndecided(state);
}

void scalarLibc(benchmark::State& state) {
    const std::vector<double>& xs = arguments();
    for (auto _ : state) {
        for (const double x : xs) benchmark::DoNotOptimize(std::cos(x));
    }
    perValue(state);
}

void arrayOwn(benchmark::State& state, Math::SimdTarget target) {
    if (!Math::forceSimdTarget(target)) {
        state.SkipWithError("target not supported here");
        return;
    }
    const std::vector<double>& xs = arguments();
    std::vector<double> s(xs.size()), c(xs.size());
    for (auto _ : state) {
        Math::sincos(xs.data(), s.data(), c.data(), xs.size());
        benchmark::DoNotOptimize(s.data());
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    Math::resetSimdTarget();
    perValue(state);
    firstTierUndecided(state);
}

void arrayLibc(benchmark::State& state) {
    const std::vector<double>& xs = arguments();
    std::vector<double> s(xs.size()), c(xs.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < xs.size(); ++i) {
#if defined(__GLIBC__)
            ::sincos(xs[i], &s[i], &c[i]);  // glibc's one call for both
#else
            s[i] = std::sin(xs[i]);
            c[i] = std::cos(xs[i]);
#endif
        }
        benchmark::DoNotOptimize(s.data());
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    perValue(state);
}

// One output only (the other pointer null), as the grids that need only cosines call it.
void arrayOneOwn(benchmark::State& state, Math::SimdTarget target, bool wantSin) {
    if (!Math::forceSimdTarget(target)) {
        state.SkipWithError("target not supported here");
        return;
    }
    const std::vector<double>& xs = arguments();
    std::vector<double> out(xs.size());
    for (auto _ : state) {
        Math::sincos(xs.data(), wantSin ? out.data() : nullptr, wantSin ? nullptr : out.data(), xs.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Math::resetSimdTarget();
    perValue(state);
}

// The C library's cos (or sin) per value over the same array into a reused output.
void arrayOneLibc(benchmark::State& state, bool wantSin) {
    const std::vector<double>& xs = arguments();
    std::vector<double> out(xs.size());
    for (auto _ : state) {
        if (wantSin) {
            for (std::size_t i = 0; i < xs.size(); ++i) out[i] = std::sin(xs[i]);
        } else {
            for (std::size_t i = 0; i < xs.size(); ++i) out[i] = std::cos(xs[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    perValue(state);
}

}  // namespace

BENCHMARK(scalarOwn)->Name("sincos/cos_scalar/own");
BENCHMARK(scalarLibc)->Name("sincos/cos_scalar/libc");
BENCHMARK_CAPTURE(arrayOwn, scalar, Math::SimdTarget::scalar)->Name("sincos/array/own_scalar");
BENCHMARK_CAPTURE(arrayOwn, sse2, Math::SimdTarget::sse2)->Name("sincos/array/own_sse2");
BENCHMARK_CAPTURE(arrayOwn, avx2, Math::SimdTarget::avx2)->Name("sincos/array/own_avx2");
BENCHMARK_CAPTURE(arrayOwn, avx512, Math::SimdTarget::avx512)->Name("sincos/array/own_avx512");
BENCHMARK_CAPTURE(arrayOwn, neon, Math::SimdTarget::neon)->Name("sincos/array/own_neon");
BENCHMARK(arrayLibc)->Name("sincos/array/libc");
BENCHMARK_CAPTURE(arrayOneOwn, cos_scalar, Math::SimdTarget::scalar, false)->Name("sincos/cos_array/own_scalar");
BENCHMARK_CAPTURE(arrayOneOwn, cos_sse2, Math::SimdTarget::sse2, false)->Name("sincos/cos_array/own_sse2");
BENCHMARK_CAPTURE(arrayOneOwn, cos_avx2, Math::SimdTarget::avx2, false)->Name("sincos/cos_array/own_avx2");
BENCHMARK_CAPTURE(arrayOneOwn, cos_avx512, Math::SimdTarget::avx512, false)->Name("sincos/cos_array/own_avx512");
BENCHMARK_CAPTURE(arrayOneOwn, cos_neon, Math::SimdTarget::neon, false)->Name("sincos/cos_array/own_neon");
BENCHMARK_CAPTURE(arrayOneLibc, cos, false)->Name("sincos/cos_array/libc");
BENCHMARK_CAPTURE(arrayOneOwn, sin_avx2, Math::SimdTarget::avx2, true)->Name("sincos/sin_array/own_avx2");
BENCHMARK_CAPTURE(arrayOneOwn, sin_avx512, Math::SimdTarget::avx512, true)->Name("sincos/sin_array/own_avx512");
BENCHMARK_CAPTURE(arrayOneLibc, sin, true)->Name("sincos/sin_array/libc");

BENCHMARK_MAIN();
