#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "facade/PolarPlot.h"
#include "facade/VeloraAPI.h"
#include "model/ChargeField.h"
#include "model/EMField.h"
#include "support/Bits.h"

using namespace Velora;

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 200;

// Runs `work(threadIndex)` on several threads at once and waits for all of them.
void runTogether(const std::function<void(int)>& work) {
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back(work, i);
    for (auto& t : threads) t.join();
}

using VeloraTest::bits;

// Shared immutable model objects and a facade's const queries are read from several threads at
// once; every thread must see the values a single thread computes. Under ThreadSanitizer this
// also proves that no read races with a hidden write.
TEST(ConcurrentReaders, ImmutableModelsAndFacadeQueries) {
    const EMField field{WaveData{1.3, 2.1, 0.8}};
    const ChargeField charge{1.5, 0.7, 2.0};
    VeloraAPI api;
    api.setWaveData(2.1, 1.3, 0.8);
    api.setUpXYPlane(0.5, 0.0);
    api.calculatePhaseSurface(3.0);
    api.calculateFieldAmplitudes(64, 16);

    const auto line = field.calculatePhaseLineQuarter(3.0, 64);
    const auto expectedElectric = field.generateElectricAmplitudes(line, 1);
    const double expectedIntensity = api.getIntensity(0.3, -0.2, 1.1);
    const Vec3 expectedDerivative = charge.electricFieldDerivative(0.4, Vec3{0.5, 0.1, -0.3});
    const auto expectedPlot = api.plotIntensity(33);
    const auto& sharedList = api.xzPlaneGetElectricAmplitudes();

    const auto expectedOrigins = field.getAmplitudesOriginPoints(line, 1);

    std::vector<int> mismatches(kThreads, 0);
    runTogether([&](int id) {
        int bad = 0;
        // The frame kernel on the shared field, each thread into lists of its own.
        std::vector<Vec2> frameLine(65), frameElectric(260), frameOrigins(260);
        std::vector<double> frameMagnetic(260);
        for (int round = 0; round < kRounds; ++round) {
            const auto electric = field.generateElectricAmplitudes(field.calculatePhaseLineQuarter(3.0, 64), 1);
            bad += electric.size() != expectedElectric.size() ||
                   bits(electric[7][2]) != bits(expectedElectric[7][2]);
            bad += bits(api.getIntensity(0.3, -0.2, 1.1)) != bits(expectedIntensity);
            bad += bits(api.getElectricField(0.1 * id, 1.0, 0.0, 1.0)[0]) !=
                   bits(field.electricField(Vec3{1.0, 0.0, 1.0}, 0.1 * id)[0]);
            bad += bits(charge.electricFieldDerivative(0.4, Vec3{0.5, 0.1, -0.3})[2]) != bits(expectedDerivative[2]);
            bad += bits(charge.magneticField(0.4, 1.0, 2.0)) != bits(charge.magneticField(0.4, 1.0, 2.0));
            const auto plot = api.plotIntensity(33);
            bad += bits(plot[5][1]) != bits(expectedPlot[5][1]);
            const auto polar = PolarPlot([](double a) { return a * 0.5; }, 0.0, 1.0, 17);
            bad += polar.size() != 17u;
            bad += bits(sharedList[3][0]) != bits(api.xzPlaneGetElectricAmplitudes()[3][0]);
            bad += api.xzPlanePhaseSurfaceRadius() != 1.3 * 3.0;
            field.writeXZPlaneMaps(&EMField::calculatePhaseLineQuarter, 3.0, 64,
                                   {frameLine, frameElectric, frameMagnetic, frameOrigins});
            bad += bits(frameElectric[131][1]) != bits(expectedElectric[131][2]) ||
                   bits(frameOrigins[200][0]) != bits(expectedOrigins[200][0]);
        }
        mismatches[id] = bad;
    });
    for (int id = 0; id < kThreads; ++id) EXPECT_EQ(mismatches[id], 0) << "thread " << id;
}

}  // namespace
