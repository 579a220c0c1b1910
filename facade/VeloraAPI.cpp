#include "facade/VeloraAPI.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "facade/PolarPlot.h"
#include "math/SinCos.h"
#include "model/MemoryBudget.h"
#include "model/SizeForOverwrite.h"

namespace Velora {

namespace {

constexpr double halfPi = 1.5707963267948966;
constexpr double twoPi = 6.283185307179586;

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
    return Math::cos(wave.circularFrequency * t) * wave.amplitudeDipoleMoment;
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
    const std::size_t linePoints = std::size_t{xzPlanePoints} + 1;
    const std::size_t entries = 4 * linePoints;
    const std::uint64_t mostRingEntries = std::uint64_t{surfaceSectionPoints.size()} * xyPlanePoints;

    // The origin points are replaced whole as the last step, and keep the previous frame if an
    // earlier step fails. They are written in place, with the other maps in one pass, when
    // nothing after that pass can fail: they have their room and the rings have theirs. Otherwise
    // they go into a new list that replaces them at the end.
    const bool originsInPlace = xzPlaneAmplitudesOriginPoints.capacity() >= entries &&
                                xyPlaneElectricAmplitudes.capacity() >= mostRingEntries &&
                                xyPlaneMagneticAmplitudes.capacity() >= mostRingEntries &&
                                xyPlaneAmplitudesOriginPoints.capacity() >= mostRingEntries;
    requireFrameMemory(field, xzPlanePoints, xyPlanePoints, originsInPlace);

    // Every list keeps its memory from frame to frame and is written over in place, each value
    // once: a frame of the size of the last one allocates nothing and zeroes nothing first. The
    // room for the XZ maps comes first, so that failing to get it leaves the five lists that a
    // frame rebuilds empty and the origin points as they were.
    std::vector<Vec2> newOrigins;
    try {
        sizeForOverwrite(lineScratch, linePoints);
        sizeForOverwrite(xzPlaneElectricAmplitudes, entries);
        sizeForOverwrite(xzPlaneMagneticAmplitudes, entries);
        if (originsInPlace) {
            sizeForOverwrite(xzPlaneAmplitudesOriginPoints, entries);
        } else {
            newOrigins.resize(entries);
        }
    } catch (...) {
        clearRebuiltLists();
        throw;
    }
    field.writeXZPlaneMaps(lineQuarterGenerator, surfaceParameter, xzPlanePoints,
                           {lineScratch, xzPlaneElectricAmplitudes, xzPlaneMagneticAmplitudes,
                            originsInPlace ? std::span<Vec2>(xzPlaneAmplitudesOriginPoints) : std::span<Vec2>(newOrigins)});
    xyPlaneBuilder->setUp(lineScratch, 1, xyPlaneHeight);
    writeXYPlaneRings(field, xyPlanePoints);
    if (!originsInPlace) xzPlaneAmplitudesOriginPoints = std::move(newOrigins);
}

void VeloraAPI::requireFrameMemory(const EMField& field, std::uint32_t xzPlanePoints, std::uint32_t xyPlanePoints,
                                   bool originsInPlace) {
    const std::uint64_t linePoints = std::uint64_t{xzPlanePoints} + 1;
    const std::uint64_t entries = 4 * linePoints;
    // The line scratch, the three XZ maps, a new origin list beside the old one when it must grow,
    // and a ring per section point in each XY list.
    const std::uint64_t frameBytes =
        sumBytes(bytesFor(linePoints, sizeof(Vec2)),
                 bytesFor(entries, 2 * sizeof(Vec2) + sizeof(double) + (originsInPlace ? 0 : sizeof(Vec2))));
    const std::uint64_t ringBytes =
        bytesFor(bytesFor(surfaceSectionPoints.size(), xyPlanePoints), 3 * sizeof(Vec2));
    const std::uint64_t bytes = sumBytes(frameBytes, ringBytes);
    std::uint64_t ceiling = 0;
    if (!exceedsMemory(bytes, ceiling)) return;
    const auto refuse = [&] {
        refuseMemory(bytes, ceiling, "calculateFieldAmplitudes",
                     std::to_string(xzPlanePoints) + " line points and " + std::to_string(xyPlanePoints) +
                         " ring copies",
                     "the six result lists");
    };
    if (ringBytes == 0 || exceedsMemory(frameBytes, ceiling)) refuse();
    // Only the rings are too many, and they are made only when the sampled line reaches the plane:
    // find out on the line alone, which changes nothing a caller sees.
    try {
        lineScratch = (field.*lineQuarterGenerator)(surfaceParameter, xzPlanePoints);
    } catch (...) {
        clearRebuiltLists();
        throw;
    }
    xyPlaneBuilder->setUp(lineScratch, 1, xyPlaneHeight);
    if (xyPlaneBuilder->getSectionIndex() != -1) refuse();
}

void VeloraAPI::clearRebuiltLists() noexcept {
    xzPlaneElectricAmplitudes.clear();
    xzPlaneMagneticAmplitudes.clear();
    xyPlaneAmplitudesOriginPoints.clear();
    xyPlaneElectricAmplitudes.clear();
    xyPlaneMagneticAmplitudes.clear();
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
    requireMemory(bytesFor(points, sizeof(Vec2)), "plotIntensity", "the polar curve",
                  [points] { return std::to_string(points) + " points"; });
    // θ runs from the drawing's first axis; π/2 − θ is the polar angle from the dipole axis.
    const auto pattern = [](double theta) { return EMField::getIntensityMultiplier(halfPi - theta); };
    return PolarPlot(pattern, 0.0, twoPi, points);
}

}  // namespace Velora
