#include "lines/DipoleFieldLines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "lines/StreamFunctionBatch.h"
#include "math/Hypot.h"

namespace Velora {

namespace {

constexpr const char* operation = "contourDipoleFieldLines";

void require(bool condition, const std::string& what) {
    if (!condition) throw std::invalid_argument(std::string(operation) + ": " + what);
}

void checkArguments(double t, const PlaneGrid& grid, const DipoleFieldLineOptions& options) {
    require(std::isfinite(t), "the time must be finite");
    require(grid.columns >= 2 && grid.rows >= 2,
            "the grid needs at least 2 x 2 nodes, not " + std::to_string(grid.columns) + " x " +
                std::to_string(grid.rows));
    require(grid.pointCount() <= maxDipoleGridNodes,
            "the grid has " + std::to_string(grid.pointCount()) + " nodes, more than " +
                std::to_string(maxDipoleGridNodes));
    require(std::isfinite(grid.origin[0]) && std::isfinite(grid.origin[1]), "the grid origin must be finite");
    require(std::isfinite(grid.spacing[0]) && std::isfinite(grid.spacing[1]) && grid.spacing[0] > 0.0 &&
                grid.spacing[1] > 0.0,
            "the grid spacing must be positive and finite");
    const Vec2 far = grid.point(grid.columns - 1, grid.rows - 1);
    require(std::isfinite(far[0]) && std::isfinite(far[1]), "the grid's far corner must be finite");
    require(std::isfinite(options.levelStep) && options.levelStep > 0.0, "levelStep must be positive and finite");
    require(options.levelCount >= 1 && options.levelCount <= maxDipoleLevelCount,
            "levelCount must lie in [1, " + std::to_string(maxDipoleLevelCount) + "], not " +
                std::to_string(options.levelCount));
    const std::uint64_t cells = static_cast<std::uint64_t>(grid.columns - 1) * (grid.rows - 1);
    require(cells * 2 * options.levelCount <= maxDipoleCellLevels,
            "cells x levels = " + std::to_string(cells * 2 * options.levelCount) + " exceeds " +
                std::to_string(maxDipoleCellLevels));
    require(std::isfinite(options.sourceRadius) && options.sourceRadius >= 0.0,
            "sourceRadius must be finite and not negative");
}

// |Ψ| ≤ |p0|/r + ω·|p0|/c, and only nodes beyond the excluded disk (r ≥ exclusion) are contoured:
// a bound this far below the largest double keeps every node value, level difference and
// interpolated crossing finite, so parameters beyond it are refused before any work.
void checkStreamFunctionBound(const CompleteDipoleField& field, double exclusion) {
    const WaveData& w = field.waveData();
    require(std::isfinite(w.speed) && std::isfinite(w.circularFrequency) && std::isfinite(w.amplitudeDipoleMoment),
            "the wave's speed, frequency and moment must be finite; the lines would not be finite");
    const double p0 = std::fabs(w.amplitudeDipoleMoment);
    const double bound = p0 / exclusion + (std::fabs(w.circularFrequency) * p0) / std::fabs(w.speed);
    constexpr double largest = std::numeric_limits<double>::max() / 16.0;
    if (std::isfinite(bound) && bound <= largest) return;
    char value[32];
    std::snprintf(value, sizeof value, "%.3g", bound);
    require(false, std::string("the stream function may reach |p0|/r + w*|p0|/c = ") + value +
                       " beyond the excluded disk, more than DBL_MAX/16; the lines would not be finite");
}

// Marching squares over one grid for one level at a time. Edges are numbered once for the whole
// grid: the horizontal edge from node (i, j) to (i + 1, j) is j·(columns − 1) + i, the vertical
// edge from (i, j) to (i, j + 1) follows all horizontal ones at horizontalCount + j·columns + i.
// A segment joins two edge crossings of one cell; a crossed edge belongs to at most two cells, so
// the segments chain into polylines through their shared edges.
class Contourer {
public:
    Contourer(const CompleteDipoleField& field, double t, const PlaneGrid& grid, double exclusion)
        : psi(field, t), grid(grid), columns(grid.columns), rows(grid.rows),
          horizontalCount(static_cast<std::size_t>(columns - 1) * rows),
          values(static_cast<std::size_t>(columns) * rows),
          edgeSegments(horizontalCount + static_cast<std::size_t>(columns) * (rows - 1), EdgeSlot{}) {
        // Every node's Ψ in one batch. Nodes inside the disk about the dipole stay NaN, and so do
        // the cells that touch them.
        std::vector<Vec2>& nodes = probes;
        nodes.resize(values.size());
        for (std::uint32_t j = 0; j < rows; ++j)
            for (std::uint32_t i = 0; i < columns; ++i) nodes[node(i, j)] = grid.point(i, j);
        psi.evaluate(nodes, values);
        const double exclusion2 = exclusion * exclusion;
        for (std::size_t k = 0; k < nodes.size(); ++k)
            if (squaredLength(nodes[k]) < exclusion2) values[k] = std::numeric_limits<double>::quiet_NaN();
    }

    // Sorts the cells by the levels ±k·step (k = 1 … levelCount) that cross them, so that each
    // level visits only its own cells, in row-major order: a level crosses a cell exactly when the
    // cell's smallest corner value is below it and its largest is not.
    void sortCellsByLevel(double step, std::uint32_t levelCount) {
        // Each (cell, level) crossing is found once, in row-major order of the cells, then
        // counted into its level's bucket, which keeps that order within every bucket.
        crossedCells.clear();
        crossedBuckets.clear();
        levelStarts.assign(2 * static_cast<std::size_t>(levelCount) + 1, 0);
        for (std::uint32_t j = 0; j + 1 < rows; ++j) {
            for (std::uint32_t i = 0; i + 1 < columns; ++i) {
                const double v[4] = {values[node(i, j)], values[node(i + 1, j)], values[node(i + 1, j + 1)],
                                     values[node(i, j + 1)]};
                if (std::isnan(v[0]) || std::isnan(v[1]) || std::isnan(v[2]) || std::isnan(v[3])) continue;
                const double lo = std::min(std::min(v[0], v[1]), std::min(v[2], v[3]));
                const double hi = std::max(std::max(v[0], v[1]), std::max(v[2], v[3]));
                const auto cell = static_cast<std::uint32_t>(static_cast<std::size_t>(j) * (columns - 1) + i);
                const auto visit = [&](std::size_t bucket) {
                    ++levelStarts[bucket + 1];
                    crossedCells.push_back(cell);
                    crossedBuckets.push_back(static_cast<std::uint32_t>(bucket));
                };
                // Candidate k from the quotients, one wider on each side for their rounding;
                // the exact test decides.
                const auto first = [&](double q) { return static_cast<std::uint32_t>(std::clamp(std::floor(q) - 1.0, 1.0, double(levelCount) + 1.0)); };
                const auto last = [&](double q) { return static_cast<std::uint32_t>(std::clamp(std::ceil(q) + 1.0, 0.0, double(levelCount))); };
                for (std::uint32_t k = first(lo / step), end = last(hi / step); k <= end; ++k) {
                    const double level = step * static_cast<double>(k);
                    if (lo < level && level <= hi) visit(2 * static_cast<std::size_t>(k - 1));
                }
                for (std::uint32_t k = first(-hi / step), end = last(-lo / step); k <= end; ++k) {
                    const double level = -(step * static_cast<double>(k));
                    if (lo < level && level <= hi) visit(2 * static_cast<std::size_t>(k - 1) + 1);
                }
            }
        }
        for (std::size_t b = 1; b < levelStarts.size(); ++b) levelStarts[b] += levelStarts[b - 1];
        levelCells.resize(levelStarts.back());
        fill.assign(levelStarts.begin(), levelStarts.end() - 1);
        for (std::size_t c = 0; c < crossedCells.size(); ++c) levelCells[fill[crossedBuckets[c]]++] = crossedCells[c];
    }

    // The lines of the level with bucket index `bucket` (2·(k − 1) for +k·step, one more for −k·step).
    void contour(std::size_t bucket, double level, FieldLines& out) {
        segments.clear();
        for (std::size_t c = levelStarts[bucket]; c < levelStarts[bucket + 1]; ++c) {
            const std::uint32_t cell = levelCells[c];
            addCellSegments(cell % (columns - 1), cell / (columns - 1), level);
        }
        chain(level, out);
        for (const Segment& s : segments) edgeSegments[s.edge[0]] = edgeSegments[s.edge[1]] = EdgeSlot{};
    }

private:
    struct Segment {
        std::uint32_t edge[2];
        bool used;
    };
    // The (at most two) segments through one edge.
    struct EdgeSlot {
        std::uint32_t first = none, second = none;
    };
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

    std::size_t node(std::uint32_t i, std::uint32_t j) const noexcept { return static_cast<std::size_t>(j) * columns + i; }
    std::uint32_t horizontal(std::uint32_t i, std::uint32_t j) const noexcept {
        return static_cast<std::uint32_t>(static_cast<std::size_t>(j) * (columns - 1) + i);
    }
    std::uint32_t vertical(std::uint32_t i, std::uint32_t j) const noexcept {
        return static_cast<std::uint32_t>(horizontalCount + static_cast<std::size_t>(j) * columns + i);
    }

    void addSegment(std::uint32_t a, std::uint32_t b) {
        const auto index = static_cast<std::uint32_t>(segments.size());
        segments.push_back(Segment{{a, b}, false});
        for (const std::uint32_t e : {a, b}) {
            EdgeSlot& slot = edgeSegments[e];
            (slot.first == none ? slot.first : slot.second) = index;
        }
    }

    void addCellSegments(std::uint32_t i, std::uint32_t j, double level) {
        const double v00 = values[node(i, j)], v10 = values[node(i + 1, j)];
        const double v11 = values[node(i + 1, j + 1)], v01 = values[node(i, j + 1)];
        if (std::isnan(v00) || std::isnan(v10) || std::isnan(v11) || std::isnan(v01)) return;
        const unsigned cell = (v00 >= level ? 1u : 0u) | (v10 >= level ? 2u : 0u) | (v11 >= level ? 4u : 0u) |
                              (v01 >= level ? 8u : 0u);
        if (cell == 0 || cell == 15) return;
        const std::uint32_t bottom = horizontal(i, j), right = vertical(i + 1, j);
        const std::uint32_t top = horizontal(i, j + 1), left = vertical(i, j);
        // One corner apart from the other three: the segment cuts that corner off.
        switch (cell) {
            case 1: case 14: addSegment(left, bottom); return;
            case 2: case 13: addSegment(bottom, right); return;
            case 4: case 11: addSegment(right, top); return;
            case 8: case 7: addSegment(top, left); return;
            case 3: case 12: addSegment(left, right); return;
            case 6: case 9: addSegment(bottom, top); return;
            default: break;
        }
        // Saddle: opposite corners alike. The centre value says whether the two corners above the
        // level are joined through the middle, and so which pair of corners the segments cut off.
        const bool centreAbove = 0.25 * ((v00 + v10) + (v11 + v01)) >= level;
        const bool cutBelowCorners = centreAbove;
        if ((cell == 5) == cutBelowCorners) {  // cut off corners 10 and 01
            addSegment(bottom, right);
            addSegment(top, left);
        } else {  // cut off corners 00 and 11
            addSegment(left, bottom);
            addSegment(right, top);
        }
    }

    // The ends of an edge as node positions and values.
    void edgeEnds(std::uint32_t edge, Vec2& a, Vec2& b, double& fa, double& fb) const noexcept {
        std::uint32_t i, j, i2, j2;
        if (edge < horizontalCount) {
            j = static_cast<std::uint32_t>(edge / (columns - 1));
            i = static_cast<std::uint32_t>(edge % (columns - 1));
            i2 = i + 1;
            j2 = j;
        } else {
            const std::size_t e = edge - horizontalCount;
            j = static_cast<std::uint32_t>(e / columns);
            i = static_cast<std::uint32_t>(e % columns);
            i2 = i;
            j2 = j + 1;
        }
        a = grid.point(i, j);
        b = grid.point(i2, j2);
        fa = values[node(i, j)];
        fb = values[node(i2, j2)];
    }

    // The points of the edges where Ψ = level, for every edge of `edges` in order, into `points`:
    // regula falsi with the Illinois halving, which keeps the bracket on both sides and converges
    // superlinearly: a smooth Ψ needs about eight evaluations, and 24 is the most. Only the first
    // refinedCrossings crossings of a call are solved; beyond them, where a grid far too coarse for
    // the wavelength is crossed everywhere, the linear interpolation of the end values stands,
    // which bounds the work of every call. The crossings being solved advance together, one
    // evaluation each per round, so that each round's Ψ values come from one batch.
    void crossings(const std::vector<std::uint32_t>& edges, double level, std::vector<Vec2>& points) {
        points.resize(edges.size());
        solving.clear();
        for (std::size_t k = 0; k < edges.size(); ++k) {
            Vec2 a, b;
            double fa, fb;
            edgeEnds(edges[k], a, b, fa, fb);
            Solve q{a, b - a, 0.0, 1.0, fa - level, fb - level, 0.0, 0, k};
            if (q.h0 == 0.0) {
                points[k] = a;
                continue;
            }
            if (q.h1 == 0.0) {
                points[k] = b;
                continue;
            }
            q.s = (q.s0 * q.h1 - q.s1 * q.h0) / (q.h1 - q.h0);
            if (refineBudget == 0) {
                points[k] = a + q.d * q.s;
                continue;
            }
            --refineBudget;
            solving.push_back(q);
        }
        for (int round = 0; round < 24 && !solving.empty(); ++round) {
            probes.resize(solving.size());
            probeValues.resize(solving.size());
            for (std::size_t k = 0; k < solving.size(); ++k) {
                Solve& q = solving[k];
                q.s = (q.s0 * q.h1 - q.s1 * q.h0) / (q.h1 - q.h0);
                if (!(q.s > q.s0 && q.s < q.s1)) q.s = 0.5 * (q.s0 + q.s1);
                probes[k] = q.a + q.d * q.s;
            }
            psi.evaluate(probes, probeValues);
            std::size_t kept = 0;
            for (std::size_t k = 0; k < solving.size(); ++k) {
                Solve& q = solving[k];
                const double h = probeValues[k] - level;
                if (h == 0.0 || q.s1 - q.s0 <= 1e-14 || round == 23) {
                    points[q.slot] = q.a + q.d * q.s;
                    continue;
                }
                if ((h > 0.0) == (q.h1 > 0.0)) {
                    q.s1 = q.s;
                    q.h1 = h;
                    if (q.lastKept == 1) q.h0 *= 0.5;
                    q.lastKept = 1;
                } else {
                    q.s0 = q.s;
                    q.h0 = h;
                    if (q.lastKept == -1) q.h1 *= 0.5;
                    q.lastKept = -1;
                }
                solving[kept++] = q;
            }
            solving.resize(kept);
        }
    }

    // The segment through `edge` other than `from`, or none.
    std::uint32_t across(std::uint32_t edge, std::uint32_t from) const noexcept {
        const EdgeSlot& slot = edgeSegments[edge];
        return slot.first == from ? slot.second : slot.first;
    }

    // Walks from segment `start` out through its edge `edgeIndex`, appending the edges it passes;
    // true when the walk comes back to `start` (a closed line).
    bool walk(std::uint32_t start, int edgeIndex, std::vector<std::uint32_t>& edges) {
        std::uint32_t current = start;
        std::uint32_t edge = segments[start].edge[edgeIndex];
        for (;;) {
            const std::uint32_t next = across(edge, current);
            if (next == none) return false;
            if (next == start) return true;
            Segment& s = segments[next];
            s.used = true;
            edge = s.edge[0] == edge ? s.edge[1] : s.edge[0];
            edges.push_back(edge);
            current = next;
        }
    }

    // Chains the level's segments into lines of edges, then solves all their crossings at once
    // and adds the lines in the order they were chained.
    void chain(double level, FieldLines& out) {
        std::vector<std::uint32_t>& forward = forwardEdges;
        std::vector<std::uint32_t>& backward = backwardEdges;
        lineEdges.clear();
        lineEnds.clear();
        for (std::uint32_t k = 0; k < segments.size(); ++k) {
            if (segments[k].used) continue;
            segments[k].used = true;
            forward.clear();
            backward.clear();
            const bool closed = walk(k, 1, forward);
            if (!closed) walk(k, 0, backward);
            lineEdges.insert(lineEdges.end(), backward.rbegin(), backward.rend());
            // A closed walk ends on the first edge again, which closes the line.
            lineEdges.push_back(segments[k].edge[0]);
            lineEdges.push_back(segments[k].edge[1]);
            lineEdges.insert(lineEdges.end(), forward.begin(), forward.end());
            lineEnds.push_back(lineEdges.size());
        }
        crossings(lineEdges, level, linePoints);
        std::size_t begin = 0;
        for (const std::size_t end : lineEnds) {
            for (std::size_t k = begin; k < end; ++k) out.add(linePoints[k]);
            out.endLine();
            begin = end;
        }
    }

    // A crossing being solved: the edge from a along d, the bracket [s0, s1] with Ψ − level h0
    // and h1 at its ends, the last point tried, which end the last step kept, and where the
    // point goes among the level's crossings.
    struct Solve {
        Vec2 a, d;
        double s0, s1, h0, h1, s;
        int lastKept;
        std::size_t slot;
    };

    StreamFunctionBatch psi;
    const PlaneGrid grid;
    const std::uint32_t columns, rows;
    const std::size_t horizontalCount;
    std::vector<double> values;
    std::vector<EdgeSlot> edgeSegments;
    std::vector<Segment> segments;
    std::vector<std::uint32_t> forwardEdges, backwardEdges, lineEdges;
    std::vector<std::size_t> lineEnds;
    std::vector<Vec2> linePoints, probes;
    std::vector<double> probeValues;
    std::vector<Solve> solving;
    std::vector<std::size_t> levelStarts, fill;
    std::vector<std::uint32_t> levelCells, crossedCells, crossedBuckets;
    std::uint64_t refineBudget = refinedCrossings;
};

}  // namespace

void contourDipoleFieldLines(const CompleteDipoleField& field, double t, const PlaneGrid& grid,
                             const DipoleFieldLineOptions& options, FieldLines& out) {
    checkArguments(t, grid, options);
    const double diagonal = Math::hypot(grid.spacing[0], grid.spacing[1]);
    const double exclusion = std::max(options.sourceRadius, diagonal);
    checkStreamFunctionBound(field, exclusion);
    Contourer contourer(field, t, grid, exclusion);
    contourer.sortCellsByLevel(options.levelStep, options.levelCount);
    out.startRefill();
    for (std::uint32_t k = 1; k <= options.levelCount; ++k) {
        const double level = options.levelStep * static_cast<double>(k);
        const std::size_t bucket = 2 * static_cast<std::size_t>(k - 1);
        contourer.contour(bucket, level, out);
        contourer.contour(bucket + 1, -level, out);
    }
    require(out.refillFinite(), "a crossing is not finite; no line is given");
    out.publishRefill();
}

}  // namespace Velora
