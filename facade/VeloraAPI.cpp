#include "facade/VeloraAPI.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include "facade/PolarPlot.h"
#include "model/QuadrantMirror.h"

namespace Velora {

namespace {

constexpr double halfPi = 1.5707963267948966;
constexpr double twoPi = 6.283185307179586;

[[noreturn]] void throwWaveDataNotSet(const char* operation) {
    throw std::logic_error(std::string(operation) +
                           ": the wave data are not set; call setWaveData to set them first");
}

// Projections of the dipole amplitudes onto what the XZ maps keep. They mirror exactly as the
// full vectors do (x flips with the z-axis reflection, the magnetic y flips sign, then is copied),
// so the kept components carry the same bits as projecting the full mirrored lists afterwards.
Vec2 mirrorXInPlane(const Vec2& a) { return Vec2{-a[0], a[1]}; }
Vec2 mirrorZInPlane(const Vec2& a) { return Vec2{a[0], -a[1]}; }
double negate(double b) { return -b; }
double copy(double b) { return b; }

}  // namespace

VeloraAPI::VeloraAPI() : xyPlaneBuilder(std::make_unique<XYPlaneProjectionBuilder>()) {}

VeloraAPI::~VeloraAPI() = default;

const WaveData& VeloraAPI::requireWaveData(const char* operation) const {
    if (!waveData) throwWaveDataNotSet(operation);
    return *waveData;
}

const EMField& VeloraAPI::requireField(const char* operation) const {
    if (!emField) throwWaveDataNotSet(operation);
    return *emField;
}

void VeloraAPI::setWaveData(double circularFrequency, double speed, double amplitudeDipoleMoment) {
    // Two separate steps: if creating the field fails, the new WaveData stays with the old field.
    waveData = std::make_unique<WaveData>(WaveData{speed, circularFrequency, amplitudeDipoleMoment});
    emField = std::make_unique<EMField>(*waveData);
}

void VeloraAPI::setUpXYPlane(double height, double /*step*/) { xyPlaneHeight = height; }

double VeloraAPI::getCurrentDipoleMoment(double t) const {
    const WaveData& wave = requireWaveData("VeloraAPI::getCurrentDipoleMoment");
    return std::cos(wave.circularFrequency * t) * wave.amplitudeDipoleMoment;
}

double VeloraAPI::getTime(double x, double z) const {
    return requireField("VeloraAPI::getTime").getTimeForPoint(Vec2{x, z});
}

Vec3 VeloraAPI::getElectricAmplitude(double x, double y, double z) const {
    return requireField("VeloraAPI::getElectricAmplitude").electricFieldAmplitude(Vec3{x, y, z});
}

Vec3 VeloraAPI::getMagneticAmplitude(double x, double y, double z) const {
    return requireField("VeloraAPI::getMagneticAmplitude").magneticFieldAmplitude(Vec3{x, y, z});
}

Vec3 VeloraAPI::getElectricField(double t, double x, double y, double z) const {
    return requireField("VeloraAPI::getElectricField").electricField(Vec3{x, y, z}, t);
}

Vec3 VeloraAPI::getMagneticField(double t, double x, double y, double z) const {
    return requireField("VeloraAPI::getMagneticField").magneticField(Vec3{x, y, z}, t);
}

Vec3 VeloraAPI::getNormalizedElectricField(double t, double x, double y, double z) const {
    return requireField("VeloraAPI::getNormalizedElectricField").normalizedElectricField(Vec3{x, y, z}, t);
}

Vec3 VeloraAPI::getNormalizedMagneticField(double t, double x, double y, double z) const {
    return requireField("VeloraAPI::getNormalizedMagneticField").normalizedMagneticField(Vec3{x, y, z}, t);
}

double VeloraAPI::getIntensity(double x, double y, double z) const {
    return requireField("VeloraAPI::getIntensity").getIntensity(Vec3{x, y, z});
}

double VeloraAPI::getIntensityForDirection(double polarAngle) const {
    return EMField::getIntensityMultiplier(polarAngle);
}

void VeloraAPI::calculatePhaseSurface(double t) {
    const EMField& field = requireField("VeloraAPI::calculatePhaseSurface");
    surfaceSectionPoints.clear();
    surfaceParameter = t;
    const double r = field.getDistanceForTime(t);
    xzPlanePhaseRadius = r;
    const double h = xyPlaneHeight;
    // A NaN height or radius fails the test and gives 0, like a plane that misses the sphere.
    const double rho = std::abs(h) < r ? std::sqrt(r * r - h * h) : 0.0;
    xyPlanePhaseRadius = rho;
    surfaceSectionPoints.reserve(2);  // either surface's points; a no-op after the first surface
    surfaceSectionPoints.push_back(Vec2{rho, h});
    lineQuarterGenerator = &EMField::calculatePhaseLineQuarter;
}

void VeloraAPI::calculateEqualIntensitySurface(double intensity) {
    const EMField& field = requireField("VeloraAPI::calculateEqualIntensitySurface");
    surfaceSectionPoints.clear();
    surfaceParameter = intensity;
    const double radius = field.getRadiusForIntensity(intensity);
    xzPlaneIntensityRadius = radius;
    const double h = xyPlaneHeight;
    const double d = radius * radius - h * h;
    double inner = 0.0;
    double outer = 0.0;
    // A NaN d is not below 0, so both radii come out NaN.
    if (!(d < 0.0)) {
        const double s = std::sqrt(d);
        inner = radius - s;
        outer = radius + s;
    }
    xyPlaneIntensityInnerRadius = inner;
    xyPlaneIntensityOuterRadius = outer;
    surfaceSectionPoints.reserve(2);
    surfaceSectionPoints.push_back(Vec2{inner, h});
    surfaceSectionPoints.push_back(Vec2{outer, h});
    lineQuarterGenerator = &EMField::calculateIntensityLineQuarter;
}

void VeloraAPI::calculateFieldAmplitudes(std::uint32_t xzPlanePoints, std::uint32_t xyPlanePoints) {
    const EMField& field = requireField("VeloraAPI::calculateFieldAmplitudes");
    if (lineQuarterGenerator == nullptr) {
        throw std::logic_error(
            "VeloraAPI::calculateFieldAmplitudes: no surface is current; call calculatePhaseSurface or "
            "calculateEqualIntensitySurface first");
    }

    // clear() rather than fresh lists: the capacity carries over, so a frame of the same size
    // writes into memory that is already mapped. The origin points are replaced at the end.
    xzPlaneElectricAmplitudes.clear();
    xzPlaneMagneticAmplitudes.clear();
    xyPlaneAmplitudesOriginPoints.clear();
    xyPlaneElectricAmplitudes.clear();
    xyPlaneMagneticAmplitudes.clear();

    const std::vector<Vec2> line = (field.*lineQuarterGenerator)(surfaceParameter, xzPlanePoints);
    xyPlaneBuilder->setUp(line, 1, xyPlaneHeight);

    // Four mirrored quarters of the whole line. Both amplitude lists are reserved before either is
    // filled, so a failure leaves both empty and the filling itself cannot fail.
    if (line.size() > xzPlaneElectricAmplitudes.max_size() / 4) {
        throw std::length_error("VeloraAPI: 4 entries per line point exceed the list's maximum size");
    }
    const std::size_t entries = 4 * line.size();
    xzPlaneElectricAmplitudes.reserve(entries);
    xzPlaneMagneticAmplitudes.reserve(entries);

    // Each value is written once, straight into its list: only the kept components are sampled
    // and mirrored, with no full-size intermediate lists of vectors.
    sampleAndMirror(
        line, 1, xzPlaneElectricAmplitudes,
        [&field](const Vec2& p) {
            const Vec3 e = field.electricFieldAmplitude(p);
            return Vec2{e[0], e[2]};
        },
        mirrorXInPlane, mirrorXInPlane);
    sampleAndMirror(
        line, 1, xzPlaneMagneticAmplitudes, [&field](const Vec2& p) { return field.magneticFieldAmplitude(p)[1]; },
        negate, copy);

    // One ring per section point and list, all reserved at once when rings are made at all.
    if (xyPlaneBuilder->getSectionIndex() != -1 && xyPlanePoints != 0) {
        const std::size_t sections = surfaceSectionPoints.size();
        if (sections > xyPlaneElectricAmplitudes.max_size() / xyPlanePoints) {
            throw std::length_error("VeloraAPI: the rings exceed the list's maximum size");
        }
        const std::size_t ringEntries = sections * xyPlanePoints;
        xyPlaneElectricAmplitudes.reserve(ringEntries);
        xyPlaneMagneticAmplitudes.reserve(ringEntries);
        xyPlaneAmplitudesOriginPoints.reserve(ringEntries);
    }
    for (const Vec2& section : surfaceSectionPoints) {
        const double rho = section[0];
        const double h = section[1];
        const Vec3 e = field.electricFieldAmplitude(Vec3{rho, 0.0, h});
        xyPlaneBuilder->appendRotatedPoint(Vec2{e[0], e[1]}, xyPlanePoints, xyPlaneElectricAmplitudes);
        const Vec3 b = field.magneticFieldAmplitude(Vec3{rho, 0.0, h});
        xyPlaneBuilder->appendRotatedPoint(Vec2{b[0], b[1]}, xyPlanePoints, xyPlaneMagneticAmplitudes);
        xyPlaneBuilder->appendRotatedPoint(Vec2{rho, 0.0}, xyPlanePoints, xyPlaneAmplitudesOriginPoints);
    }

    // The origin points are replaced whole: until this point, and if this step fails, they keep
    // the previous content. With enough capacity they are rewritten in place, which cannot fail.
    const auto identity = [](const Vec2& p) { return p; };
    if (xzPlaneAmplitudesOriginPoints.capacity() >= entries) {
        sampleAndMirror(line, 1, xzPlaneAmplitudesOriginPoints, identity, mirrorXInPlane, mirrorZInPlane);
    } else {
        std::vector<Vec2> origins;
        origins.reserve(entries);
        sampleAndMirror(line, 1, origins, identity, mirrorXInPlane, mirrorZInPlane);
        xzPlaneAmplitudesOriginPoints = std::move(origins);
    }
}

std::vector<Vec2> VeloraAPI::plotIntensity(std::uint32_t points) const {
    // θ runs from the drawing's first axis; π/2 − θ is the polar angle from the dipole axis.
    const auto pattern = [](double theta) { return EMField::getIntensityMultiplier(halfPi - theta); };
    return PolarPlot(pattern, 0.0, twoPi, points);
}

}  // namespace Velora
