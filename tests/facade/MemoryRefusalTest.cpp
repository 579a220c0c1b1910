#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "facade/VeloraAPI.h"
#include "model/EMField.h"
#include "model/MemoryBudget.h"
#include "support/AddressSpaceLimit.h"

using Velora::EMField;
using Velora::Vec2;
using Velora::VeloraAPI;
using Velora::WaveData;

namespace {

constexpr std::uint32_t most = std::numeric_limits<std::uint32_t>::max();

struct Refusal {
    std::string name;
    std::size_t addressSpace;
    std::function<void()> call;
    std::string message;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

const EMField field{WaveData{1.0, 1.0, 1.0}};

// A line long enough that its mirrored lists, and not the line itself, outgrow 1 GiB.
const std::vector<Vec2>& longLine() {
    static const std::vector<Vec2> line(18'000'000, Vec2{1.0, 1.0});
    return line;
}

class Refusals : public testing::TestWithParam<Refusal> {};

// A computing call whose result could never fit in the process (its address space is held to a
// few GiB here) throws the out-of-memory error before it allocates, with a message that names
// the call, its argument and the bytes.
TEST_P(Refusals, RefusedWithTheOperationTheArgumentAndTheBytes) {
#ifdef VELORA_SANITIZED
    GTEST_SKIP() << "the sanitizer aborts on impossible allocations instead of throwing";
#else
    const Refusal& c = GetParam();
    if (c.addressSpace < VeloraTest::kTestAddressSpace) (void)longLine();  // made before the limit
    const VeloraTest::AddressSpaceLimit limit(c.addressSpace);
    VELORA_SKIP_IF_UNLIMITED(limit);
    try {
        c.call();
        ADD_FAILURE() << "not refused";
    } catch (const Velora::MemoryRefused& e) {
        EXPECT_EQ(c.message, e.what());
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Calls, Refusals,
    testing::Values(
        Refusal{"PlotIntensity", VeloraTest::kTestAddressSpace, [] { (void)VeloraAPI().plotIntensity(most); },
                "plotIntensity: 4294967295 points need 64.0 GiB for the polar curve; this machine has 8.0 GiB"},
        Refusal{"PhaseLineQuarter", VeloraTest::kTestAddressSpace,
                [] { (void)field.calculatePhaseLineQuarter(1.0, most); },
                "calculatePhaseLineQuarter: 4294967295 steps need 64.0 GiB for the line quarter; this machine has "
                "8.0 GiB"},
        Refusal{"IntensityLineQuarter", VeloraTest::kTestAddressSpace,
                [] { (void)field.calculateIntensityLineQuarter(0.5, most); },
                "calculateIntensityLineQuarter: 4294967295 steps need 64.0 GiB for the line quarter; this machine "
                "has 8.0 GiB"},
        Refusal{"ElectricAmplitudes", std::size_t{1} << 30,
                [] { (void)field.generateElectricAmplitudes(longLine(), 1); },
                "generateElectricAmplitudes: 18000000 sampled points need 1.6 GiB for the four mirrored quarters; "
                "this machine has 1.0 GiB"},
        Refusal{"MagneticAmplitudes", std::size_t{1} << 30,
                [] { (void)field.generateMagneticAmplitudes(longLine(), 1); },
                "generateMagneticAmplitudes: 18000000 sampled points need 1.6 GiB for the four mirrored quarters; "
                "this machine has 1.0 GiB"},
        Refusal{"OriginPoints", std::size_t{1} << 30, [] { (void)field.getAmplitudesOriginPoints(longLine(), 1); },
                "getAmplitudesOriginPoints: 18000000 sampled points need 1.1 GiB for the four mirrored quarters; "
                "this machine has 1.0 GiB"}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// Counts that fit are not refused, however close to the limit the process already is: the check
// is against what the machine could give, not a cap of its own.
TEST(MemoryCeiling, IsTheAddressSpaceLimitWhenOneIsSet) {
#ifdef VELORA_SANITIZED
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit";
#else
    const std::uint64_t unlimited = Velora::memoryCeiling();
    EXPECT_GT(unlimited, std::uint64_t{0});
    {
        const VeloraTest::AddressSpaceLimit limit(VeloraTest::kTestAddressSpace);
        VELORA_SKIP_IF_UNLIMITED(limit);
        EXPECT_EQ(Velora::memoryCeiling(), std::min<std::uint64_t>(unlimited, VeloraTest::kTestAddressSpace));
        EXPECT_EQ(VeloraAPI().plotIntensity(1'000'000).size(), 1'000'000u);
    }
    EXPECT_EQ(Velora::memoryCeiling(), unlimited);
#endif
}

// Thrown and caught as the standard allocation error, with a copy that keeps the message.
TEST(MemoryCeiling, TheRefusalIsAnAllocationError) {
    try {
        Velora::refuseMemory(std::uint64_t{3} << 30, std::uint64_t{1} << 30, "op", "3 things", "them");
    } catch (const std::bad_alloc& e) {
        const Velora::MemoryRefused copy = dynamic_cast<const Velora::MemoryRefused&>(e);
        EXPECT_STREQ("op: 3 things need 3.0 GiB for them; this machine has 1.0 GiB", copy.what());
        return;
    }
    ADD_FAILURE() << "nothing thrown";
}

}  // namespace
