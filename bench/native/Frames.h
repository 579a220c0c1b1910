#pragma once

#include <cstdint>

#include "facade/VeloraAPI.h"
#include "model/WaveData.h"

namespace VeloraBench {

// The frames every amplitude-map measurement uses, shared with the dump the NumPy reference is
// checked against. Both planes cut their surface, so the rings are made.
inline constexpr Velora::WaveData wave{/*speed*/ 1.5, /*circularFrequency*/ 2.0, /*p0*/ 1.0};
inline constexpr double phaseTime = 4.0;    // r = 6
inline constexpr double phaseHeight = 2.5;  // one ring, ρ = √(36 − 6.25)
inline constexpr double intensity = 0.02;   // R = 4/0.9
inline constexpr double intensityHeight = 2.0;  // two rings

enum class Surface { phase, intensity };

inline void setUpFrame(Velora::VeloraAPI& api, Surface surface) {
    api.setWaveData(wave.circularFrequency, wave.speed, wave.amplitudeDipoleMoment);
    if (surface == Surface::phase) {
        api.setUpXYPlane(phaseHeight, 0.0);
        api.calculatePhaseSurface(phaseTime);
    } else {
        api.setUpXYPlane(intensityHeight, 0.0);
        api.calculateEqualIntensitySurface(intensity);
    }
}

// Ring copies per section point for a line of n steps: as many as the line has steps.
inline std::uint32_t ringCopies(std::uint32_t n) { return n; }

}  // namespace VeloraBench
