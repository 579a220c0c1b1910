#pragma once

#include "math/DoubleDouble.h"
#include "math/ScalarLane.h"
#include "math/SinCosTable.h"

// The second tier of the library's sine and cosine (the fast path behind math/SinCosFirstTier.h,
// for the results the first tier cannot decide) and the reduction and quadrant both tiers share,
// written once for every lane type: plain double (the scalar path) and each SIMD wrapper. Every lane
// type provides + - * rounding to nearest, the comparisons <, <=, == giving its mask type, & and |
// on masks, and absOf, binadeOf, select, xorSign, bitAnd, bitXor, headOf, lowBitMask, bit1ToSign,
// incrementBits, gatherTable and gatherRows. A result leaves a tier only when its rounding test proves it is the
// correctly rounded value, so every lane type gives the same bits.
//
// Method (after Ziv, "Fast evaluation of elementary mathematical functions with correctly rounded
// last bit", ACM TOMS 17, 1991, and the table-driven first step of CRlibm, Daramy-Loirat, de
// Dinechin, Lauter, Muller et al.):
//  1. |x| = k·π/2 + r, |r| ≤ π/4 (+2^-32), r = rh + rl a double-double (Cody and Waite, "Software
//     Manual for the Elementary Functions", 1980, with π/2 in four pieces; Payne–Hanek beyond 2^20).
//  2. r = a + z with a = i/512 from the table (sin a, cos a to 2^-106) and |z| ≤ 2^-10.
//  3. sin z = z + z³·P(z²) with z = zh + zl and the small polynomial in double; cos z - 1 = -z²/2 +
//     z⁴·Q(z²) in a single double (it is below 2^-21, so its rounding is below 2^-74).
//  4. sin r = sin a + (cos a·sin z + sin a·(cos z - 1)), cos r = cos a + (cos a·(cos z - 1) -
//     sin a·sin z). The product q·sin z (q = cos a or -sin a) needs one exact product only: with
//     Veltkamp's halves q = q1 + q2 and zh = z1 + z2 (26 bits each), q1·z1 is exact and all the rest
//     of q·sin z is below 2^-22.4 of it, so doubles carry it. No fused multiply-add anywhere.
//  5. Ziv's rounding test on hi + lo with the error bound below; undecided lanes go to the exact path.
//
// Error bound (relative to the result y; 2^-53 per rounding):
//  - reduction, |x| ≤ 2^20 (so |k| < 2^19.4): k·P1, k·P2, k·P3 are exact (P1…P3 have ≤ 32 bits),
//    x - k·P1 is exact, u + ul = k·P2 + k·P3 by FastTwoSum (|k·P2| ≥ |k·P3|) is exact, and so is
//    b + eb = t1 - u by FastTwoSum although |t1| may be below |u|: FastTwoSum is exact when a is a
//    multiple of ulp(b) (if |a| < |b| then |a + b| < 2|b|: either the sum is exact, or
//    |s - a| ≤ |b| + ulp(b) ≤ 2^(e_b + 1) is a multiple of ulp(b), hence exact, and b - (s - a) is
//    the sum's rounding error). For k = 0, u = 0; for k ≥ 1, x ≥ π/4 is a multiple of 2^-53 and
//    k·P1 of 2^-30 (P1's last bit), so t1 is a multiple of 2^-53, which ulp(u) (|u| < 2^-14)
//    divides. Written on -u (k times -P2 and -P3; negation is exact) it takes three operations. |ul| ≤ 2^-68, |eb| ≤ 2^-53·|b|, |k·P4| ≤ 2^-83.8, so the low sum
//    (eb - ul) - k·P4 adds ≤ 2^-105·|b| + 2^-119.8; π/2 - (P1 + P2 + P3 + P4) < 2^-160 adds < 2^-140;
//    the pair (b, low) is returned as it is. Beyond 2^20 the exact reduction is within 2^-105·|r|.
//    So |rh + rl - r| ≤ 2^-103·|r| + 2^-119, which reaches y at most the same (|r| ≤ 1.13·|y|).
//  - table: 2^-106 relative per entry. i = round(512·rh), so |rh - a| ≤ 2^-10, and z = rh - a is
//    exact (Sterbenz, or a = 0); the TwoSum with rl is exact and leaves |zl| ≤ 2^-53·|zh|, with
//    |z| ≤ 2^-10 + 2^-51 (rl's size), which changes none of the margins below. The splits are exact: |z2| ≤ 2^-27·|zh|, |q2| ≤ 2^-27·|q|.
//  - sin z - zh = z2 + zl·(1 - z²/2) + tail: the tail (zh·p)·P(p) ≈ -z³/6 is ≤ 2^-22.58·|z| with
//    ≤ 6.1 roundings' worth of relative error including the constants' (≤ 2^-50.4): ≤ 2^-73·|z|;
//    zLow rounds at ≤ 2^-80·|z|, zLow + tail at ≤ 2^-75.5·|z|; dropping z⁹/9!, zl·z⁴/24 and zl²:
//    ≤ 2^-97·|z|. So w = fl(zLow + tail) is within 2^-72.7·|z| of sin z - z1.
//  - q·sin z = q1·z1 + mLo: q·w rounds at ≤ 2^-75.5·|q·z|, q2·z1 + qLo·z at ≤ 2^-79, the sum mLo
//    (≤ 2^-22.4·|q·z|) at ≤ 2^-75.4, and qLo·w is dropped: ≤ 2^-75.5. With w's error:
//    m + mLo is within 2^-72.7 + 3·2^-75.5 + 2^-75.4 + 2^-79 < 2^-72·|q·z| of q·sin z.
//  - cos z - 1 (c, |c| ≤ 2^-21): p = fl(zh²), the sum and the halving's input each err ≤ 2^-53
//    relative, zh·zl carries the cross term, z⁴·Q is ≤ 2^-44.6 with error ≤ 2^-97, dropping z⁸/8!
//    ≤ 2^-95: c is within 2^-51·|c| ≤ 2^-72. p·c then errs ≤ (2^-72 + 2^-74 rounding + 2^-74 from
//    dropping p's low part)·|p| ≤ 2^-71.6·|p|.
//  - the sum: p + m = s1 + e1 exactly by FastTwoSum (|p| ≥ |m|, see ofR); ((e1 + pLo) + p·c) + mLo
//    rounds at ≤ 2^-105·|p|, 2^-74·|p|, and 2^-74·|p| + 2^-75.4·|q·z|; the last FastTwoSum is exact.
//  - sin r: for i ≠ 0, |y| ≥ |sin a|/2 and |cos a·z| ≤ |y|; for i = 0, p = 0 and |q·z| = |z| ≤
//    (1 + 2^-21)·|y|. Within 2^-72·|y| + 2·(2^-71.6 + 2^-73)·|y| + table and reduction < 2^-69.7·|y|.
//  - cos r: |y| ≥ 0.7, so |p| ≤ 1.43·|y| and |q·z| ≤ 2^-10.4·|y|: within 2^-70.6·|y|.
//  Sum: |hi + lo - y| ≤ 2^-69.7·|y| + 2^-119. The test uses eps = 2^-68·|hi| + 2^-117, over twice
//  that; a result below about 2^-63 in magnitude therefore always goes to the exact path.
namespace Math::Lanes {

template <class V>
struct SinCosKernel {
    // Largest |x| reduced by Cody–Waite: |k| < 2^20 keeps k·P1, k·P2 and k·P3 exact.
    static constexpr double codyWaiteLimit = 1048576.0;  // 2^20
    // Below this |x|, sin x rounds to x and cos x to 1: |sin x - x| < x³/6 < 2^-56.5·|x| and
    // 1 - cos x < x²/2 < 2^-55, each under half the gap to the neighbouring double.
    static constexpr double tinyLimit = 0x1p-27;

    struct Reduced {
        V kb;  // quadrantBits(k), k the multiple of π/2
        V rh, rl;  // r = rh + rl, |rl| ≤ 2^-52·|rh| + 2^-67 (not renormalised: prepare() does that)
    };

    // v + magic rounds v to the nearest integer n (ties to even) for |v| < 2^51, and n = (v + magic)
    // - magic exactly; the sum's representation holds n's low bits.
    static constexpr double magic = 0x1.8p52;

    static V roundToInteger(V v) { return (v + V(magic)) - V(magic); }

    // For 0 ≤ ax ≤ codyWaiteLimit.
    static Reduced reduce(V ax) {
        using namespace DoubleDouble;
        Reduced r;
        r.kb = ax * V(0x1.45f306dc9c883p-1) + V(magic);  // 2/π; k's bits, as quadrantBits(k) has them
        const V k = r.kb - V(magic);
        const V t1 = ax - k * V(0x1.921fb54400000p+0);
        // -k·(P2 + P3) as nu + nul beside t1, so only one FastTwoSum lies on the chain from t1.
        V nu, nul, eb;
        fastTwoSum(k * V(-0x1.0b4611a600000p-34), k * V(-0x1.3198a2e000000p-69), nu, nul);
        fastTwoSum(t1, nu, r.rh, eb);
        r.rl = (eb + nul) - k * V(0x1.b839a252049c1p-104);
        return r;
    }

    // The pieces both sin r and cos r are built from.
    struct Parts {
        V sinA, sinALo, cosA, cosALo;  // table
        V z, z1;                       // z = rh - a, and its Veltkamp high half
        V zLow;                        // z2 = z - z1 plus zl's share of sin z: zl·(1 - z²/2)
        V sinTail;                     // sin z - z - zl·(1 - z²/2) ≈ -z³/6
        V cosZm1;                      // cos z - 1
    };

    static Parts prepare(V rh, V rl) {
        using namespace DoubleDouble;
        const V i = roundToInteger(rh * V(512.0));
        Parts t;
        gatherTable(i + V(double(SinCosTable::halfCount)), t.sinA, t.sinALo, t.cosA, t.cosALo);
        // rh - a is exact: a = 0, or |a| ≥ 2^-9 and |rh - a| ≤ 2^-10 ≤ |a|/2 (Sterbenz). One TwoSum
        // with rl both renormalises the reduction's pair and gives z; i comes from rh alone, so the
        // table lookup need not wait for that sum.
        V zl, z2;
        twoSum(rh - i * V(SinCosTable::step), rl, t.z, zl);
        const V zh = t.z;
        const V p = zh * zh;
        const V p2 = p * p;
        // sin z = z - z³/6 + z⁵/120 - z⁷/5040 (Estrin's order: a shorter chain than Horner's), with
        // sin(zh + zl) ≈ sin zh + zl·(1 - zh²/2). Beyond zh all of it stays in doubles: it only
        // ever meets products that are exact in z1.
        t.sinTail = (zh * p) * ((V(-0x1.5555555555555p-3) + p * V(0x1.1111111111111p-7)) + p2 * V(-0x1.a01a01a01a01ap-13));
        split(zh, t.z1, z2);
        t.zLow = z2 + (zl - (zl * p) * V(0.5));
        // cos z - 1 = -z²/2 + z⁴/24 - z⁶/720, z²/2 = zh²/2 + zh·zl to the precision kept.
        t.cosZm1 = p2 * (V(0x1.5555555555555p-5) + p * V(-0x1.6c16c16c16c17p-10)) - (p * V(0.5) + zh * zl);
        return t;
    }

    // Both results have one shape, p + (p·(cos z - 1) + q·sin z): sin r with p = sin a, q = cos a;
    // cos r with p = cos a, q = -sin a (the caller negates, which is exact). q·sin z = q1·z1 +
    // ((q2·z1 + qLo·z) + q·(zLow + sinTail)) with q = q1 + q2 split like z: q1·z1 has 26 × 26 bits
    // and is exact, the rest is at most 2^-22.4 of it and needs only doubles. The polynomial enters
    // last, so its chain overlaps the exact product's.
    static void ofR(const Parts& t, V p, V pLo, V q, V qLo, V& hi, V& lo) {
        using namespace DoubleDouble;
        V q1, q2, s1, e1;
        split(q, q1, q2);
        const V m = q1 * t.z1;
        const V mLo = (q2 * t.z1 + qLo * t.z) + q * (t.zLow + t.sinTail);
        // |p| ≥ |m|: sin(2^-9) > 2^-10·(1 + 2^-25) for sin r with a ≠ 0, p = 0 for a = 0, and
        // cos a > 0.7 > sin a·2^-10 for cos r. So FastTwoSum is exact.
        fastTwoSum(p, m, s1, e1);
        fastTwoSum(s1, ((e1 + pLo) + p * t.cosZm1) + mLo, hi, lo);
    }

    static void sinOfR(const Parts& t, V& hi, V& lo) { ofR(t, t.sinA, t.sinALo, t.cosA, t.cosALo, hi, lo); }
    static void cosOfR(const Parts& t, V& hi, V& lo) {
        ofR(t, t.cosA, t.cosALo, V(0.0) - t.sinA, V(0.0) - t.sinALo, hi, lo);
    }

    // Ziv's test: true when hi is the correctly rounded value of every y with |y - (hi + lo)| ≤ the
    // bound above. hi is nearest to hi + lo, so it suffices that |lo| + eps stays below half the gap
    // to the neighbour on lo's side: 2^(e-53) for hi in ±[2^e, 2^(e+1)), or 2^(e-54) below a power
    // of two, which is taken on both sides there.
    static auto decided(V hi, V lo) {
        const V eps = absOf(hi) * V(0x1p-68) + V(0x1p-117);
        const V binade = binadeOf(hi);
        const V halfGap = select(absOf(hi) == binade, binade * V(0x1p-54), binade * V(0x1p-53));
        return absOf(lo) + eps < halfGap;
    }

    // k + 1.5·2^52 (exact, k ≥ 0): its representation's low bits are k's, so bit 0 says whether sine
    // and cosine swap and bit 1 whether sin x changes sign; for cos x it is bit 1 of k + 1. The
    // reduction gets it from its rounding of x·2/π; the exact reduction's quadrant goes through here.
    static V quadrantBits(V k) { return k + V(magic); }

    // sin x and cos x from sin r and cos r, |x| = k·π/2 + r, by bit operations on the quadrant bits
    // (sin(q·π/2 + r) for q ≡ 0…3: sin r, cos r, -sin r, -cos r; cos: cos r, -sin r, -cos r, sin r).
    static void toQuadrant(V kb, V x, V sinR, V cosR, V& s, V& c) {
        const V swap = bitAnd(bitXor(sinR, cosR), lowBitMask(kb));
        s = placed<true>(kb, x, bitXor(sinR, swap));
        c = placed<false>(kb, x, bitXor(cosR, swap));
    }

    // sin x (wantSin) or cos x from y, the one of sin r and cos r the quadrant calls for: its sign.
    template <bool wantSin>
    static V placed(V kb, V x, V y) {
        if constexpr (wantSin) return xorSign(xorSign(y, x), bit1ToSign(kb));
        else return xorSign(y, bit1ToSign(incrementBits(kb)));
    }
};

}  // namespace Math::Lanes
