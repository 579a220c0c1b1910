#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "support/FailingAllocator.h"
#include "wrappers/capi/velora_capi.h"

namespace {

using VeloraTest::allocationFailureInjected;
using VeloraTest::withAllocationFailureAfter;

struct Creation {
    const char* name;
    // Makes one object into *out and returns the status; `release` gives it back.
    std::function<velora_status(void** out)> make;
    std::function<void(void*)> release;
};

velora_api* sharedFacade = nullptr;

// Every object the C interface creates, its memory failing at each allocation in turn: the call
// reports the allocation status with a message, leaves the out-parameter alone and counts no
// object, and whatever was allocated before the failure is freed (the sanitizer build checks
// that no allocation leaks).
TEST(CapiAllocationFailure, CreationFailsCleanlyAtEveryAllocation) {
    if (!VeloraTest::kInjectionReachesSharedLibrary) GTEST_SKIP() << VeloraTest::kInjectionCannotReachSharedLibrary;
    ASSERT_EQ(VELORA_OK, velora_api_create(&sharedFacade));
    const Creation creations[] = {
        {"facade", [](void** out) { return velora_api_create(reinterpret_cast<velora_api**>(out)); },
         [](void* p) { velora_api_destroy(static_cast<velora_api*>(p)); }},
        {"charge field",
         [](void** out) { return velora_charge_field_create(1, 2, 3, reinterpret_cast<velora_charge_field**>(out)); },
         [](void* p) { velora_charge_field_destroy(static_cast<velora_charge_field*>(p)); }},
        {"projected fields",
         [](void** out) {
             auto** fields = reinterpret_cast<velora_projected_fields**>(out);
             return velora_projected_fields_create(1, 2, 3, 4, 5, 0.5, fields);
         },
         [](void* p) { velora_projected_fields_destroy(static_cast<velora_projected_fields*>(p)); }},
        {"intensity plot",
         [](void** out) {
             return velora_api_plot_intensity(sharedFacade, 33, reinterpret_cast<velora_point_list**>(out));
         },
         [](void* p) { velora_point_list_destroy(static_cast<velora_point_list*>(p)); }},
    };
    static int sentinel;
    for (const Creation& c : creations) {
        int failures = 0;
        for (long allowed = 0;; ++allowed) {
            ASSERT_LT(allowed, 50) << c.name << ": the creation never stopped allocating";
            const std::int64_t before = velora_live_object_count();
            void* out = &sentinel;
            const velora_status status = withAllocationFailureAfter(allowed, [&] { return c.make(&out); });
            if (status == VELORA_OK) {
                EXPECT_FALSE(allocationFailureInjected()) << c.name << ": an allocation failed but the call succeeded";
                EXPECT_EQ(before + 1, velora_live_object_count()) << c.name;
                c.release(out);
                break;
            }
            ++failures;
            const std::string where = std::string(c.name) + ", allocation " + std::to_string(allowed);
            EXPECT_EQ(VELORA_ERROR_OUT_OF_MEMORY, status) << where;
            EXPECT_TRUE(allocationFailureInjected()) << where;
            EXPECT_STRNE("", velora_last_error_message()) << where;
            EXPECT_EQ(&sentinel, out) << where;
            EXPECT_EQ(before, velora_live_object_count()) << where;
        }
        EXPECT_GE(failures, 1) << c.name;
    }
    velora_api_destroy(sharedFacade);
}

// A call that fails while its message cannot be stored still reports its own status, with a
// fixed text in place of the message. Each attempt runs on a new thread, whose message store
// starts empty and so must allocate.
TEST(CapiAllocationFailure, StatusSurvivesAMessageThatCannotBeStored) {
    if (!VeloraTest::kInjectionReachesSharedLibrary) GTEST_SKIP() << VeloraTest::kInjectionCannotReachSharedLibrary;
    velora_api* api = nullptr;
    ASSERT_EQ(VELORA_OK, velora_api_create(&api));
    const auto attempt = [api](long allowed, velora_status& status, std::string& message) {
        std::thread([&] {
            double out = 7;
            status = withAllocationFailureAfter(allowed, [&] { return velora_api_get_time(api, 3, 4, &out); });
            message = velora_last_error_message();
            EXPECT_EQ(7, out);
        }).join();
    };
    velora_status status = VELORA_OK;
    std::string full;
    attempt(-1, status, full);
    ASSERT_EQ(VELORA_ERROR_USAGE, status);
    ASSERT_GT(full.size(), 40u) << "too short to need memory of its own: " << full;

    bool fallbackSeen = false;
    for (long allowed = 0;; ++allowed) {
        ASSERT_LT(allowed, 50) << "the call never stopped allocating";
        std::string message;
        attempt(allowed, status, message);
        if (status == VELORA_ERROR_OUT_OF_MEMORY) continue;  // the failure hit the error's own text
        ASSERT_EQ(VELORA_ERROR_USAGE, status) << "allocation " << allowed;
        if (message == full) break;
        EXPECT_EQ("out of memory while recording a native error message", message) << "allocation " << allowed;
        fallbackSeen = true;
    }
    EXPECT_TRUE(fallbackSeen);
    velora_api_destroy(api);
}

}  // namespace
