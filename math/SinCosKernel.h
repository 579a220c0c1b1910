#pragma once

#include "math/DoubleDouble.h"
#include "math/ScalarLane.h"
#include "math/SinCosTable.h"

// The fast path of the library's sine and cosine, written once for every lane type: plain double
// (the scalar path) and each SIMD wrapper. Every lane type provides + - * rounding to nearest, the
// comparisons <, <=, == giving its mask type, & and | on masks, and absOf, binadeOf, select, negateIf,
// xorSign, gatherTable. A result leaves the fast path only when the rounding test proves it is
// the correctly rounded value, so every lane type gives the same bits.
//
// Method (after Ziv, "Fast evaluation of elementary mathematical functions with correctly rounded
// last bit", ACM TOMS 17, 1991, and the table-driven first step of CRlibm, Daramy-Loirat, de
// Dinechin, Lauter, Muller et al.):
//  1. |x| = k·π/2 + r, |r| ≤ π/4 (+2^-32), r = rh + rl a double-double (Cody and Waite, "Software
//     Manual for the Elementary Functions", 1980, with π/2 in four pieces; Payne–Hanek beyond 2^20).
//  2. r = a + z with a = i/512 from the table (sin a, cos a to 2^-106) and |z| ≤ 2^-10.
//  3. sin z = z + z³·P(z²) with z in double-double and the small polynomial in double; cos z - 1 =
//     -z²/2 + z⁴·Q(z²) in a single double (it is below 2^-21, so its rounding is below 2^-74).
//  4. sin r = sin a + (cos a·sin z + sin a·(cos z - 1)), cos r = cos a + (cos a·(cos z - 1) -
//     sin a·sin z): the products with sin z in double-double, those with cos z - 1 in double.
//  5. Ziv's rounding test on hi + lo with the error bound below; undecided lanes go to the exact path.
//
// Error bound (relative to the result y; 2^-53 per rounding):
//  - reduction, |x| ≤ 2^20: k·P1, k·P2, k·P3 are exact (P1…P3 have ≤ 32 bits, |k| < 2^20), x - k·P1
//    is exact, the two TwoSums are exact; the low sum (ea + eb) - k·P4 adds ≤ 2^-104·|r| + 2^-136 and
//    π/2 - (P1 + P2 + P3 + P4) < 2^-160 adds |k|·2^-160 < 2^-140. Beyond 2^20 the exact reduction is
//    within 2^-105·|r|. So |rh + rl - r| ≤ 2^-103·|r| + 2^-135.
//  - table: 2^-106 relative per entry. z = rh - a is exact (Sterbenz, or a = 0); the TwoSum with rl
//    leaves |zl| ≤ 2^-53·|zh|.
//  - sin z: the tail zh·(p·P(p)) ≈ -z³/6 has |tail| ≤ 2^-22.58·|z| and ≤ 5 roundings plus the
//    constants' (< 2^-50.7 relative): ≤ 2^-73.3·|z|; the zl·(-z²/2) term and two additions:
//    ≤ 2^-74.5·|z|; dropping z⁹/9!: ≤ 2^-98·|z|. So sin z is within 2^-72.7·|z|.
//  - cos z - 1 (c, |c| ≤ 2^-21): p = fl(zh²), the sum and the halving's input each err ≤ 2^-53
//    relative, zh·zl carries the cross term, z⁴·Q is ≤ 2^-44.6 with error ≤ 2^-97, dropping z⁸/8!
//    ≤ 2^-95: c is within 2^-51·|c| ≤ 2^-72.
//  - step 4, sin: the double-double product cos a·sin z errs 2^-102 relative; sin a·c in double errs
//    ≤ (2^-72 + 2^-74 rounding + 2^-74 from dropping sin a's low part)·|sin a| ≤ 2^-71.6·|sin a|; the
//    low sum rounds once at the scale of sin a·c: ≤ 2^-73·|y|. For i ≠ 0, |y| ≥ |sin a|/2 and
//    |cos a·z| ≤ |y|, so sin r is within 2^-72.7 + 2^-70.6 + 2^-73 < 2^-70 of |y|; for i = 0 the
//    steps add nothing to sin z.
//  - step 4, cos: |y| ≥ 0.7, cos a·c errs ≤ 2^-71.6, sin a·sin z ≤ 2^-80, the low sum ≤ 2^-73: within
//    2^-70.9·|y|.
//  Sum: |hi + lo - y| ≤ 2^-70·|y| + 2^-135 (the reduction's absolute part passes through with a
//  factor ≤ 1). The test uses eps = 2^-69·|hi| + 2^-130, over twice that.
namespace Math::Lanes {

template <class V>
struct SinCosKernel {
    // Largest |x| reduced by Cody–Waite: |k| < 2^20 keeps k·P1, k·P2 and k·P3 exact.
    static constexpr double codyWaiteLimit = 1048576.0;  // 2^20
    // Below this |x|, sin x rounds to x and cos x to 1: |sin x - x| < x³/6 < 2^-56.5·|x| and
    // 1 - cos x < x²/2 < 2^-55, each under half the gap to the neighbouring double.
    static constexpr double tinyLimit = 0x1p-27;

    struct Reduced {
        V k;  // multiple of π/2, integer valued
        V rh, rl;
    };

    // Rounds to the nearest integer: exact for |v| < 2^51.
    static V roundToInteger(V v) {
        const V magic(0x1.8p52);
        return (v + magic) - magic;
    }

    // For 0 ≤ ax ≤ codyWaiteLimit.
    static Reduced reduce(V ax) {
        using namespace DoubleDouble;
        const V k = roundToInteger(ax * V(0x1.45f306dc9c883p-1));  // 2/π
        const V t1 = ax - k * V(0x1.921fb54400000p+0);
        V a, ea, b, eb;
        twoSum(t1, V(0.0) - k * V(0x1.0b4611a600000p-34), a, ea);
        twoSum(a, V(0.0) - k * V(0x1.3198a2e000000p-69), b, eb);
        const V low = (ea + eb) - k * V(0x1.b839a252049c1p-104);
        Reduced r;
        r.k = k;
        twoSum(b, low, r.rh, r.rl);
        return r;
    }

    // The pieces both sin r and cos r are built from.
    struct Parts {
        V sinA, sinALo, cosA, cosALo;  // table
        V sinZ, sinZLo;                // sin z
        V cosZm1;                      // cos z - 1
    };

    static Parts prepare(V rh, V rl) {
        using namespace DoubleDouble;
        const V i = roundToInteger(rh * V(512.0));
        Parts t;
        gatherTable(i + V(double(SinCosTable::halfCount)), t.sinA, t.sinALo, t.cosA, t.cosALo);
        V zh, zl;
        twoSum(rh - i * V(SinCosTable::step), rl, zh, zl);
        const V p = zh * zh;
        // sin z = z - z³/6 + z⁵/120 - z⁷/5040, with sin(zh + zl) ≈ sin zh + zl·(1 - zh²/2).
        const V sinTail = zh * (p * (V(-0x1.5555555555555p-3) + p * (V(0x1.1111111111111p-7) + p * V(-0x1.a01a01a01a01ap-13))));
        fastTwoSum(zh, zl + (sinTail - (zl * p) * V(0.5)), t.sinZ, t.sinZLo);
        // cos z - 1 = -z²/2 + z⁴/24 - z⁶/720, z²/2 = zh²/2 + zh·zl to the precision kept.
        t.cosZm1 = (p * p) * (V(0x1.5555555555555p-5) + p * V(-0x1.6c16c16c16c17p-10)) - (p * V(0.5) + zh * zl);
        return t;
    }

    // Both results have one shape, p + (p·(cos z - 1) + sign·q·sin z): sin r with p = sin a,
    // q = cos a, sign = 1; cos r with p = cos a, q = sin a, sign = -1 (a sign change is exact).
    static void ofR(const Parts& t, V p, V pLo, V q, V qLo, V sign, V& hi, V& lo) {
        using namespace DoubleDouble;
        V qh, ql, s1, e1;
        twoProduct(q, t.sinZ, qh, ql);
        ql = ql + (q * t.sinZLo + qLo * t.sinZ);
        twoSum(p, sign * qh, s1, e1);
        fastTwoSum(s1, p * t.cosZm1 + ((e1 + pLo) + sign * ql), hi, lo);
    }

    static void sinOfR(const Parts& t, V& hi, V& lo) { ofR(t, t.sinA, t.sinALo, t.cosA, t.cosALo, V(1.0), hi, lo); }
    static void cosOfR(const Parts& t, V& hi, V& lo) { ofR(t, t.cosA, t.cosALo, t.sinA, t.sinALo, V(-1.0), hi, lo); }

    // Ziv's test: true when hi is the correctly rounded value of every y with |y - (hi + lo)| ≤ the
    // bound above. hi is nearest to hi + lo, so it suffices that |lo| + eps stays below half the gap
    // to the neighbour on lo's side: 2^(e-53) for hi in ±[2^e, 2^(e+1)), or 2^(e-54) below a power
    // of two, which is taken on both sides there.
    static auto decided(V hi, V lo) {
        const V eps = absOf(hi) * V(0x1p-69) + V(0x1p-130);
        const V binade = binadeOf(hi);
        const V halfGap = select(absOf(hi) == binade, binade * V(0x1p-54), binade * V(0x1p-53));
        return absOf(lo) + eps < halfGap;
    }

    // The quadrant q = k mod 4 as an integer-valued lane in -2 … 2.
    static V quadrantOf(V k) { return k - V(4.0) * roundToInteger(k * V(0.25)); }

    // sin(q·π/2 + r) from sin r and cos r: q ≡ 0: sin r, 1: cos r, 2: -sin r, 3: -cos r.
    static V sinOfQuadrant(V q, V sinR, V cosR) {
        const auto odd = absOf(q) == V(1.0);
        const auto negative = (absOf(q) == V(2.0)) | (q == V(-1.0));
        return negateIf(negative, select(odd, cosR, sinR));
    }

    // cos(q·π/2 + r): q ≡ 0: cos r, 1: -sin r, 2: -cos r, 3: sin r.
    static V cosOfQuadrant(V q, V sinR, V cosR) {
        const auto odd = absOf(q) == V(1.0);
        const auto negative = (absOf(q) == V(2.0)) | (q == V(1.0));
        return negateIf(negative, select(odd, sinR, cosR));
    }
};

}  // namespace Math::Lanes
