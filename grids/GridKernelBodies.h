#pragma once

// The grid run kernels' bodies: plain loops over a run's points, included by one translation unit
// per SIMD target (grids/GridKernels*.cpp), each compiled for its target, so that the compiler
// vectorises the same loops as wide as the target allows. Every lane does the scalar formula's IEEE
// operations in its order (no contraction, no estimate), so every target gives the point query's
// bits. No include guard needed beyond #pragma once: each target includes it once in its own
// translation unit, inside its own namespace.

#include <array>
#include <cstdint>

#include "complete/CompleteDipoleField.h"
#include "grids/FieldGrid.h"
#include "grids/GridWalk.h"
#include "math/ForceInline.h"
#include "math/SinCos.h"
#include "model/EMField.h"

namespace Velora::GridKernelBodies {

// The run's m-th position with the plane's choice made once for the loop, outside it.
template <bool xz>
VELORA_FORCE_INLINE Vec3 positionOf(const GridRun& run, std::uint32_t m) noexcept {
    const Vec2 p = run.point(m);
    if constexpr (xz) {
        return Vec3{p[0], 0.0, p[1]};
    } else {
        return Vec3{p[0], p[1], run.plane.height()};
    }
}

// formula(position, sine, cosine) at every point of the run, after the sines and cosines of
// phase(position) for the whole run in one array call. `wantSine` is false where only the cosine
// is used. The run and the models are copies that no store into `out` can reach, so the loops
// may be counted and vectorised.
template <bool xz, bool wantSine, typename Result, typename Phase, typename Formula>
VELORA_FORCE_INLINE void phasedRun(const GridRun run, Result* out, const Phase& phase, const Formula& formula) noexcept {
    std::array<double, gridRunLength> phases, sines, cosines;
    const std::uint32_t n = run.length;
    for (std::uint32_t m = 0; m < n; ++m) phases[m] = phase(positionOf<xz>(run, m));
    Math::sincos(phases.data(), wantSine ? sines.data() : nullptr, cosines.data(), n);
    for (std::uint32_t m = 0; m < n; ++m) out[m] = formula(positionOf<xz>(run, m), sines[m], cosines[m]);
}

template <bool xz, typename Result, typename Formula>
VELORA_FORCE_INLINE void plainRun(const GridRun run, Result* out, const Formula& formula) noexcept {
    for (std::uint32_t m = 0; m < run.length; ++m) out[m] = formula(positionOf<xz>(run, m));
}

template <bool xz>
VELORA_FORCE_INLINE void dipoleRunIn(const EMField f, DipoleQuantity quantity, double t, const GridRun& run,
                                     Vec3* out) noexcept {
    const auto phase = [&](const Vec3& p) { return f.phase(p, t); };
    switch (quantity) {
        case DipoleQuantity::electricField:
            return phasedRun<xz, false>(run, out, phase, [&](const Vec3& p, double, double c) {
                return f.electricFieldFor(p, c);
            });
        case DipoleQuantity::magneticField:
            return phasedRun<xz, false>(run, out, phase, [&](const Vec3& p, double, double c) {
                return f.magneticFieldFor(p, c);
            });
        case DipoleQuantity::normalizedElectricField:
            return phasedRun<xz, false>(run, out, phase, [&](const Vec3& p, double, double c) {
                return f.normalizedElectricFieldFor(p, c);
            });
        case DipoleQuantity::normalizedMagneticField:
            return phasedRun<xz, false>(run, out, phase, [&](const Vec3& p, double, double c) {
                return f.normalizedMagneticFieldFor(p, c);
            });
        case DipoleQuantity::electricFieldAmplitude:
            return plainRun<xz>(run, out, [&](const Vec3& p) { return f.electricFieldAmplitude(p); });
        case DipoleQuantity::magneticFieldAmplitude:
            return plainRun<xz>(run, out, [&](const Vec3& p) { return f.magneticFieldAmplitude(p); });
        case DipoleQuantity::intensity:
            return;  // a scalar: intensityRun
    }
}

// The kernels of one target.
VELORA_FORCE_INLINE void dipoleRun(const EMField& field, DipoleQuantity quantity, double t, const GridRun& run,
                                   Vec3* out) noexcept {
    if (run.plane.isXZ()) {
        dipoleRunIn<true>(field, quantity, t, run, out);
    } else {
        dipoleRunIn<false>(field, quantity, t, run, out);
    }
}

VELORA_FORCE_INLINE void intensityRun(const EMField& field, const GridRun& run, double* out) noexcept {
    const EMField f = field;
    const auto intensity = [&](const Vec3& p) { return f.getIntensity(p); };
    if (run.plane.isXZ()) {
        plainRun<true>(run, out, intensity);
    } else {
        plainRun<false>(run, out, intensity);
    }
}

template <bool xz>
VELORA_FORCE_INLINE void completeDipoleRunIn(const CompleteDipoleField f, bool electric, double t, const GridRun& run,
                                             Vec3* out) noexcept {
    const auto phase = [&](const Vec3& p) { return f.phase(p, t); };
    if (electric) {
        phasedRun<xz, true>(run, out, phase, [&](const Vec3& p, double s, double c) {
            return f.fieldsFor(p, Math::SinCos{s, c}).electric;
        });
    } else {
        phasedRun<xz, true>(run, out, phase, [&](const Vec3& p, double s, double c) {
            return f.fieldsFor(p, Math::SinCos{s, c}).magnetic;
        });
    }
}

VELORA_FORCE_INLINE void completeDipoleRun(const CompleteDipoleField& field, bool electric, double t,
                                           const GridRun& run, Vec3* out) noexcept {
    if (run.plane.isXZ()) {
        completeDipoleRunIn<true>(field, electric, t, run, out);
    } else {
        completeDipoleRunIn<false>(field, electric, t, run, out);
    }
}

}  // namespace Velora::GridKernelBodies
