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

// Projections of the dipole amplitudes onto what the XZ maps keep. They mirror exactly as the
// full vectors do (x flips with the z-axis reflection, the magnetic y flips sign, then is copied),
// so the kept components carry the same bits as projecting the full mirrored lists afterwards.
// Function objects rather than functions, so that every call is inlined into the sampling loop.
constexpr auto mirrorXInPlane = [](const Vec2& a) { return Vec2{-a[0], a[1]}; };
constexpr auto mirrorZInPlane = [](const Vec2& a) { return Vec2{a[0], -a[1]}; };
constexpr auto negate = [](double b) { return -b; };
constexpr auto copy = [](double b) { return b; };

}  // namespace

VeloraAPI::VeloraAPI() : xyPlaneBuilder(std::make_unique<XYPlaneProjectionBuilder>()) {}

VeloraAPI::~VeloraAPI() = default;

void VeloraAPI::throwWaveDataNotSet(const char* operation) {
    throw std::logic_error(std::string(operation) +
                           ": the wave data are not set; call setWaveData to set them first");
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

    // Every list keeps its memory from frame to frame and is written over in place, each value
    // once: a frame of the size of the last one touches no fresh page and zeroes nothing first.
    //
    // Only the kept components are sampled and mirrored, straight into the facade's lists, with
    // no full-size intermediate lists of vectors, both amplitudes from one walk along the line.
    // Each sampler holds its own copy of the field, so that no entry written can alias the wave
    // parameters and they stay in registers for the whole walk.
    auto electric = mirroredList(
        xzPlaneElectricAmplitudes,
        [field](const Vec2& p) {
            const Vec3 e = field.electricFieldAmplitude(p);
            return Vec2{e[0], e[2]};
        },
        mirrorXInPlane, mirrorXInPlane);
    auto magnetic = mirroredList(
        xzPlaneMagneticAmplitudes, [field](const Vec2& p) { return field.magneticFieldAmplitude(p)[1]; },
        negate, copy);
    auto origins = mirroredList(xzPlaneAmplitudesOriginPoints, [](const Vec2& p) { return p; }, mirrorXInPlane,
                                mirrorZInPlane);

    // The line of either known generator is its arc, walked here point by point into the scratch
    // line; any other generator is called and its list taken over.
    std::vector<Vec2>& line = lineScratch;
    const bool phase = lineQuarterGenerator == &EMField::calculatePhaseLineQuarter;
    const bool ownArc = phase || lineQuarterGenerator == &EMField::calculateIntensityLineQuarter;
    const auto walkArc = [&] {
        // The walk owns its arc and its place in the line: nothing written through the lists can
        // reach them, so the running vector stays in registers.
        return [arc = phase ? field.phaseLineArc(surfaceParameter, xzPlanePoints)
                            : field.intensityLineArc(surfaceParameter, xzPlanePoints),
                kept = line.data()]() mutable {
            const Vec2 point = arc.next();
            *kept++ = point;
            return point;
        };
    };
    const std::size_t linePoints = static_cast<std::size_t>(xzPlanePoints) + 1;

    // A frame for which every list already has its room cannot fail. Its origin points are then
    // mirrored as the line is walked, the stores running alongside the rotation's chain of
    // products and sums, and nothing is allocated.
    const std::size_t mostRingEntries = surfaceSectionPoints.size() * static_cast<std::size_t>(xyPlanePoints);
    const bool roomForAll =
        ownArc && linePoints <= xzPlaneElectricAmplitudes.max_size() / 4 && line.capacity() >= linePoints &&
        xzPlaneElectricAmplitudes.capacity() >= 4 * linePoints && xzPlaneMagneticAmplitudes.capacity() >= 4 * linePoints &&
        xzPlaneAmplitudesOriginPoints.capacity() >= 4 * linePoints &&
        xyPlaneElectricAmplitudes.capacity() >= mostRingEntries &&
        xyPlaneMagneticAmplitudes.capacity() >= mostRingEntries &&
        xyPlaneAmplitudesOriginPoints.capacity() >= mostRingEntries;
    if (roomForAll) {
        sizeForOverwrite(line, linePoints);
        sampleAndMirrorEach(linePoints, walkArc(), origins);
        xyPlaneBuilder->setUp(line, 1, xyPlaneHeight);
        sampleAndMirror(line, 1, electric, magnetic);
        writeXYPlaneRings(field, xyPlanePoints);
        return;
    }

    // Otherwise in the order of the steps, so that a failure leaves the lists not yet finished
    // empty, as if all five had been emptied first, and the origin points as they were.
    try {
        if (ownArc) {
            sizeForOverwrite(line, linePoints);
            auto next = walkArc();
            for (std::size_t k = 0; k < linePoints; ++k) next();
        } else {
            line = (field.*lineQuarterGenerator)(surfaceParameter, xzPlanePoints);
        }
        xyPlaneBuilder->setUp(line, 1, xyPlaneHeight);

        // Both amplitude lists get their room before either is filled, so a failure leaves both
        // empty and the filling itself cannot fail.
        sampleAndMirror(line, 1, electric, magnetic);
    } catch (...) {
        xzPlaneElectricAmplitudes.clear();
        xzPlaneMagneticAmplitudes.clear();
        xyPlaneAmplitudesOriginPoints.clear();
        xyPlaneElectricAmplitudes.clear();
        xyPlaneMagneticAmplitudes.clear();
        throw;
    }

    writeXYPlaneRings(field, xyPlanePoints);

    // The origin points are replaced whole: until here, and if this step fails, they keep the
    // previous content. With enough room they are written over in place, which cannot fail.
    const std::size_t entries = 4 * line.size();
    if (xzPlaneAmplitudesOriginPoints.capacity() >= entries) {
        sampleAndMirror(line, 1, origins);
    } else {
        std::vector<Vec2> replacement;
        replacement.reserve(entries);
        sampleAndMirror(line, 1, mirroredList(replacement, origins.sample, origins.mirror1, origins.mirror2));
        xzPlaneAmplitudesOriginPoints = std::move(replacement);
    }
}

void VeloraAPI::writeXYPlaneRings(const EMField& field, std::uint32_t xyPlanePoints) {
    try {
        // One ring per section point and list when the line reaches the plane. The three lists
        // have their room before any is written, so the writing itself cannot fail.
        const bool rings = xyPlaneBuilder->getSectionIndex() != -1 && xyPlanePoints != 0;
        const std::size_t sections = rings ? surfaceSectionPoints.size() : 0;
        if (sections > xyPlaneElectricAmplitudes.max_size() / (rings ? xyPlanePoints : 1u)) {
            throw std::length_error("VeloraAPI: the rings exceed the list's maximum size");
        }
        const std::size_t ringEntries = sections * xyPlanePoints;
        sizeForOverwrite(xyPlaneElectricAmplitudes, ringEntries);
        sizeForOverwrite(xyPlaneMagneticAmplitudes, ringEntries);
        sizeForOverwrite(xyPlaneAmplitudesOriginPoints, ringEntries);
        for (std::size_t i = 0; i < sections; ++i) {
            const double rho = surfaceSectionPoints[i][0];
            const double h = surfaceSectionPoints[i][1];
            const Vec3 e = field.electricFieldAmplitude(Vec3{rho, 0.0, h});
            const Vec3 b = field.magneticFieldAmplitude(Vec3{rho, 0.0, h});
            const std::size_t ring = i * xyPlanePoints;
            XYPlaneProjectionBuilder::writeRings<3>(
                xyPlanePoints, {Vec2{e[0], e[1]}, Vec2{b[0], b[1]}, Vec2{rho, 0.0}},
                {xyPlaneElectricAmplitudes.data() + ring, xyPlaneMagneticAmplitudes.data() + ring,
                 xyPlaneAmplitudesOriginPoints.data() + ring});
        }
    } catch (...) {
        xyPlaneAmplitudesOriginPoints.clear();
        xyPlaneElectricAmplitudes.clear();
        xyPlaneMagneticAmplitudes.clear();
        throw;
    }
}

std::vector<Vec2> VeloraAPI::plotIntensity(std::uint32_t points) const {
    // θ runs from the drawing's first axis; π/2 − θ is the polar angle from the dipole axis.
    const auto pattern = [](double theta) { return EMField::getIntensityMultiplier(halfPi - theta); };
    return PolarPlot(pattern, 0.0, twoPi, points);
}

}  // namespace Velora
