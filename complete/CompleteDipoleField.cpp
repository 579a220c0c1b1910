#include "complete/CompleteDipoleField.h"

#include <cmath>

#include "math/SinCos.h"

namespace Velora {

// The dipole moment and its rate of change at the retarded time of one point, with the powers of
// r the terms divide by.
struct CompleteDipoleField::Retarded {
    double r2;
    double r;
    double phaseCosine;  // cos(ω·(t − r/c)): also the radiation terms' phase factor
    double moment;       // p(t_r) = p0·cos(ω·t_r)
    double momentRate;   // ṗ(t_r) = −ω·p0·sin(ω·t_r)
};

CompleteDipoleField::Retarded CompleteDipoleField::retarded(Vec3 pos, double t) const noexcept {
    const WaveData& w = waveData();
    const double x = pos[0], y = pos[1], z = pos[2];
    const double r2 = (z * z + y * y) + x * x;
    const double r = std::sqrt(r2);
    // The phase exactly as EMField forms it, so that its radiation factor is the same double.
    const Math::SinCos sc = Math::sincos((t - r / w.speed) * w.circularFrequency);
    return {r2, r, sc.cos, w.amplitudeDipoleMoment * sc.cos, -(w.circularFrequency * w.amplitudeDipoleMoment) * sc.sin};
}

FieldTerms CompleteDipoleField::electricFieldTerms(Vec3 pos, double t) const noexcept {
    const double x = pos[0], y = pos[1], z = pos[2];
    const Retarded q = retarded(pos, t);
    // 3·r̂(r̂·ẑ) − ẑ times r²: the angular shape shared by the near and the induction term.
    const Vec3 shape{3.0 * (x * z), 3.0 * (y * z), 2.0 * (z * z) - (y * y + x * x)};
    const double r4 = q.r2 * q.r2;
    const double nearFactor = q.moment / (r4 * q.r);
    const double inductionFactor = q.momentRate / (waveData().speed * r4);
    return {shape * nearFactor, shape * inductionFactor, radiation.electricFieldAmplitude(pos) * q.phaseCosine};
}

FieldTerms CompleteDipoleField::magneticFieldTerms(Vec3 pos, double t) const noexcept {
    const double x = pos[0], y = pos[1];
    const Retarded q = retarded(pos, t);
    // (ṗ × r̂)/(c·r²) = ṗ·(−y, x, 0)/(c·r³).
    const double k = q.momentRate / (waveData().speed * (q.r * q.r2));
    return {Vec3{}, Vec3{(-y) * k, x * k, k * 0.0}, radiation.magneticFieldAmplitude(pos) * q.phaseCosine};
}

}  // namespace Velora
