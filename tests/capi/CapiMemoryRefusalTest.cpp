/*
 * Checks that a request too large for the process is refused as a whole. One ordinary frame is
 * computed and its results are recorded as bytes; then, with the address space held down,
 * impossible counts are requested, and the status, the error text and the outputs are compared
 * after each refusal. Once the limit object is gone, the same facade has to compute again and
 * reproduce the recorded bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/RunWorkedFrame.h"
#include "wrappers/capi/velora_capi.h"

namespace {

// 4294967295. Multiplied by 4 ring copies it gives 17179869180, which no longer fits in 32 bits,
// so the size check is also exercised beyond the range of the counts themselves.
constexpr std::uint32_t most = std::numeric_limits<std::uint32_t>::max();

// The bytes of the six lists and the five radii, as a C caller reads them.
[[maybe_unused]] std::vector<unsigned char> stateOf(const velora_api* api) {
    // Each list goes in behind its length, so lists of 2 and 0 points give different bytes from
    // lists of 0 and 2. The result is a copy and keeps its content when a later computation
    // rewrites the facade's lists.
    std::vector<unsigned char> bytes;
    const auto append = [&bytes](const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + size);
    };
    using Points = velora_status (*)(const velora_api*, const velora_vec2**, size_t*);
    for (const Points list : {velora_api_xz_plane_electric_amplitudes, velora_api_xz_plane_amplitudes_origin_points,
                              velora_api_xy_plane_electric_amplitudes, velora_api_xy_plane_magnetic_amplitudes,
                              velora_api_xy_plane_amplitudes_origin_points}) {
        const velora_vec2* data = nullptr;
        size_t length = 0;
        EXPECT_EQ(VELORA_OK, list(api, &data, &length));
        append(&length, sizeof length);
        append(data, length * sizeof(velora_vec2));
    }
    // This list holds plain doubles, so its getter does not fit the Points signature and is called
    // separately.
    const double* magnetic = nullptr;
    size_t length = 0;
    EXPECT_EQ(VELORA_OK, velora_api_xz_plane_magnetic_amplitudes(api, &magnetic, &length));
    append(&length, sizeof length);
    append(magnetic, length * sizeof(double));
    using Radius = velora_status (*)(const velora_api*, double*);
    for (const Radius radius : {velora_api_xz_plane_phase_surface_radius, velora_api_xy_plane_phase_surface_radius,
                                velora_api_xz_plane_equal_intensity_surface_radius,
                                velora_api_xy_plane_equal_intensity_surface_inner_radius,
                                velora_api_xy_plane_equal_intensity_surface_outer_radius}) {
        double r = 0;
        EXPECT_EQ(VELORA_OK, radius(api, &r));
        append(&r, sizeof r);
    }
    return bytes;
}

// Through the shared library: a frame or a curve that could never fit in the process (held to a
// few GiB of address space here) reports the out-of-memory status with the refusal's text as the
// last error, and leaves every list, radius and out-parameter as it was.
TEST(CapiMemoryRefusal, ImpossibleCountsAreRefusedWithNothingChanged) {
#ifdef VELORA_SANITIZED
    GTEST_SKIP() << "the sanitizer aborts on impossible allocations instead of throwing";
#else
    velora_api* api = nullptr;
    ASSERT_EQ(VELORA_OK, velora_api_create(&api));
    // From here on, an ASSERT that returns early still destroys the facade.
    const std::unique_ptr<velora_api, void (*)(velora_api*)> owner(api, velora_api_destroy);
    ASSERT_NO_FATAL_FAILURE(VeloraTest::runWorkedFrame(api));
    const std::vector<unsigned char> before = stateOf(api);
    {
        const VeloraTest::AddressSpaceLimit limit(VeloraTest::kTestAddressSpace);
        VELORA_SKIP_IF_UNLIMITED(limit);
        EXPECT_EQ(VELORA_ERROR_OUT_OF_MEMORY, velora_api_calculate_field_amplitudes(api, most, 4));
        EXPECT_STREQ("calculateFieldAmplitudes: 4294967295 line points and 4 ring copies need 960.0 GiB for the six "
                     "result lists; this machine has 8.0 GiB",
                     velora_last_error_message());
        EXPECT_EQ(before, stateOf(api));

        EXPECT_EQ(VELORA_ERROR_OUT_OF_MEMORY, velora_api_calculate_field_amplitudes(api, 2, most));
        EXPECT_STREQ("calculateFieldAmplitudes: 2 line points and 4294967295 ring copies need 192.0 GiB for the six "
                     "result lists; this machine has 8.0 GiB",
                     velora_last_error_message());
        EXPECT_EQ(before, stateOf(api));

        // A non-null marker that is compared but never dereferenced. Starting from nullptr, the
        // test could not tell an untouched out-parameter from one that was reset to null.
        velora_point_list* sentinel = reinterpret_cast<velora_point_list*>(&api);
        velora_point_list* plot = sentinel;
        EXPECT_EQ(VELORA_ERROR_OUT_OF_MEMORY, velora_api_plot_intensity(api, most, &plot));
        EXPECT_STREQ("plotIntensity: 4294967295 points need 64.0 GiB for the polar curve; this machine has 8.0 GiB",
                     velora_last_error_message());
        EXPECT_EQ(sentinel, plot);
    }
    // The facade goes on as before.
    ASSERT_EQ(VELORA_OK, velora_api_calculate_field_amplitudes(api, 2, 4));
    // Equality with the first snapshot requires the counts 2 and 4 to stay in step with those used
    // by runWorkedFrame.
    EXPECT_EQ(before, stateOf(api));
#endif
}

}  // namespace
