#pragma once

// Plays arbitrary bytes as a sequence of C interface calls on facades, charge fields, projected
// charges, point lists, the batch calls over grids and positions, the complete fields and their
// field lines, and checks after each call what must always hold. Shared by the
// libFuzzer targets and by the native test that replays the committed corpus.

#include <cstddef>
#include <cstdint>

namespace VeloraFuzz {

// Counts at most this large are passed as they are: every list they make stays small.
inline constexpr std::uint32_t kMaxSmallCount = std::uint32_t{1} << 14;

// Counts from here up are impossible: each asks for a list of more than 8 GiB, which a process
// whose address space is capped at 8 GiB or less cannot get, so the call fails at its first
// reservation instead of filling memory. Counts in between are never passed: they would only be
// slow.
inline constexpr std::uint32_t kMinImpossibleCount = std::uint32_t{1} << 29;

// Address-space cap of the fuzz target that passes impossible counts.
inline constexpr std::size_t kFuzzAddressSpace = std::size_t{4} << 30;

// True when this build may pass impossible counts at all. Not under a sanitizer: its allocator
// aborts the process on such a request instead of throwing std::bad_alloc.
bool impossibleCountsSupported() noexcept;

// Runs one input; on the first broken invariant it prints what broke and aborts. Impossible
// counts are passed only when `impossibleCounts` is set, which needs impossibleCountsSupported()
// and a capped address space; otherwise every count is folded into [0, kMaxSmallCount].
void runCapiSequence(const std::uint8_t* data, std::size_t size, bool impossibleCounts);

}  // namespace VeloraFuzz
