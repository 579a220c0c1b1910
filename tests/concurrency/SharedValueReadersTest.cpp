/*
 * Computes one long list of doubles from a set of shared const objects on the main thread, then
 * has eight threads recompute it 100 times each and compare bit patterns. `readEverything`
 * flattens vectors, model results, facade lists and radii in a fixed order, so an index means the
 * same quantity in both lists. The shared objects are fully built before the first thread starts
 * and are only reached as const afterwards.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

#include "facade/VeloraAPI.h"
#include "math/Vector.h"
#include "math/ZRotation.h"
#include "model/ChargeField.h"
#include "model/EMField.h"
#include "model/WaveData.h"
#include "support/Bits.h"

using namespace Velora;
using VeloraTest::bits;

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 100;

struct Shared {
    const ZRotation rotation{0.3};
    const WaveData wave{1.3, 2.1, 0.8};
    const Vec3 a{0.5, -1.25, 2.0};
    const Vec3 b{3.0, 0.25, -1.0};
    const Vec2 start{1.0, 0.5};
    // Built from `wave`, so it must stay declared after it: members are initialised in declaration
    // order.
    const EMField field{wave};
    const ChargeField charge{1.5, 0.7, 2.0};
    VeloraAPI api;

    Shared() {
        // The same wave as the `wave` member: the facade takes the circular frequency before the
        // speed, the struct the speed first. The call order matters too, because the surface is
        // computed from the wave and the amplitudes along the surface.
        api.setWaveData(2.1, 1.3, 0.8);
        api.setUpXYPlane(0.2, 0.0);
        api.calculateEqualIntensitySurface(0.01);
        api.calculateFieldAmplitudes(48, 12);
    }
};

void append(std::vector<double>& out, const Vec2& v) { out.insert(out.end(), {v[0], v[1]}); }
void append(std::vector<double>& out, const Vec3& v) { out.insert(out.end(), {v[0], v[1], v[2]}); }
// The Vec2 and Vec3 overloads have to be declared above this template: the call inside is looked
// up from here, and argument-dependent lookup does not search this unnamed namespace.
template <typename V>
void append(std::vector<double>& out, const std::vector<V>& list) {
    for (const V& v : list) append(out, v);
}

// Reads every shared value and every const operation that the other concurrent-reader test does
// not, into one flat list of results.
std::vector<double> readEverything(const Shared& s) {
    std::vector<double> out;
    Vec2 v = s.start;
    // Every turn starts from the last result, 64 · 0.3 = 19.2 radians in total, so one output
    // depends on 64 chained reads of the shared rotation.
    for (int k = 0; k < 64; ++k) v = s.rotation.apply(v);
    append(out, v);
    out.insert(out.end(), {s.rotation.cosine(), s.rotation.sine(), squaredLength(s.a), length(s.b)});
    append(out, cross(s.a, s.b));
    append(out, (s.a + s.b) * 0.5 - s.a / 3.0);

    const EMField own{s.wave};  // a field of its own, copied from the shared wave data
    append(out, own.magneticField(Vec3{1.0, 2.0, 3.0}, 0.4));
    const auto line = s.field.calculateIntensityLineQuarter(0.01, 32);
    append(out, s.field.getAmplitudesOriginPoints(line, 2));
    append(out, s.field.generateMagneticAmplitudes(line, 3));
    append(out, s.field.normalizedElectricField(Vec3{0.3, -0.2, 1.1}, 0.7));
    append(out, s.field.normalizedMagneticField(Vec3{0.3, -0.2, 1.1}, 0.7));
    out.insert(out.end(), {s.field.getTimeForPoint(Vec2{3.0, 4.0}), s.field.getDistanceForTime(2.5),
                           s.field.getRadiusForIntensity(0.01), EMField::getIntensityMultiplier(0.9)});

    out.insert(out.end(), {s.charge.zCoordinate(0.3), s.charge.zCoordinateNormalized(0.3),
                           s.charge.magneticFieldAmplitude(0.3, 1.0, 2.0)});
    append(out, s.charge.electricField(0.3, 1.0, 2.0));
    append(out, s.charge.electricFieldDirection(0.3, -1.0, 2.0));
    append(out, s.charge.magneticField(0.3, Vec3{1.0, 0.5, 2.0}));

    const VeloraAPI& api = s.api;
    out.insert(out.end(), {api.getTime(3.0, 4.0), api.getCurrentDipoleMoment(0.6), api.getIntensityForDirection(1.1)});
    append(out, api.getElectricAmplitude(1.0, 0.5, 2.0));
    append(out, api.getMagneticAmplitude(1.0, 0.5, 2.0));
    append(out, api.getMagneticField(0.2, 1.0, 0.5, 2.0));
    append(out, api.getNormalizedElectricField(0.2, 1.0, 0.5, 2.0));
    append(out, api.getNormalizedMagneticField(0.2, 1.0, 0.5, 2.0));
    append(out, api.xzPlaneGetElectricAmplitudes());
    // A list of plain doubles, which needs no unpacking by `append`.
    out.insert(out.end(), api.xzPlaneGetMagneticAmplitudes().begin(), api.xzPlaneGetMagneticAmplitudes().end());
    append(out, api.xzPlaneGetAmplitudesOriginPoints());
    append(out, api.xyPlaneGetElectricAmplitudes());
    append(out, api.xyPlaneGetMagneticAmplitudes());
    append(out, api.xyPlaneGetAmplitudesOriginPoints());
    out.insert(out.end(), {api.xzPlanePhaseSurfaceRadius(), api.xyPlanePhaseSurfaceRadius(),
                           api.xzPlaneEqualIntensitySurfaceRadius(), api.xyPlaneEqualIntensitySurfaceInnerRadius(),
                           api.xyPlaneEqualIntensitySurfaceOuterRadius()});
    return out;
}

// ZRotation, WaveData and vectors are values that any number of threads may read at once, and so
// are the const operations of the models and the facade: every thread gets, bit for bit, what one
// thread alone gets. Under ThreadSanitizer this also shows that no read meets a hidden write.
TEST(ConcurrentReaders, SharedValuesAndEveryOtherConstQuery) {
    const Shared shared;
    const std::vector<double> expected = readEverything(shared);
    // With 48 steps an XZ list has 4 · 49 = 196 entries, so two lists of pairs and one of single
    // values already give 980 doubles.
    ASSERT_GT(expected.size(), 1000u);  // the amplitude lists are among the results

    // One slot per thread, so the counters need no atomics; the main thread reads them only after
    // the joins.
    std::vector<std::size_t> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int id = 0; id < kThreads; ++id) {
        threads.emplace_back([&, id] {
            for (int round = 0; round < kRounds; ++round) {
                const std::vector<double> got = readEverything(shared);
                // Checked first, because the loop below indexes `expected` by the size of `got`.
                if (got.size() != expected.size()) {
                    ++mismatches[id];
                    continue;
                }
                for (std::size_t i = 0; i < got.size(); ++i) mismatches[id] += bits(got[i]) != bits(expected[i]);
            }
        });
    }
    for (auto& t : threads) t.join();
    for (int id = 0; id < kThreads; ++id) EXPECT_EQ(mismatches[id], 0u) << "thread " << id;
}

}  // namespace
