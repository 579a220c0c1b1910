/*
 * Computes the dipole's radiation field at single points and builds the lines and amplitude maps
 * drawn in the XZ plane. The point fields take the cosine of the retarded phase and pass it to the
 * inline formulas of the header. The lists start from a CircleArc that steps along a line quarter;
 * amplitudes are then sampled on it and mirrored into the other quadrants. Functions that return
 * lists check their memory need before allocating, whereas writeXZPlaneMaps fills the caller's
 * spans in a single pass.
 */
#include "model/EMField.h"

#include <cstddef>
#include <stdexcept>
#include <string>

#include "model/MemoryBudget.h"
#include "math/SinCos.h"
#include "model/kernel/QuadrantMirror.h"
#include "model/kernel/XZPlaneKernel.h"

namespace Velora {

namespace {
constexpr double pi = 3.141592653589793;

// The 1 is added in 64 bits, so the largest 32-bit count does not wrap to zero and slip through as
// an empty list.
void requireLineMemory(const char* operation, std::uint32_t points) {
    requireMemory(bytesFor(std::uint64_t{points} + 1, sizeof(Vec2)), operation, "the line quarter",
                  [points] { return std::to_string(points) + " steps"; });
}

// Refuses sampling whose four mirrored quarters of `entrySize` bytes each could never fit.
void requireSamplingMemory(const char* operation, const std::vector<Vec2>& points, std::uint32_t indexStep,
                           std::size_t entrySize) {
    // Both tests protect the next line: a zero step would divide by zero, and size() - 1 of an
    // empty list would wrap to a huge number.
    if (indexStep == 0 || points.empty()) return;  // rejected, or nothing to hold
    // Index 0 is always sampled, hence the + 1: 11 points with step 3 give 10 / 3 + 1 = 4 samples
    // (0, 3, 6, 9) and 16 mirrored entries.
    const std::uint64_t sampled = (points.size() - 1) / indexStep + 1;
    requireMemory(bytesFor(bytesFor(sampled, 4), entrySize), operation, "the four mirrored quarters",
                  [sampled] { return std::to_string(sampled) + " sampled points"; });
}
}

// The cosine of the phase at the retarded time t − r/c, then the field's formula.
Vec3 EMField::electricField(Vec3 pos, double t) const noexcept {
    // One square root serves both the phase and the amplitude.
    const double r = length(pos);
    return electricFieldFor(pos, r, Math::cos(phaseAtDistance(r, t)));
}

// The magnetic amplitude needs only r², so no distance is kept here; phase forms its own.
Vec3 EMField::magneticField(Vec3 pos, double t) const noexcept {
    return magneticFieldFor(pos, Math::cos(phase(pos, t)));
}

// Unlike electricField, this has no special case for the origin: 0/0 makes every component NaN
// there. The same holds for normalizedMagneticField.
Vec3 EMField::normalizedElectricField(Vec3 pos, double t) const noexcept {
    return normalizedElectricFieldFor(pos, Math::cos(phase(pos, t)));
}

Vec3 EMField::normalizedMagneticField(Vec3 pos, double t) const noexcept {
    const double r = length(pos);
    return normalizedMagneticFieldFor(pos, r, Math::cos(phaseAtDistance(r, t)));
}

// The arc comes by value, so stepping it leaves the caller's copy at its start. Entry k has been
// turned k times, and entry 0 is the exact starting point.
std::vector<Vec2> EMField::calculateCircle(CircleArc arc, std::uint32_t points) {
    // Formed in size_t: points + 1 never wraps round to an empty list.
    const std::size_t count = static_cast<std::size_t>(points) + 1;
    // Sized once, then written by index: with no append in the loop the running vector stays in
    // registers, and a step costs only the rotation's products and sums.
    std::vector<Vec2> line(count);
    for (Vec2& point : line) point = arc.next();
    return line;
}

// A quarter circle of radius c·t about the dipole: points = 2 gives steps of π/4 and points at 0°,
// 45° and 90°. With points = 0 the step is infinite, but the single point is returned before any
// turn touches it.
CircleArc EMField::phaseLineArc(double t, std::uint32_t points) const noexcept {
    const double r = getDistanceForTime(t);
    // 2·points in double: exact, and no 32-bit wrap for counts of 2³¹ and more.
    const double angleStep = pi / (2.0 * static_cast<double>(points));
    return CircleArc(Vec2{0.0, 0.0}, Vec2{r, 0.0}, angleStep);
}

// The circle has its centre at (R, 0) and passes through the dipole. Half a turn about that centre
// covers a quarter of the plane as seen from the origin, so the step is twice that of the phase
// line: points = 2 gives (2R, 0), (R, R) and, up to rounding, (0, 0).
CircleArc EMField::intensityLineArc(double intensity, std::uint32_t points) const noexcept {
    const double radius = getRadiusForIntensity(intensity);
    const double angleStep = pi / static_cast<double>(points);
    return CircleArc(Vec2{radius, 0.0}, Vec2{radius, 0.0}, angleStep);
}

std::vector<Vec2> EMField::calculatePhaseLineQuarter(double t, std::uint32_t points) const {
    // Must come before the call below, which allocates the whole list at once.
    requireLineMemory("calculatePhaseLineQuarter", points);
    return calculateCircle(phaseLineArc(t, points), points);
}

std::vector<Vec2> EMField::calculateIntensityLineQuarter(double intensity, std::uint32_t points) const {
    requireLineMemory("calculateIntensityLineQuarter", points);
    return calculateCircle(intensityLineArc(intensity, points), points);
}

std::vector<Vec3> EMField::generateElectricAmplitudes(const std::vector<Vec2>& points, std::uint32_t indexStep) const {
    requireSamplingMemory("generateElectricAmplitudes", points, indexStep, sizeof(Vec3));
    std::vector<Vec3> result;
    // Adapts a reflection of an (x, z) pair to a Vec3. y is set to 0.0 outright, since the samples
    // lie in the plane and the field has no y component there.
    const auto mirror = [](auto reflect) {
        return [reflect](Vec3 a) {
            reflect(a[0], a[2]);
            a[1] = 0.0;
            return a;
        };
    };
    sampleAndMirror(points, indexStep, result, [this](const Vec2& p) { return electricFieldAmplitude(p); },
                    mirror([](double& x, double& z) { ElectricMirror::first(x, z); }),
                    mirror([](double& x, double& z) { ElectricMirror::second(x, z); }));
    return result;
}

std::vector<Vec3> EMField::generateMagneticAmplitudes(const std::vector<Vec2>& points, std::uint32_t indexStep) const {
    requireSamplingMemory("generateMagneticAmplitudes", points, indexStep, sizeof(Vec3));
    std::vector<Vec3> result;
    sampleAndMirror(
        points, indexStep, result, [this](const Vec2& p) { return magneticFieldAmplitude(p); },
        [](Vec3 b) {
            // Only b[1] can be non-zero for finite fields in this plane, but all three components
            // go through the same mirror.
            for (std::size_t i = 0; i < 3; ++i) MagneticMirror::first(b[i]);
            return b;
        },
        [](Vec3 b) {
            for (std::size_t i = 0; i < 3; ++i) MagneticMirror::second(b[i]);
            return b;
        });
    return result;
}

// Must be called with the same points and indexStep as the amplitude lists, or entry i no longer
// names the place where amplitude i belongs.
std::vector<Vec2> EMField::getAmplitudesOriginPoints(const std::vector<Vec2>& points, std::uint32_t indexStep) const {
    requireSamplingMemory("getAmplitudesOriginPoints", points, indexStep, sizeof(Vec2));
    std::vector<Vec2> result;
    sampleAndMirror(
        points, indexStep, result, [](const Vec2& p) { return p; },
        [](Vec2 p) {
            OriginMirror::first(p[0], p[1]);
            return p;
        },
        [](Vec2 p) {
            OriginMirror::second(p[0], p[1]);
            return p;
        });
    return result;
}

void EMField::writeXZPlaneMaps(LineQuarterGenerator generator, double parameter, std::uint32_t points,
                               const XZPlaneMaps& maps) const {
    // The generator is only compared, never called: it selects the arc, so no temporary line is
    // allocated.
    const bool phase = generator == &EMField::calculatePhaseLineQuarter;
    if (!phase && generator != &EMField::calculateIntensityLineQuarter) {
        throw std::invalid_argument("EMField::writeXZPlaneMaps: the generator is not one of the two line quarters");
    }
    const std::size_t linePoints = std::size_t{points} + 1;
    const std::size_t entries = 4 * linePoints;
    // All sizes are checked before the first write, so a refused call leaves the spans untouched.
    // For points = 90 the line needs 91 entries and the other lists 364 each.
    if (maps.line.size() != linePoints || maps.electric.size() != entries || maps.magnetic.size() != entries ||
        (!maps.origins.empty() && maps.origins.size() != entries)) {
        throw std::invalid_argument("EMField::writeXZPlaneMaps: the lists must hold " + std::to_string(linePoints) +
                                    " line points and " + std::to_string(entries) + " entries each");
    }
    CircleArc arc = phase ? phaseLineArc(parameter, points) : intensityLineArc(parameter, points);
    const double w = wave.circularFrequency, c = wave.speed;
    // Grouped as in the header's amplitude formulas, (ω·ω)·p0 and c·c; another grouping could
    // round differently and break the bit-for-bit match with the separate lists.
    const XZPlaneKernel::Factors factors{(w * w) * wave.amplitudeDipoleMoment, c * c};
    // Vec2 is two doubles in a row, so each list is a plain array of doubles.
    const XZPlaneKernel::Maps out{reinterpret_cast<double*>(maps.line.data()),
                                  reinterpret_cast<double*>(maps.electric.data()), maps.magnetic.data(),
                                  maps.origins.empty() ? nullptr : reinterpret_cast<double*>(maps.origins.data()),
                                  linePoints};
    XZPlaneKernel::writeAlongArc(arc, factors, out);
}

}  // namespace Velora
