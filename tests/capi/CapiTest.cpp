/*
 * Exercises the C interface against the C++ classes behind it. Most value checks run the same
 * inputs through a handle and through a direct C++ object and require exactly equal results; the
 * rest cover object lifetime, failing calls, the last-error text across threads and the version.
 * Handles come from create functions and go back through the matching destroy functions, with the
 * live-object count showing whether that balance holds. Failing calls are judged by their status,
 * by the text from lastError and by whether the out-parameters kept their earlier values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "facade/VeloraAPI.h"
#include "model/ChargeField.h"
#include "model/ProjectedChargeFields.h"
#include "tests/support/RunWorkedFrame.h"
#include "wrappers/capi/velora_capi.h"

namespace {

using VeloraTest::runWorkedFrame;

// Returns a copy, so a text saved from one failure can be compared with the text after a later
// call.
std::string lastError() { return velora_last_error_message(); }

// A facade made through the interface, released at the end of the test.
struct Api {
    velora_api* handle = nullptr;
    // EXPECT rather than ASSERT, because googletest's fatal assertions return from the function
    // and cannot be used in a constructor.
    Api() { EXPECT_EQ(VELORA_OK, velora_api_create(&handle)); }
    ~Api() { velora_api_destroy(handle); }
    // Two copies would hold the same handle and destroy it twice.
    Api(const Api&) = delete;
    Api& operator=(const Api&) = delete;
};

template <typename C, typename V>
void expectSameBytes(const C* data, std::size_t length, const std::vector<V>& expected) {
    static_assert(sizeof(C) == sizeof(V));
    ASSERT_EQ(expected.size(), length);
    // The pointers of empty lists may be null, and memcmp must not be given null even for zero
    // bytes.
    if (length > 0) {
        EXPECT_EQ(0, std::memcmp(data, expected.data(), length * sizeof(V)));
    }
}

// True only when the Linux setting reads 1, the mode in which the kernel grants reservations
// without checking them against memory. Where the file is missing or unreadable, the extraction
// fails and the answer is false.
bool overcommitAlways() {
    std::ifstream mode("/proc/sys/vm/overcommit_memory");
    int value = 0;
    return (mode >> value) && value == 1;
}

TEST(CapiLists, ExposeTheFacadeListsInPlace) {
    Api api;
    ASSERT_NO_FATAL_FAILURE(runWorkedFrame(api.handle));
    Velora::VeloraAPI direct;
    runWorkedFrame(direct);

    const velora_vec2* points = nullptr;
    const double* scalars = nullptr;
    std::size_t length = 0;
    ASSERT_EQ(VELORA_OK, velora_api_xz_plane_electric_amplitudes(api.handle, &points, &length));
    expectSameBytes(points, length, direct.xzPlaneGetElectricAmplitudes());
    ASSERT_EQ(VELORA_OK, velora_api_xz_plane_magnetic_amplitudes(api.handle, &scalars, &length));
    expectSameBytes(scalars, length, direct.xzPlaneGetMagneticAmplitudes());
    ASSERT_EQ(VELORA_OK, velora_api_xz_plane_amplitudes_origin_points(api.handle, &points, &length));
    expectSameBytes(points, length, direct.xzPlaneGetAmplitudesOriginPoints());
    ASSERT_EQ(VELORA_OK, velora_api_xy_plane_electric_amplitudes(api.handle, &points, &length));
    expectSameBytes(points, length, direct.xyPlaneGetElectricAmplitudes());
    ASSERT_EQ(VELORA_OK, velora_api_xy_plane_magnetic_amplitudes(api.handle, &points, &length));
    expectSameBytes(points, length, direct.xyPlaneGetMagneticAmplitudes());
    ASSERT_EQ(VELORA_OK, velora_api_xy_plane_amplitudes_origin_points(api.handle, &points, &length));
    expectSameBytes(points, length, direct.xyPlaneGetAmplitudesOriginPoints());
    // points and length still describe the xy-plane origin points, the last list fetched. The
    // pointer comparison below relies on that, and on no computation running in between.
    EXPECT_EQ(4u, length);

    // A view, not a copy: asking again gives the same storage.
    const velora_vec2* again = nullptr;
    ASSERT_EQ(VELORA_OK, velora_api_xy_plane_amplitudes_origin_points(api.handle, &again, &length));
    EXPECT_EQ(points, again);
}

TEST(CapiLists, AreEmptyBeforeTheFirstComputation) {
    Api api;
    const velora_vec2* points = nullptr;
    const double* scalars = nullptr;
    // Starts at a value that is not the answer, so a 0 afterwards must have been written by the
    // call. It is set back to 99 before the second query for the same reason.
    std::size_t length = 99;
    ASSERT_EQ(VELORA_OK, velora_api_xz_plane_electric_amplitudes(api.handle, &points, &length));
    EXPECT_EQ(0u, length);
    length = 99;
    ASSERT_EQ(VELORA_OK, velora_api_xz_plane_magnetic_amplitudes(api.handle, &scalars, &length));
    EXPECT_EQ(0u, length);
}

TEST(CapiLists, PlotIntensityIsAnOwnedListCountedUntilDestroyed) {
    Api api;
    // Taken after the facade was created, so the facade is already counted and the difference of
    // one below belongs to the list alone.
    const std::int64_t before = velora_live_object_count();
    velora_point_list* list = nullptr;
    ASSERT_EQ(VELORA_OK, velora_api_plot_intensity(api.handle, 9, &list));
    EXPECT_EQ(before + 1, velora_live_object_count());

    const velora_vec2* points = nullptr;
    std::size_t length = 0;
    ASSERT_EQ(VELORA_OK, velora_point_list_data(list, &points, &length));
    // The temporary facade lives until the end of this full expression, so the expected list can
    // be compared without being stored. No wave data are set on either side, as this curve is
    // computed without them.
    expectSameBytes(points, length, Velora::VeloraAPI().plotIntensity(9));

    // points refers to the list's storage and must not be read after this call.
    velora_point_list_destroy(list);
    EXPECT_EQ(before, velora_live_object_count());
}

TEST(CapiLifetime, CountsLiveObjectsOfEveryKind) {
    // The checks are relative to this number, so objects that are already alive do not disturb
    // them.
    const std::int64_t before = velora_live_object_count();
    velora_api* api = nullptr;
    velora_charge_field* charge = nullptr;
    velora_projected_fields* projected = nullptr;
    ASSERT_EQ(VELORA_OK, velora_api_create(&api));
    ASSERT_EQ(VELORA_OK, velora_charge_field_create(1, 2, 3, &charge));
    ASSERT_EQ(VELORA_OK, velora_projected_fields_create(1, 2, 3, 4, 5, 0.5, &projected));
    EXPECT_EQ(before + 3, velora_live_object_count());

    velora_api_destroy(api);
    velora_charge_field_destroy(charge);
    velora_projected_fields_destroy(projected);
    EXPECT_EQ(before, velora_live_object_count());

    // Destroying null has to be accepted and must not lower the count, which would otherwise end
    // up below the starting value.
    velora_api_destroy(nullptr);
    velora_charge_field_destroy(nullptr);
    velora_projected_fields_destroy(nullptr);
    velora_point_list_destroy(nullptr);
    EXPECT_EQ(before, velora_live_object_count());
}

TEST(CapiErrors, NullHandlesAndOutParametersAreInvalidArguments) {
    Api api;
    // With wave data set, the time and amplitude queries on api.handle have no reason to fail
    // other than the missing argument.
    ASSERT_EQ(VELORA_OK, velora_api_set_wave_data(api.handle, 1, 1, 1));
    // The sevens are markers: a failing call that wrote to its out-parameter would replace them.
    double d = 7;
    velora_vec2 v2{7, 7};
    velora_vec3 v3{7, 7, 7};
    const velora_vec2* points = nullptr;
    std::size_t length = 7;
    velora_charge_field* charge = nullptr;
    ASSERT_EQ(VELORA_OK, velora_charge_field_create(1, 1, 1, &charge));
    velora_projected_fields* projected = nullptr;
    ASSERT_EQ(VELORA_OK, velora_projected_fields_create(1, 1, 1, 0, 0, 0.5, &projected));

    // Each entry pairs a label for the failure output with a call that is deferred until the loop
    // below. The lambdas that need local variables capture them by reference, so the markers
    // checked afterwards are the very objects the calls received.
    const std::vector<std::pair<const char*, std::function<velora_status()>>> calls = {
        {"create without out", [] { return velora_api_create(nullptr); }},
        {"charge create without out", [] { return velora_charge_field_create(1, 1, 1, nullptr); }},
        {"projected create without out", [] { return velora_projected_fields_create(1, 1, 1, 0, 0, 0.5, nullptr); }},
        {"set wave data", [] { return velora_api_set_wave_data(nullptr, 1, 1, 1); }},
        {"set up plane", [] { return velora_api_set_up_xy_plane(nullptr, 1, 1); }},
        {"phase surface", [] { return velora_api_calculate_phase_surface(nullptr, 1); }},
        {"field amplitudes", [] { return velora_api_calculate_field_amplitudes(nullptr, 1, 1); }},
        {"time, null handle", [&] { return velora_api_get_time(nullptr, 3, 4, &d); }},
        {"time, null out", [&] { return velora_api_get_time(api.handle, 3, 4, nullptr); }},
        {"amplitude, null out", [&] { return velora_api_get_electric_amplitude(api.handle, 3, 0, 4, nullptr); }},
        {"amplitude, null handle", [&] { return velora_api_get_electric_amplitude(nullptr, 3, 0, 4, &v3); }},
        {"radius, null out", [&] { return velora_api_xz_plane_phase_surface_radius(api.handle, nullptr); }},
        {"list, null data", [&] { return velora_api_xz_plane_electric_amplitudes(api.handle, nullptr, &length); }},
        {"list, null length", [&] { return velora_api_xz_plane_electric_amplitudes(api.handle, &points, nullptr); }},
        {"list, null handle", [&] { return velora_api_xy_plane_electric_amplitudes(nullptr, &points, &length); }},
        {"plot, null out", [&] { return velora_api_plot_intensity(api.handle, 5, nullptr); }},
        {"point list, null handle", [&] { return velora_point_list_data(nullptr, &points, &length); }},
        {"charge, null handle", [&] { return velora_charge_field_electric_field(nullptr, 0, 1, 1, &v2); }},
        {"charge, null out", [&] { return velora_charge_field_magnetic_field(charge, 0, 1, 1, nullptr); }},
        {"projected, null handle", [&] { return velora_projected_fields_set_observation_point(nullptr, 1, 1, 1); }},
        {"projected, null out", [&] { return velora_projected_fields_get_pointing_vector(projected, 0, nullptr); }},
    };
    for (const auto& [name, call] : calls) {
        // A non-fatal check lets the remaining calls run and still reaches the two destroy calls
        // at the end.
        EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, call()) << name;
        EXPECT_FALSE(lastError().empty()) << name;
    }
    // Out-parameters of a failing call are left alone.
    EXPECT_EQ(7, d);
    EXPECT_EQ(7, v2.x);
    EXPECT_EQ(7, v3.x);
    // length was passed to three of these calls, once beside a null data pointer and twice beside
    // a null handle. A 7 here shows that the valid out-parameter is not written when another
    // argument is refused.
    EXPECT_EQ(7u, length);

    velora_charge_field_destroy(charge);
    velora_projected_fields_destroy(projected);
}

TEST(CapiErrors, UsageErrorCarriesTheFacadeMessage) {
    // The expected text is taken from the C++ facade at run time, so rewording that message does
    // not break the test; only a difference between the two interfaces does.
    std::string expected;
    try {
        Velora::VeloraAPI().getTime(3, 4);
    } catch (const std::logic_error& e) {
        expected = e.what();
    }
    // Stops here if the direct call did not throw, since there would be no message to compare
    // with.
    ASSERT_FALSE(expected.empty()) << "the facade accepted a query before setWaveData";

    Api api;
    double out = 7;
    EXPECT_EQ(VELORA_ERROR_USAGE, velora_api_get_time(api.handle, 3, 4, &out));
    EXPECT_EQ(expected, lastError());
    EXPECT_EQ(7, out);
}

TEST(CapiErrors, ImpossiblePlotCountFailsWithoutAList) {
#ifdef VELORA_SANITIZED
    GTEST_SKIP() << "the sanitizer aborts on an impossible allocation instead of throwing";
#endif
    // In that mode the huge reservation could succeed, and the test would go on to fill tens of
    // GiB instead of seeing a refusal.
    if (overcommitAlways()) GTEST_SKIP() << "the kernel would grant the reservation; filling it is unsafe";
    Api api;
    const std::int64_t before = velora_live_object_count();
    velora_point_list* list = nullptr;

    const velora_status status = velora_api_plot_intensity(api.handle, UINT32_MAX, &list);

    // Either status is a proper refusal: a container may reject the count with std::length_error,
    // or the allocation itself may fail with std::bad_alloc.
    EXPECT_TRUE(status == VELORA_ERROR_OUT_OF_MEMORY || status == VELORA_ERROR_LENGTH) << status;
    EXPECT_FALSE(lastError().empty());
    // A failed call must hand out no list, and the unchanged count below shows that none was left
    // alive internally either.
    EXPECT_EQ(nullptr, list);
    EXPECT_EQ(before, velora_live_object_count());
}

// Fixes the exact wording: the C function's name, a colon, then which argument is null. The last
// call passes a valid data pointer and a null length, so the message has to tell the two
// out-parameters apart.
TEST(CapiErrors, NullArgumentMessagesNameTheFunctionAndTheArgument) {
    Api api;
    const velora_vec2* points = nullptr;
    double d = 0;
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_api_get_time(nullptr, 3, 4, &d));
    EXPECT_EQ("velora_api_get_time: the handle is NULL", lastError());
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_api_create(nullptr));
    EXPECT_EQ("velora_api_create: the out-parameter is NULL", lastError());
    EXPECT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_api_xz_plane_electric_amplitudes(api.handle, &points, nullptr));
    EXPECT_EQ("velora_api_xz_plane_electric_amplitudes: the length out-parameter is NULL", lastError());
}

TEST(CapiLastError, IsKeptPerThread) {
    Api api;
    double out = 0;
    // No wave data are set, yet the result is an invalid argument and not a usage error, so the
    // null check comes before the facade is asked.
    ASSERT_EQ(VELORA_ERROR_INVALID_ARGUMENT, velora_api_get_time(api.handle, 3, 4, nullptr));
    const std::string mine = lastError();

    std::string theirs;
    // The new thread must start with an empty text although the main thread has just failed. It
    // then fails for a different reason, missing wave data, so that the two messages can be told
    // apart.
    std::thread other([&] {
        EXPECT_EQ("", lastError());
        EXPECT_EQ(VELORA_ERROR_USAGE, velora_api_get_time(api.handle, 3, 4, &out));
        theirs = lastError();
    });
    // Waiting here makes theirs readable, and it also means the two threads do not use the facade
    // at the same time.
    other.join();

    EXPECT_NE(mine, theirs);
    EXPECT_EQ(mine, lastError());
}

// The pointer handed out on one thread is read on another after the first has ended, when its
// thread-local storage is gone. The messages are longer than any short-string buffer, so a text
// freed with the thread would be a heap read after free (the memory checkers' CTest runs this).
TEST(CapiLastError, TextOutlivesTheThreadThatFailed) {
    // Left without wave data on purpose: the first thread fails with the facade's own message, the
    // second with the interface's message about a null handle, so texts from both sources are
    // covered.
    Api api;
    const char* texts[2] = {nullptr, nullptr};
    std::string copies[2];
    for (int i = 0; i < 2; ++i) {
        // Joined at once, so the first thread is gone before the second starts. The join is also
        // required because destroying a joinable std::thread terminates the program.
        std::thread([&, i] {
            double out = 0;
            const velora_status status = i == 0 ? velora_api_get_time(api.handle, 3, 4, &out)
                                                : velora_api_get_intensity(nullptr, 1, 2, 3, &out);
            EXPECT_NE(VELORA_OK, status);
            texts[i] = velora_last_error_message();
            // Copied while the failing thread is still running, as the reference for reading the
            // raw pointer later.
            copies[i] = texts[i];
        }).join();
    }
    // Both pointers are read only after both threads have ended, so the first text must also have
    // survived the second thread's failure.
    for (int i = 0; i < 2; ++i) {
        ASSERT_GT(copies[i].size(), 20u) << copies[i];
        EXPECT_EQ(copies[i], std::string(texts[i])) << i;
    }
}

// The three constructor values and the three call arguments all differ from one another, so
// swapping two of them on the way to the C++ class would normally change a result. Equality is
// exact, without a tolerance, because both sides should run the same computation on the same
// numbers.
TEST(CapiForwarding, ChargeFieldArgumentsKeepTheirOrder) {
    velora_charge_field* handle = nullptr;
    ASSERT_EQ(VELORA_OK, velora_charge_field_create(1.5, 0.7, 2.3, &handle));
    const Velora::ChargeField direct(1.5, 0.7, 2.3);
    double d = 0;
    velora_vec2 v{};

    ASSERT_EQ(VELORA_OK, velora_charge_field_z_coordinate(handle, 0.9, &d));
    EXPECT_EQ(direct.zCoordinate(0.9), d);
    ASSERT_EQ(VELORA_OK, velora_charge_field_z_coordinate_normalized(handle, 0.9, &d));
    EXPECT_EQ(direct.zCoordinateNormalized(0.9), d);
    ASSERT_EQ(VELORA_OK, velora_charge_field_magnetic_field(handle, 0.9, 1.1, -0.4, &d));
    EXPECT_EQ(direct.magneticField(0.9, 1.1, -0.4), d);
    ASSERT_EQ(VELORA_OK, velora_charge_field_magnetic_field_amplitude(handle, 0.9, 1.1, -0.4, &d));
    EXPECT_EQ(direct.magneticFieldAmplitude(0.9, 1.1, -0.4), d);
    ASSERT_EQ(VELORA_OK, velora_charge_field_electric_field(handle, 0.9, 1.1, -0.4, &v));
    // Component 0 of the C++ vector has to arrive in x and component 1 in y; testing both catches
    // a swap.
    EXPECT_EQ(direct.electricField(0.9, 1.1, -0.4)[0], v.x);
    EXPECT_EQ(direct.electricField(0.9, 1.1, -0.4)[1], v.y);
    ASSERT_EQ(VELORA_OK, velora_charge_field_electric_field_direction(handle, 0.9, 1.1, -0.4, &v));
    EXPECT_EQ(direct.electricFieldDirection(0.9, 1.1, -0.4)[0], v.x);
    EXPECT_EQ(direct.electricFieldDirection(0.9, 1.1, -0.4)[1], v.y);

    velora_charge_field_destroy(handle);
}

TEST(CapiForwarding, ProjectedFieldsArgumentsKeepTheirOrder) {
    velora_projected_fields* handle = nullptr;
    ASSERT_EQ(VELORA_OK, velora_projected_fields_create(1.5, 0.7, 2.3, 4.5, -6.5, 0.3, &handle));
    Velora::ProjectedChargeFields direct(1.5, 0.7, 2.3, 4.5, -6.5, 0.3);
    // The observation point is part of each object's state, so both objects must receive the same
    // one before any values are compared.
    ASSERT_EQ(VELORA_OK, velora_projected_fields_set_observation_point(handle, 1.1, -0.4, 2.2));
    direct.setObservationPoint(1.1, -0.4, 2.2);

    // The expected values are computed while this table is built, but the calls on the handle run
    // only in the loop below. The observation point therefore has to be set on direct before this
    // point and left unchanged on the handle until the loop ends.
    const std::vector<std::pair<std::function<velora_status(velora_vec2*)>, Velora::Vec2>> cases = {
        {[&](velora_vec2* v) { return velora_projected_fields_center_offset(handle, v); }, direct.centerOffset()},
        {[&](velora_vec2* v) { return velora_projected_fields_x_axis_direction(handle, v); }, direct.xAxisDirection()},
        {[&](velora_vec2* v) { return velora_projected_fields_y_axis_direction(handle, v); }, direct.yAxisDirection()},
        {[&](velora_vec2* v) { return velora_projected_fields_z_axis_direction(handle, v); }, direct.zAxisDirection()},
        {[&](velora_vec2* v) { return velora_projected_fields_get_observation_point(handle, v); },
         direct.getObservationPoint()},
        {[&](velora_vec2* v) { return velora_projected_fields_get_projected_magnetic_field(handle, 0.8, v); },
         direct.getProjectedMagneticField(0.8)},
        {[&](velora_vec2* v) { return velora_projected_fields_get_projected_electric_field_derivative(handle, 0.8, v); },
         direct.getProjectedElectricFieldDerivative(0.8)},
        {[&](velora_vec2* v) { return velora_projected_fields_get_pointing_vector(handle, 0.8, v); },
         direct.getPointingVector(0.8)},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A fresh zeroed vector for each case, so values left by the previous one cannot make a
        // comparison pass.
        velora_vec2 v{};
        ASSERT_EQ(VELORA_OK, cases[i].first(&v)) << i;
        EXPECT_EQ(cases[i].second[0], v.x) << i;
        EXPECT_EQ(cases[i].second[1], v.y) << i;
    }

    velora_projected_fields_destroy(handle);
}

}  // namespace

namespace {

// The loaded library reports the version of the header it was built with, and its text agrees.
TEST(CapiVersion, TheLibraryReportsTheHeadersVersion) {
    const velora_version_info v = velora_version();
    // The casts give the header's macros the unsigned type of the struct fields, which avoids
    // comparisons between signed and unsigned values.
    EXPECT_EQ(static_cast<std::uint32_t>(VELORA_VERSION_MAJOR), v.major);
    EXPECT_EQ(static_cast<std::uint32_t>(VELORA_VERSION_MINOR), v.minor);
    EXPECT_EQ(static_cast<std::uint32_t>(VELORA_VERSION_PATCH), v.patch);
    EXPECT_EQ(static_cast<std::uint32_t>(VELORA_ABI_VERSION), v.abi);
    // Fatal, because building a std::string from a null pointer below would be undefined.
    ASSERT_NE(nullptr, v.text);
    // The text is made of three numbers joined by dots, so 1, 2 and 3 give "1.2.3". The ABI number
    // is checked above and does not appear in it.
    EXPECT_EQ(std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch),
              std::string(v.text));
}

}  // namespace
