#pragma once

#include <sys/resource.h>

#include <cstddef>

namespace VeloraTest {

// Caps the process's address space for the life of the object, so a test of an impossible count
// gets its allocation error at once on any machine instead of filling tens of GiB.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t bytes) {
        active_ = getrlimit(RLIMIT_AS, &saved_) == 0;
        if (!active_) return;
        rlimit capped = saved_;
        capped.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~AddressSpaceLimit() {
        if (active_) setrlimit(RLIMIT_AS, &saved_);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    bool active() const noexcept { return active_; }

private:
    rlimit saved_{};
    bool active_ = false;
};

// Enough for the test process itself, far below any impossible list.
inline constexpr std::size_t kTestAddressSpace = std::size_t{8} << 30;

}  // namespace VeloraTest
