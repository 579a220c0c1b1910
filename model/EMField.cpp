#include "model/EMField.h"

#include <cstddef>

#include "model/QuadrantMirror.h"

namespace Velora {

namespace {
constexpr double pi = 3.141592653589793;
}

Vec3 EMField::electricField(Vec3 pos, double t) const noexcept {
    const double x = pos[0], y = pos[1], z = pos[2];
    // Cosine of the phase at the retarded time t − r/c.
    const double f = std::cos((t - std::sqrt((y * y + z * z) + x * x) / wave.speed) * wave.circularFrequency);
    return electricFieldAmplitude(pos) * f;
}

Vec3 EMField::magneticField(Vec3 pos, double t) const noexcept {
    const double x = pos[0], y = pos[1], z = pos[2];
    const double f = std::cos((t - std::sqrt((y * y + z * z) + x * x) / wave.speed) * wave.circularFrequency);
    return magneticFieldAmplitude(pos) * f;
}

Vec3 EMField::normalizedElectricField(Vec3 pos, double t) const noexcept {
    const double x = pos[0], y = pos[1], z = pos[2];
    const double yy = y * y, xx = x * x;
    const double r2 = (z * z + yy) + xx;
    const double f = std::cos((t - std::sqrt(r2) / wave.speed) * wave.circularFrequency);
    const double dx = -(z * x), dy = -(z * y), dz = xx + yy;
    return {(dx / r2) * f, (dy / r2) * f, (dz / r2) * f};
}

Vec3 EMField::normalizedMagneticField(Vec3 pos, double t) const noexcept {
    const double x = pos[0], y = pos[1], z = pos[2];
    const double r = std::sqrt((z * z + y * y) + x * x);
    const double f = std::cos((t - r / wave.speed) * wave.circularFrequency);
    return {(y / r) * f, ((-x) / r) * f, (0.0 / r) * f};
}

std::vector<Vec2> EMField::calculateCircle(CircleArc arc, std::uint32_t points) {
    // Formed in size_t: points + 1 never wraps round to an empty list.
    const std::size_t count = static_cast<std::size_t>(points) + 1;
    // Sized once, then written by index: with no append in the loop the running vector stays in
    // registers, and a step costs only the rotation's products and sums.
    std::vector<Vec2> line(count);
    for (Vec2& point : line) point = arc.next();
    return line;
}

EMField::CircleArc EMField::phaseLineArc(double t, std::uint32_t points) const noexcept {
    const double r = getDistanceForTime(t);
    // 2·points in double: exact, and no 32-bit wrap for counts of 2³¹ and more.
    const double angleStep = pi / (2.0 * static_cast<double>(points));
    return CircleArc(Vec2{0.0, 0.0}, Vec2{r, 0.0}, angleStep);
}

EMField::CircleArc EMField::intensityLineArc(double intensity, std::uint32_t points) const noexcept {
    const double radius = getRadiusForIntensity(intensity);
    const double angleStep = pi / static_cast<double>(points);
    return CircleArc(Vec2{radius, 0.0}, Vec2{radius, 0.0}, angleStep);
}

std::vector<Vec2> EMField::calculatePhaseLineQuarter(double t, std::uint32_t points) const {
    return calculateCircle(phaseLineArc(t, points), points);
}

std::vector<Vec2> EMField::calculateIntensityLineQuarter(double intensity, std::uint32_t points) const {
    return calculateCircle(intensityLineArc(intensity, points), points);
}

std::vector<Vec3> EMField::generateElectricAmplitudes(const std::vector<Vec2>& points, std::uint32_t indexStep) const {
    std::vector<Vec3> result;
    // Reflection in the z axis flips x and keeps z; y is written as 0, as sampled at y = 0.
    const auto mirror = [](const Vec3& a) { return Vec3{-a[0], 0.0, a[2]}; };
    sampleAndMirror(points, indexStep, result, [this](const Vec2& p) { return electricFieldAmplitude(p); },
                    mirror, mirror);
    return result;
}

std::vector<Vec3> EMField::generateMagneticAmplitudes(const std::vector<Vec2>& points, std::uint32_t indexStep) const {
    std::vector<Vec3> result;
    sampleAndMirror(points, indexStep, result, [this](const Vec2& p) { return magneticFieldAmplitude(p); },
                    [](const Vec3& b) { return -b; }, [](const Vec3& b) { return b; });
    return result;
}

std::vector<Vec2> EMField::getAmplitudesOriginPoints(const std::vector<Vec2>& points, std::uint32_t indexStep) const {
    std::vector<Vec2> result;
    sampleAndMirror(points, indexStep, result, [](const Vec2& p) { return p; },
                    [](const Vec2& p) { return Vec2{-p[0], p[1]}; }, [](const Vec2& p) { return Vec2{p[0], -p[1]}; });
    return result;
}

}  // namespace Velora
