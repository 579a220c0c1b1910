#pragma once

#include <cstddef>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#define VELORA_TEST_HAS_RLIMIT_AS 1
#endif

namespace VeloraTest {

// Caps the process's address space for the life of the object, so a test of an impossible count
// gets its allocation error at once on any machine instead of filling tens of GiB. Where no cap
// can be set (Windows has no RLIMIT_AS; qemu's user-mode emulation accepts the call but ignores
// it, which the read-back shows) the object is inactive and such a test skips, giving the reason.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t bytes) {
#ifdef VELORA_TEST_HAS_RLIMIT_AS
        if (getrlimit(RLIMIT_AS, &saved_) != 0) return;
        rlimit capped = saved_;
        capped.rlim_cur = bytes;
        if (setrlimit(RLIMIT_AS, &capped) != 0) return;
        rlimit now{};
        active_ = getrlimit(RLIMIT_AS, &now) == 0 && now.rlim_cur == bytes;
        if (!active_) setrlimit(RLIMIT_AS, &saved_);
#else
        (void)bytes;
#endif
    }
    ~AddressSpaceLimit() {
#ifdef VELORA_TEST_HAS_RLIMIT_AS
        if (active_) setrlimit(RLIMIT_AS, &saved_);
#endif
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    bool active() const noexcept { return active_; }

    static constexpr const char* unavailableReason =
#ifdef VELORA_TEST_HAS_RLIMIT_AS
        "the address-space limit (RLIMIT_AS) is not enforced here (e.g. under qemu-user), so an "
        "impossible count could fill the machine's memory";
#else
        "this platform has no address-space limit (RLIMIT_AS), so an impossible count could fill "
        "the machine's memory";
#endif

private:
#ifdef VELORA_TEST_HAS_RLIMIT_AS
    rlimit saved_{};
#endif
    bool active_ = false;
};

// Enough for the test process itself, far below any impossible list.
inline constexpr std::size_t kTestAddressSpace = std::size_t{8} << 30;

}  // namespace VeloraTest

// In a test body: skips the test, with the reason, when the limit could not be set.
#define VELORA_SKIP_IF_UNLIMITED(limit) \
    if (!(limit).active()) GTEST_SKIP() << VeloraTest::AddressSpaceLimit::unavailableReason
