#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "math/Vector.h"
#include "math/ZRotation.h"
#include "model/WaveData.h"

namespace Velora {

// Radiation field of a dipole at the origin oscillating along z, p(t) = p0·cos(ω·t), waves at
// speed c. Immutable: any number of threads may evaluate one instance at once. Every formula is
// written in the order and grouping that fixes its rounding.
class EMField {
public:
    explicit EMField(const WaveData& waveData) noexcept : wave(waveData) {}

    const WaveData& waveData() const noexcept { return wave; }

    // The amplitudes are inline: they are the inner loop of every amplitude map.
    Vec3 magneticFieldAmplitude(Vec3 pos) const noexcept {
        const double x = pos[0], y = pos[1], z = pos[2];
        const double r2 = (z * z + y * y) + x * x;
        // √r² is 0 exactly when r² is; a NaN distance does not take this branch.
        if (r2 == 0.0) return {};
        const double w = wave.circularFrequency, c = wave.speed;
        const double k = ((w * w) * wave.amplitudeDipoleMoment) / ((c * c) * r2);
        return {y * k, (-x) * k, k * 0.0};
    }

    Vec3 electricFieldAmplitude(Vec3 pos) const noexcept {
        const double x = pos[0], y = pos[1], z = pos[2];
        const double yy = y * y, xx = x * x;
        const double r2 = (z * z + yy) + xx;
        const double r = std::sqrt(r2);
        if (r == 0.0) return {};
        const double w = wave.circularFrequency, c = wave.speed;
        const double k = ((w * w) * wave.amplitudeDipoleMoment) / ((c * c) * (r * r2));
        const double dx = -(x * z), dy = -(y * z), dz = yy + xx;
        return {dx * k, dy * k, dz * k};
    }

    // Points (x, z) of the XZ plane, standing for (x, 0, z).
    Vec3 magneticFieldAmplitude(Vec2 pos) const noexcept { return magneticFieldAmplitude(Vec3{pos[0], 0.0, pos[1]}); }
    Vec3 electricFieldAmplitude(Vec2 pos) const noexcept { return electricFieldAmplitude(Vec3{pos[0], 0.0, pos[1]}); }

    Vec3 electricField(Vec3 pos, double t) const noexcept;
    Vec3 magneticField(Vec3 pos, double t) const noexcept;
    Vec3 normalizedElectricField(Vec3 pos, double t) const noexcept;
    Vec3 normalizedMagneticField(Vec3 pos, double t) const noexcept;

    // Travel time from the dipole to the XZ point (x, z).
    double getTimeForPoint(Vec2 pos) const noexcept {
        const double x = pos[0], z = pos[1];
        return std::sqrt(z * z + x * x) / wave.speed;
    }

    double getDistanceForTime(double t) const noexcept { return wave.speed * t; }

    // R = ω²·p0/(2·c²·√(2·I)): the equal-intensity line for I is r = 2·R·sinθ.
    double getRadiusForIntensity(double intensity) const noexcept {
        const double w = wave.circularFrequency, c = wave.speed;
        return ((wave.amplitudeDipoleMoment * w) * w) / (std::sqrt(intensity * 2.0) * ((c * 2.0) * c));
    }

    // Half the squared amplitude magnitude, ω⁴·p0²·sin²θ/(2·c⁴·r²): the quantity whose level lines
    // are the equal-intensity surfaces, falling off as 1/r² like radiated intensity does.
    double getIntensity(Vec3 pos) const noexcept {
        const double x = pos[0], y = pos[1], z = pos[2];
        const double yy = y * y, xx = x * x;
        const double r2 = (z * z + yy) + xx;
        const double w = wave.circularFrequency, c = wave.speed;
        const double k = ((w * w) * wave.amplitudeDipoleMoment) / ((c * c) * r2);
        return ((yy + xx) * (k * k)) * 0.5;
    }

    // Directional factor sin²θ of the intensity; needs no wave parameters.
    static double getIntensityMultiplier(double polarAngle) noexcept {
        const double s = std::sin(polarAngle);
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

private:
    // The facade draws frame after frame by walking the two generators' arcs itself, writing each
    // line point straight into its own lists instead of receiving a new list each time.
    friend class VeloraAPI;

    // The points of a circular arc one at a time: center + shift, then shift turned by the angle
    // step for the next one. The running vector is turned, never recomputed from k·step, so
    // rounding accumulates along the arc.
    class CircleArc {
    public:
        CircleArc(Vec2 center, Vec2 shift, double angleShift) noexcept
            : center(center), shift(shift), rotation(angleShift) {}

        Vec2 next() noexcept {
            const Vec2 point = center + shift;
            shift = rotation.apply(shift);
            return point;
        }

    private:
        Vec2 center;
        Vec2 shift;
        ZRotation rotation;
    };

    // The arcs whose first points + 1 points are the two line quarters.
    CircleArc phaseLineArc(double t, std::uint32_t points) const noexcept;
    CircleArc intensityLineArc(double intensity, std::uint32_t points) const noexcept;
    static std::vector<Vec2> calculateCircle(CircleArc arc, std::uint32_t points);

    WaveData wave;
};

}  // namespace Velora
