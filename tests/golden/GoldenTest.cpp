#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "GoldenCases.h"
#include "GoldenFile.h"

namespace {

using VeloraGolden::GoldenCase;
using VeloraGolden::Path;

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

// Entries whose sin/cos path lies off linux-x64 on a platform, by the units in the last place
// measured there (README, "Numerical fidelity"). Only Trigonometric cases may appear; every entry
// not listed must match bit for bit.
struct Allowance {
    const char* platform;
    const char* caseName;
    std::size_t entry;
    std::uint64_t ulps;
};
const std::vector<Allowance> kAllowances = {
    // mingw-w64's sin (x87 fsin) reduces by a 66-bit π, so sin(π) is 1.2246063538223773e-16
    // instead of 1.2246467991473532e-16: relative 3.3e-5 on the dipole axis, where the pattern's
    // radius sin²θ is about 1e-32 (the 28th of 37 samples, polar angle −π).
    {"win-x64", "api.plotIntensity", 54, 452429935770},
    {"win-x64", "api.plotIntensity", 55, 361943948616},
    // The same sin(π): the x of the traced charge lines' seed at angle π, 2.4492127076447546e-17
    // instead of 2.4492935982947065e-17 (0.2 times sin(π)).
    {"win-x64", "fieldLines.charge", 12, 262505167269},
};

std::uint64_t allowedUlps(const std::string& caseName, std::size_t entry) {
    for (const Allowance& a : kAllowances) {
        if (caseName == a.caseName && entry == a.entry && std::strcmp(kPlatform, a.platform) == 0) return a.ulps;
    }
    return 0;
}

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

TEST(GoldenTable, AllowancesCoverOnlySinCosPaths) {
    for (const Allowance& a : kAllowances) {
        const auto& cases = VeloraGolden::goldenCases();
        const auto c = std::find_if(cases.begin(), cases.end(), [&](const GoldenCase& g) { return g.name == a.caseName; });
        ASSERT_NE(c, cases.end()) << a.caseName;
        EXPECT_EQ(c->path, Path::Trigonometric) << a.caseName << " is pure arithmetic: it must match bit for bit";
        EXPECT_GT(a.ulps, 0u) << a.caseName;
    }
}

class GoldenResults : public testing::TestWithParam<std::size_t> {};

// Arithmetic cases match bit for bit; sin/cos cases match within this platform's measured ulps.
// The largest distance of each case is printed, so a new platform's figures can be read off.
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
        const std::uint64_t allowed = c.path == Path::Arithmetic ? 0 : allowedUlps(c.name, i);
        worst = std::max(worst, d);
        differing += d != 0;
        EXPECT_LE(d, allowed) << c.name << " entry " << i << ": " << actual[i] << " has bits " << std::hex
                              << VeloraGolden::bits(actual[i]) << ", linux-x64 has " << expected[i] << std::dec
                              << " (" << d << " ulps apart, " << allowed << " allowed)";
        // An allowance that is no longer used would hide a change: it must be measured again.
        if (allowed != 0) {
            EXPECT_EQ(d, allowed) << c.name << " entry " << i << " no longer differs as measured";
        }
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
