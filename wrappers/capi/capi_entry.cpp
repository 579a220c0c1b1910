#include "wrappers/capi/capi_entry.h"

#include <atomic>
#include <stdexcept>
#include <string>

#include "wrappers/capi/capi_status.h"

namespace velora_capi {

namespace {
std::atomic<std::int64_t> liveObjects{0};

// The last error text of one thread. A thread's text is never freed, not even when the thread
// ends: a caller may hand the pointer to another thread, which then reads it after the failing one
// is gone. Every node stays linked from `errorTexts`, so it is reachable to the end of the process
// (and leak checkers see it as kept, not lost); the cost is one text per thread that ever failed.
struct ErrorText {
    std::string text;
    ErrorText* next = nullptr;
};
std::atomic<ErrorText*> errorTexts{nullptr};

// Both trivially destructible, so nothing of them is released at the thread's end.
thread_local ErrorText* threadErrorText = nullptr;
thread_local const char* lastError = "";

ErrorText& ownErrorText() {
    if (threadErrorText == nullptr) {
        auto* node = new ErrorText{};
        node->next = errorTexts.load(std::memory_order_relaxed);
        while (!errorTexts.compare_exchange_weak(node->next, node, std::memory_order_release,
                                                 std::memory_order_relaxed)) {
        }
        threadErrorText = node;
    }
    return *threadErrorText;
}
}  // namespace

velora_status fail(velora_status status, std::string_view message) noexcept {
    try {
        std::string& text = ownErrorText().text;
        text.assign(message);
        lastError = text.c_str();
    } catch (...) {
        // Recording the text needs memory too; a fixed text is better than none.
        lastError = "out of memory while recording a native error message";
    }
    return status;
}

velora_status failFromCurrentException() noexcept {
    std::string_view message;
    const velora_status status = classify_current_exception(message);
    return fail(status, message);
}

velora_status nullArgument(const char* operation, const char* what) noexcept {
    try {
        return fail(VELORA_ERROR_INVALID_ARGUMENT, std::string(operation) + ": " + what + " is NULL");
    } catch (...) {
        return fail(VELORA_ERROR_INVALID_ARGUMENT, "a NULL argument");
    }
}

void countCreated() noexcept { liveObjects.fetch_add(1, std::memory_order_relaxed); }
void countDestroyed() noexcept { liveObjects.fetch_sub(1, std::memory_order_relaxed); }
std::int64_t liveObjectCount() noexcept { return liveObjects.load(std::memory_order_relaxed); }

const char* lastErrorMessage() noexcept { return lastError; }

Velora::PlaneGrid toPlaneGrid(const velora_plane_grid& grid) noexcept {
    return {Velora::Vec2{grid.origin_x, grid.origin_y}, Velora::Vec2{grid.spacing_x, grid.spacing_y}, grid.columns,
            grid.rows};
}

Velora::GridPlane toGridPlane(const char* operation, velora_grid_plane plane, double height) {
    if (plane == VELORA_PLANE_XZ) return Velora::GridPlane::xz();
    if (plane == VELORA_PLANE_XY) return Velora::GridPlane::xy(height);
    unknownValue(operation, "grid plane", plane);
}

void unknownValue(const char* operation, const char* kind, std::int64_t value) {
    throw std::invalid_argument(std::string(operation) + ": no " + kind + " " + std::to_string(value));
}

}  // namespace velora_capi
