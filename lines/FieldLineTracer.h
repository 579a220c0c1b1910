#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "math/FifthRoot.h"
#include "math/Vector.h"
#include "lines/FieldLines.h"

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

// Follows dy/ds = direction(y) from `start` with the Dormand–Prince 5(4) pair (FSAL, local
// extrapolation, step from the embedded error estimate) and adds one point per accepted step to
// `out`, as one line. `direction` returns a unit vector, or a non-finite one where the field has no
// direction. Where the line leaves the view its last step is shortened until it ends within the
// tolerance of the edge, and the last point is clipped onto the edge.
template <typename Direction>
void traceFieldLine(const Direction& direction, Vec2 start, const TraceLimits& limits, FieldLines& out) {
    const auto finite = [](Vec2 v) { return std::isfinite(v[0]) && std::isfinite(v[1]); };
    const auto inside = [&](Vec2 p) {
        return p[0] >= limits.viewMin[0] && p[0] <= limits.viewMax[0] && p[1] >= limits.viewMin[1] &&
               p[1] <= limits.viewMax[1];
    };
    // Where the chord from a (inside) to b (outside) meets the view's edge.
    const auto clip = [&](Vec2 a, Vec2 b) {
        double s = 1.0;
        for (int i = 0; i < 2; ++i) {
            if (b[i] > limits.viewMax[i]) s = std::min(s, (limits.viewMax[i] - a[i]) / (b[i] - a[i]));
            if (b[i] < limits.viewMin[i]) s = std::min(s, (limits.viewMin[i] - a[i]) / (b[i] - a[i]));
        }
        Vec2 p = a + (b - a) * s;
        for (int i = 0; i < 2; ++i) p[i] = std::clamp(p[i], limits.viewMin[i], limits.viewMax[i]);
        return p;
    };

    const auto ontoNearestEdge = [&](Vec2 p) {
        const double gaps[4] = {p[0] - limits.viewMin[0], limits.viewMax[0] - p[0], p[1] - limits.viewMin[1],
                                limits.viewMax[1] - p[1]};
        const int nearest = static_cast<int>(std::min_element(gaps, gaps + 4) - gaps);
        const int axis = nearest / 2;
        p[axis] = nearest % 2 == 0 ? limits.viewMin[axis] : limits.viewMax[axis];
        return p;
    };

    out.add(start);
    Vec2 y = start;
    Vec2 k1 = direction(y);
    if (!finite(k1) || !inside(y)) {
        out.endLine();
        return;
    }
    double h = std::min(limits.maxStep, 0.25 * limits.sourceRadius);
    double travelled = 0.0;
    for (std::uint32_t step = 0; step < limits.maxSteps; ++step) {
        const Vec2 k2 = direction(y + k1 * (h / 5.0));
        const Vec2 k3 = direction(y + (k1 * (3.0 / 40.0) + k2 * (9.0 / 40.0)) * h);
        const Vec2 k4 = direction(y + (k1 * (44.0 / 45.0) + k2 * (-56.0 / 15.0) + k3 * (32.0 / 9.0)) * h);
        const Vec2 k5 = direction(y + (k1 * (19372.0 / 6561.0) + k2 * (-25360.0 / 2187.0) + k3 * (64448.0 / 6561.0) +
                                       k4 * (-212.0 / 729.0)) *
                                          h);
        const Vec2 k6 = direction(y + (k1 * (9017.0 / 3168.0) + k2 * (-355.0 / 33.0) + k3 * (46732.0 / 5247.0) +
                                       k4 * (49.0 / 176.0) + k5 * (-5103.0 / 18656.0)) *
                                          h);
        const Vec2 next = y + (k1 * (35.0 / 384.0) + k3 * (500.0 / 1113.0) + k4 * (125.0 / 192.0) +
                               k5 * (-2187.0 / 6784.0) + k6 * (11.0 / 84.0)) *
                                  h;
        const Vec2 k7 = direction(next);
        // Fifth- minus fourth-order solution.
        const Vec2 difference = (k1 * (71.0 / 57600.0) + k3 * (-71.0 / 16695.0) + k4 * (71.0 / 1920.0) +
                                 k5 * (-17253.0 / 339200.0) + k6 * (22.0 / 525.0) + k7 * (-1.0 / 40.0)) *
                                h;
        const double error = length(difference);
        if (!finite(next) || !finite(k7) || !std::isfinite(error)) {
            h *= 0.25;  // a stage ran into a point without a direction: step short of it
        } else if (error <= limits.tolerance) {
            if (!inside(next)) {
                // Shorten the step until it overshoots the edge by no more than the tolerance, so
                // that the clipped last chord still follows the line.
                const Vec2 edge = clip(y, next);
                if (length(next - edge) <= limits.tolerance || length(edge - y) == 0.0) {
                    if (length(edge - y) > 0.0) out.add(edge);
                    break;
                }
                h *= std::max(0.01, length(edge - y) / length(next - y));
                continue;
            }
            // Within the tolerance of the edge the line has reached it (what a shortened step is for).
            const double edgeGap = std::min({next[0] - limits.viewMin[0], limits.viewMax[0] - next[0],
                                             next[1] - limits.viewMin[1], limits.viewMax[1] - next[1]});
            if (edgeGap <= limits.tolerance) {
                out.add(ontoNearestEdge(next));
                break;
            }
            out.add(next);
            travelled += h;
            y = next;
            k1 = k7;
            if (travelled > 2.0 * limits.sourceRadius && length(y - limits.source) <= limits.sourceRadius) break;
            const double grow = error > 0.0 ? 0.9 * Math::fifthRoot(limits.tolerance / error) : 5.0;
            h *= std::clamp(grow, 0.2, 5.0);
        } else {
            h *= std::max(0.2, 0.9 * Math::fifthRoot(limits.tolerance / error));
        }
        h = std::min(h, limits.maxStep);
        if (h < limits.minStep) break;
    }
    out.endLine();
}

}  // namespace Velora
