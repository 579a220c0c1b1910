/*
 * Evaluates the electric and magnetic fields of a point charge oscillating along z, with
 * parameters the constructor checks once. A point query first solves for the retarded time, then
 * puts the sine and cosine of the charge's phase at that time into the field formula; the planar
 * forms pick components out of that result. The batch form hands a whole run of points to one
 * kernel chosen by the active SIMD target. The queries are const and share nothing but the four
 * parameters.
 */
#include "complete/RetardedChargeField.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>

#include "complete/kernel/ChargeParameters.h"
#include "complete/kernel/RetardedChargeFormula.h"
#include "complete/kernel/RetardedChargeKernels.h"
#include "complete/kernel/RetardedTimeSolve.h"
#include "complete/kernel/WaveSpeed.h"
#include "math/SimdTarget.h"
#include "math/SinCos.h"

namespace Velora {

namespace {

void requireFinite(const char* name, double value) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument(std::string("RetardedChargeField: ") + name + " must be finite, not " +
                                    std::to_string(value));
    }
}

}  // namespace

RetardedChargeField::RetardedChargeField(double charge, double movementAmplitude, double circularFrequency,
                                         double speed)
    : q(charge), amplitude(movementAmplitude), omega(circularFrequency), c(speed) {
    // Finiteness comes first because an infinite speed would pass both comparisons below.
    requireFinite("charge", charge);
    requireFinite("movementAmplitude", movementAmplitude);
    requireFinite("circularFrequency", circularFrequency);
    requireFinite("speed", speed);
    if (!(speed > 0.0)) {
        throw std::invalid_argument("RetardedChargeField: speed must be positive, not " + std::to_string(speed));
    }
    // At |A·ω| ≥ c the charge catches up with its own field: the retarded time is no longer
    // unique and the field has no finite value on the shock front.
    const double peakSpeed = std::abs(movementAmplitude * circularFrequency);
    // The comparison is strict and negated: amplitude 1, frequency 1 and speed 1 give a peak of 1
    // and are rejected, while speed 2 passes. A product that overflows to infinity is rejected
    // too.
    if (!(peakSpeed < speed)) {
        throw std::invalid_argument("RetardedChargeField: the peak speed |movementAmplitude * circularFrequency| = " +
                                    std::to_string(peakSpeed) + " must be below the wave speed " +
                                    std::to_string(speed));
    }
}

double RetardedChargeField::zCoordinate(double t) const noexcept { return Math::cos(omega * t) * amplitude; }

namespace {

// The values are matched by position and are all doubles, so a swapped pair would still compile;
// keep this order in step with ChargeParameters.
ChargeParameters parametersOf(const RetardedChargeField& f) noexcept {
    return {f.charge(), f.movementAmplitude(), f.circularFrequency(), f.speed()};
}

}  // namespace

// The solve (complete/kernel/RetardedTimeSolve.h) and the fields (RetardedChargeFormula.h) are
// written once over lane types; a point query is their one-lane form.
double RetardedChargeField::retardedTime(double t, const Vec3& pos) const noexcept {
    const ChargeParameters p = parametersOf(*this);
    const WaveSpeed<double, false> speed{c, 1.0 / c};
    RetardedTimeSolve<double> s;
    // When start reports false there is no time to iterate on, and the caller gets not-a-number
    // instead of an exception.
    if (!RetardedTimeSolve<double>::start(p, speed, t, zCoordinate(t), pos[0], pos[1], pos[2], s)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Each pass takes the charge's phase at the current estimate s.tau and lets advance refine it.
    // There is no pass limit here, so the loop ends only when advance returns true.
    for (;;) {
        const Math::SinCos charge = Math::sincos(omega * s.tau);
        if (s.advance(p, speed, t, charge.sin, charge.cos)) return s.tau;
    }
}

RetardedChargeField::Fields RetardedChargeField::fields(double t, const Vec3& pos) const noexcept {
    // The phase belongs to the retarded time, not to t. A not-a-number time is passed on without a
    // test.
    const Math::SinCos charge = Math::sincos(omega * retardedTime(t, pos));
    const auto f = RetardedChargeFormula<double>::at(parametersOf(*this), WaveSpeed<double, false>{c, 1.0 / c}, charge.sin,
                                                     charge.cos, pos[0], pos[1], pos[2]);
    return {Vec3{f.electric[0], f.electric[1], f.electric[2]}, Vec3{f.magnetic[0], f.magnetic[1], f.magnetic[2]}};
}

// Each planar call runs its own solve; a caller that needs both E and B at a point saves one by
// calling fields.
Vec2 RetardedChargeField::electricField(double t, double x, double z) const noexcept {
    const Vec3 e = fields(t, Vec3{x, 0.0, z}).electric;
    return {e[0], e[2]};
}

double RetardedChargeField::magneticField(double t, double x, double z) const noexcept {
    return fields(t, Vec3{x, 0.0, z}).magnetic[1];
}

// The widest SIMD target's lanes (complete/kernel/RetardedChargeLanes.h).
void RetardedChargeField::fields(double t, std::span<const Vec3> positions, std::span<Fields> out) const noexcept {
    // The casts below rely on this packing: point 2 starts at double 6 of the input and its result
    // at double 12 of the output, electric part first. Padding would shift them.
    static_assert(sizeof(Vec3) == 3 * sizeof(double) && sizeof(Fields) == 6 * sizeof(double),
                  "positions and fields are plain doubles side by side");
    const ChargeParameters p = parametersOf(*this);
    const double zNow = zCoordinate(t);
    const auto* in = reinterpret_cast<const double*>(positions.data());
    auto* to = reinterpret_cast<double*>(out.data());
    // The count comes from positions alone, so out must hold at least as many elements.
    const std::size_t n = positions.size();
    const bool inverse = hasExactInverse(c);  // decided here, in baseline code
    // A target whose case is not compiled into this build falls through to the scalar kernel.
    switch (Math::activeSimdTarget()) {
#if defined(VELORA_SIMD_X86)
        case Math::SimdTarget::sse2: RetardedChargeKernels::sse2(p, inverse, t, zNow, in, n, to); return;
#endif
#if defined(VELORA_SIMD_X86_WIDE)
        case Math::SimdTarget::avx2: RetardedChargeKernels::avx2(p, inverse, t, zNow, in, n, to); return;
        case Math::SimdTarget::avx512: RetardedChargeKernels::avx512(p, inverse, t, zNow, in, n, to); return;
#endif
#if defined(VELORA_SIMD_NEON)
        case Math::SimdTarget::neon: RetardedChargeKernels::neon(p, inverse, t, zNow, in, n, to); return;
#endif
        default: RetardedChargeKernels::scalar(p, inverse, t, zNow, in, n, to); return;
    }
}

}  // namespace Velora
