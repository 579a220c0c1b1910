/*
 * Fills the same plane grid twice, once in a single call and once row by row from twelve threads,
 * and demands byte-identical results. Four batch objects over one dipole model and one charge
 * model are shared by the threads without a lock; what the threads write is the destination, in
 * ranges that do not overlap. A table of callbacks lets one loop drive the four batches.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <thread>
#include <vector>

#include "model/ChargeField.h"
#include "model/EMField.h"
#include "grids/FieldGrid.h"
#include "grids/PlaneGrid.h"

using namespace Velora;

namespace {

constexpr std::uint32_t kThreads = 12;

// Rows dealt out round-robin, one batch call per row, so that neighbouring rows of the one
// destination are written by different threads at the same time.
template <typename Fill>
void fillByThreads(const PlaneGrid& grid, std::size_t valuesPerRow, std::vector<double>& out, Fill fill) {
    std::vector<std::thread> threads;
    for (std::uint32_t id = 0; id < kThreads; ++id) {
        threads.emplace_back([&, id] {
            for (std::uint32_t j = id; j < grid.rows; j += kThreads) {
                // Row 13 goes to thread 1 (1 + 12) and covers the values from 13·valuesPerRow up
                // to 14·valuesPerRow, so no two threads write the same element. `out` must already
                // have its full size.
                fill(j, std::span<double>(out).subspan(j * valuesPerRow, valuesPerRow));
            }
        });
    }
    for (auto& t : threads) t.join();
}

// Many threads fill one grid from one model; the result is the single-threaded fill. Under
// ThreadSanitizer this also shows that the batches only read the shared model.
TEST(FieldGridThreads, ManyThreadsFillOneGridFromOneModel) {
    const EMField dipole{WaveData{1.5, 2.0, 0.75}};
    const ChargeField charge{1.0, 0.5, 1.5};
    const PlaneGrid grid{Vec2{-4.0, -4.0}, Vec2{0.0625, 0.0625}, 129, 128};
    const DipoleBatch electric(dipole, DipoleQuantity::electricField, 0.8, Components::xz());
    const DipoleBatch intensity(dipole, DipoleQuantity::intensity, 0.0);
    const ChargePlaneBatch chargeField(charge, ChargePlaneQuantity::electricField, 0.8);

    for (int round = 0; round < 4; ++round) {
        const double t = 0.25 * round;
        const DipoleBatch magnetic(dipole, DipoleQuantity::magneticField, t, Components::y());
        struct Case {
            // Sets the row length, so it must match what the callback writes per point: 2 for x
            // and z, 1 for y alone or the intensity.
            std::size_t perPoint;
            std::function<std::size_t(std::uint32_t, std::uint32_t, std::span<double>)> fill;
        };
        const Case cases[] = {
            {2, [&](std::uint32_t b, std::uint32_t e,
                    std::span<double> o) { return electric.overGrid(GridPlane::xz(), grid, b, e, o); }},
            {1, [&](std::uint32_t b, std::uint32_t e,
                    std::span<double> o) { return magnetic.overGrid(GridPlane::xy(1.0), grid, b, e, o); }},
            {1, [&](std::uint32_t b, std::uint32_t e,
                    std::span<double> o) { return intensity.overGrid(GridPlane::xz(), grid, b, e, o); }},
            {2, [&](std::uint32_t b, std::uint32_t e,
                    std::span<double> o) { return chargeField.overGrid(GridPlane::xz(), grid, b, e, o); }},
        };
        for (const Case& c : cases) {
            const std::size_t perRow = c.perPoint * grid.columns;
            // The different starting values, 0 and −1, make an element that neither fill writes
            // show up as a mismatch.
            std::vector<double> single(perRow * grid.rows), shared(single.size(), -1.0);
            c.fill(0, grid.rows, std::span(single));
            fillByThreads(grid, perRow, shared, [&](std::uint32_t j, std::span<double> row) { c.fill(j, j + 1, row); });
            // Comparing bytes also tells −0 from +0 and lets equal NaN patterns match, which ==
            // would not.
            EXPECT_EQ(0, std::memcmp(single.data(), shared.data(), single.size() * sizeof(double)))
                << "round " << round;
        }
    }
}

}  // namespace
