#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "math/ForceInline.h"
#include "math/SinCos.h"
#include "math/Vector.h"
#include "math/ZRotation.h"
#include "model/CircleArc.h"
#include "model/WaveData.h"

namespace Velora {

// Radiation field of a dipole at the origin oscillating along z, p(t) = p0·cos(ω·t), waves at
// speed c. Immutable: any number of threads may evaluate one instance at once. Every formula is
// written in the order and grouping that fixes its rounding.
class EMField {
public:
    explicit EMField(const WaveData& waveData) noexcept : wave(waveData) {}

    const WaveData& waveData() const noexcept { return wave; }

    // The formulas are inline and always inlined: they are the inner loop of every amplitude map
    // and grid, and a grid kernel compiled for a wide target must get them as its own code. The
    // forms that take r are for a caller that has formed r = length(pos) already (a grid, for the
    // phase): the same formula with that one square root not taken again. The zero at the origin
    // is chosen after the formula, so that the formula runs in every lane of a vector.
    VELORA_FORCE_INLINE Vec3 magneticFieldAmplitude(Vec3 pos) const noexcept {
        const double x = pos[0], y = pos[1];
        const double r2 = squaredLength(pos);
        const double w = wave.circularFrequency, c = wave.speed;
        const double k = ((w * w) * wave.amplitudeDipoleMoment) / ((c * c) * r2);
        const double bx = y * k, by = (-x) * k, bz = k * 0.0;
        // √r² is 0 exactly when r² is; a NaN distance is not taken for the origin.
        const bool origin = r2 == 0.0;
        return {origin ? 0.0 : bx, origin ? 0.0 : by, origin ? 0.0 : bz};
    }

    VELORA_FORCE_INLINE Vec3 electricFieldAmplitude(Vec3 pos, double r) const noexcept {
        const double x = pos[0], y = pos[1], z = pos[2];
        const double r2 = squaredLength(pos);
        const double w = wave.circularFrequency, c = wave.speed;
        const double k = ((w * w) * wave.amplitudeDipoleMoment) / ((c * c) * (r * r2));
        const double dx = -(x * z), dy = -(y * z), dz = y * y + x * x;
        const double ex = dx * k, ey = dy * k, ez = dz * k;
        const bool origin = r == 0.0;
        return {origin ? 0.0 : ex, origin ? 0.0 : ey, origin ? 0.0 : ez};
    }
    VELORA_FORCE_INLINE Vec3 electricFieldAmplitude(Vec3 pos) const noexcept {
        return electricFieldAmplitude(pos, length(pos));
    }

    // Points (x, z) of the XZ plane, standing for (x, 0, z).
    Vec3 magneticFieldAmplitude(Vec2 pos) const noexcept { return magneticFieldAmplitude(Vec3{pos[0], 0.0, pos[1]}); }
    Vec3 electricFieldAmplitude(Vec2 pos) const noexcept { return electricFieldAmplitude(Vec3{pos[0], 0.0, pos[1]}); }

    Vec3 electricField(Vec3 pos, double t) const noexcept;
    Vec3 magneticField(Vec3 pos, double t) const noexcept;
    Vec3 normalizedElectricField(Vec3 pos, double t) const noexcept;
    Vec3 normalizedMagneticField(Vec3 pos, double t) const noexcept;

    // The phase (t − r/c)·ω at the retarded time, the one every time-dependent field takes the
    // cosine of; r = length(pos).
    VELORA_FORCE_INLINE double phaseAtDistance(double r, double t) const noexcept {
        return (t - r / wave.speed) * wave.circularFrequency;
    }
    VELORA_FORCE_INLINE double phase(Vec3 pos, double t) const noexcept { return phaseAtDistance(length(pos), t); }

    // The four fields above given f, the cosine of phase(pos, t): what they compute after the
    // cosine, so that a grid takes the cosines of a run of points at once and then these in a loop.
    VELORA_FORCE_INLINE Vec3 electricFieldFor(Vec3 pos, double r, double f) const noexcept {
        return electricFieldAmplitude(pos, r) * f;
    }
    VELORA_FORCE_INLINE Vec3 electricFieldFor(Vec3 pos, double f) const noexcept {
        return electricFieldFor(pos, length(pos), f);
    }
    VELORA_FORCE_INLINE Vec3 magneticFieldFor(Vec3 pos, double f) const noexcept {
        return magneticFieldAmplitude(pos) * f;
    }
    VELORA_FORCE_INLINE Vec3 normalizedElectricFieldFor(Vec3 pos, double f) const noexcept {
        const double x = pos[0], y = pos[1], z = pos[2];
        const double r2 = squaredLength(pos);
        const double dx = -(z * x), dy = -(z * y), dz = x * x + y * y;
        return {(dx / r2) * f, (dy / r2) * f, (dz / r2) * f};
    }
    VELORA_FORCE_INLINE Vec3 normalizedMagneticFieldFor(Vec3 pos, double r, double f) const noexcept {
        const double x = pos[0], y = pos[1];
        return {(y / r) * f, ((-x) / r) * f, (0.0 / r) * f};
    }
    VELORA_FORCE_INLINE Vec3 normalizedMagneticFieldFor(Vec3 pos, double f) const noexcept {
        return normalizedMagneticFieldFor(pos, length(pos), f);
    }

    // Travel time from the dipole to the XZ point (x, z).
    double getTimeForPoint(Vec2 pos) const noexcept {
        return length(pos) / wave.speed;
    }

    double getDistanceForTime(double t) const noexcept { return wave.speed * t; }

    // R = ω²·p0/(2·c²·√(2·I)): the equal-intensity line for I is r = 2·R·sinθ.
    double getRadiusForIntensity(double intensity) const noexcept {
        const double w = wave.circularFrequency, c = wave.speed;
        return ((wave.amplitudeDipoleMoment * w) * w) / (std::sqrt(intensity * 2.0) * ((c * 2.0) * c));
    }

    // Half the squared amplitude magnitude, ω⁴·p0²·sin²θ/(2·c⁴·r²): the quantity whose level lines
    // are the equal-intensity surfaces, falling off as 1/r² like radiated intensity does.
    VELORA_FORCE_INLINE double getIntensity(Vec3 pos) const noexcept {
        const double x = pos[0], y = pos[1];
        const double r2 = squaredLength(pos);
        const double w = wave.circularFrequency, c = wave.speed;
        const double k = ((w * w) * wave.amplitudeDipoleMoment) / ((c * c) * r2);
        return ((y * y + x * x) * (k * k)) * 0.5;
    }

    // Directional factor sin²θ of the intensity; needs no wave parameters.
    static double getIntensityMultiplier(double polarAngle) noexcept {
        const double s = Math::sin(polarAngle);
        return s * s;
    }

    // Line quarters of the XZ plane, from the x axis counter-clockwise: points + 1 entries.
    std::vector<Vec2> calculatePhaseLineQuarter(double t, std::uint32_t points) const;
    std::vector<Vec2> calculateIntensityLineQuarter(double intensity, std::uint32_t points) const;

    // Amplitudes sampled at every indexStep-th point of a line quarter and mirrored into all four
    // quadrants: 4·n entries for n sampled points, parallel to getAmplitudesOriginPoints.
    std::vector<Vec3> generateElectricAmplitudes(const std::vector<Vec2>& points, std::uint32_t indexStep) const;
    std::vector<Vec3> generateMagneticAmplitudes(const std::vector<Vec2>& points, std::uint32_t indexStep) const;
    std::vector<Vec2> getAmplitudesOriginPoints(const std::vector<Vec2>& points, std::uint32_t indexStep) const;

    // A line-quarter generator: calculatePhaseLineQuarter or calculateIntensityLineQuarter.
    using LineQuarterGenerator = std::vector<Vec2> (EMField::*)(double, std::uint32_t) const;

    // Where one frame of the XZ maps goes: line points + 1 entries, each of the others
    // 4·(points + 1). `origins` may be empty, and is then left alone.
    struct XZPlaneMaps {
        std::span<Vec2> line;
        std::span<Vec2> electric;   // (x, z) of the electric amplitudes
        std::span<double> magnetic; // y of the magnetic amplitudes
        std::span<Vec2> origins;
    };

    // One frame of the XZ maps in one pass, over lists the caller has sized: the line quarter
    // that `generator` returns for (parameter, points), and along it the kept components of
    // generateElectricAmplitudes, generateMagneticAmplitudes and getAmplitudesOriginPoints with
    // indexStep 1, bit for bit. Allocates nothing; std::invalid_argument for spans of the wrong
    // sizes or a generator other than the two line quarters.
    void writeXZPlaneMaps(LineQuarterGenerator generator, double parameter, std::uint32_t points,
                          const XZPlaneMaps& maps) const;

private:
    // The arcs whose first points + 1 points are the two line quarters.
    CircleArc phaseLineArc(double t, std::uint32_t points) const noexcept;
    CircleArc intensityLineArc(double intensity, std::uint32_t points) const noexcept;
    static std::vector<Vec2> calculateCircle(CircleArc arc, std::uint32_t points);

    WaveData wave;
};

}  // namespace Velora
