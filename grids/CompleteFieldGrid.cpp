#include "grids/CompleteFieldGrid.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "complete/PhaseSinCos.h"

namespace Velora {

namespace {

template <typename T>
Math::Vector<2, T> narrow(Vec2 v) noexcept {
    return {static_cast<T>(v[0]), static_cast<T>(v[1])};
}

// The dipole's rows are compiled once more for each of these instruction sets and the best the
// processor has is chosen when the library loads; every clone rounds as the plain one does (IEEE
// operations only, no contraction), only more points at a time. Not under ThreadSanitizer, whose
// instrumented clone resolver would run before its runtime is up.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && !defined(__SANITIZE_THREAD__)
#define VELORA_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default"), flatten))
#else
#define VELORA_VECTOR_CLONES
#endif

// Whether every phase ω·(t − r/c) of row j lies below fastPhaseRange, so that the row may take the
// branch-free sine and cosine: |phase| ≤ (|t| + r_max/|c|)·|ω|, with room for that bound's
// rounding. Non-finite or degenerate parameters fail it and take the checked path.
bool rowInFastRange(const WaveData& w, double t, const PlaneGrid& grid, std::uint32_t j) noexcept {
    const Vec2 first = grid.point(0, j), last = grid.point(grid.columns - 1, j);
    const double x = std::max(std::abs(first[0]), std::abs(last[0])), z = first[1];
    const double bound = (std::abs(t) + std::sqrt(z * z + x * x) / std::abs(w.speed)) * std::abs(w.circularFrequency);
    return bound * 1.000001 < fastPhaseRange;
}

// Each row works on its own copy of the grid, which no store can touch, so the compiler may count
// the row's iterations and vectorise it.
template <typename T>
void electricRow(const CompleteDipoleField& field, double t, const PlaneGrid grid, std::uint32_t j,
                 std::span<Math::Vector<2, T>> out) noexcept {
    fillGridRows("fillElectricField", grid, j, j + 1, out,
                 [&](Vec2 p) { return narrow<T>(field.planar(p, t, reducedSinCos)); });
}

template <typename T>
void magneticRow(const CompleteDipoleField& field, double t, const PlaneGrid grid, std::uint32_t j,
                 std::span<T> out) noexcept {
    fillGridRows("fillMagneticField", grid, j, j + 1, out,
                 [&](Vec2 p) { return static_cast<T>(field.planarMagnetic(p, t, reducedSinCos)); });
}

VELORA_VECTOR_CLONES void fastRow(const CompleteDipoleField& f, double t, const PlaneGrid& g, std::uint32_t j,
                                  std::span<Vec2> out) noexcept {
    electricRow(f, t, g, j, out);
}
VELORA_VECTOR_CLONES void fastRow(const CompleteDipoleField& f, double t, const PlaneGrid& g, std::uint32_t j,
                                  std::span<Math::Vector<2, float>> out) noexcept {
    electricRow(f, t, g, j, out);
}
VELORA_VECTOR_CLONES void fastRow(const CompleteDipoleField& f, double t, const PlaneGrid& g, std::uint32_t j,
                                  std::span<double> out) noexcept {
    magneticRow(f, t, g, j, out);
}
VELORA_VECTOR_CLONES void fastRow(const CompleteDipoleField& f, double t, const PlaneGrid& g, std::uint32_t j,
                                  std::span<float> out) noexcept {
    magneticRow(f, t, g, j, out);
}

// Rows [rowBegin, rowEnd) one at a time: the fast row where its phases allow it, else every point
// through the checked query. Both give the point query's doubles.
template <typename Value, typename Checked>
std::size_t fillDipoleRows(const char* operation, const CompleteDipoleField& field, double t, const PlaneGrid& grid,
                           std::uint32_t rowBegin, std::uint32_t rowEnd, std::span<Value> out, const Checked& checked) {
    const std::size_t count = checkGridRows(operation, grid, rowBegin, rowEnd, out.size());
    if (count == 0) return 0;  // no columns: nothing to walk down the rows for
    for (std::uint32_t j = rowBegin; j < rowEnd; ++j) {
        const std::span<Value> row = out.subspan(static_cast<std::size_t>(j - rowBegin) * grid.columns, grid.columns);
        if (rowInFastRange(field.waveData(), t, grid, j)) {
            fastRow(field, t, grid, j, row);
        } else {
            fillGridRows(operation, grid, j, j + 1, row, checked);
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
    return fillDipoleRows("fillElectricField", field, t, grid, rowBegin, rowEnd, out,
                          [&](Vec2 p) { return narrow<T>(field.planarElectricField(p, t)); });
}

template <typename T>
std::size_t fillMagneticField(const CompleteDipoleField& field, double t, const PlaneGrid& grid, std::uint32_t rowBegin,
                              std::uint32_t rowEnd, std::span<T> out) {
    return fillDipoleRows("fillMagneticField", field, t, grid, rowBegin, rowEnd, out,
                          [&](Vec2 p) { return static_cast<T>(field.planarMagneticField(p, t)); });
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
