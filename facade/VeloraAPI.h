#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "facade/XYPlaneProjectionBuilder.h"
#include "math/Vector.h"
#include "model/EMField.h"
#include "model/WaveData.h"

namespace Velora {

// The object a front-end drives for the dipole view: wave set-up, point queries, the current
// surface and the six amplitude/origin-point lists. Set-up and computing calls must not overlap
// with any other call on one instance; const queries may run concurrently.
class VeloraAPI {
public:
    using LineQuarterGenerator = EMField::LineQuarterGenerator;

    VeloraAPI();
    ~VeloraAPI();
    VeloraAPI(const VeloraAPI&) = delete;
    VeloraAPI& operator=(const VeloraAPI&) = delete;

    void setWaveData(double circularFrequency, double speed, double amplitudeDipoleMoment);
    void setUpXYPlane(double height, double step);
    double getCurrentDipoleMoment(double t) const;

    // The point queries are inline: each is one formula behind a check, and a caller across the
    // C interface then pays one call rather than three.
    double getTime(double x, double z) const {
        return requireField("VeloraAPI::getTime").getTimeForPoint(Vec2{x, z});
    }
    Vec3 getElectricAmplitude(double x, double y, double z) const {
        return requireField("VeloraAPI::getElectricAmplitude").electricFieldAmplitude(Vec3{x, y, z});
    }
    Vec3 getMagneticAmplitude(double x, double y, double z) const {
        return requireField("VeloraAPI::getMagneticAmplitude").magneticFieldAmplitude(Vec3{x, y, z});
    }
    Vec3 getElectricField(double t, double x, double y, double z) const {
        return requireField("VeloraAPI::getElectricField").electricField(Vec3{x, y, z}, t);
    }
    Vec3 getMagneticField(double t, double x, double y, double z) const {
        return requireField("VeloraAPI::getMagneticField").magneticField(Vec3{x, y, z}, t);
    }
    Vec3 getNormalizedElectricField(double t, double x, double y, double z) const {
        return requireField("VeloraAPI::getNormalizedElectricField").normalizedElectricField(Vec3{x, y, z}, t);
    }
    Vec3 getNormalizedMagneticField(double t, double x, double y, double z) const {
        return requireField("VeloraAPI::getNormalizedMagneticField").normalizedMagneticField(Vec3{x, y, z}, t);
    }
    double getIntensity(double x, double y, double z) const {
        return requireField("VeloraAPI::getIntensity").getIntensity(Vec3{x, y, z});
    }
    double getIntensityForDirection(double polarAngle) const { return EMField::getIntensityMultiplier(polarAngle); }

    void calculatePhaseSurface(double t);
    void calculateEqualIntensitySurface(double intensity);
    void calculateFieldAmplitudes(std::uint32_t xzPlanePoints, std::uint32_t xyPlanePoints);
    std::vector<Vec2> plotIntensity(std::uint32_t points) const;

    const std::vector<Vec2>& xzPlaneGetElectricAmplitudes() const noexcept { return xzPlaneElectricAmplitudes; }
    const std::vector<double>& xzPlaneGetMagneticAmplitudes() const noexcept { return xzPlaneMagneticAmplitudes; }
    const std::vector<Vec2>& xyPlaneGetElectricAmplitudes() const noexcept { return xyPlaneElectricAmplitudes; }
    const std::vector<Vec2>& xyPlaneGetMagneticAmplitudes() const noexcept { return xyPlaneMagneticAmplitudes; }
    const std::vector<Vec2>& xzPlaneGetAmplitudesOriginPoints() const noexcept { return xzPlaneAmplitudesOriginPoints; }
    const std::vector<Vec2>& xyPlaneGetAmplitudesOriginPoints() const noexcept { return xyPlaneAmplitudesOriginPoints; }

    double xzPlanePhaseSurfaceRadius() const noexcept { return xzPlanePhaseRadius; }
    double xyPlanePhaseSurfaceRadius() const noexcept { return xyPlanePhaseRadius; }
    double xzPlaneEqualIntensitySurfaceRadius() const noexcept { return xzPlaneIntensityRadius; }
    double xyPlaneEqualIntensitySurfaceInnerRadius() const noexcept { return xyPlaneIntensityInnerRadius; }
    double xyPlaneEqualIntensitySurfaceOuterRadius() const noexcept { return xyPlaneIntensityOuterRadius; }

private:
    // The model objects an operation reads; each throws std::logic_error naming `operation` when
    // setWaveData has not provided the object yet.
    const WaveData& requireWaveData(const char* operation) const {
        if (!waveData) throwWaveDataNotSet(operation);
        return *waveData;
    }
    const EMField& requireField(const char* operation) const {
        if (!emField) throwWaveDataNotSet(operation);
        return *emField;
    }
    // Out of line: the throwing path stays off the queries' fast path.
    [[noreturn]] static void throwWaveDataNotSet(const char* operation);
    // Refuses, before anything is allocated or changed, a frame whose lists could never fit.
    void requireFrameMemory(const EMField& field, std::uint32_t xzPlanePoints, std::uint32_t xyPlanePoints,
                            bool originsInPlace);
    // Empties the five lists that a frame rebuilds from scratch (all but the XZ origin points).
    void clearRebuiltLists() noexcept;
    // The XY rings of calculateFieldAmplitudes, written over the three XY lists.
    void writeXYPlaneRings(const EMField& field, std::uint32_t xyPlanePoints);

    std::unique_ptr<WaveData> waveData;
    std::unique_ptr<EMField> emField;
    std::unique_ptr<XYPlaneProjectionBuilder> xyPlaneBuilder;
    double xyPlaneHeight = 0.0;
    double xzPlanePhaseRadius = 0.0;
    double xyPlanePhaseRadius = 0.0;
    double xzPlaneIntensityRadius = 0.0;
    double xyPlaneIntensityInnerRadius = 0.0;
    double xyPlaneIntensityOuterRadius = 0.0;
    std::vector<Vec2> surfaceSectionPoints;
    LineQuarterGenerator lineQuarterGenerator = nullptr;
    double surfaceParameter = 0.0;
    // The line quarter of the last calculateFieldAmplitudes, kept only for its memory: the next
    // frame's line is written into it instead of into a fresh list.
    std::vector<Vec2> lineScratch;
    std::vector<Vec2> xzPlaneElectricAmplitudes;
    std::vector<double> xzPlaneMagneticAmplitudes;
    std::vector<Vec2> xzPlaneAmplitudesOriginPoints;
    std::vector<Vec2> xyPlaneElectricAmplitudes;
    std::vector<Vec2> xyPlaneMagneticAmplitudes;
    std::vector<Vec2> xyPlaneAmplitudesOriginPoints;
};

}  // namespace Velora
