/*
 * Decides whether a request for memory could ever be met and, if not, throws an error that says
 * why. A byte count is first held against a fixed threshold, then against a ceiling made from the
 * physical memory, queried once and cached, and, outside Windows, the address-space limit, read
 * afresh on each call. The check hands its ceiling back, so the message can quote the very number
 * that was compared.
 */
#include "model/MemoryBudget.h"

#include <cstdio>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace Velora {

namespace {

constexpr std::uint64_t unchecked = std::uint64_t{256} << 20;

std::uint64_t physicalMemory() noexcept {
#if defined(_WIN32)
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    // With UINT64_MAX as the ceiling no byte count can exceed it, so a failed query refuses
    // nothing.
    if (!GlobalMemoryStatusEx(&status)) return UINT64_MAX;
    // The user address space bounds a process as an address-space limit does.
    return status.ullTotalPhys < status.ullTotalVirtual ? status.ullTotalPhys : status.ullTotalVirtual;
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return UINT64_MAX;  // unknown: leave it to the allocator
    return bytesFor(static_cast<std::uint64_t>(pages), static_cast<std::uint64_t>(pageSize));
#endif
}

std::string gibibytes(std::uint64_t bytes) {
    char text[32];
    // 1610612736 bytes, for example, print as "1.5 GiB".
    std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(bytes) / 1073741824.0);
    return text;
}

}  // namespace

MemoryRefused::MemoryRefused(std::string text) : message(std::make_shared<const std::string>(std::move(text))) {}

const char* MemoryRefused::what() const noexcept { return message->c_str(); }

std::uint64_t memoryCeiling() noexcept {
    // The machine's memory does not change while the process runs; its limit may.
    static const std::uint64_t physical = physicalMemory();
    std::uint64_t ceiling = physical;
#if !defined(_WIN32)
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<std::uint64_t>(limit.rlim_cur) < ceiling) {
        ceiling = static_cast<std::uint64_t>(limit.rlim_cur);
    }
#endif
    return ceiling;
}

bool exceedsMemory(std::uint64_t bytes, std::uint64_t& ceiling) noexcept {
    // `ceiling` stays untouched on this path, so it has meaning only when the query ran.
    if (bytes <= unchecked) return false;
    ceiling = memoryCeiling();
    return bytes > ceiling;
}

void refuseMemory(std::uint64_t bytes, std::uint64_t ceiling, const char* operation, const std::string& request,
                  const char* purpose) {
    throw MemoryRefused(std::string(operation) + ": " + request + " need " + gibibytes(bytes) + " for " + purpose +
                        "; this machine has " + gibibytes(ceiling));
}

}  // namespace Velora
