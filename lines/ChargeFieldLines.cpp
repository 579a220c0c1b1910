#include "lines/ChargeFieldLines.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "lines/FieldLineTracer.h"
#include "math/Hypot.h"
#include "math/SinCos.h"

namespace Velora {

namespace {

constexpr const char* operation = "traceChargeFieldLines";
constexpr double twoPi = 6.283185307179586;

void require(bool condition, const std::string& what) {
    if (!condition) throw std::invalid_argument(std::string(operation) + ": " + what);
}

void checkArguments(double t, const ChargeFieldLineOptions& o) {
    require(std::isfinite(t), "the time must be finite");
    require(std::isfinite(o.xMin) && std::isfinite(o.xMax) && std::isfinite(o.zMin) && std::isfinite(o.zMax) &&
                o.xMin < o.xMax && o.zMin < o.zMax,
            "the view must be a finite rectangle with xMin < xMax and zMin < zMax");
    require(std::isfinite(o.xMax - o.xMin) && std::isfinite(o.zMax - o.zMin), "the view is too large");
    require(o.seedCount >= 1 && o.seedCount <= maxChargeSeedCount,
            "seedCount must lie in [1, " + std::to_string(maxChargeSeedCount) + "], not " +
                std::to_string(o.seedCount));
    require(std::isfinite(o.seedRadius) && o.seedRadius > 0.0, "seedRadius must be positive and finite");
    require(std::isfinite(o.tolerance) && o.tolerance >= 1e-12, "tolerance must be finite and at least 1e-12");
    require(o.maxStepsPerLine >= 1 && o.maxStepsPerLine <= maxChargeStepsPerLine,
            "maxStepsPerLine must lie in [1, " + std::to_string(maxChargeStepsPerLine) + "], not " +
                std::to_string(o.maxStepsPerLine));
    require(static_cast<std::uint64_t>(o.seedCount) * o.maxStepsPerLine <= maxChargeTotalSteps,
            "seedCount x maxStepsPerLine exceeds " + std::to_string(maxChargeTotalSteps));
}

}  // namespace

void traceChargeFieldLines(const RetardedChargeField& field, double t, const ChargeFieldLineOptions& options,
                           FieldLines& out) {
    checkArguments(t, options);
    const double diagonal = Math::hypot(options.xMax - options.xMin, options.zMax - options.zMin);
    const Vec2 charge{0.0, field.zCoordinate(t)};
    const TraceLimits limits{Vec2{options.xMin, options.zMin},
                             Vec2{options.xMax, options.zMax},
                             charge,
                             options.seedRadius,
                             options.tolerance * diagonal,
                             diagonal / 64.0,
                             diagonal * 1e-12,
                             options.maxStepsPerLine};
    // Lines leave a positive charge along E and a negative one against it.
    const double sign = field.charge() < 0.0 ? -1.0 : 1.0;
    const auto direction = [&](Vec2 p) {
        const Vec2 e = field.electricField(t, p[0], p[1]) * sign;
        return e / length(e);
    };
    out.startRefill();
    for (std::uint32_t k = 0; k < options.seedCount; ++k) {
        const double angle = twoPi * static_cast<double>(k) / static_cast<double>(options.seedCount);
        const Vec2 seed = charge + Vec2{Math::sin(angle), Math::cos(angle)} * options.seedRadius;
        traceFieldLine(direction, seed, limits, out);
    }
    require(out.refillFinite(), "a traced point is not finite; no line is given");
    out.publishRefill();
}

}  // namespace Velora
