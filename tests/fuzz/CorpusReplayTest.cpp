#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "fuzz/CapiSequence.h"
#include "support/AddressSpaceLimit.h"

namespace {

std::vector<std::filesystem::path> corpusFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(VELORA_FUZZ_CORPUS)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every committed fuzz input, run once through the shared library with the fuzz target's checks,
// so a regression shows in every test run and not only when someone fuzzes. Without a sanitizer
// the impossible counts are passed too, under the tests' address-space cap.
TEST(CapiFuzzCorpus, EveryInputKeepsTheInvariants) {
    const std::vector<std::filesystem::path> files = corpusFiles();
    ASSERT_FALSE(files.empty()) << VELORA_FUZZ_CORPUS;

    std::optional<VeloraTest::AddressSpaceLimit> limit;
    if (VeloraFuzz::impossibleCountsSupported()) limit.emplace(VeloraTest::kTestAddressSpace);
    const bool impossibleCounts = limit && limit->active();

    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // An abort names the op; this names the input.
        std::fprintf(stderr, "replaying %s\n", file.filename().string().c_str());
        VeloraFuzz::runCapiSequence(bytes.data(), bytes.size(), impossibleCounts);
    }
}

}  // namespace
