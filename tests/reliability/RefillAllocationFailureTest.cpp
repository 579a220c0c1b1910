#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "complete/CompleteDipoleField.h"
#include "complete/RetardedChargeField.h"
#include "grids/CompleteFieldGrid.h"
#include "grids/PlaneGrid.h"
#include "support/FailingAllocator.h"
#include "support/LinesSnapshot.h"
#include "wrappers/capi/velora_capi.h"

namespace {

using VeloraTest::allocationFailureInjected;
using VeloraTest::LinesSnapshot;
using VeloraTest::withAllocationFailureAfter;

LinesSnapshot snapshot(const velora_field_lines* lines) {
    const velora_vec2* points = nullptr;
    const size_t* starts = nullptr;
    size_t count = 0, startCount = 0;
    EXPECT_EQ(VELORA_OK, velora_field_lines_points(lines, &points, &count));
    EXPECT_EQ(VELORA_OK, velora_field_lines_starts(lines, &starts, &startCount));
    return LinesSnapshot::of(points, count, starts, startCount);
}

struct Refill {
    const char* name;
    std::function<velora_status(velora_field_lines*)> call;
};

// Every refill of field lines through the C interface, its k-th allocation failing for k = 0, 1,
// … until the call gets through: each failed call reports OUT_OF_MEMORY and leaves the lines it
// was given, and every pointer into them, bit for bit as they were. The lines start out holding
// the other call's result, so that a refill that changed anything would show; the round runs on
// fresh lines (nothing spare yet) and on lines refilled before (their spare storage grown).
TEST(RefillAllocationFailure, AFailedRefillLeavesTheLinesAsTheyWere) {
    if (!VeloraTest::kInjectionReachesSharedLibrary) GTEST_SKIP() << VeloraTest::kInjectionCannotReachSharedLibrary;
    velora_complete_dipole_field* dipole = nullptr;
    velora_retarded_charge_field* charge = nullptr;
    ASSERT_EQ(VELORA_OK, velora_complete_dipole_field_create(6.283185307179586, 1.0, 1.0, &dipole));
    ASSERT_EQ(VELORA_OK, velora_retarded_charge_field_create(1.0, 1.0, 0.6, 1.0, &charge));
    const velora_plane_grid grid{-2.0, -2.0, 0.05, 0.05, 81, 81};
    const Refill dipoleLines{"dipole lines", [&](velora_field_lines* l) {
                                 return velora_complete_dipole_field_field_lines(dipole, 0.3, &grid, 1.0, 8, 0.1, l);
                             }};
    const Refill chargeLines{"charge lines", [&](velora_field_lines* l) {
                                 return velora_retarded_charge_field_field_lines(charge, 1.1, -3, -3, 3, 3, 12, 0.05, 1e-6, 500, l);
                             }};
    const struct {
        const Refill& refill;
        const Refill& before;
    } rounds[] = {{dipoleLines, chargeLines}, {chargeLines, dipoleLines}};
    for (const auto& round : rounds) {
        for (const bool warmed : {false, true}) {
            velora_field_lines* lines = nullptr;
            ASSERT_EQ(VELORA_OK, velora_field_lines_create(&lines));
            if (warmed) {
                ASSERT_EQ(VELORA_OK, round.refill.call(lines));
                ASSERT_EQ(VELORA_OK, round.before.call(lines));
            }
            ASSERT_EQ(VELORA_OK, round.before.call(lines));
            const LinesSnapshot before = snapshot(lines);
            ASSERT_GT(before.pointBits.size(), 0u);
            int failures = 0;
            for (long allowed = 0;; ++allowed) {
                const std::string where = std::string(round.refill.name) + (warmed ? ", warmed" : ", fresh") +
                                          ", allocation " + std::to_string(allowed);
                ASSERT_LT(allowed, 10000) << where << ": the refill never stopped allocating";
                const velora_status status = withAllocationFailureAfter(allowed, [&] { return round.refill.call(lines); });
                if (status == VELORA_OK) {
                    EXPECT_FALSE(allocationFailureInjected()) << where << ": an allocation failed but the call succeeded";
                    EXPECT_NE(before, snapshot(lines)) << where << ": the refill published nothing";
                    break;
                }
                ++failures;
                EXPECT_EQ(VELORA_ERROR_OUT_OF_MEMORY, status) << where;
                EXPECT_TRUE(allocationFailureInjected()) << where;
                ASSERT_EQ(before, snapshot(lines)) << where << ": a failed refill changed the lines";
            }
            EXPECT_GE(failures, 1) << round.refill.name;
            velora_field_lines_destroy(lines);
        }
    }
    velora_retarded_charge_field_destroy(charge);
    velora_complete_dipole_field_destroy(dipole);
}

// The grid forms write straight into the caller's buffer and allocate nothing, so no allocation
// failure can leave a buffer half written: with the very first allocation failing each still
// succeeds, no failure having been injected.
TEST(RefillAllocationFailure, GridFormsAllocateNothing) {
    using namespace Velora;
    const CompleteDipoleField dipole(WaveData{1.0, 6.283185307179586, 1.0});
    const RetardedChargeField charge(1.0, 1.0, 0.6, 1.0);
    const PlaneGrid grid{Vec2{-2.0, -2.0}, Vec2{0.1, 0.1}, 41, 41};
    std::vector<double> pairs(2 * 41 * 41);
    std::vector<double> values(41 * 41);
    const CompleteDipoleBatch dipoleE(dipole, CompleteDipoleQuantity::electricField, 0.3, Components::xz());
    const CompleteDipoleBatch dipoleB(dipole, CompleteDipoleQuantity::magneticField, 0.3, Components::y());
    const RetardedChargeBatch chargeE(charge, RetardedChargeQuantity::electricField, 1.1, Components::xz());
    const RetardedChargeBatch chargeB(charge, RetardedChargeQuantity::magneticField, 1.1, Components::y());
    const std::function<void()> fills[] = {
        [&] { dipoleE.overGrid(GridPlane::xz(), grid, std::span<double>(pairs)); },
        [&] { dipoleB.overGrid(GridPlane::xz(), grid, std::span<double>(values)); },
        [&] { chargeE.overGrid(GridPlane::xz(), grid, std::span<double>(pairs)); },
        [&] { chargeB.overGrid(GridPlane::xz(), grid, std::span<double>(values)); },
    };
    for (std::size_t k = 0; k < std::size(fills); ++k) {
        withAllocationFailureAfter(0, fills[k]);
        EXPECT_FALSE(allocationFailureInjected()) << "grid form " << k << " allocated";
    }
}

}  // namespace
