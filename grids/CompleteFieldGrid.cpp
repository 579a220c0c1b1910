#include "grids/CompleteFieldGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "grids/GridWalk.h"
#include "math/SinCos.h"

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

// The field and the run are copies that no store into `out` can touch, so the compiler may count
// the run's iterations and vectorise the formulas.
VELORA_VECTOR_CLONES void electricRun(const CompleteDipoleField field, const GridRun run, const double* sin,
                                      const double* cos, Vec3* out) noexcept {
    for (std::uint32_t m = 0; m < run.length; ++m) {
        out[m] = field.fieldsFor(run.position(m), Math::SinCos{sin[m], cos[m]}).electric;
    }
}

VELORA_VECTOR_CLONES void magneticRun(const CompleteDipoleField field, const GridRun run, const double* sin,
                                      const double* cos, Vec3* out) noexcept {
    for (std::uint32_t m = 0; m < run.length; ++m) {
        out[m] = field.fieldsFor(run.position(m), Math::SinCos{sin[m], cos[m]}).magnetic;
    }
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
                              // The phases of the run, their sines and cosines at once, then the
                              // formulas: the point query's steps, only side by side.
                              std::array<double, gridRunLength> phase, sin, cos;
                              for (std::uint32_t m = 0; m < run.length; ++m) phase[m] = field.phase(run.position(m), t);
                              Math::sincos(phase.data(), sin.data(), cos.data(), run.length);
                              (electric ? electricRun : magneticRun)(field, run, sin.data(), cos.data(), results);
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
