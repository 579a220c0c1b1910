#include "grids/CompleteFieldGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "complete/PhaseSinCos.h"
#include "grids/GridWalk.h"

namespace Velora {

namespace {

[[noreturn]] void unknownQuantity(const char* kind, unsigned value) {
    throw std::invalid_argument(std::string(kind) + ": no quantity " + std::to_string(value));
}

// The dipole's runs are compiled once more for each of these instruction sets and the best the
// processor has is chosen when the library loads; every clone rounds as the plain one does (IEEE
// operations only, no contraction), only more points at a time. Not under ThreadSanitizer, whose
// instrumented clone resolver would run before its runtime is up.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && !defined(__SANITIZE_THREAD__)
#define VELORA_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default"), flatten))
#else
#define VELORA_VECTOR_CLONES
#endif

// Whether every phase ω·(t − r/c) of the run lies below fastPhaseRange, so that it may take the
// branch-free sine and cosine: |phase| ≤ (|t| + r_max/|c|)·|ω|, with room for that bound's
// rounding. Along a run only the first grid coordinate changes, so each coordinate's largest size
// is at one of its ends. Non-finite or degenerate parameters fail it and take the checked path.
bool runInFastRange(const WaveData& w, double t, const GridRun& run) noexcept {
    const Vec3 first = run.position(0), last = run.position(run.length - 1);
    const double x = std::max(std::abs(first[0]), std::abs(last[0]));
    const double y = std::max(std::abs(first[1]), std::abs(last[1]));
    const double z = std::max(std::abs(first[2]), std::abs(last[2]));
    const double bound =
        (std::abs(t) + std::sqrt((z * z + y * y) + x * x) / std::abs(w.speed)) * std::abs(w.circularFrequency);
    return bound * 1.000001 < fastPhaseRange;
}

// The field and the run are copies that no store into `out` can touch, so the compiler may count
// the run's iterations and vectorise it; the plane is chosen once, outside the loop. Only the
// components in Mask are stored, so that the others' arithmetic drops out of the loop.
template <bool electric, std::uint32_t Mask>
void fastRun(const CompleteDipoleField& field, double t, const GridRun& run, RunValues<3>& out) noexcept {
    const auto store = [&](std::uint32_t m, const Vec3& p) {
        const CompleteDipoleField::Fields f = field.fields(p, t, reducedSinCos);
        const Vec3& v = electric ? f.electric : f.magnetic;
        if constexpr ((Mask & 1u) != 0) out.component[0][m] = v[0];
        if constexpr ((Mask & 2u) != 0) out.component[1][m] = v[1];
        if constexpr ((Mask & 4u) != 0) out.component[2][m] = v[2];
    };
    const std::uint32_t n = run.length;
    if (run.plane.isXZ()) {
        for (std::uint32_t m = 0; m < n; ++m) {
            const Vec2 p = run.point(m);
            store(m, Vec3{p[0], 0.0, p[1]});
        }
    } else {
        const double height = run.plane.height();
        for (std::uint32_t m = 0; m < n; ++m) {
            const Vec2 p = run.point(m);
            store(m, Vec3{p[0], p[1], height});
        }
    }
}

using FastRun = void (*)(const CompleteDipoleField, double, const GridRun, RunValues<3>&) noexcept;

// Every component, and the ones a drawing of the XZ plane shows: (E_x, E_z) and B_y.
VELORA_VECTOR_CLONES void fastElectricRun(const CompleteDipoleField field, double t, const GridRun run,
                                          RunValues<3>& out) noexcept {
    fastRun<true, 0b111u>(field, t, run, out);
}
VELORA_VECTOR_CLONES void fastElectricXZRun(const CompleteDipoleField field, double t, const GridRun run,
                                            RunValues<3>& out) noexcept {
    fastRun<true, 0b101u>(field, t, run, out);
}
VELORA_VECTOR_CLONES void fastMagneticRun(const CompleteDipoleField field, double t, const GridRun run,
                                          RunValues<3>& out) noexcept {
    fastRun<false, 0b111u>(field, t, run, out);
}
VELORA_VECTOR_CLONES void fastMagneticYRun(const CompleteDipoleField field, double t, const GridRun run,
                                           RunValues<3>& out) noexcept {
    fastRun<false, 0b010u>(field, t, run, out);
}

// The narrowest fast run that stores every selected component.
FastRun fastRunFor(bool electric, const ComponentSelection& selection) noexcept {
    std::uint32_t mask = 0;
    for (std::size_t c = 0; c < selection.count(); ++c) mask |= 1u << selection[c];
    if (electric) return (mask & ~0b101u) == 0 ? fastElectricXZRun : fastElectricRun;
    return mask == 0b010u ? fastMagneticYRun : fastMagneticRun;
}

}  // namespace

std::size_t dimensionOf(CompleteDipoleQuantity quantity) {
    switch (quantity) {
        case CompleteDipoleQuantity::electricField:
        case CompleteDipoleQuantity::magneticField:
            return 3;
    }
    unknownQuantity("CompleteDipoleQuantity", static_cast<unsigned>(quantity));
}

std::size_t dimensionOf(RetardedChargeQuantity quantity) {
    switch (quantity) {
        case RetardedChargeQuantity::electricField:
        case RetardedChargeQuantity::magneticField:
            return 3;
    }
    unknownQuantity("RetardedChargeQuantity", static_cast<unsigned>(quantity));
}

// ---- Complete dipole -------------------------------------------------------------------------------

CompleteDipoleBatch::CompleteDipoleBatch(const CompleteDipoleField& field, CompleteDipoleQuantity quantity, double t,
                                         Components components)
    : field(field), quantity(quantity), t(t), selection("CompleteDipoleBatch", components, dimensionOf(quantity)) {}

template <typename T>
std::size_t CompleteDipoleBatch::overGrid(GridPlane plane, const PlaneGrid& grid, std::uint32_t rowBegin,
                                          std::uint32_t rowEnd, std::span<T> out) const {
    const bool electric = quantity == CompleteDipoleQuantity::electricField;
    const FastRun fast = fastRunFor(electric, selection);
    return fillGrid<3>("CompleteDipoleBatch::overGrid", selection, plane, grid, rowBegin, rowEnd, out,
                       [&](const GridRun& run, RunValues<3>& values) {
                           if (runInFastRange(field.waveData(), t, run)) {
                               fast(field, t, run, values);
                               return;
                           }
                           for (std::uint32_t m = 0; m < run.length; ++m) {
                               const Vec3 p = run.position(m);
                               values.set(m, electric ? field.electricField(p, t) : field.magneticField(p, t));
                           }
                       });
}

template std::size_t CompleteDipoleBatch::overGrid<double>(GridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                           std::span<double>) const;
template std::size_t CompleteDipoleBatch::overGrid<float>(GridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                          std::span<float>) const;

// ---- Retarded charge -------------------------------------------------------------------------------

RetardedChargeBatch::RetardedChargeBatch(const RetardedChargeField& field, RetardedChargeQuantity quantity, double t,
                                         Components components)
    : field(field), quantity(quantity), t(t), selection("RetardedChargeBatch", components, dimensionOf(quantity)) {}

template <typename T>
std::size_t RetardedChargeBatch::overGrid(GridPlane plane, const PlaneGrid& grid, std::uint32_t rowBegin,
                                          std::uint32_t rowEnd, std::span<T> out) const {
    const bool electric = quantity == RetardedChargeQuantity::electricField;
    return fillGrid<3>("RetardedChargeBatch::overGrid", selection, plane, grid, rowBegin, rowEnd, out,
                          [&](const GridRun& run, RunValues<3>& values) {
                              std::array<Vec3, gridRunLength> positions;
                              std::array<RetardedChargeField::Fields, gridRunLength> fields;
                              for (std::uint32_t m = 0; m < run.length; ++m) positions[m] = run.position(m);
                              field.fields(t, std::span<const Vec3>(positions.data(), run.length), fields);
                              for (std::uint32_t m = 0; m < run.length; ++m) {
                                  values.set(m, electric ? fields[m].electric : fields[m].magnetic);
                              }
                          });
}

template std::size_t RetardedChargeBatch::overGrid<double>(GridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                           std::span<double>) const;
template std::size_t RetardedChargeBatch::overGrid<float>(GridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                          std::span<float>) const;

}  // namespace Velora
