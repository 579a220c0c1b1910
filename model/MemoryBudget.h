#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace Velora {

// A call refused before it allocated anything: its results would need more memory than this
// machine could ever give the process. A std::bad_alloc, so callers meet it as every allocation
// failure; what() names the operation, the argument and the bytes.
class MemoryRefused : public std::bad_alloc {
public:
    explicit MemoryRefused(std::string message);
    const char* what() const noexcept override;

private:
    // Shared, so that copying the exception cannot fail.
    std::shared_ptr<const std::string> message;
};

// The most memory the process could ever have: the machine's physical memory, or the
// address-space limit when one is set and lower.
std::uint64_t memoryCeiling() noexcept;

// Whether `bytes` exceed memoryCeiling(), which it then stores in `ceiling`. Requests of a few
// hundred MiB are let through without asking the system: no process runs below that, and a frame
// then costs no system call. Anything that still fails fails as an allocation does.
bool exceedsMemory(std::uint64_t bytes, std::uint64_t& ceiling) noexcept;

// Throws MemoryRefused with "<operation>: <request> need <bytes> for <purpose>; this machine has
// <ceiling>".
[[noreturn]] void refuseMemory(std::uint64_t bytes, std::uint64_t ceiling, const char* operation,
                               const std::string& request, const char* purpose);

// Refuses a call whose results need more than memoryCeiling(); `request()` describes the
// arguments and is only called then.
template <typename Request>
void requireMemory(std::uint64_t bytes, const char* operation, const char* purpose, Request request) {
    std::uint64_t ceiling = 0;
    if (exceedsMemory(bytes, ceiling)) refuseMemory(bytes, ceiling, operation, request(), purpose);
}

// Byte counts that saturate instead of wrapping.
constexpr std::uint64_t bytesFor(std::uint64_t count, std::uint64_t size) noexcept {
    return size != 0 && count > UINT64_MAX / size ? UINT64_MAX : count * size;
}
constexpr std::uint64_t sumBytes(std::uint64_t a, std::uint64_t b) noexcept {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

}  // namespace Velora
