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
//  2. r = a + z with a = i/256 from the table (sin a, cos a to 2^-106) and |z| ≤ 2^-9.
//  3. sin z = z + z³·P(z²) and cos z - 1 = -z²/2 + z⁴·Q(z²) with z² and the leading terms in
//     double-double, the small polynomials in double.
//  4. sin r = sin a + (cos a·sin z + sin a·(cos z - 1)), cos r = cos a + (cos a·(cos z - 1) -
//     sin a·sin z), products and sums in double-double.
//  5. Ziv's rounding test on hi + lo with the error bound below; undecided lanes go to the exact path.
//
// Error bound (relative to the result y, ulp counts at 2^-53 per rounding):
//  - reduction, |x| ≤ 2^20: k·P1, k·P2, k·P3 are exact (P1…P3 have ≤ 32 bits, |k| < 2^20), x - k·P1
//    is exact, the two TwoSums are exact; the low sum (ea + eb) - k·P4 adds ≤ 2^-104·|r| + 2^-136 and
//    π/2 - (P1 + P2 + P3 + P4) < 2^-160 adds |k|·2^-160 < 2^-140. Beyond 2^20 the exact reduction is
//    within 2^-105·|r|. So |rh + rl - r| ≤ 2^-103·|r| + 2^-135.
//  - table: 2^-106 relative per entry. z = rh - a is exact (Sterbenz, or a = 0).
//  - sin z: the tail zh·(p·P(p)) ≈ -z³/6 has |tail| ≤ 2^-20.58·|z| and ≤ 5 roundings plus the
//    constant's (< 2^-50.5 relative): ≤ 2^-71.1·|z|; the zl·(-z²/2) term and the two additions:
//    ≤ 2^-72.5·|z|; dropping z⁹/9!: ≤ 2^-90·|z|. Total ≤ 2^-70.6·|z|.
//  - cos z - 1: -z²/2 exact from the double-double z² (error ≤ 2^-104·z²), z⁴·Q(z²) ≤ 2^-38.6 with
//    error ≤ 2^-89, dropped z¹⁰/10! ≤ 2^-111: absolute ≤ 2^-88.
//  - step 4: each double-double product errs ≤ 2^-102 relative, the sums ≤ 2^-103 of y; for i ≠ 0,
//    |y| ≥ |cos a·sin z| and |y| ≥ |sin a|/2, so the sin z error stays ≤ 2^-70.6·|y| and the cos z - 1
//    error ≤ 2^-87·|y|; for i = 0, y = sin z or cos z themselves.
//  Sum: |hi + lo - y| ≤ 2^-70.4·|y| + 2^-135 (the reduction's absolute part passes through with a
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
        V cosZm1, cosZm1Lo;            // cos z - 1
    };

    static Parts prepare(V rh, V rl) {
        using namespace DoubleDouble;
        const V i = roundToInteger(rh * V(256.0));
        Parts t;
        gatherTable(i + V(double(SinCosTable::halfCount)), t.sinA, t.sinALo, t.cosA, t.cosALo);
        V zh, zl;
        twoSum(rh - i * V(SinCosTable::step), rl, zh, zl);
        V p, pl;
        twoProduct(zh, zh, p, pl);
        pl = pl + (zh * zl) * V(2.0);
        // sin z = z - z³/6 + z⁵/120 - z⁷/5040, with sin(zh + zl) ≈ sin zh + zl·(1 - zh²/2).
        const V sinTail = zh * (p * (V(-0x1.5555555555555p-3) + p * (V(0x1.1111111111111p-7) + p * V(-0x1.a01a01a01a01ap-13))));
        fastTwoSum(zh, zl + (sinTail - (zl * p) * V(0.5)), t.sinZ, t.sinZLo);
        // cos z - 1 = -z²/2 + z⁴/24 - z⁶/720 + z⁸/40320.
        const V cosTail = (p * p) * (V(0x1.5555555555555p-5) + p * (V(-0x1.6c16c16c16c17p-10) + p * V(0x1.a01a01a01a01ap-16)));
        fastTwoSum(p * V(-0.5), pl * V(-0.5) + cosTail, t.cosZm1, t.cosZm1Lo);
        return t;
    }

    // (ah + al)·(bh + bl) to 2^-102 relative, as p + e.
    static void multiply(V ah, V al, V bh, V bl, V& p, V& e) {
        DoubleDouble::twoProduct(ah, bh, p, e);
        e = e + (ah * bl + al * bh);
    }

    // sin r = sin a + (cos a·sin z + sin a·(cos z - 1)).
    static void sinOfR(const Parts& t, V& hi, V& lo) {
        using namespace DoubleDouble;
        V ah, al, bh, bl, s1, e1, s2, e2;
        multiply(t.cosA, t.cosALo, t.sinZ, t.sinZLo, ah, al);
        multiply(t.sinA, t.sinALo, t.cosZm1, t.cosZm1Lo, bh, bl);
        twoSum(t.sinA, ah, s1, e1);
        twoSum(s1, bh, s2, e2);
        fastTwoSum(s2, (e1 + e2) + (t.sinALo + al + bl), hi, lo);
    }

    // cos r = cos a + (cos a·(cos z - 1) - sin a·sin z).
    static void cosOfR(const Parts& t, V& hi, V& lo) {
        using namespace DoubleDouble;
        V dh, dl, fh, fl, s1, e1, s2, e2;
        multiply(t.cosA, t.cosALo, t.cosZm1, t.cosZm1Lo, dh, dl);
        multiply(t.sinA, t.sinALo, t.sinZ, t.sinZLo, fh, fl);
        twoSum(t.cosA, dh, s1, e1);
        twoSum(s1, V(0.0) - fh, s2, e2);
        fastTwoSum(s2, (e1 + e2) + (t.cosALo + dl - fl), hi, lo);
    }

    // Ziv's test: true when hi is the correctly rounded value of every y with |y - (hi + lo)| ≤ the
    // bound above. hi is nearest to hi + lo (|lo| ≤ half an ulp), so it suffices that |lo| + eps stays
    // below half the smaller gap around hi, 2^(e-54) for hi in ±[2^e, 2^(e+1)).
    static auto decided(V hi, V lo) {
        const V eps = absOf(hi) * V(0x1p-69) + V(0x1p-130);
        return absOf(lo) + eps < binadeOf(hi) * V(0x1p-54);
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
