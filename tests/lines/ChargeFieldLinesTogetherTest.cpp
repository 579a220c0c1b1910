#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "complete/RetardedChargeField.h"
#include "lines/ChargeFieldLines.h"
#include "lines/FieldLineTracer.h"
#include "lines/FieldLines.h"
#include "math/Hypot.h"
#include "math/SinCos.h"
#include "support/Bits.h"

using namespace Velora;

namespace {

// Each line alone, every direction from the point query: what the lines traced side by side,
// their directions from one batch a round, must repeat bit for bit.
FieldLines eachAlone(const RetardedChargeField& field, double t, const ChargeFieldLineOptions& o) {
    const double diagonal = Math::hypot(o.xMax - o.xMin, o.zMax - o.zMin);
    const Vec2 charge{0.0, field.zCoordinate(t)};
    const TraceLimits limits{Vec2{o.xMin, o.zMin}, Vec2{o.xMax, o.zMax}, charge, o.seedRadius, o.tolerance * diagonal,
                             diagonal / 64.0, diagonal * 1e-12, o.maxStepsPerLine};
    const double sign = field.charge() < 0.0 ? -1.0 : 1.0;
    FieldLines lines;
    lines.startRefill();
    for (std::uint32_t k = 0; k < o.seedCount; ++k) {
        const double angle = 6.283185307179586 * static_cast<double>(k) / static_cast<double>(o.seedCount);
        FieldLineTracer tracer(charge + Vec2{Math::sin(angle), Math::cos(angle)} * o.seedRadius, limits);
        while (!tracer.done()) {
            const Vec2 e = field.electricField(t, tracer.wanted()[0], tracer.wanted()[1]) * sign;
            tracer.give(e / length(e));
        }
        for (const Vec2 p : tracer.points()) lines.add(p);
        lines.endLine();
    }
    lines.publishRefill();
    return lines;
}

// Lines that end in every way at different rounds: leaving the view, back at the charge, out of
// steps, seeds outside the view, against E for a negative charge, from a charge near the wave speed.
TEST(ChargeFieldLinesTogether, RepeatEachLineTracedAloneBitForBit) {
    const struct {
        const char* name;
        double q, amplitude, omega, c, t;
        ChargeFieldLineOptions options;
    } cases[] = {
        {"viewer's defaults", 1.0, 1.0, 1.0, 2.0, 4.0, {-1.68, -1.68, 1.68, 1.68, 16, 0.064, 1e-5, 1000}},
        {"negative, near the wave speed", -2.0, 1.0, 0.9, 1.0, 1.3, {-3.0, -2.0, 3.0, 4.0, 37, 0.05, 1e-7, 1500}},
        {"seeds partly outside the view", 1.0, 1.0, 1.0, 2.0, 0.4, {-0.5, 0.9, 2.0, 3.0, 24, 0.2, 1e-5, 1000}},
        {"out of steps at different lengths", 1.0, 2.0, 0.7, 3.0, 2.2, {-5.0, -5.0, 5.0, 5.0, 64, 0.1, 1e-9, 40}},
        {"a charge at rest", 1.0, 0.0, 1.0, 1.0, 0.0, {-1.0, -1.0, 1.0, 1.0, 8, 0.1, 1e-6, 500}},
    };
    for (const auto& c : cases) {
        const RetardedChargeField field(c.q, c.amplitude, c.omega, c.c);
        FieldLines together;
        traceChargeFieldLines(field, c.t, c.options, together);
        const FieldLines alone = eachAlone(field, c.t, c.options);
        ASSERT_GT(alone.lineCount(), 0u) << c.name;
        EXPECT_EQ(together.lineStarts(), alone.lineStarts()) << c.name;
        ASSERT_EQ(together.points().size(), alone.points().size()) << c.name;
        for (std::size_t i = 0; i < alone.points().size(); ++i) {
            ASSERT_TRUE(VeloraTest::sameBits(together.points()[i], alone.points()[i])) << c.name << ", point " << i;
        }
    }
}

}  // namespace
