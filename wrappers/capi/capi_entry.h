#pragma once

// Internal to the C interface: what every entry point shares, whichever source file defines it.
// The error text and the live-object count live in capi_entry.cpp, once for the whole library.

#include <cstdint>
#include <string_view>
#include <utility>

#include "math/Vector.h"
#include "wrappers/capi/velora_capi.h"

namespace velora_capi {

// Records `message` as this thread's last error and returns `status`.
velora_status fail(velora_status status, std::string_view message) noexcept;
// Must be called from inside a catch handler: the status and message of the exception in flight.
velora_status failFromCurrentException() noexcept;
velora_status nullArgument(const char* what) noexcept;

void countCreated() noexcept;
void countDestroyed() noexcept;
std::int64_t liveObjectCount() noexcept;
const char* lastErrorMessage() noexcept;

inline velora_vec2 toC(const Velora::Vec2& v) noexcept { return {v[0], v[1]}; }
inline velora_vec3 toC(const Velora::Vec3& v) noexcept { return {v[0], v[1], v[2]}; }

template <typename T, typename... Args>
velora_status create(T** out, Args&&... args) noexcept {
    if (out == nullptr) return nullArgument("null out-parameter");
    try {
        *out = new T{std::forward<Args>(args)...};
        countCreated();
        return VELORA_OK;
    } catch (...) {
        return failFromCurrentException();
    }
}

template <typename T>
void destroy(T* object) noexcept {
    if (object == nullptr) return;
    delete object;
    countDestroyed();
}

}  // namespace velora_capi

// Every entry point that can throw runs its body between these two, so that no C++ exception
// crosses the interface: whatever escapes becomes a status with its message kept for the caller.
#define VELORA_CAPI_BEGIN try {
#define VELORA_CAPI_END                                  \
    }                                                    \
    catch (...) {                                        \
        return ::velora_capi::failFromCurrentException(); \
    }                                                    \
    return VELORA_OK;

#define VELORA_CAPI_REQUIRE(handle, out)                                        \
    if ((handle) == nullptr) return ::velora_capi::nullArgument("null handle"); \
    if ((out) == nullptr) return ::velora_capi::nullArgument("null out-parameter");
