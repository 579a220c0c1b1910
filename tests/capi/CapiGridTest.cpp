/*
 * Checks the C calls that evaluate a field over a plane grid or a list of positions, mainly by
 * comparing each value bit for bit with the matching point query. Where the interface has no such
 * query, the C++ charge model is the reference. The tests share a set of handles and one small
 * grid, chosen so that its points include the singular places of the fields. Further tests fix
 * what a refused call may touch, how empty ranges and null destinations are treated, and that
 * threads filling separate rows of one buffer produce the same bytes as a single call.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/ChargeField.h"
#include "tests/support/Bits.h"
#include "wrappers/capi/velora_capi.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using VeloraTest::expectSameBits;
using VeloraTest::sameBits;

// The facade and a dipole handle with the same wave parameters, and a charge, released at the end.
struct Models {
    velora_api* api = nullptr;
    velora_em_field* dipole = nullptr;
    velora_charge_field* charge = nullptr;
    // The facade and the dipole handle must get the same three numbers in the same order, because
    // the tests use the facade's answers as the reference for the handle's grids. EXPECT is used
    // because ASSERT cannot return from a constructor.
    Models() {
        EXPECT_EQ(VELORA_OK, velora_api_create(&api));
        EXPECT_EQ(VELORA_OK, velora_api_set_wave_data(api, 2.0, 1.5, 0.75));
        EXPECT_EQ(VELORA_OK, velora_em_field_create(2.0, 1.5, 0.75, &dipole));
        EXPECT_EQ(VELORA_OK, velora_charge_field_create(-1.25, 0.5, 1.5, &charge));
    }
    ~Models() {
        velora_api_destroy(api);
        velora_em_field_destroy(dipole);
        velora_charge_field_destroy(charge);
    }
    // A second owner would destroy the same handles again.
    Models(const Models&) = delete;
    Models& operator=(const Models&) = delete;
};

// Holds the origin, a column on the axis and the charge's place at t = 0, (0, 0.5).
constexpr velora_plane_grid grid{-1.0, -1.0, 0.25, 0.25, 9, 7};

// Points are numbered along a row first. For k = 58, 58 % 9 = 4 gives the first coordinate -1 + 4
// * 0.25 = 0, and 58 / 9 = 6 gives the second, -1 + 6 * 0.25 = 0.5.
double gridU(std::size_t k) { return grid.origin_x + static_cast<double>(k % grid.columns) * grid.spacing_x; }
double gridV(std::size_t k) { return grid.origin_y + static_cast<double>(k / grid.columns) * grid.spacing_y; }
// Repeats the grid's column and row counts, 63 points in all; it has to follow any change to the
// grid, since buffers and loops are sized by it.
constexpr std::size_t gridPoints = 9 * 7;

using DipoleQuery = velora_status (*)(const velora_api*, double, double, double, double, velora_vec3*);

// Runs each vector quantity over both planes and checks each point against the facade query paired
// with it in the table. The last part does the same for two quantities that are evaluated at
// listed positions.
TEST(CapiGrid, DipoleGridsEqualTheFacadeQueries) {
    Models m;
    struct Case {
        velora_dipole_quantity quantity;
        DipoleQuery query;
    };
    const Case cases[] = {
        {VELORA_DIPOLE_ELECTRIC_FIELD, velora_api_get_electric_field},
        {VELORA_DIPOLE_MAGNETIC_FIELD, velora_api_get_magnetic_field},
        {VELORA_DIPOLE_NORMALIZED_ELECTRIC_FIELD, velora_api_get_normalized_electric_field},
        {VELORA_DIPOLE_NORMALIZED_MAGNETIC_FIELD, velora_api_get_normalized_magnetic_field},
    };
    const double t = 1.75;
    for (const Case& c : cases) {
        for (const velora_grid_plane plane : {VELORA_PLANE_XZ, VELORA_PLANE_XY}) {
            std::vector<double> values(3 * gridPoints);
            std::vector<float> narrowed(2 * gridPoints);
            size_t written = 0;
            // The offset 0.5 is passed for both planes. It is the height of the XY plane, whereas
            // the XZ plane is compared below with queries at y = 0, so the offset must have no
            // influence there.
            ASSERT_EQ(VELORA_OK, velora_em_field_grid(m.dipole, c.quantity, VELORA_COMPONENTS_ALL, t, plane, 0.5, &grid,
                                                      0, grid.rows, values.data(), values.size(), &written));
            EXPECT_EQ(gridPoints, written);
            ASSERT_EQ(VELORA_OK,
                      velora_em_field_grid_f32(m.dipole, c.quantity, VELORA_COMPONENT_0 | VELORA_COMPONENT_2, t, plane,
                                               0.5, &grid, 0, grid.rows, narrowed.data(), narrowed.size(), &written));
            // Mismatches are counted and reported once for each quantity and plane, which keeps a
            // systematic difference from printing a failure for every point.
            int mismatches = 0;
            for (std::size_t k = 0; k < gridPoints; ++k) {
                const bool xz = plane == VELORA_PLANE_XZ;
                velora_vec3 v{};
                // The second grid coordinate is z in the XZ plane and y in the XY plane; the
                // remaining coordinate is fixed at y = 0 or z = 0.5.
                ASSERT_EQ(VELORA_OK, c.query(m.api, t, gridU(k), xz ? 0.0 : gridV(k), xz ? gridV(k) : 0.5, &v));
                mismatches += !sameBits(values[3 * k], v.x) || !sameBits(values[3 * k + 1], v.y) ||
                              !sameBits(values[3 * k + 2], v.z);
                // Only components 0 and 2 were requested, so z sits right behind x at 2 * k + 1,
                // and each value must be the double result rounded to float.
                mismatches += !sameBits(narrowed[2 * k], static_cast<float>(v.x)) ||
                              !sameBits(narrowed[2 * k + 1], static_cast<float>(v.z));
            }
            EXPECT_EQ(0, mismatches) << "quantity " << c.quantity << ", plane " << plane;
        }
    }

    // The intensity and the amplitudes over positions, against their queries.
    const std::vector<velora_vec3> positions = {{0, 0, 0}, {0, 0, 2}, {3, 0, 4}, {nan, 1, 1}, {-1, 2, -3}};
    // The intensity is a single value per position even when all components are requested; the
    // amplitude takes three.
    std::vector<double> intensity(positions.size());
    std::vector<double> amplitude(3 * positions.size());
    size_t written = 0;
    // The time argument is 0.0 because the intensity and amplitude queries used as the reference
    // take no time at all.
    ASSERT_EQ(VELORA_OK,
              velora_em_field_positions(m.dipole, VELORA_DIPOLE_INTENSITY, VELORA_COMPONENTS_ALL, 0.0, positions.data(),
                                        positions.size(), intensity.data(), intensity.size(), &written));
    EXPECT_EQ(positions.size(), written);
    ASSERT_EQ(VELORA_OK, velora_em_field_positions(m.dipole, VELORA_DIPOLE_ELECTRIC_AMPLITUDE, VELORA_COMPONENTS_ALL,
                                                   0.0, positions.data(), positions.size(), amplitude.data(),
                                                   amplitude.size(), &written));
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const velora_vec3& p = positions[k];
        double i = 0;
        velora_vec3 e{};
        ASSERT_EQ(VELORA_OK, velora_api_get_intensity(m.api, p.x, p.y, p.z, &i));
        ASSERT_EQ(VELORA_OK, velora_api_get_electric_amplitude(m.api, p.x, p.y, p.z, &e));
        expectSameBits(i, intensity[k], std::to_string(k));
        // Looks at the z component, the third value of each triple. The position's index is passed
        // along as a label for a failure.
        expectSameBits(e.z, amplitude[3 * k + 2], std::to_string(k));
    }
}

// Compares three planar quantities with their point queries on the grid, then two quantities in
// space with the C++ model at listed positions.
TEST(CapiGrid, ChargeGridsAndPositionsEqualThePointQueries) {
    Models m;
    const double t = 0.0;  // the charge at (0, 0.5), a grid point
    // In the plane the electric field has two values per point and the magnetic field one, so the
    // buffers hold 126 and 63 values.
    std::vector<double> field(2 * gridPoints), magnetic(gridPoints);
    std::vector<float> direction(2 * gridPoints);
    size_t written = 0;
    ASSERT_EQ(VELORA_OK, velora_charge_field_grid(m.charge, VELORA_CHARGE_ELECTRIC_FIELD, VELORA_COMPONENTS_ALL, t,
                                                  VELORA_PLANE_XZ, 0, &grid, 0, grid.rows, field.data(), field.size(), &written));
    // Evaluated at 0.4 instead of t; the point query in the loop below has to use the same time.
    ASSERT_EQ(VELORA_OK, velora_charge_field_grid(m.charge, VELORA_CHARGE_MAGNETIC_FIELD, VELORA_COMPONENTS_ALL, 0.4,
                                                  VELORA_PLANE_XZ, 0, &grid, 0, grid.rows, magnetic.data(), magnetic.size(), &written));
    ASSERT_EQ(VELORA_OK,
              velora_charge_field_grid_f32(m.charge, VELORA_CHARGE_ELECTRIC_FIELD_DIRECTION, VELORA_COMPONENTS_ALL, t,
                                           VELORA_PLANE_XZ, 0, &grid, 0, grid.rows, direction.data(), direction.size(), &written));
    EXPECT_EQ(gridPoints, written);
    int nans = 0;
    for (std::size_t k = 0; k < gridPoints; ++k) {
        velora_vec2 e{}, d{};
        double b = 0;
        ASSERT_EQ(VELORA_OK, velora_charge_field_electric_field(m.charge, t, gridU(k), gridV(k), &e));
        ASSERT_EQ(VELORA_OK, velora_charge_field_electric_field_direction(m.charge, t, gridU(k), gridV(k), &d));
        ASSERT_EQ(VELORA_OK, velora_charge_field_magnetic_field(m.charge, 0.4, gridU(k), gridV(k), &b));
        expectSameBits(e.x, field[2 * k]);
        expectSameBits(e.y, field[2 * k + 1]);
        expectSameBits(static_cast<float>(d.x), direction[2 * k]);
        expectSameBits(static_cast<float>(d.y), direction[2 * k + 1]);
        expectSameBits(b, magnetic[k]);
        // The field is NaN where the grid point coincides with the charge, at k = 58. Counting
        // these points shows that the comparison did cover the singular place.
        nans += std::isnan(e.x);
    }
    EXPECT_EQ(1, nans) << "the grid passes through the charge once";

    // In space the C interface has no point query; the model's operations are the reference.
    const Velora::ChargeField model(-1.25, 0.5, 1.5);
    const std::vector<velora_vec3> positions = {{0, 0, 0.5}, {1, 2, 3}, {0, 0, -2}, {nan, 0, 0}};
    std::vector<double> derivative(3 * positions.size());
    std::vector<float> b3(3 * positions.size());
    ASSERT_EQ(VELORA_OK, velora_charge_field_positions(m.charge, VELORA_CHARGE_ELECTRIC_FIELD_DERIVATIVE,
                                                       VELORA_COMPONENTS_ALL, 0.7, positions.data(), positions.size(),
                                                       derivative.data(), derivative.size(), &written));
    ASSERT_EQ(VELORA_OK,
              velora_charge_field_positions_f32(m.charge, VELORA_CHARGE_MAGNETIC_FIELD_3D, VELORA_COMPONENTS_ALL, 0.7,
                                                positions.data(), positions.size(), b3.data(), b3.size(), &written));
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const Velora::Vec3 p{positions[k].x, positions[k].y, positions[k].z};
        const Velora::Vec3 d = model.electricFieldDerivative(0.7, p);
        const Velora::Vec3 b = model.magneticField(0.7, p);
        for (std::size_t c = 0; c < 3; ++c) {
            expectSameBits(d[c], derivative[3 * k + c]);
            // The reference is computed in double and narrowed afterwards, as the float call is
            // expected to do.
            expectSameBits(static_cast<float>(b[c]), b3[3 * k + c]);
        }
    }
}

TEST(CapiGrid, ValuesPerPointFollowTheQuantityAndTheMask) {
    struct Case {
        // Selects which of the two functions is asked, since the dipole and the charge have
        // separate quantity numbers that both fit the same integer field.
        bool dipole;
        int32_t quantity;
        velora_components components;
        size_t expected;
    };
    // The result is the number of components that are both present and selected: all of a
    // three-component field gives 3, all of a planar one gives 2, and a scalar gives 1 whether the
    // mask says all or component 0.
    const Case cases[] = {
        {true, VELORA_DIPOLE_ELECTRIC_FIELD, VELORA_COMPONENTS_ALL, 3},
        {true, VELORA_DIPOLE_ELECTRIC_FIELD, VELORA_COMPONENT_0 | VELORA_COMPONENT_2, 2},
        {true, VELORA_DIPOLE_MAGNETIC_FIELD, VELORA_COMPONENT_1, 1},
        {true, VELORA_DIPOLE_INTENSITY, VELORA_COMPONENTS_ALL, 1},
        {false, VELORA_CHARGE_ELECTRIC_FIELD, VELORA_COMPONENTS_ALL, 2},
        {false, VELORA_CHARGE_MAGNETIC_FIELD, VELORA_COMPONENT_0, 1},
        {false, VELORA_CHARGE_ELECTRIC_FIELD_DERIVATIVE, VELORA_COMPONENTS_ALL, 3},
    };
    for (const Case& c : cases) {
        size_t n = 0;
        ASSERT_EQ(VELORA_OK, c.dipole ? velora_dipole_values_per_point(c.quantity, c.components, &n)
                                      : velora_charge_values_per_point(c.quantity, c.components, &n));
        EXPECT_EQ(c.expected, n) << c.quantity;
    }
    // Refused calls have to leave this 99 in place, which is checked once after the last of them.
    size_t n = 99;
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_dipole_values_per_point(7, 0, &n));
    // Mask 2 selects a second component, which a scalar does not have. In the same way, mask 4
    // below asks a planar field for a third.
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_dipole_values_per_point(VELORA_DIPOLE_INTENSITY, 2, &n));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_charge_values_per_point(-1, 0, &n));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_charge_values_per_point(VELORA_CHARGE_ELECTRIC_FIELD, 4, &n));
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_dipole_values_per_point(0, 0, nullptr));
    EXPECT_EQ(99u, n);
}

// Every refused call: its status, and that neither the buffer nor points_written changed.
TEST(CapiGrid, RefusalsWriteNothing) {
    Models m;
    constexpr float sentinel = -3.0f;
    std::vector<float> out(3 * gridPoints, sentinel);
    const std::vector<velora_vec3> positions(4);
    // Needs (2^32 - 1)^2 points with three values each, which does not fit in a 64-bit size_t. A
    // product that wrapped around would come out below SIZE_MAX and seem to fit the capacity
    // passed with it.
    const velora_plane_grid huge{0, 0, 1, 1, 0xffffffffu, 0xffffffffu};
    constexpr size_t endless = std::numeric_limits<size_t>::max();
    const size_t room = out.size();
    struct Case {
        const char* what;
        velora_status expected;
        // A plain function pointer accepts only lambdas without captures. That is why the grids
        // and positions are reached through static pointers and the handles come in as an
        // argument.
        velora_status (*call)(const Models&, float*, size_t, size_t*);
    };
    // Each case calls with the buffer and capacity it is given (the full buffer unless stated).
    static const velora_plane_grid* g = &grid;
    static const velora_plane_grid* h = &huge;
    static const velora_vec3* pos = nullptr;
    // Assigned on every run and not in the static initializer, which would execute only once and
    // keep pointing at the vector of an earlier run if the test were repeated.
    pos = positions.data();
    const Case cases[] = {
        {"null dipole handle", VELORA_ERROR_INVALID_ARGUMENT,
         [](const Models&, float* o, size_t c, size_t* w) {
             return velora_em_field_grid_f32(nullptr, 0, 0, 0, VELORA_PLANE_XZ, 0, g, 0, 7, o, c, w);
         }},
        {"null grid", VELORA_ERROR_INVALID_ARGUMENT,
         [](const Models& m, float* o, size_t c, size_t* w) {
             // The row range is empty, yet the grid is still required.
             return velora_em_field_grid_f32(m.dipole, 0, 0, 0, VELORA_PLANE_XZ, 0, nullptr, 0, 0, o, c, w);
         }},
        {"null points_written", VELORA_ERROR_INVALID_ARGUMENT,
         [](const Models& m, float* o, size_t c, size_t*) {
             return velora_em_field_grid_f32(m.dipole, 0, 0, 0, VELORA_PLANE_XZ, 0, g, 0, 7, o, c, nullptr);
         }},
        {"null buffer with a capacity", VELORA_ERROR_INVALID_ARGUMENT,
         [](const Models& m, float*, size_t c, size_t* w) {
             return velora_em_field_grid_f32(m.dipole, 0, 0, 0, VELORA_PLANE_XZ, 0, g, 0, 7, nullptr, c, w);
         }},
        {"null positions with a count", VELORA_ERROR_INVALID_ARGUMENT,
         [](const Models& m, float* o, size_t c, size_t* w) {
             return velora_em_field_positions_f32(m.dipole, 0, 0, 0, nullptr, 1, o, c, w);
         }},
        {"null charge handle", VELORA_ERROR_INVALID_ARGUMENT,
         [](const Models&, float* o, size_t c, size_t* w) {
             return velora_charge_field_grid_f32(nullptr, 0, 0, 0, VELORA_PLANE_XZ, 0, g, 0, 7, o, c, w);
         }},
        {"capacity one short", VELORA_ERROR_LENGTH,
         [](const Models& m, float* o, size_t, size_t* w) {
             // The dipole's electric field needs 3 * 63 = 189 values, and 188 are offered.
             return velora_em_field_grid_f32(m.dipole, 0, 0, 0, VELORA_PLANE_XZ, 0, g, 0, 7, o, 3 * gridPoints - 1, w);
         }},
        {"charge capacity one short", VELORA_ERROR_LENGTH,
         [](const Models& m, float* o, size_t, size_t* w) {
             return velora_charge_field_grid_f32(m.charge, 0, 0, 0, VELORA_PLANE_XZ, 0, g, 0, 7, o, 2 * gridPoints - 1, w);
         }},
        {"positions capacity one short", VELORA_ERROR_LENGTH,
         [](const Models& m, float* o, size_t, size_t* w) {
             // Four positions with three values each need 12 values; the capacity given is 11.
             return velora_charge_field_positions_f32(m.charge, VELORA_CHARGE_MAGNETIC_FIELD_3D, 0, 0, pos, 4, o, 11,
                                                      w);
         }},
        {"grid of (2^32-1)^2 points, any capacity", VELORA_ERROR_LENGTH,
         [](const Models& m, float* o, size_t, size_t* w) {
             return velora_em_field_grid_f32(m.dipole, 0, 0, 0, VELORA_PLANE_XZ, 0, h, 0, 0xffffffffu, o, endless, w);
         }},
        {"SIZE_MAX positions, any capacity", VELORA_ERROR_LENGTH,
         [](const Models& m, float* o, size_t, size_t* w) {
             // The array really holds four positions, so the call must be refused before any of
             // them is read. With three values each, a wrapped product would be SIZE_MAX - 2,
             // which is less than the stated capacity.
             return velora_em_field_positions_f32(m.dipole, 0, 0, 0, pos, endless, o, endless, w);
         }},
        {"rows reversed", VELORA_ERROR_INVALID_ARGUMENT,
         [](const Models& m, float* o, size_t c, size_t* w) {
             // The row numbers are unsigned, so a plain end minus begin would give 4294967295 rows
             // instead of -1.
             return velora_em_field_grid_f32(m.dipole, 0, 0, 0, VELORA_PLANE_XZ, 0, g, 3, 2, o, c, w);
         }},
        {"rows past the grid", VELORA_ERROR_INVALID_ARGUMENT,
         [](const Models& m, float* o, size_t c, size_t* w) {
             // The grid has seven rows. Eight rows of this planar field would need 8 * 9 * 2 = 144
             // values, which the buffer could hold, so the row range is the only reason for
             // refusal.
             return velora_charge_field_grid_f32(m.charge, 0, 0, 0, VELORA_PLANE_XZ, 0, g, 0, 8, o, c, w);
         }},
        {"unknown dipole quantity", VELORA_ERROR_INVALID_ARGUMENT,
         [](const Models& m, float* o, size_t c, size_t* w) {
             return velora_em_field_grid_f32(m.dipole, 7, 0, 0, VELORA_PLANE_XZ, 0, g, 0, 7, o, c, w);
         }},
        {"unknown plane", VELORA_ERROR_INVALID_ARGUMENT,
         [](const Models& m, float* o, size_t c, size_t* w) {
             return velora_em_field_grid_f32(m.dipole, 0, 0, 0, 2, 0, g, 0, 7, o, c, w);
         }},
        {"mask beyond a scalar", VELORA_ERROR_INVALID_ARGUMENT,
         [](const Models& m, float* o, size_t c, size_t* w) {
             // A scalar has just component 0, so asking for component 1 is an error and not an
             // empty result.
             return velora_em_field_grid_f32(m.dipole, VELORA_DIPOLE_INTENSITY, VELORA_COMPONENT_1, 0, VELORA_PLANE_XZ,
                                             0, g, 0, 7, o, c, w);
         }},
        {"a quantity in space over a grid", VELORA_ERROR_INVALID_ARGUMENT,
         [](const Models& m, float* o, size_t c, size_t* w) {
             return velora_charge_field_grid_f32(m.charge, VELORA_CHARGE_MAGNETIC_FIELD_3D, 0, 0, VELORA_PLANE_XZ, 0, g, 0, 7, o, c, w);
         }},
        {"a planar charge quantity over an XY plane", VELORA_ERROR_INVALID_ARGUMENT,
         [](const Models& m, float* o, size_t c, size_t* w) {
             return velora_charge_field_grid_f32(m.charge, 0, 0, 0, VELORA_PLANE_XY, 0, g, 0, 7, o, c, w);
         }},
        {"a planar quantity at positions", VELORA_ERROR_INVALID_ARGUMENT,
         [](const Models& m, float* o, size_t c, size_t* w) {
             return velora_charge_field_positions_f32(m.charge, VELORA_CHARGE_ELECTRIC_FIELD, 0, 0, pos, 4, o, c, w);
         }},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case would report, so a zero afterwards must come from the
        // call.
        size_t written = 12345;
        EXPECT_EQ(c.expected, c.call(m, out.data(), room, &written)) << c.what;
        EXPECT_NE(std::string(), velora_last_error_message()) << c.what;
        // Every failure reports no points, where it has somewhere to report them.
        EXPECT_EQ(std::string(c.what) == "null points_written" ? 12345u : 0u, written) << c.what;
        int changed = 0;
        // A NaN written into the buffer would count as a change too, because it compares unequal
        // to the sentinel.
        for (const float v : out) changed += v != sentinel;
        EXPECT_EQ(0, changed) << c.what;
    }

    // An empty row range or position array needs no buffer at all.
    size_t written = 1;
    // Begin and end are both 4, so there are no points, and a null buffer with zero capacity is
    // enough.
    EXPECT_EQ(VELORA_OK,
              velora_em_field_grid(m.dipole, 0, 0, 0, VELORA_PLANE_XZ, 0, &grid, 4, 4, nullptr, 0, &written));
    EXPECT_EQ(0u, written);
    written = 1;
    // Null positions are accepted with a count of 0, whereas the table above has them refused with
    // a count of 1.
    EXPECT_EQ(VELORA_OK, velora_charge_field_positions(m.charge, VELORA_CHARGE_MAGNETIC_FIELD_3D, 0, 0, nullptr, 0,
                                                       nullptr, 0, &written));
    EXPECT_EQ(0u, written);
}

// The one rule on NULL destinations, the same for every model's grid call: NULL with capacity 0
// is an empty destination, enough for a call with no points and too short for any other.
TEST(CapiGrid, NullDestinationOfNoCapacityIsEmptyForEveryModel) {
    Models m;
    // These two handles are not part of Models, so the test destroys them itself at its end.
    velora_complete_dipole_field* complete = nullptr;
    velora_retarded_charge_field* retarded = nullptr;
    ASSERT_EQ(VELORA_OK, velora_complete_dipole_field_create(2.0, 1.5, 0.75, &complete));
    ASSERT_EQ(VELORA_OK, velora_retarded_charge_field_create(1.0, 0.5, 1.0, 1.0, &retarded));
    using Call = std::function<velora_status(const velora_plane_grid*, std::uint32_t, std::uint32_t, size_t*)>;
    // std::function is used here because the lambdas capture the handles, which a plain function
    // pointer could not hold. Each wrapper fixes a null destination of capacity 0 and leaves the
    // grid, the rows and the count to the loop.
    const std::pair<const char*, Call> models[] = {
        {"em field",
         [&](const velora_plane_grid* g, std::uint32_t b, std::uint32_t e, size_t* w) {
             return velora_em_field_grid(m.dipole, 0, 0, 0, VELORA_PLANE_XZ, 0, g, b, e, nullptr, 0, w);
         }},
        {"charge field",
         [&](const velora_plane_grid* g, std::uint32_t b, std::uint32_t e, size_t* w) {
             return velora_charge_field_grid_f32(m.charge, 0, 0, 0, VELORA_PLANE_XZ, 0, g, b, e, nullptr, 0, w);
         }},
        {"complete dipole",
         [&](const velora_plane_grid* g, std::uint32_t b, std::uint32_t e, size_t* w) {
             return velora_complete_dipole_field_grid(complete, 0, 0, 0, VELORA_PLANE_XY, 1, g, b, e, nullptr, 0, w);
         }},
        {"retarded charge",
         [&](const velora_plane_grid* g, std::uint32_t b, std::uint32_t e, size_t* w) {
             return velora_retarded_charge_field_grid_f32(retarded, 1, 0, 0, VELORA_PLANE_XZ, 0, g, b, e, nullptr, 0, w);
         }},
    };
    // Has five rows but no columns, so even the full range of rows contains no points.
    const velora_plane_grid noColumns{0, 0, 1, 1, 0, 5};
    for (const auto& [what, call] : models) {
        size_t written = 7;
        EXPECT_EQ(VELORA_OK, call(&grid, 3, 3, &written)) << what;  // no rows
        EXPECT_EQ(0u, written) << what;
        written = 7;
        EXPECT_EQ(VELORA_OK, call(&noColumns, 0, 5, &written)) << what;  // rows without points
        EXPECT_EQ(0u, written) << what;
        written = 7;
        EXPECT_EQ(VELORA_ERROR_LENGTH, call(&grid, 3, 4, &written)) << what;  // a row of points
        EXPECT_EQ(0u, written) << what;
        // The rows are still checked when there is nothing to write.
        EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, call(&grid, 4, 3, &written)) << what;
    }
    velora_complete_dipole_field_destroy(complete);
    velora_retarded_charge_field_destroy(retarded);
}

// The final count is taken after destroying null as well, so it also shows that a null handle is
// not subtracted from the number of live objects.
TEST(CapiGrid, DipoleHandlesAreCounted) {
    const int64_t before = velora_live_object_count();
    velora_em_field* field = nullptr;
    ASSERT_EQ(VELORA_OK, velora_em_field_create(1, 1, 1, &field));
    EXPECT_EQ(before + 1, velora_live_object_count());
    velora_em_field_destroy(field);
    velora_em_field_destroy(nullptr);
    EXPECT_EQ(before, velora_live_object_count());
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_em_field_create(1, 1, 1, nullptr));
}

// Threads share one handle and one destination, each on rows of its own, and together write
// what one call writes.
TEST(CapiGrid, ThreadsSplittingRowsMatchOneCall) {
    Models m;
    // 0.0234375 is 3/128 and exact in binary, so the columns run from -3 to exactly 3. The 256
    // rows divide evenly among eight threads, 32 rows each.
    const velora_plane_grid big{-3.0, -3.0, 0.0234375, 0.0234375, 257, 256};
    const std::size_t points = static_cast<std::size_t>(big.columns) * big.rows;
    std::vector<double> whole(2 * points), parts(2 * points);
    size_t written = 0;
    ASSERT_EQ(VELORA_OK,
              velora_em_field_grid(m.dipole, VELORA_DIPOLE_ELECTRIC_FIELD, VELORA_COMPONENT_0 | VELORA_COMPONENT_2, 0.3,
                                   VELORA_PLANE_XZ, 0, &big, 0, big.rows, whole.data(), whole.size(), &written));
    constexpr uint32_t threads = 8;
    // Each thread stores into its own element, so no lock is needed. The results are gathered here
    // and checked on the main thread after the joins.
    std::vector<velora_status> status(threads, -1);
    std::vector<std::thread> pool;
    for (uint32_t i = 0; i < threads; ++i) {
        // The index is captured by value because the loop changes it while threads are running;
        // the rest is captured by reference and outlives the threads, which are joined below.
        pool.emplace_back([&, i] {
            // The end of one share is computed like the beginning of the next, so the shares meet
            // without gap or overlap. Thread 3 gets rows 96 up to 128.
            const uint32_t begin = big.rows * i / threads, end = big.rows * (i + 1) / threads;
            // The offset counts values, not points: for row 96 it is 2 * 96 * 257 = 49344.
            const std::size_t offset = 2 * static_cast<std::size_t>(begin) * big.columns;
            size_t n = 0;
            // The capacity is everything left in the buffer, not just this thread's 16448 values,
            // so it is the row range alone that keeps a thread out of its neighbour's part.
            status[i] = velora_em_field_grid(m.dipole, VELORA_DIPOLE_ELECTRIC_FIELD,
                                             VELORA_COMPONENT_0 | VELORA_COMPONENT_2, 0.3, VELORA_PLANE_XZ, 0, &big,
                                             begin, end, parts.data() + offset, parts.size() - offset, &n);
        });
    }
    // All threads have to finish before the statuses and the shared buffer are read.
    for (auto& t : pool) t.join();
    for (const velora_status s : status) EXPECT_EQ(VELORA_OK, s);
    // Compares raw bytes, so each of the 131584 values must be identical however the rows were
    // divided.
    EXPECT_EQ(0, std::memcmp(whole.data(), parts.data(), whole.size() * sizeof(double)));
}

}  // namespace
