#pragma once

// Internal to the C interface: what every entry point shares, whichever source file defines it.
// The error text and the live-object count live in capi_entry.cpp, once for the whole library.
//
// Each exported function is one use of one of the shapes below (create, destroy, query, command,
// list, produce), so the argument checks, the exception barrier and the handing out of results are
// written once. A handle is a struct whose member `impl` is the native object; `operation` is the
// exported function's name (__func__), which every error message starts with.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "math/Vector.h"
#include "wrappers/capi/velora_capi.h"

namespace velora_capi {

// Records `message` as this thread's last error and returns `status`.
velora_status fail(velora_status status, std::string_view message) noexcept;
// Must be called from inside a catch handler: the status and message of the exception in flight.
velora_status failFromCurrentException() noexcept;
// INVALID_ARGUMENT with "<operation>: <what> is NULL".
velora_status nullArgument(const char* operation, const char* what) noexcept;

void countCreated() noexcept;
void countDestroyed() noexcept;
std::int64_t liveObjectCount() noexcept;
const char* lastErrorMessage() noexcept;

inline double toC(double v) noexcept { return v; }
inline velora_vec2 toC(const Velora::Vec2& v) noexcept { return {v[0], v[1]}; }
inline velora_vec3 toC(const Velora::Vec3& v) noexcept { return {v[0], v[1], v[2]}; }

// List accessors hand out the native list's own storage, so each C element type must match its
// C++ one byte for byte.
template <typename C, typename Cpp>
inline constexpr bool sameLayout = std::is_same_v<C, Cpp> || (sizeof(C) == sizeof(Cpp) && alignof(C) == alignof(Cpp));
static_assert(sameLayout<velora_vec2, Velora::Vec2> && offsetof(velora_vec2, y) == sizeof(double));
static_assert(sameLayout<velora_vec3, Velora::Vec3> && offsetof(velora_vec3, z) == 2 * sizeof(double));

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

namespace velora_capi {

// A new handle whose object is what make() returns, into *out, counted as live. *out is written
// only on success; if make() throws, the handle's memory is freed by the new-expression.
template <typename Handle, typename Make>
velora_status create(const char* operation, Handle** out, Make&& make) noexcept {
    if (out == nullptr) return nullArgument(operation, "the out-parameter");
    VELORA_CAPI_BEGIN
    *out = new Handle{std::forward<Make>(make)()};
    countCreated();
    VELORA_CAPI_END
}

template <typename Handle>
void destroy(Handle* handle) noexcept {
    if (handle == nullptr) return;
    delete handle;
    countDestroyed();
}

// compute(native object) converted to its C type, into *out.
template <typename Handle, typename Out, typename Compute>
velora_status query(const char* operation, const Handle* handle, Out* out, Compute&& compute) noexcept {
    if (handle == nullptr) return nullArgument(operation, "the handle");
    if (out == nullptr) return nullArgument(operation, "the out-parameter");
    VELORA_CAPI_BEGIN
    *out = toC(std::invoke(std::forward<Compute>(compute), handle->impl));
    VELORA_CAPI_END
}

// run(native object), for a call that changes it and returns nothing.
template <typename Handle, typename Run>
velora_status command(const char* operation, Handle* handle, Run&& run) noexcept {
    if (handle == nullptr) return nullArgument(operation, "the handle");
    VELORA_CAPI_BEGIN
    std::invoke(std::forward<Run>(run), handle->impl);
    VELORA_CAPI_END
}

// The list select(native object) as a pointer into its own storage and its length.
template <typename Handle, typename C, typename Select>
velora_status list(const char* operation, const Handle* handle, const C** data, std::size_t* length,
                   Select&& select) noexcept {
    if (handle == nullptr) return nullArgument(operation, "the handle");
    if (data == nullptr) return nullArgument(operation, "the data out-parameter");
    if (length == nullptr) return nullArgument(operation, "the length out-parameter");
    VELORA_CAPI_BEGIN
    const auto& items = std::invoke(std::forward<Select>(select), handle->impl);
    using Item = typename std::remove_cvref_t<decltype(items)>::value_type;
    static_assert(sameLayout<C, Item>);
    *data = reinterpret_cast<const C*>(items.data());
    *length = items.size();
    VELORA_CAPI_END
}

// A new handle holding what compute(native object) returns, into *out: a query whose result the
// caller owns.
template <typename Handle, typename Result, typename Compute>
velora_status produce(const char* operation, const Handle* handle, Result** out, Compute&& compute) noexcept {
    if (handle == nullptr) return nullArgument(operation, "the handle");
    return create(operation, out, [&] { return std::invoke(std::forward<Compute>(compute), handle->impl); });
}

}  // namespace velora_capi
