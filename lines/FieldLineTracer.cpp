/*
 * Advances one field line as a state machine: each direction passed to give() fills the next slot
 * of k and sets the next query point, and once k is full finishStep() accepts the step, shortens
 * it or ends the line. Steps start from y with its direction in k[0], and a retry reuses both
 * unchanged. The caller alternates wanted() and give() until done(); a finished line ignores
 * further directions.
 */
#include "lines/FieldLineTracer.h"

#include <algorithm>
#include <cmath>

#include "math/FifthRoot.h"

namespace Velora {

namespace {
bool finite(Vec2 v) { return std::isfinite(v[0]) && std::isfinite(v[1]); }
}  // namespace

// The limits are held by reference, so the caller's object must outlive the tracer. The start is
// stored at once, so points() is never empty.
FieldLineTracer::FieldLineTracer(Vec2 start, const TraceLimits& limits)
    : limits(limits), y(start), next(start), query(start), k{} {
    line.push_back(start);
}

bool FieldLineTracer::inside(Vec2 p) const noexcept {
    return p[0] >= limits.viewMin[0] && p[0] <= limits.viewMax[0] && p[1] >= limits.viewMin[1] &&
           p[1] <= limits.viewMax[1];
}

// Where the chord from a (inside) to b (outside) meets the view's edge.
Vec2 FieldLineTracer::clip(Vec2 a, Vec2 b) const noexcept {
    double s = 1.0;
    // Of the sides b lies beyond, the smallest fraction belongs to the one crossed first: from (0,
    // 0) to (4, 1) with viewMax = (2, 2), s = 2/4 and the cut is at (2, 0.5).
    for (int i = 0; i < 2; ++i) {
        if (b[i] > limits.viewMax[i]) s = std::min(s, (limits.viewMax[i] - a[i]) / (b[i] - a[i]));
        if (b[i] < limits.viewMin[i]) s = std::min(s, (limits.viewMin[i] - a[i]) / (b[i] - a[i]));
    }
    Vec2 p = a + (b - a) * s;
    // Rounding can leave p slightly off the side it was cut at.
    for (int i = 0; i < 2; ++i) p[i] = std::clamp(p[i], limits.viewMin[i], limits.viewMax[i]);
    return p;
}

Vec2 FieldLineTracer::ontoNearestEdge(Vec2 p) const noexcept {
    const double gaps[4] = {p[0] - limits.viewMin[0], limits.viewMax[0] - p[0], p[1] - limits.viewMin[1],
                            limits.viewMax[1] - p[1]};
    const int nearest = static_cast<int>(std::min_element(gaps, gaps + 4) - gaps);
    // The gaps run minimum, maximum for axis 0, then for axis 1, so index 3 means the maximum side
    // of axis 1.
    const int axis = nearest / 2;
    p[axis] = nearest % 2 == 0 ? limits.viewMin[axis] : limits.viewMax[axis];
    return p;
}

void FieldLineTracer::give(Vec2 direction) {
    if (stage == finished) return;
    if (stage == 0) {
        k[0] = direction;
        if (!finite(k[0]) || !inside(y)) {
            stage = finished;
            return;
        }
        h = std::min(limits.maxStep, 0.25 * limits.sourceRadius);
        travelled = 0.0;
        step = 0;
        startStep();
        return;
    }
    k[stage] = direction;
    // Each case reads only the slots already filled in this step; the later ones still hold older
    // values.
    const Vec2 k1 = k[0], k2 = k[1], k3 = k[2], k4 = k[3], k5 = k[4];
    switch (++stage) {
        case 2: query = y + (k1 * (3.0 / 40.0) + k2 * (9.0 / 40.0)) * h; return;
        case 3: query = y + (k1 * (44.0 / 45.0) + k2 * (-56.0 / 15.0) + k3 * (32.0 / 9.0)) * h; return;
        case 4:
            query = y + (k1 * (19372.0 / 6561.0) + k2 * (-25360.0 / 2187.0) + k3 * (64448.0 / 6561.0) +
                         k4 * (-212.0 / 729.0)) *
                            h;
            return;
        case 5:
            query = y + (k1 * (9017.0 / 3168.0) + k2 * (-355.0 / 33.0) + k3 * (46732.0 / 5247.0) +
                         k4 * (49.0 / 176.0) + k5 * (-5103.0 / 18656.0)) *
                            h;
            return;
        case 6:
            // The second stage has weight zero here. The result waits in next, because y must not
            // move before the step is accepted.
            next = y + (k1 * (35.0 / 384.0) + k3 * (500.0 / 1113.0) + k4 * (125.0 / 192.0) +
                        k5 * (-2187.0 / 6784.0) + k[5] * (11.0 / 84.0)) *
                           h;
            query = next;
            return;
        default: finishStep(); return;
    }
}

// The step's first stage, unless the steps are used up.
void FieldLineTracer::startStep() {
    if (step >= limits.maxSteps) {
        stage = finished;
        return;
    }
    stage = 1;
    query = y + k[0] * (h / 5.0);
}

// With k[6], the direction at the step's end: accepts the step or retries it shorter.
void FieldLineTracer::finishStep() {
    const Vec2 k1 = k[0], k3 = k[2], k4 = k[3], k5 = k[4], k6 = k[5], k7 = k[6];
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
            // A zero-length chord means y is already on the edge, so the line ends without
            // repeating that point.
            if (length(next - edge) <= limits.tolerance || length(edge - y) == 0.0) {
                if (length(edge - y) > 0.0) line.push_back(edge);
                stage = finished;
                return;
            }
            // Scales the step by the share of the chord inside the view: 0.4 of it inside gives
            // 0.4·h. The retry counts towards maxSteps.
            h *= std::max(0.01, length(edge - y) / length(next - y));
            ++step;
            startStep();
            return;
        }
        // Within the tolerance of the edge the line has reached it (what a shortened step is for).
        const double edgeGap = std::min({next[0] - limits.viewMin[0], limits.viewMax[0] - next[0],
                                         next[1] - limits.viewMin[1], limits.viewMax[1] - next[1]});
        if (edgeGap <= limits.tolerance) {
            line.push_back(ontoNearestEdge(next));
            stage = finished;
            return;
        }
        line.push_back(next);
        travelled += h;
        y = next;
        // The last query was next itself, so its direction opens the following step without
        // another evaluation.
        k[0] = k7;
        // Without the distance test, a line starting within the source radius would end at its
        // first step.
        if (travelled > 2.0 * limits.sourceRadius && length(y - limits.source) <= limits.sourceRadius) {
            stage = finished;
            return;
        }
        // An error of tolerance/32 gives 0.9·2 = 1.8 times the step; a zero error must not reach
        // the division.
        const double grow = error > 0.0 ? 0.9 * Math::fifthRoot(limits.tolerance / error) : 5.0;
        h *= std::clamp(grow, 0.2, 5.0);
    } else {
        // An error of 32·tolerance gives 0.9/2 = 0.45 times the step, retried from the same y.
        h *= std::max(0.2, 0.9 * Math::fifthRoot(limits.tolerance / error));
    }
    h = std::min(h, limits.maxStep);
    if (h < limits.minStep) {
        stage = finished;
        return;
    }
    ++step;
    startStep();
}

}  // namespace Velora
