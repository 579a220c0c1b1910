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
// the run's iterations and vectorise it.
VELORA_VECTOR_CLONES void fastElectricRun(const CompleteDipoleField field, double t, const GridRun run,
                                          Vec3* out) noexcept {
    for (std::uint32_t m = 0; m < run.length; ++m) out[m] = field.fields(run.position(m), t, reducedSinCos).electric;
}

VELORA_VECTOR_CLONES void fastMagneticRun(const CompleteDipoleField field, double t, const GridRun run,
                                          Vec3* out) noexcept {
    for (std::uint32_t m = 0; m < run.length; ++m) out[m] = field.fields(run.position(m), t, reducedSinCos).magnetic;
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
    return fillGrid<Vec3>("CompleteDipoleBatch::overGrid", selection, plane, grid, rowBegin, rowEnd, out,
                          [&](const GridRun& run, Vec3* results) {
                              if (runInFastRange(field.waveData(), t, run)) {
                                  (electric ? fastElectricRun : fastMagneticRun)(field, t, run, results);
                                  return;
                              }
                              for (std::uint32_t m = 0; m < run.length; ++m) {
                                  const Vec3 p = run.position(m);
                                  results[m] = electric ? field.electricField(p, t) : field.magneticField(p, t);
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
    return fillGrid<Vec3>("RetardedChargeBatch::overGrid", selection, plane, grid, rowBegin, rowEnd, out,
                          [&](const GridRun& run, Vec3* results) {
                              std::array<Vec3, gridRunLength> positions;
                              std::array<RetardedChargeField::Fields, gridRunLength> fields;
                              for (std::uint32_t m = 0; m < run.length; ++m) positions[m] = run.position(m);
                              field.fields(t, std::span<const Vec3>(positions.data(), run.length), fields);
                              for (std::uint32_t m = 0; m < run.length; ++m) {
                                  results[m] = electric ? fields[m].electric : fields[m].magnetic;
                              }
                          });
}

template std::size_t RetardedChargeBatch::overGrid<double>(GridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                           std::span<double>) const;
template std::size_t RetardedChargeBatch::overGrid<float>(GridPlane, const PlaneGrid&, std::uint32_t, std::uint32_t,
                                                          std::span<float>) const;

}  // namespace Velora
