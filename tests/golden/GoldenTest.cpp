#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "GoldenCases.h"
#include "GoldenFile.h"

namespace {

using VeloraGolden::GoldenCase;

// The platform this test was built for, by the runtime identifiers the package uses.
constexpr const char* kPlatform =
#if defined(_WIN32) && (defined(__x86_64__) || defined(_M_X64))
    "win-x64";
#elif defined(_WIN32) && (defined(__aarch64__) || defined(_M_ARM64))
    "win-arm64";
#elif defined(__APPLE__) && defined(__aarch64__)
    "osx-arm64";
#elif defined(__APPLE__) && defined(__x86_64__)
    "osx-x64";
#elif defined(__linux__) && defined(__aarch64__)
    "linux-arm64";
#elif defined(__linux__) && defined(__x86_64__)
    "linux-x64";
#else
    "other";
#endif

// Distance in representable doubles; a differing NaN, or a NaN against a number, is infinitely far.
std::uint64_t ulpDistance(std::uint64_t a, std::uint64_t b) {
    if (a == b) return 0;
    const auto isNaN = [](std::uint64_t v) { return (v & 0x7fffffffffffffffu) > 0x7ff0000000000000u; };
    if (isNaN(a) || isNaN(b)) return std::numeric_limits<std::uint64_t>::max();
    // Sign-magnitude to a monotone unsigned scale: negatives below zero, positives above.
    const auto ordered = [](std::uint64_t v) {
        return (v >> 63) ? (std::uint64_t{1} << 63) - (v & 0x7fffffffffffffffu) : (std::uint64_t{1} << 63) + v;
    };
    const std::uint64_t oa = ordered(a), ob = ordered(b);
    return std::max<std::uint64_t>(oa > ob ? oa - ob : ob - oa, 1);  // ±0 differ too
}

const VeloraGolden::GoldenTable& golden() {
    static const VeloraGolden::GoldenTable table = [] {
        std::ifstream in(VELORA_GOLDEN_FILE);
        if (!in) throw std::runtime_error("cannot open " VELORA_GOLDEN_FILE);
        return VeloraGolden::readGoldenFile(in);
    }();
    return table;
}

TEST(GoldenTable, NamesEveryCaseOnceAndNothingElse) {
    const auto& table = golden();
    std::size_t found = 0;
    for (const GoldenCase& c : VeloraGolden::goldenCases()) {
        EXPECT_EQ(table.count(c.name), 1u) << c.name << " is missing: regenerate with `make golden`";
        found += table.count(c.name);
    }
    EXPECT_EQ(found, table.size()) << "the golden file has cases the table no longer makes";
}

class GoldenResults : public testing::TestWithParam<std::size_t> {};

// Every entry matches linux-x64 bit for bit: every result is IEEE arithmetic over the library's
// own sine and cosine. The largest distance of each case is printed, to read off how far a
// differing platform lies.
TEST_P(GoldenResults, MatchLinuxX64) {
    const GoldenCase& c = VeloraGolden::goldenCases()[GetParam()];
    const auto it = golden().find(c.name);
    ASSERT_NE(it, golden().end()) << c.name;
    const std::vector<std::uint64_t>& expected = it->second;
    const std::vector<double> actual = c.run();
    ASSERT_EQ(actual.size(), expected.size()) << c.name;

    std::uint64_t worst = 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const std::uint64_t d = ulpDistance(VeloraGolden::bits(actual[i]), expected[i]);
        worst = std::max(worst, d);
        differing += d != 0;
        EXPECT_EQ(d, 0u) << c.name << " entry " << i << ": " << actual[i] << " has bits " << std::hex
                         << VeloraGolden::bits(actual[i]) << ", linux-x64 has " << expected[i] << std::dec << " ("
                         << d << " ulps apart)";
    }
    std::printf("%s %s: %zu of %zu entries differ, at most %llu ulps\n", kPlatform, c.name.c_str(), differing,
                actual.size(), static_cast<unsigned long long>(worst));
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, GoldenResults,
                         testing::Range<std::size_t>(0, VeloraGolden::goldenCases().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             std::string name = VeloraGolden::goldenCases()[info.param].name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

}  // namespace
