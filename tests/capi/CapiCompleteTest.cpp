/*
 * Drives the C interface of the complete dipole field, the retarded charge field and the field
 * line lists, and compares its results bit for bit with the C++ models they stand for. A test
 * usually makes a fresh set of handles, while the file-level models are built from the same
 * parameters, so one query can be put to both sides. Point queries, grid fills in double and
 * float, and traced lines are checked this way. Refused calls are checked for their status, in
 * places for the message text, and for leaving the caller's output or the live object count as it
 * was.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lines/ChargeFieldLines.h"
#include "complete/CompleteDipoleField.h"
#include "lines/DipoleFieldLines.h"
#include "complete/RetardedChargeField.h"
#include "tests/support/Bits.h"
#include "wrappers/capi/velora_capi.h"

namespace {

// Copies the message into a string of its own, so a later call into the interface cannot change
// the text being searched or printed.
std::string lastError() { return velora_last_error_message(); }

using VeloraTest::bits;
using VeloraTest::sameBits;

// Rebuilds the C struct as the model's vector type, so that both sides go through the one shared
// comparison.
void expectSameBits(const velora_vec3& a, const Velora::Vec3& b) { VeloraTest::expectSameBits(Velora::Vec3{a.x, a.y, a.z}, b); }

// The three handles of a test, made through the interface and released at its end.
struct Handles {
    // The handles start as null so that the destructor still has a defined value to pass if a
    // create call fails; the destroy functions accept null.
    velora_complete_dipole_field* dipole = nullptr;
    velora_retarded_charge_field* charge = nullptr;
    velora_field_lines* lines = nullptr;
    // Uses EXPECT because the ASSERT macros return from the enclosing function, which GoogleTest
    // does not support in a constructor. A failed create therefore marks the test as failed, but
    // its body still runs.
    Handles() {
        EXPECT_EQ(VELORA_OK, velora_complete_dipole_field_create(3.0, 1.5, 0.8, &dipole));
        EXPECT_EQ(VELORA_OK, velora_retarded_charge_field_create(1.2, 1.0, 0.6, 1.0, &charge));
        EXPECT_EQ(VELORA_OK, velora_field_lines_create(&lines));
    }
    ~Handles() {
        velora_complete_dipole_field_destroy(dipole);
        velora_retarded_charge_field_destroy(charge);
        velora_field_lines_destroy(lines);
    }
    // A copy would hold the same three pointers and destroy each of them a second time.
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
};

// The first two numbers are in the opposite order to the create call: the C function takes 3.0,
// 1.5, 0.8 and WaveData takes 1.5, 3.0, 0.8. Change both places together, or the bitwise
// comparisons lose their reference.
const Velora::CompleteDipoleField dipoleModel{Velora::WaveData{1.5, 3.0, 0.8}};
const Velora::RetardedChargeField chargeModel{1.2, 1.0, 0.6, 1.0};
// Spans -2 to 2 in nine columns and -1 to 1 in nine rows. Column 4 of row 4 falls exactly on the
// origin (-2 + 4 * 0.5 = 0 and -1 + 4 * 0.25 = 0), where the dipole sits.
const velora_plane_grid grid{-2.0, -1.0, 0.5, 0.25, 9, 9};

// Counts relative to a starting value, so objects alive elsewhere in the process do not matter.
// The inner scope makes the destructor run before the second count is taken.
TEST(CapiComplete, HandlesAreCountedAsLiveObjects) {
    const std::int64_t before = velora_live_object_count();
    {
        Handles h;
        EXPECT_EQ(velora_live_object_count(), before + 3);
    }
    EXPECT_EQ(velora_live_object_count(), before);
    // Destroying null has to be harmless, since Handles relies on it after a failed create.
    velora_complete_dipole_field_destroy(nullptr);
    velora_retarded_charge_field_destroy(nullptr);
    velora_field_lines_destroy(nullptr);
}

TEST(CapiComplete, ChargeFasterThanItsWavesIsRefusedWithNothingMade) {
    const std::int64_t before = velora_live_object_count();
    velora_retarded_charge_field* charge = nullptr;
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_retarded_charge_field_create(1.0, 2.0, 0.5, 1.0, &charge));
    // The status alone is shared with many other refusals, so the text is searched to show that
    // the speed was the reason.
    EXPECT_NE(lastError().find("below the wave speed"), std::string::npos) << lastError();
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_retarded_charge_field_create(1.0, 1.0, 0.5, NAN, &charge));
    // Looks at the pointer and the count after both refusals: neither the speed nor the NaN may
    // leave an object behind.
    EXPECT_EQ(charge, nullptr);
    EXPECT_EQ(velora_live_object_count(), before);
    // With nowhere to store the handle, each create function has to answer with a status instead
    // of writing through the null pointer.
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_retarded_charge_field_create(1.0, 1.0, 0.5, 2.0, nullptr));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_complete_dipole_field_create(1.0, 1.0, 1.0, nullptr));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_field_lines_create(nullptr));
}

// Puts the same instant and position to the handle and to the model. The argument order differs
// between the models: the dipole takes the position first and then the time, the charge takes the
// time first.
TEST(CapiComplete, PointQueriesAreTheModels) {
    Handles h;
    const double t = 0.9, x = 1.5, y = -0.5, z = 0.7;
    const Velora::Vec3 pos{x, y, z};
    velora_vec3 v, quasiStatic, induction, radiation;
    ASSERT_EQ(VELORA_OK, velora_complete_dipole_field_electric_field(h.dipole, t, x, y, z, &v));
    expectSameBits(v, dipoleModel.electricField(pos, t));
    ASSERT_EQ(VELORA_OK, velora_complete_dipole_field_magnetic_field(h.dipole, t, x, y, z, &v));
    expectSameBits(v, dipoleModel.magneticField(pos, t));
    // Of the terms returned here, the induction term is compared with the model and the radiation
    // term with the facade further down.
    ASSERT_EQ(VELORA_OK, velora_complete_dipole_field_electric_field_terms(h.dipole, t, x, y, z, &quasiStatic, &induction,
                                                                     &radiation));
    expectSameBits(induction, dipoleModel.electricFieldTerms(pos, t).induction);
    // The radiation term is the facade's field of the same wave.
    velora_api* api = nullptr;
    ASSERT_EQ(VELORA_OK, velora_api_create(&api));
    ASSERT_EQ(VELORA_OK, velora_api_set_wave_data(api, 3.0, 1.5, 0.8));
    ASSERT_EQ(VELORA_OK, velora_api_get_electric_field(api, t, x, y, z, &v));
    expectSameBits(v, Velora::Vec3{radiation.x, radiation.y, radiation.z});
    // Overwrites the radiation vector with the magnetic term, so the electric comparison above has
    // to come first.
    ASSERT_EQ(VELORA_OK, velora_complete_dipole_field_magnetic_field_terms(h.dipole, t, x, y, z, &quasiStatic, &induction,
                                                                     &radiation));
    ASSERT_EQ(VELORA_OK, velora_api_get_magnetic_field(api, t, x, y, z, &v));
    expectSameBits(v, Velora::Vec3{radiation.x, radiation.y, radiation.z});
    velora_api_destroy(api);
    double s;
    // The stream function belongs to the XZ plane: it takes x and z without y, which is why the
    // model gets a two-component vector.
    ASSERT_EQ(VELORA_OK, velora_complete_dipole_field_stream_function(h.dipole, t, x, z, &s));
    // Comparing bit patterns instead of values makes the smallest rounding difference fail, and
    // also tells 0.0 from -0.0.
    EXPECT_EQ(bits(s), bits(dipoleModel.streamFunction(Velora::Vec2{x, z}, t)));

    ASSERT_EQ(VELORA_OK, velora_retarded_charge_field_electric_field(h.charge, t, x, y, z, &v));
    expectSameBits(v, chargeModel.electricField(t, pos));
    ASSERT_EQ(VELORA_OK, velora_retarded_charge_field_magnetic_field(h.charge, t, x, y, z, &v));
    expectSameBits(v, chargeModel.magneticField(t, pos));
    ASSERT_EQ(VELORA_OK, velora_retarded_charge_field_retarded_time(h.charge, t, x, y, z, &s));
    EXPECT_EQ(bits(s), bits(chargeModel.retardedTime(t, pos)));
    ASSERT_EQ(VELORA_OK, velora_retarded_charge_field_z_coordinate(h.charge, t, &s));
    EXPECT_EQ(bits(s), bits(chargeModel.zCoordinate(t)));
}

// Fills rows 2, 3 and 4 through both the double and the float calls, recomputes each point from
// the models, then repeats the call with one bad argument at a time on a buffer of known content.
TEST(CapiComplete, GridsFillTheCallersBufferOrNothing) {
    Handles h;
    const double t = 0.4;
    const std::size_t points = 3 * grid.columns;  // rows [2, 5)
    constexpr velora_components xz = VELORA_COMPONENT_0 | VELORA_COMPONENT_2, y = VELORA_COMPONENT_1;
    // Sizes are counted in values, not points. Three rows of nine columns give 27 points, so two
    // components need 54 values, one needs 27 and all three need 81.
    std::vector<double> e(2 * points), b(points), all(3 * points);
    std::vector<float> ef(2 * points), bf(points);
    size_t written = 0;
    // The capacity passed is 54 values, while the count reported back is 27 points.
    ASSERT_EQ(VELORA_OK, velora_retarded_charge_field_grid(h.charge, VELORA_RETARDED_CHARGE_ELECTRIC_FIELD, xz, t,
                                                           VELORA_PLANE_XZ, 0, &grid, 2, 5, e.data(), e.size(), &written));
    EXPECT_EQ(written, points);
    ASSERT_EQ(VELORA_OK, velora_retarded_charge_field_grid_f32(h.charge, VELORA_RETARDED_CHARGE_ELECTRIC_FIELD, xz, t,
                                                               VELORA_PLANE_XZ, 0, &grid, 2, 5, ef.data(), ef.size(),
                                                               &written));
    ASSERT_EQ(VELORA_OK, velora_complete_dipole_field_grid(h.dipole, VELORA_COMPLETE_DIPOLE_MAGNETIC_FIELD, y, t,
                                                           VELORA_PLANE_XZ, 0, &grid, 2, 5, b.data(), b.size(), &written));
    ASSERT_EQ(VELORA_OK, velora_complete_dipole_field_grid_f32(h.dipole, VELORA_COMPLETE_DIPOLE_MAGNETIC_FIELD, y, t,
                                                               VELORA_PLANE_XZ, 0, &grid, 2, 5, bf.data(), bf.size(),
                                                               &written));
    // Every component of an XY plane at a height.
    ASSERT_EQ(VELORA_OK, velora_complete_dipole_field_grid(h.dipole, VELORA_COMPLETE_DIPOLE_ELECTRIC_FIELD,
                                                           VELORA_COMPONENTS_ALL, t, VELORA_PLANE_XY, 0.75, &grid, 2, 5,
                                                           all.data(), all.size(), &written));
    for (std::uint32_t j = 2; j < 5; ++j) {
        for (std::uint32_t i = 0; i < grid.columns; ++i) {
            // The rows are numbered within the whole grid, but the buffer starts at the first
            // requested row. Row 3, column 4 gives k = (3 - 2) * 9 + 4 = 13, so its pair lies at
            // e[26] and e[27].
            const std::size_t k = (j - 2) * grid.columns + i;
            // Repeats the grid's own rule, origin plus index times spacing. The origins and
            // spacings used are exact in binary, so rounding cannot make these positions differ
            // from the ones the interface computes.
            const double x = grid.origin_x + i * grid.spacing_x, z = grid.origin_y + j * grid.spacing_y;
            const Velora::Vec2 expected = chargeModel.electricField(t, x, z);
            EXPECT_TRUE(sameBits(e[2 * k], expected[0]));
            // The selected components are packed side by side: the z value follows x directly,
            // with no gap for the unselected y.
            EXPECT_TRUE(sameBits(e[2 * k + 1], expected[1]));
            // The float buffer must equal the double result rounded once at the end, which a
            // calculation done in float throughout would not generally match.
            EXPECT_TRUE(sameBits(ef[2 * k], static_cast<float>(expected[0])));
            EXPECT_TRUE(sameBits(ef[2 * k + 1], static_cast<float>(expected[1])));
            const double by = dipoleModel.planarMagneticField(Velora::Vec2{x, z}, t);  // NaN at the dipole
            // Row 4, column 4 is the origin, where the value is NaN. An ordinary equality check
            // would fail there even for identical results, since NaN is not equal to itself.
            EXPECT_TRUE(sameBits(b[k], by));
            EXPECT_TRUE(sameBits(bf[k], static_cast<float>(by)));
            // Here the two grid coordinates serve as x and y, and the plane's height of 0.75 is
            // the third coordinate, so the local named z is passed as y.
            const Velora::Vec3 exy = dipoleModel.electricField(Velora::Vec3{x, z, 0.75}, t);
            for (std::size_t c = 0; c < 3; ++c) EXPECT_TRUE(sameBits(all[3 * k + c], exy[c]));
        }
    }

    // Errors leave the buffer as it was and report no points.
    std::vector<double> untouched(2 * points, 5.0);
    // Sets the count to 99 before each call, so the zero checked afterwards must have been written
    // by the call itself. The row range begins at 2 and only its end varies.
    const auto dipoleE = [&](const velora_plane_grid* g, std::uint32_t end, double* out, std::size_t capacity) {
        written = 99;
        const velora_status s = velora_complete_dipole_field_grid(h.dipole, VELORA_COMPLETE_DIPOLE_ELECTRIC_FIELD, xz, t,
                                                                  VELORA_PLANE_XZ, 0, g, 2, end, out, capacity,
                                                                  &written);
        EXPECT_EQ(written, 0u);
        return s;
    };
    // Rows 2 to 4 need 54 values, so a capacity of 53 is short by one.
    EXPECT_EQ(VELORA_ERROR_LENGTH, dipoleE(&grid, 5, untouched.data(), untouched.size() - 1));
    // Row 10 is past a grid of nine rows. Eight rows would also need 8 * 9 * 2 = 144 values, more
    // than the buffer has, yet the status names the bad argument: the row range takes precedence
    // over the length.
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, dipoleE(&grid, 10, untouched.data(), untouched.size()));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, dipoleE(nullptr, 5, untouched.data(), untouched.size()));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, dipoleE(&grid, 5, nullptr, untouched.size()));
    // The whole grid has 81 points with one value each, and the buffer holds 54.
    EXPECT_EQ(VELORA_ERROR_LENGTH,
              velora_retarded_charge_field_grid(h.charge, VELORA_RETARDED_CHARGE_MAGNETIC_FIELD, y, t, VELORA_PLANE_XZ,
                                                0, &grid, 0, 9, untouched.data(), untouched.size(), &written));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT,
              velora_retarded_charge_field_grid(nullptr, VELORA_RETARDED_CHARGE_ELECTRIC_FIELD, xz, t, VELORA_PLANE_XZ,
                                                0, &grid, 2, 5, untouched.data(), untouched.size(), &written));
    // An unknown quantity or plane, and a component the field lacks.
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT,
              velora_retarded_charge_field_grid(h.charge, 2, xz, t, VELORA_PLANE_XZ, 0, &grid, 2, 5, untouched.data(),
                                                untouched.size(), &written));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT,
              velora_complete_dipole_field_grid(h.dipole, VELORA_COMPLETE_DIPOLE_ELECTRIC_FIELD, xz, t, 2, 0, &grid, 2,
                                                5, untouched.data(), untouched.size(), &written));
    // Bit 8 lies above a mask of 7, which already selects the three components a vector has.
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT,
              velora_complete_dipole_field_grid(h.dipole, VELORA_COMPLETE_DIPOLE_ELECTRIC_FIELD, 8, t, VELORA_PLANE_XZ,
                                                0, &grid, 2, 5, untouched.data(), untouched.size(), &written));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT,
              velora_complete_dipole_field_grid_f32(nullptr, VELORA_COMPLETE_DIPOLE_MAGNETIC_FIELD, y, t,
                                                    VELORA_PLANE_XZ, 0, &grid, 2, 5, bf.data(), bf.size(), &written));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT,
              velora_complete_dipole_field_grid(h.dipole, VELORA_COMPLETE_DIPOLE_MAGNETIC_FIELD, y, t, VELORA_PLANE_XZ,
                                                0, &grid, 2, 5, b.data(), b.size(), nullptr));
    // One look at the end covers each refused call that was given this buffer, because a write by
    // one of them would still be visible here.
    for (const double v : untouched) EXPECT_EQ(v, 5.0);
}

// A mask of 0 selects every component just as 7 does, giving 3 values. Mask 5 has two bits set and
// gives 2, and mask 2 gives 1.
TEST(CapiComplete, ValuesPerPointFollowTheMask) {
    size_t n = 0;
    for (const auto& [mask, expected] : {std::pair{0u, 3u}, std::pair{5u, 2u}, std::pair{2u, 1u}, std::pair{7u, 3u}}) {
        ASSERT_EQ(VELORA_OK, velora_complete_dipole_field_values_per_point(VELORA_COMPLETE_DIPOLE_ELECTRIC_FIELD, mask, &n));
        EXPECT_EQ(n, expected);
        ASSERT_EQ(VELORA_OK, velora_retarded_charge_field_values_per_point(VELORA_RETARDED_CHARGE_MAGNETIC_FIELD, mask, &n));
        EXPECT_EQ(n, expected);
    }
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_complete_dipole_field_values_per_point(2, 0, &n));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_retarded_charge_field_values_per_point(0, 8, &n));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_retarded_charge_field_values_per_point(0, 0, nullptr));
}

// Builds the expected list by letting the callable fill a C++ FieldLines, then reads the C list
// through its two array getters and compares both arrays byte for byte.
template <typename Make>
void expectSameLines(velora_field_lines* lines, const Make& make) {
    Velora::FieldLines expected;
    make(expected);
    const velora_vec2* points = nullptr;
    const size_t* starts = nullptr;
    size_t pointCount = 0, startCount = 0;
    ASSERT_EQ(VELORA_OK, velora_field_lines_points(lines, &points, &pointCount));
    ASSERT_EQ(VELORA_OK, velora_field_lines_starts(lines, &starts, &startCount));
    // Both lengths are asserted before the arrays are compared; otherwise memcmp could read past
    // the end of the shorter one.
    ASSERT_EQ(pointCount, expected.points().size());
    // There is one more start than there are lines, so that line i runs from starts[i] up to
    // starts[i + 1]. Two lines of 3 and 4 points would give 0, 3, 7.
    ASSERT_EQ(startCount, expected.lineCount() + 1);
    // Without any points the byte comparison below would pass without having compared anything.
    ASSERT_GT(pointCount, 0u);
    EXPECT_EQ(0, std::memcmp(points, expected.points().data(), pointCount * sizeof(velora_vec2)));
    EXPECT_EQ(0, std::memcmp(starts, expected.lineStarts().data(), startCount * sizeof(size_t)));
    EXPECT_EQ(starts[0], 0u);
    EXPECT_EQ(starts[startCount - 1], pointCount);
}

// Both fills go into the same list, first from the dipole and then from the charge. The second
// comparison would fail if lines of the first fill were still there.
TEST(CapiComplete, FieldLinesRefillTheCallersList) {
    Handles h;
    const velora_plane_grid view{-2.0, -2.0, 0.05, 0.05, 81, 81};
    ASSERT_EQ(VELORA_OK, velora_complete_dipole_field_field_lines(h.dipole, 0.3, &view, 0.5, 6, 0.1, h.lines));
    expectSameLines(h.lines, [&](Velora::FieldLines& out) {
        Velora::contourDipoleFieldLines(dipoleModel, 0.3, Velora::PlaneGrid{{-2.0, -2.0}, {0.05, 0.05}, 81, 81},
                                        Velora::DipoleFieldLineOptions{0.5, 6, 0.1}, out);
    });
    ASSERT_EQ(VELORA_OK, velora_retarded_charge_field_field_lines(h.charge, 1.1, -3, -3, 3, 3, 12, 0.05, 1e-6, 500, h.lines));
    expectSameLines(h.lines, [&](Velora::FieldLines& out) {
        Velora::ChargeFieldLineOptions o;
        // These fields mirror the positional arguments of the call above: the lower x and z
        // bounds, the upper ones, then the seeds, radius, tolerance and step limit.
        o.xMin = -3, o.zMin = -3, o.xMax = 3, o.zMax = 3, o.seedCount = 12, o.seedRadius = 0.05, o.tolerance = 1e-6,
        o.maxStepsPerLine = 500;
        Velora::traceChargeFieldLines(chargeModel, 1.1, o, out);
    });
}

TEST(CapiComplete, FieldLineErrorsAreStatusesWithTheirMessage) {
    Handles h;
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT,
              velora_complete_dipole_field_field_lines(h.dipole, 0.3, &grid, 0.5, 5000, 0.1, h.lines));
    // The message has to name the offending parameter, since the status is the same for each
    // refusal in this test.
    EXPECT_NE(lastError().find("levelCount"), std::string::npos) << lastError();
    // The first and third bounds are swapped, so x would run from 3 down to -3.
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT,
              velora_retarded_charge_field_field_lines(h.charge, 1.1, 3, -3, -3, 3, 12, 0.05, 1e-6, 500, h.lines));
    EXPECT_NE(lastError().find("view"), std::string::npos) << lastError();
    // Asks for 1024 lines of up to 100000 steps each, a limit of 102,400,000 steps together, with
    // an otherwise ordinary view.
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT,
              velora_retarded_charge_field_field_lines(h.charge, 1.1, -3, -3, 3, 3, 1024, 0.05, 1e-6, 100000, h.lines));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_complete_dipole_field_field_lines(h.dipole, 0.3, nullptr, 0.5, 5, 0.1, h.lines));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_complete_dipole_field_field_lines(h.dipole, 0.3, &grid, 0.5, 5, 0.1, nullptr));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_complete_dipole_field_field_lines(nullptr, 0.3, &grid, 0.5, 5, 0.1, h.lines));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT,
              velora_retarded_charge_field_field_lines(nullptr, 1.1, -3, -3, 3, 3, 12, 0.05, 1e-6, 500, h.lines));
    const velora_vec2* points = nullptr;
    // An arbitrary start value: the refused getters must leave the length alone, unlike the grid
    // calls, which set their count to zero.
    size_t length = 7;
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_field_lines_points(nullptr, &points, &length));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_field_lines_points(h.lines, nullptr, &length));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_field_lines_starts(h.lines, nullptr, &length));
    EXPECT_EQ(length, 7u);
    // A fresh list is empty: one start, no points.
    const size_t* starts = nullptr;
    // The list has only been through refused calls, so this also shows that none of them left
    // lines in it. The starts array exists even then, holding the single entry 0.
    ASSERT_EQ(VELORA_OK, velora_field_lines_starts(h.lines, &starts, &length));
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(starts[0], 0u);
}

// Passes null as the handle in some calls and as a result pointer in others. The position (1, 0,
// 0) is away from the origin, so the pointer is the only unusual argument.
TEST(CapiComplete, PointQueriesRefuseNullPointers) {
    Handles h;
    velora_vec3 v;
    double d;
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_complete_dipole_field_electric_field(nullptr, 0, 1, 0, 0, &v));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_complete_dipole_field_magnetic_field(h.dipole, 0, 1, 0, 0, nullptr));
    // One null among the three result pointers is enough for the call to be refused.
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT,
              velora_complete_dipole_field_electric_field_terms(h.dipole, 0, 1, 0, 0, &v, nullptr, &v));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_complete_dipole_field_magnetic_field_terms(nullptr, 0, 1, 0, 0, &v, &v, &v));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_complete_dipole_field_stream_function(h.dipole, 0, 1, 0, nullptr));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_retarded_charge_field_electric_field(nullptr, 0, 1, 0, 0, &v));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_retarded_charge_field_magnetic_field(h.charge, 0, 1, 0, 0, nullptr));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_retarded_charge_field_retarded_time(nullptr, 0, 1, 0, 0, &d));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_retarded_charge_field_z_coordinate(h.charge, 0, nullptr));
}

}  // namespace
