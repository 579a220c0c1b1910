/*
 * Lets a kernel template written over a lane type handle two doubles per step, under the same
 * operation names that the plain-double overloads use. Comparisons turn lanes into a mask, and the
 * mask goes back into a selection or out as an integer. The bit operations reinterpret the
 * register as integers without converting any value. The two gathers read one table position per
 * lane and regroup the loaded values so that each output holds one quantity for both lanes.
 */
#pragma once

// Two doubles in a NEON register, with the operations math/SinCosKernel.h needs. Include only in
// arm64 builds. vaddq/vsubq/vmulq round singly; -ffp-contract=off keeps them unfused.
#include <arm_neon.h>

#include <cstdint>

#include "math/SinCosRows.h"
#include "math/SinCosTable.h"

namespace Math::Lanes {

// Each lane is all ones or all zeros, as NEON comparisons produce; select and maskBits both rely
// on that.
struct NeonMask {
    uint64x2_t m;
    friend NeonMask operator&(NeonMask a, NeonMask b) { return {vandq_u64(a.m, b.m)}; }
    friend NeonMask operator|(NeonMask a, NeonMask b) { return {vorrq_u64(a.m, b.m)}; }
    friend unsigned maskBits(NeonMask m) {
        // One bit per lane is enough because a lane is uniform. Lane 0 false and lane 1 true gives
        // 0 | (1 << 1) = 2.
        return static_cast<unsigned>((vgetq_lane_u64(m.m, 0) & 1) | ((vgetq_lane_u64(m.m, 1) & 1) << 1));
    }
};

// The friends are found through their argument types, so a template can call them unqualified. The
// implicit constructors let a double constant stand beside a lane value.
struct NeonLanes {
    static constexpr unsigned width = 2;
    float64x2_t v;
    NeonLanes() : v(vdupq_n_f64(0.0)) {}
    NeonLanes(double d) : v(vdupq_n_f64(d)) {}  // NOLINT: broadcasts, as the kernel's constants need
    NeonLanes(float64x2_t r) : v(r) {}
    static NeonLanes load(const double* p) { return vld1q_f64(p); }
    void store(double* p) const { vst1q_f64(p, v); }
    friend NeonLanes operator+(NeonLanes a, NeonLanes b) { return vaddq_f64(a.v, b.v); }
    friend NeonLanes operator-(NeonLanes a, NeonLanes b) { return vsubq_f64(a.v, b.v); }
    friend NeonLanes operator*(NeonLanes a, NeonLanes b) { return vmulq_f64(a.v, b.v); }
    friend NeonMask operator<(NeonLanes a, NeonLanes b) { return {vcltq_f64(a.v, b.v)}; }
    friend NeonMask operator<=(NeonLanes a, NeonLanes b) { return {vcleq_f64(a.v, b.v)}; }
    friend NeonMask operator==(NeonLanes a, NeonLanes b) { return {vceqq_f64(a.v, b.v)}; }
    friend NeonLanes absOf(NeonLanes a) { return vabsq_f64(a.v); }
    // Keeps only the exponent field: -6.5 gives 4.0. Zero and subnormals give 0, infinity and NaN
    // give infinity.
    friend NeonLanes binadeOf(NeonLanes a) {
        return vreinterpretq_f64_u64(vandq_u64(vreinterpretq_u64_f64(a.v), vdupq_n_u64(0x7ff0000000000000)));
    }
    // Chooses bit by bit, so both a and b have already been computed for both lanes.
    friend NeonLanes select(NeonMask m, NeonLanes a, NeonLanes b) { return vbslq_f64(m.m, a.v, b.v); }
    friend NeonLanes xorSign(NeonLanes a, NeonLanes s) {
        const uint64x2_t sign = vandq_u64(vreinterpretq_u64_f64(s.v), vdupq_n_u64(0x8000000000000000));
        return vreinterpretq_f64_u64(veorq_u64(vreinterpretq_u64_f64(a.v), sign));
    }
    static float64x2_t fromBits(uint64x2_t b) { return vreinterpretq_f64_u64(b); }
    static uint64x2_t toBits(float64x2_t v) { return vreinterpretq_u64_f64(v); }
    friend NeonLanes bitAnd(NeonLanes a, NeonLanes b) { return fromBits(vandq_u64(toBits(a.v), toBits(b.v))); }
    friend NeonLanes bitXor(NeonLanes a, NeonLanes b) { return fromBits(veorq_u64(toBits(a.v), toBits(b.v))); }
    // 26 significant bits remain, so the product of two heads needs at most 52 and is exact
    // barring overflow or underflow.
    friend NeonLanes headOf(NeonLanes a) { return fromBits(vandq_u64(toBits(a.v), vdupq_n_u64(~((1ull << 27) - 1)))); }
    // 0 - 1 wraps to all ones, 0 - 0 stays zero.
    friend NeonLanes lowBitMask(NeonLanes a) {
        return fromBits(vsubq_u64(vdupq_n_u64(0), vandq_u64(toBits(a.v), vdupq_n_u64(1))));
    }
    friend NeonLanes incrementBits(NeonLanes a) { return fromBits(vaddq_u64(toBits(a.v), vdupq_n_u64(1))); }
    // The shift by 62 takes bit 1 to bit 63 and bit 0 to bit 62; the mask then drops the latter.
    friend NeonLanes bit1ToSign(NeonLanes a) {
        return fromBits(vandq_u64(vshlq_n_u64(toBits(a.v), 62), vdupq_n_u64(0x8000000000000000)));
    }
    // Each lane's row index is in the low 32 bits of the lane (see ScalarLane.h).
    friend void gatherRows(NeonLanes biased, NeonLanes& sinHead, NeonLanes& sinTail, NeonLanes& cosHead,
                           NeonLanes& cosTail) {
        const uint64x2_t bits = toBits(biased.v);
        const SinCosRows::Row& r0 = SinCosRows::rows[static_cast<std::uint32_t>(vgetq_lane_u64(bits, 0))];
        const SinCosRows::Row& r1 = SinCosRows::rows[static_cast<std::uint32_t>(vgetq_lane_u64(bits, 1))];
        // Each load reads two adjacent doubles, so in Row the tail must directly follow its head.
        // The zips then transpose {head0, tail0} and {head1, tail1} into {head0, head1} and
        // {tail0, tail1}.
        const float64x2_t s0 = vld1q_f64(&r0.sinHead), s1 = vld1q_f64(&r1.sinHead);
        const float64x2_t c0 = vld1q_f64(&r0.cosHead), c1 = vld1q_f64(&r1.cosHead);
        sinHead = vzip1q_f64(s0, s1);
        sinTail = vzip2q_f64(s0, s1);
        cosHead = vzip1q_f64(c0, c1);
        cosTail = vzip2q_f64(c0, c1);
    }
    friend void gatherTable(NeonLanes index, NeonLanes& sinHi, NeonLanes& sinLo, NeonLanes& cosHi,
                            NeonLanes& cosLo) {
        const int i0 = static_cast<int>(vgetq_lane_f64(index.v, 0));
        const int i1 = static_cast<int>(vgetq_lane_f64(index.v, 1));
        const SinCosTable::Entries& t = SinCosTable::entries;
        // Broadcasts lane 0's entry, then overwrites lane 1 with its own.
        const auto pair = [&](const double* a) { return vsetq_lane_f64(a[i1], vdupq_n_f64(a[i0]), 1); };
        sinHi = pair(t.sinHi);
        sinLo = pair(t.sinLo);
        cosHi = pair(t.cosHi);
        cosLo = pair(t.cosLo);
    }
};

}  // namespace Math::Lanes
