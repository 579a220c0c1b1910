#include "wrappers/capi/capi_entry.h"

#include <atomic>
#include <string>

#include "wrappers/capi/capi_status.h"

namespace velora_capi {

namespace {
std::atomic<std::int64_t> liveObjects{0};

thread_local std::string lastErrorText;
thread_local const char* lastError = "";
}  // namespace

velora_status fail(velora_status status, std::string_view message) noexcept {
    try {
        lastErrorText.assign(message);
        lastError = lastErrorText.c_str();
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

velora_status nullArgument(const char* what) noexcept { return fail(VELORA_ERROR_INVALID_ARGUMENT, what); }

void countCreated() noexcept { liveObjects.fetch_add(1, std::memory_order_relaxed); }
void countDestroyed() noexcept { liveObjects.fetch_sub(1, std::memory_order_relaxed); }
std::int64_t liveObjectCount() noexcept { return liveObjects.load(std::memory_order_relaxed); }

const char* lastErrorMessage() noexcept { return lastError; }

}  // namespace velora_capi
