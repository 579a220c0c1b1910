/*
 * Traces electric field lines of a moving charge by stepping one tracer per seed in lockstep.
 * After the arguments pass their checks, seeds are placed on a circle about the charge, and each
 * round gathers the points the unfinished tracers want, evaluates the field there in one batch and
 * hands back unit directions. Finished tracers drop out until none remain. Only then are the
 * points copied to the output, checked and published.
 */
#include "lines/ChargeFieldLines.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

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
    // Finite ends can still have an infinite difference: -1e308 and 1e308 are 2e308 apart, beyond
    // the largest double. The diagonal, and every limit scaled by it, needs a finite width and
    // height.
    require(std::isfinite(o.xMax - o.xMin) && std::isfinite(o.zMax - o.zMin), "the view is too large");
    require(o.seedCount >= 1 && o.seedCount <= maxChargeSeedCount,
            "seedCount must lie in [1, " + std::to_string(maxChargeSeedCount) + "], not " +
                std::to_string(o.seedCount));
    require(std::isfinite(o.seedRadius) && o.seedRadius > 0.0, "seedRadius must be positive and finite");
    require(std::isfinite(o.tolerance) && o.tolerance >= 1e-12, "tolerance must be finite and at least 1e-12");
    require(o.maxStepsPerLine >= 1 && o.maxStepsPerLine <= maxChargeStepsPerLine,
            "maxStepsPerLine must lie in [1, " + std::to_string(maxChargeStepsPerLine) + "], not " +
                std::to_string(o.maxStepsPerLine));
    // With the default 2000 steps, 32 seeds pass (64000 of 65536) and 33 fail (66000); 1024 seeds
    // leave 64 steps each.
    require(static_cast<std::uint64_t>(o.seedCount) * o.maxStepsPerLine <= maxChargeTotalSteps,
            "seedCount x maxStepsPerLine exceeds " + std::to_string(maxChargeTotalSteps));
}

}  // namespace

void traceChargeFieldLines(const RetardedChargeField& field, double t, const ChargeFieldLineOptions& options,
                           FieldLines& out) {
    checkArguments(t, options);
    const double diagonal = Math::hypot(options.xMax - options.xMin, options.zMax - options.zMin);
    const Vec2 charge{0.0, field.zCoordinate(t)};
    // Scaling by the diagonal turns the relative tolerance into a length: a 3 by 4 view has
    // diagonal 5, so 1e-6 becomes 5e-6 and the longest step is 5/64.
    const TraceLimits limits{Vec2{options.xMin, options.zMin},
                             Vec2{options.xMax, options.zMax},
                             charge,
                             options.seedRadius,
                             options.tolerance * diagonal,
                             diagonal / 64.0,
                             diagonal * 1e-12,
                             options.maxStepsPerLine};
    // Lines leave a positive charge along E and a negative one against it. All lines advance
    // together: each round asks every unfinished line for the point of its next stage, and the
    // field at all of them comes from one batch, the same doubles as the point query.
    const double sign = field.charge() < 0.0 ? -1.0 : 1.0;
    std::vector<FieldLineTracer> tracers;
    tracers.reserve(options.seedCount);
    for (std::uint32_t k = 0; k < options.seedCount; ++k) {
        // With four seeds, k = 1 gives a quarter turn, which puts the seed on the +x side.
        const double angle = twoPi * static_cast<double>(k) / static_cast<double>(options.seedCount);
        tracers.emplace_back(charge + Vec2{Math::sin(angle), Math::cos(angle)} * options.seedRadius, limits);
    }
    // These pointers refer into tracers, which must not grow or be reordered from here on.
    std::vector<FieldLineTracer*> running;
    for (FieldLineTracer& tracer : tracers) running.push_back(&tracer);
    std::vector<Vec3> positions;
    std::vector<RetardedChargeField::Fields> fields;
    while (!running.empty()) {
        positions.clear();
        for (const FieldLineTracer* tracer : running) positions.push_back(Vec3{tracer->wanted()[0], 0.0, tracer->wanted()[1]});
        fields.resize(positions.size());
        field.fields(t, positions, fields);
        std::size_t kept = 0;
        for (std::size_t k = 0; k < running.size(); ++k) {
            const Vec3& e3 = fields[k].electric;
            const Vec2 e = Vec2{e3[0], e3[2]} * sign;
            running[k]->give(e / length(e));
            // Since kept never exceeds k, compacting in place overwrites no entry still to be
            // read, and running[k] keeps matching fields[k].
            if (!running[k]->done()) running[kept++] = running[k];
        }
        running.resize(kept);
    }
    out.startRefill();
    // Going through tracers rather than running gives the lines in seed order, whichever finished
    // first.
    for (const FieldLineTracer& tracer : tracers) {
        for (const Vec2 p : tracer.points()) out.add(p);
        out.endLine();
    }
    // This must precede publishing, so that a throw leaves the caller's lines unchanged.
    require(out.refillFinite(), "a traced point is not finite; no line is given");
    out.publishRefill();
}

}  // namespace Velora
