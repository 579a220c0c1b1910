#pragma once

#include <cmath>

#include "math/ForceInline.h"
#include "math/SinCos.h"
#include "math/Vector.h"
#include "model/EMField.h"
#include "model/WaveData.h"

namespace Velora {

// A field split by how it falls off with the distance r from its source.
struct FieldTerms {
    Vec3 quasiStatic;  // 1/r³
    Vec3 induction;  // 1/r²
    Vec3 radiation;  // 1/r

    // Summed as (quasiStatic + induction) + radiation, the order every total of this library uses.
    Vec3 total() const noexcept { return (quasiStatic + induction) + radiation; }
};

// The complete field of the dipole p(t) = p0·cos(ω·t) along z at the origin, waves at speed c,
// every term taken at the retarded time t − r/c:
//
//   E = [3·r̂(r̂·p) − p]/r³ + [3·r̂(r̂·ṗ) − ṗ]/(c·r²) + [r̂ × (r̂ × p̈)]/(c²·r)
//   B =                      (ṗ × r̂)/(c·r²)        + (p̈ × r̂)/(c²·r)
//
// in the units of EMField: Coulomb factor 1 and B in the units in which E and B of a plane wave
// have the same size (B = r̂ × E far away). In these units the fields obey
// div E = 0, div B = 0, curl E = −(1/c)·∂B/∂t and curl B = (1/c)·∂E/∂t away from the origin.
//
// Two evaluations, one for seeing the parts and one for speed. The term split (electricFieldTerms,
// magneticFieldTerms) has as its radiation terms EMField's fields themselves, bit for bit
// (EMField's own amplitude times its phase factor formed in the same order). The totals
// (electricField, magneticField, their planar forms and the grids) come from one inline
// evaluation: they equal the sum of the terms to rounding (a few units in the last place of the
// largest term), and every total rounds the same in a point query and in a grid. Both take the
// library's own sine and cosine. Like EMField, nothing is validated; degenerate parameters give
// the IEEE result of the formulas, and at the origin every component of the complete field is
// not-a-number (the quasi-static term has no value there). Immutable: any number of threads may
// evaluate one instance at once.
class CompleteDipoleField {
public:
    explicit CompleteDipoleField(const WaveData& waveData) noexcept : radiation(waveData) {}

    const WaveData& waveData() const noexcept { return radiation.waveData(); }

    FieldTerms electricFieldTerms(Vec3 pos, double t) const noexcept;
    FieldTerms magneticFieldTerms(Vec3 pos, double t) const noexcept;  // its quasi-static term is zero

    struct Fields {
        Vec3 electric;
        Vec3 magnetic;
    };

    // The phase ω·(t − r/c) at pos: EMField's. Always inlined, like fieldsFor, so that a grid
    // kernel compiled for a wide target gets them as its own code.
    VELORA_FORCE_INLINE double phase(Vec3 pos, double t) const noexcept { return radiation.phase(pos, t); }
    VELORA_FORCE_INLINE double phaseAtDistance(double r, double t) const noexcept {
        return radiation.phaseAtDistance(r, t);
    }

    // The total fields at pos given r = length(pos) and the sine and cosine of phase(pos, t): a
    // grid forms r once for the phase and these, takes the sines and cosines of a run of phases
    // at once and then these formulas point by point.
    VELORA_FORCE_INLINE Fields fieldsFor(Vec3 pos, double r, Math::SinCos phase) const noexcept {
        const WaveData& w = waveData();
        const double x = pos[0], y = pos[1], z = pos[2];
        const double xx = x * x, yy = y * y, zz = z * z;
        const double r2 = (zz + yy) + xx;
        const double moment = w.amplitudeDipoleMoment * phase.cos;
        const double momentRate = -(w.circularFrequency * w.amplitudeDipoleMoment) * phase.sin;
        const double r4 = r2 * r2;
        // (quasi-static + induction) factors of the shared shape 3·r̂(r̂·ẑ) − ẑ times r², then the
        // radiation amplitudes in EMField's grouping, times the phase's cosine.
        const double nearFactor = moment / (r4 * r) + momentRate / (w.speed * r4);
        const double numerator = (w.circularFrequency * w.circularFrequency) * w.amplitudeDipoleMoment;
        const double cc = w.speed * w.speed;
        const double kE = numerator / (cc * (r * r2)), kB = numerator / (cc * r2);
        const double kI = momentRate / (w.speed * (r * r2));
        return {Vec3{(3.0 * (x * z)) * nearFactor + ((-(x * z)) * kE) * phase.cos,
                     (3.0 * (y * z)) * nearFactor + ((-(y * z)) * kE) * phase.cos,
                     (2.0 * zz - (yy + xx)) * nearFactor + ((yy + xx) * kE) * phase.cos},
                Vec3{(-y) * kI + (y * kB) * phase.cos, x * kI + ((-x) * kB) * phase.cos, kI * 0.0}};
    }
    VELORA_FORCE_INLINE Fields fieldsFor(Vec3 pos, Math::SinCos phase) const noexcept {
        return fieldsFor(pos, length(pos), phase);
    }

    // The total fields at pos, from one phase.
    Fields fields(Vec3 pos, double t) const noexcept {
        const double r = length(pos);
        return fieldsFor(pos, r, Math::sincos(phaseAtDistance(r, t)));
    }

    Vec3 electricField(Vec3 pos, double t) const noexcept { return fields(pos, t).electric; }
    Vec3 magneticField(Vec3 pos, double t) const noexcept { return fields(pos, t).magnetic; }

    // Points (x, z) of the XZ plane, standing for (x, 0, z). There E has no y component and B only
    // a y component.
    Vec3 electricField(Vec2 pos, double t) const noexcept { return electricField(Vec3{pos[0], 0.0, pos[1]}, t); }
    Vec3 magneticField(Vec2 pos, double t) const noexcept { return magneticField(Vec3{pos[0], 0.0, pos[1]}, t); }

    // The (x, z) components of E and the y component of B at the XZ point: what a grid of the
    // plane stores, the same doubles as the spatial forms give there.
    Vec2 planarElectricField(Vec2 pos, double t) const noexcept {
        const Vec3 e = electricField(pos, t);
        return {e[0], e[2]};
    }
    double planarMagneticField(Vec2 pos, double t) const noexcept { return magneticField(pos, t)[1]; }

    // The radiation terms alone: equal bit for bit to EMField::electricField / magneticField.
    Vec3 radiationElectricField(Vec3 pos, double t) const noexcept { return radiation.electricField(pos, t); }
    Vec3 radiationMagneticField(Vec3 pos, double t) const noexcept { return radiation.magneticField(pos, t); }

    // Stokes stream function of E in the XZ plane, Ψ = sin²θ·(p(t_r)/r + ṗ(t_r)/c) with
    // sin²θ = x²/r²: E_r = ∂Ψ/∂θ/(r²·sinθ) and E_θ = −∂Ψ/∂r/(r·sinθ), so E·∇Ψ = 0 and the level
    // lines of Ψ are the electric field lines. Ψ is 0 on the axis, grows as 1/r at the dipole and
    // stays within ω·|p0|/c·(1 + c/(ω·r)) everywhere.
    double streamFunction(Vec2 pos, double t) const noexcept {
        return streamFunctionFor(pos, Math::sincos(phase(Vec3{pos[0], 0.0, pos[1]}, t)));
    }

    // Ψ at the XZ point pos given the sine and cosine of phase there: what streamFunction computes
    // after them, so that a batch takes the sines and cosines of many points in one array call.
    double streamFunctionFor(Vec2 pos, Math::SinCos phase) const noexcept {
        const WaveData& w = waveData();
        const double x = pos[0], y = 0.0, z = pos[1];
        const double r2 = (z * z + y * y) + x * x;
        const double r = std::sqrt(r2);
        const double moment = w.amplitudeDipoleMoment * phase.cos;
        const double momentRate = -(w.circularFrequency * w.amplitudeDipoleMoment) * phase.sin;
        return ((x * x) / r2) * (moment / r + momentRate / w.speed);
    }

private:
    // p(t_r)/r⁵·…: the shared factors of one point, formed once.
    struct Retarded;
    Retarded retarded(Vec3 pos, double t) const noexcept;

    EMField radiation;
};

}  // namespace Velora
