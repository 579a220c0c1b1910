#include "grids/CompleteFieldGrid.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "math/SinCos.h"

namespace Velora {

namespace {

template <typename T>
Math::Vector<2, T> narrow(Vec2 v) noexcept {
    return {static_cast<T>(v[0]), static_cast<T>(v[1])};
}

// The dipole's formulas are compiled once more for each of these instruction sets and the best the
// processor has is chosen when the library loads; every clone rounds as the plain one does (IEEE
// operations only, no contraction), only more points at a time. Not under ThreadSanitizer, whose
// instrumented clone resolver would run before its runtime is up.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && !defined(__SANITIZE_THREAD__)
#define VELORA_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default"), flatten))
#else
#define VELORA_VECTOR_CLONES
#endif

// The dipole's rows a run of points at a time: the phases of the run, their sines and cosines in
// one array call, then the formulas point by point, the same doubles as the point query's.
constexpr std::uint32_t dipoleRun = 64;

struct PhaseRun {
    std::array<double, dipoleRun> phase, sin, cos;
};

template <typename Value, typename Formula>
void dipoleRunFormulas(const CompleteDipoleField& f, const PhaseRun& run, const PlaneGrid& g, std::uint32_t i,
                       std::uint32_t j, std::uint32_t n, Value* out, const Formula& formula) noexcept {
    for (std::uint32_t m = 0; m < n; ++m) {
        const Vec2 p = g.point(i + m, j);
        out[m] = formula(f.fieldsFor(Vec3{p[0], 0.0, p[1]}, Math::SinCos{run.sin[m], run.cos[m]}));
    }
}

VELORA_VECTOR_CLONES void runFormulas(const CompleteDipoleField& f, const PhaseRun& run, const PlaneGrid& g,
                                      std::uint32_t i, std::uint32_t j, std::uint32_t n, Vec2* out) noexcept {
    dipoleRunFormulas(f, run, g, i, j, n, out, [](const CompleteDipoleField::Fields& v) {
        return Vec2{v.electric[0], v.electric[2]};
    });
}
VELORA_VECTOR_CLONES void runFormulas(const CompleteDipoleField& f, const PhaseRun& run, const PlaneGrid& g,
                                      std::uint32_t i, std::uint32_t j, std::uint32_t n,
                                      Math::Vector<2, float>* out) noexcept {
    dipoleRunFormulas(f, run, g, i, j, n, out, [](const CompleteDipoleField::Fields& v) {
        return narrow<float>(Vec2{v.electric[0], v.electric[2]});
    });
}
VELORA_VECTOR_CLONES void runFormulas(const CompleteDipoleField& f, const PhaseRun& run, const PlaneGrid& g,
                                      std::uint32_t i, std::uint32_t j, std::uint32_t n, double* out) noexcept {
    dipoleRunFormulas(f, run, g, i, j, n, out, [](const CompleteDipoleField::Fields& v) { return v.magnetic[1]; });
}
VELORA_VECTOR_CLONES void runFormulas(const CompleteDipoleField& f, const PhaseRun& run, const PlaneGrid& g,
                                      std::uint32_t i, std::uint32_t j, std::uint32_t n, float* out) noexcept {
    dipoleRunFormulas(f, run, g, i, j, n, out,
                      [](const CompleteDipoleField::Fields& v) { return static_cast<float>(v.magnetic[1]); });
}

template <typename Value>
std::size_t fillDipoleRows(const char* operation, const CompleteDipoleField& field, double t, const PlaneGrid& grid,
                           std::uint32_t rowBegin, std::uint32_t rowEnd, std::span<Value> out) {
    const std::size_t count = checkGridRows(operation, grid, rowBegin, rowEnd, out.size());
    if (count == 0) return 0;  // no columns: nothing to walk down the rows for
    // A copy no store can touch, so the formulas' loop may keep it in registers.
    const PlaneGrid g = grid;
    PhaseRun run;
    std::size_t k = 0;
    for (std::uint32_t j = rowBegin; j < rowEnd; ++j) {
        for (std::uint32_t i = 0; i < g.columns; i += dipoleRun) {
            const std::uint32_t n = std::min(g.columns - i, dipoleRun);
            for (std::uint32_t m = 0; m < n; ++m) {
                const Vec2 p = g.point(i + m, j);
                run.phase[m] = field.phase(Vec3{p[0], 0.0, p[1]}, t);
            }
            Math::sincos(run.phase.data(), run.sin.data(), run.cos.data(), n);
            runFormulas(field, run, g, i, j, n, out.data() + k);
            k += n;
        }
    }
    return count;
}

// The charge's rows a run of points at a time: the field solves the retarded times of a run side
// by side, each to the point query's double.
constexpr std::uint32_t chargeRun = 64;

template <typename Value, typename Run>
std::size_t fillChargeRows(const char* operation, const PlaneGrid& grid, std::uint32_t rowBegin, std::uint32_t rowEnd,
                           std::span<Value> out, const Run& run) {
    const std::size_t count = checkGridRows(operation, grid, rowBegin, rowEnd, out.size());
    if (count == 0) return 0;  // no columns: nothing to walk down the rows for
    std::array<Vec2, chargeRun> points;
    std::size_t k = 0;
    for (std::uint32_t j = rowBegin; j < rowEnd; ++j) {
        for (std::uint32_t i = 0; i < grid.columns; i += chargeRun) {
            const std::uint32_t n = std::min(grid.columns - i, chargeRun);
            for (std::uint32_t m = 0; m < n; ++m) points[m] = grid.point(i + m, j);
            run(std::span<const Vec2>(points.data(), n), out.subspan(k, n));
            k += n;
        }
    }
    return count;
}

}  // namespace

template <typename T>
std::size_t fillElectricField(const CompleteDipoleField& field, double t, const PlaneGrid& grid, std::uint32_t rowBegin,
                              std::uint32_t rowEnd, std::span<Math::Vector<2, T>> out) {
    return fillDipoleRows("fillElectricField", field, t, grid, rowBegin, rowEnd, out);
}

template <typename T>
std::size_t fillMagneticField(const CompleteDipoleField& field, double t, const PlaneGrid& grid, std::uint32_t rowBegin,
                              std::uint32_t rowEnd, std::span<T> out) {
    return fillDipoleRows("fillMagneticField", field, t, grid, rowBegin, rowEnd, out);
}

template <typename T>
std::size_t fillElectricField(const RetardedChargeField& field, double t, const PlaneGrid& grid, std::uint32_t rowBegin,
                              std::uint32_t rowEnd, std::span<Math::Vector<2, T>> out) {
    return fillChargeRows("fillElectricField", grid, rowBegin, rowEnd, out,
                          [&](std::span<const Vec2> points, std::span<Math::Vector<2, T>> values) {
                              std::array<Vec2, chargeRun> fields;
                              field.electricFields(t, points, fields);
                              for (std::size_t m = 0; m < points.size(); ++m) values[m] = narrow<T>(fields[m]);
                          });
}

template <typename T>
std::size_t fillMagneticField(const RetardedChargeField& field, double t, const PlaneGrid& grid, std::uint32_t rowBegin,
                              std::uint32_t rowEnd, std::span<T> out) {
    return fillChargeRows("fillMagneticField", grid, rowBegin, rowEnd, out,
                          [&](std::span<const Vec2> points, std::span<T> values) {
                              std::array<double, chargeRun> fields;
                              field.magneticFields(t, points, fields);
                              for (std::size_t m = 0; m < points.size(); ++m) values[m] = static_cast<T>(fields[m]);
                          });
}

#define VELORA_COMPLETE_GRID(T)                                                                                   \
    template std::size_t fillElectricField<T>(const CompleteDipoleField&, double, const PlaneGrid&, std::uint32_t, \
                                              std::uint32_t, std::span<Math::Vector<2, T>>);                      \
    template std::size_t fillMagneticField<T>(const CompleteDipoleField&, double, const PlaneGrid&, std::uint32_t, \
                                              std::uint32_t, std::span<T>);                                       \
    template std::size_t fillElectricField<T>(const RetardedChargeField&, double, const PlaneGrid&, std::uint32_t, \
                                              std::uint32_t, std::span<Math::Vector<2, T>>);                      \
    template std::size_t fillMagneticField<T>(const RetardedChargeField&, double, const PlaneGrid&, std::uint32_t, \
                                              std::uint32_t, std::span<T>);
VELORA_COMPLETE_GRID(double)
VELORA_COMPLETE_GRID(float)
#undef VELORA_COMPLETE_GRID

}  // namespace Velora
