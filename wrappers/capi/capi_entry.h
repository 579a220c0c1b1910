#pragma once

// Internal to the C interface: what every entry point shares, whichever source file defines it.
// The error text and the live-object count live in capi_entry.cpp, once for the whole library.
//
// Each exported function is one use of one of the shapes below (create, destroy, query, command,
// list, produce, grid, positions), so the argument checks, the exception barrier and the handing out of results are
// written once. A handle is a struct whose member `impl` is the native object; `operation` is the
// exported function's name (__func__), which every error message starts with.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "grids/Components.h"
#include "grids/GridPlane.h"
#include "grids/PlaneGrid.h"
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

// The component masks are the model's own bits.
static_assert(VELORA_COMPONENTS_ALL == Velora::Components::all().mask());
static_assert((VELORA_COMPONENT_0 | VELORA_COMPONENT_2) == Velora::Components::xz().mask());
static_assert((VELORA_COMPONENT_0 | VELORA_COMPONENT_1) == Velora::Components::xy().mask());
static_assert(VELORA_COMPONENT_1 == Velora::Components::y().mask());

Velora::PlaneGrid toPlaneGrid(const velora_plane_grid& grid) noexcept;
// Throws std::invalid_argument, naming `operation`, for a value outside velora_grid_plane.
Velora::GridPlane toGridPlane(const char* operation, velora_grid_plane plane, double height);

// A C enumeration value as the C++ enumeration E whose values are 0 … count − 1 in the same order
// (each pair tied by static_asserts where it is used); throws std::invalid_argument, naming
// `operation` and `kind`, for any other value.
[[noreturn]] void unknownValue(const char* operation, const char* kind, std::int64_t value);
template <typename E>
E toEnum(const char* operation, const char* kind, std::int32_t value, std::int32_t count) {
    if (value < 0 || value >= count) unknownValue(operation, kind, value);
    return static_cast<E>(value);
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

// The one shape of every grid call: `fill(model, grid, destination)` returns the points written.
// The checks of the grid section of velora_capi.h, made once here: *written is 0 unless the call
// succeeds, and a NULL destination is an empty one when its capacity is 0.
template <typename Handle, typename T, typename Fill>
velora_status grid(const char* operation, const Handle* handle, const velora_plane_grid* grid, T* out,
                   std::size_t capacity, std::size_t* written, Fill&& fill) noexcept {
    if (written == nullptr) return nullArgument(operation, "the points_written out-parameter");
    *written = 0;
    if (handle == nullptr) return nullArgument(operation, "the handle");
    if (grid == nullptr) return nullArgument(operation, "the grid");
    if (out == nullptr && capacity != 0) return nullArgument(operation, "the destination of nonzero capacity");
    VELORA_CAPI_BEGIN
    *written = fill(handle->impl, toPlaneGrid(*grid), std::span<T>(out, capacity));
    VELORA_CAPI_END
}

// The grid call of a model whose batch is Batch(model, quantity, t, components) with
// overGrid(plane, grid, rowBegin, rowEnd, destination), as every model's is.
template <typename Batch, typename Handle, typename Quantity, typename T>
velora_status batchGrid(const char* operation, const Handle* handle, Quantity quantity, velora_components components,
                        double t, velora_grid_plane plane, double height, const velora_plane_grid* grid,
                        std::uint32_t rowBegin, std::uint32_t rowEnd, T* out, std::size_t capacity,
                        std::size_t* written) noexcept {
    return velora_capi::grid(operation, handle, grid, out, capacity, written,
                             [&](const auto& model, const Velora::PlaneGrid& g, std::span<T> destination) {
                                 const Batch batch(model, quantity(), t, Velora::Components{components});
                                 return batch.overGrid(toGridPlane(operation, plane, height), g, rowBegin, rowEnd,
                                                       destination);
                             });
}

// Defines a model's two grid entry points, prefix_grid (doubles) and prefix_grid_f32 (floats), each
// one call of batchGrid; toQuantity(operation, quantity) converts the C quantity (and refuses an
// unknown one).
#define VELORA_CAPI_GRID_ENTRY(name, Handle, Quantity, Batch, toQuantity, T)                                    \
    velora_status name(const Handle* handle, Quantity quantity, velora_components components, double t,        \
                       velora_grid_plane plane, double height, const velora_plane_grid* grid, uint32_t row_begin, \
                       uint32_t row_end, T* out, size_t capacity, size_t* points_written) {                       \
        const char* operation = __func__;                                                                        \
        return ::velora_capi::batchGrid<Batch>(                                                                  \
            operation, handle, [&] { return toQuantity(operation, quantity); }, components, t, plane, height, grid, \
            row_begin, row_end, out, capacity, points_written);                                                  \
    }
#define VELORA_CAPI_GRID_ENTRIES(prefix, Handle, Quantity, Batch, toQuantity)                 \
    VELORA_CAPI_GRID_ENTRY(prefix##_grid, Handle, Quantity, Batch, toQuantity, double)       \
    VELORA_CAPI_GRID_ENTRY(prefix##_grid_f32, Handle, Quantity, Batch, toQuantity, float)

// The position-array calls: the rules of grid(), with `count` borrowed positions for the grid.
template <typename Handle, typename T, typename Fill>
velora_status positions(const char* operation, const Handle* handle, const velora_vec3* positions, std::size_t count,
                        T* out, std::size_t capacity, std::size_t* written, Fill&& fill) noexcept {
    if (written == nullptr) return nullArgument(operation, "the points_written out-parameter");
    *written = 0;
    if (handle == nullptr) return nullArgument(operation, "the handle");
    if (positions == nullptr && count != 0) return nullArgument(operation, "the position array of nonzero count");
    if (out == nullptr && capacity != 0) return nullArgument(operation, "the destination of nonzero capacity");
    VELORA_CAPI_BEGIN
    const std::span<const Velora::Vec3> points(reinterpret_cast<const Velora::Vec3*>(positions), count);
    *written = fill(handle->impl, points, std::span<T>(out, capacity));
    VELORA_CAPI_END
}

}  // namespace velora_capi
