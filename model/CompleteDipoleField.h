#pragma once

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
// The radiation terms are EMField's fields themselves, bit for bit: they are computed by EMField's
// own amplitude and its phase factor formed in the same order. Like EMField, nothing is validated;
// degenerate parameters give the IEEE result of the formulas, and at the origin every component of
// the complete field is not-a-number (the quasi-static term has no value there). Immutable: any number of
// threads may evaluate one instance at once.
class CompleteDipoleField {
public:
    explicit CompleteDipoleField(const WaveData& waveData) noexcept : radiation(waveData) {}

    const WaveData& waveData() const noexcept { return radiation.waveData(); }

    FieldTerms electricFieldTerms(Vec3 pos, double t) const noexcept;
    FieldTerms magneticFieldTerms(Vec3 pos, double t) const noexcept;  // its quasi-static term is zero

    Vec3 electricField(Vec3 pos, double t) const noexcept { return electricFieldTerms(pos, t).total(); }
    Vec3 magneticField(Vec3 pos, double t) const noexcept { return magneticFieldTerms(pos, t).total(); }

    // Points (x, z) of the XZ plane, standing for (x, 0, z). There E has no y component and B only
    // a y component.
    Vec3 electricField(Vec2 pos, double t) const noexcept { return electricField(Vec3{pos[0], 0.0, pos[1]}, t); }
    Vec3 magneticField(Vec2 pos, double t) const noexcept { return magneticField(Vec3{pos[0], 0.0, pos[1]}, t); }

    // The (x, z) components of E and the y component of B at the XZ point, from one phase: what a
    // grid of the plane stores.
    Vec2 planarElectricField(Vec2 pos, double t) const noexcept;
    double planarMagneticField(Vec2 pos, double t) const noexcept;

    // The radiation terms alone: equal bit for bit to EMField::electricField / magneticField.
    Vec3 radiationElectricField(Vec3 pos, double t) const noexcept { return radiation.electricField(pos, t); }
    Vec3 radiationMagneticField(Vec3 pos, double t) const noexcept { return radiation.magneticField(pos, t); }

    // Stokes stream function of E in the XZ plane, Ψ = sin²θ·(p(t_r)/r + ṗ(t_r)/c) with
    // sin²θ = x²/r²: E_r = ∂Ψ/∂θ/(r²·sinθ) and E_θ = −∂Ψ/∂r/(r·sinθ), so E·∇Ψ = 0 and the level
    // lines of Ψ are the electric field lines. Ψ is 0 on the axis, grows as 1/r at the dipole and
    // stays within ω·|p0|/c·(1 + c/(ω·r)) everywhere.
    double streamFunction(Vec2 pos, double t) const noexcept;

private:
    // p(t_r)/r⁵·…: the shared factors of one point, formed once.
    struct Retarded;
    Retarded retarded(Vec3 pos, double t) const noexcept;

    EMField radiation;
};

}  // namespace Velora
