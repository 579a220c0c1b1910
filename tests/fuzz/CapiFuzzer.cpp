// libFuzzer entry points: every input is one sequence of C interface calls (CapiSequence.h).

#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "CapiSequence.h"

namespace {
bool impossibleCounts = false;
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    if (!VeloraFuzz::impossibleCountsSupported()) return 0;
    // Impossible counts must fail at their first reservation, not fill tens of GiB: cap the
    // address space well below the smallest of them.
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0) {
        if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= VeloraFuzz::kFuzzAddressSpace) {
            impossibleCounts = true;
        } else if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= VeloraFuzz::kFuzzAddressSpace) {
            limit.rlim_cur = VeloraFuzz::kFuzzAddressSpace;
            impossibleCounts = setrlimit(RLIMIT_AS, &limit) == 0;
        }
    }
    if (!impossibleCounts) {
        std::fprintf(stderr, "capi_fuzz: cannot cap the address space, so impossible counts cannot be fuzzed\n");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VeloraFuzz::runCapiSequence(data, size, impossibleCounts);
    return 0;
}
