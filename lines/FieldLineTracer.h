#pragma once

#include <cstdint>
#include <vector>

#include "math/Vector.h"

namespace Velora {

// Where a traced line may go and how finely it is followed.
struct TraceLimits {
    Vec2 viewMin;             // the view rectangle: the line ends where it leaves it
    Vec2 viewMax;
    Vec2 source;              // the line ends when it comes back within sourceRadius of this
    double sourceRadius;
    double tolerance;         // largest position error of one step
    double maxStep;           // longest step, so that the polyline follows the line smoothly
    double minStep;           // a step this short means a singular point: the line ends
    std::uint32_t maxSteps;   // attempted steps, accepted or not: the bound on the work
};

// Follows dy/ds = direction(y) from a start point with the Dormand–Prince 5(4) pair (FSAL, local
// extrapolation, step from the embedded error estimate), one point per accepted step. Where the
// line leaves the view its last step is shortened until it ends within the tolerance of the edge,
// and the last point is clipped onto the edge.
//
// The tracer asks for one direction at a time: wanted() is the point whose direction give() takes
// next, a unit vector, or a non-finite one where the field has no direction. Driven so, many lines
// can advance side by side, each round's directions coming from one batch evaluation, and every
// line is the same as if it had been traced alone.
class FieldLineTracer {
public:
    FieldLineTracer(Vec2 start, const TraceLimits& limits);

    bool done() const noexcept { return stage == finished; }
    Vec2 wanted() const noexcept { return query; }
    void give(Vec2 direction);

    // The line's points so far, the start first.
    const std::vector<Vec2>& points() const noexcept { return line; }

private:
    static constexpr int finished = -1;

    void startStep();
    void finishStep();
    bool inside(Vec2 p) const noexcept;
    Vec2 clip(Vec2 a, Vec2 b) const noexcept;
    Vec2 ontoNearestEdge(Vec2 p) const noexcept;

    const TraceLimits& limits;
    std::vector<Vec2> line;
    Vec2 y, next, query;
    Vec2 k[7];
    double h = 0.0, travelled = 0.0;
    std::uint32_t step = 0;
    int stage = 0;  // 0: the start's direction; s = 1 … 6: stage k[s] of the step; finished
};

}  // namespace Velora
