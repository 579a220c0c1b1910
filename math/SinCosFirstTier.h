#pragma once

#include "math/DoubleDouble.h"
#include "math/ScalarLane.h"
#include "math/SinCosKernel.h"
#include "math/SinCosRows.h"

// The first and cheapest tier of the library's sine and cosine, in front of the fast path of
// math/SinCosKernel.h (the second tier) and the exact path: written once for every lane type, with
// a looser proven bound (2^-67.5 instead of 2^-69.7) that lets it drop most of the second tier's
// double-double work, and a three-operation rounding test. A lane it cannot decide goes to the next
// tier, so every accepted result is the correctly rounded one and every lane type gives the same bits.
//
// Method (the quick phase of CRlibm's sine and cosine, Daramy-Loirat, de Dinechin, Lauter, Muller et
// al., with its rounding test): the reduction of SinCosKernel gives r = rh + rl; r = a + z with
// a = i/512 and z = zh + rl, zh = rh - a exact. sin a and cos a come from math/SinCosRows.h as a head
// of 26 bits plus a tail, zh is cut by a mask into z1 (26 bits) and z2 = zh - z1 (exact), so
// head·z1 is exact with no split at run time. Then
//   sin r = sH + cH·z1 + [sT + cT·z1 + cA·w + sA·c],   cos r = cH - sH·z1 + [cT - sT·z1 - sA·w + cA·c]
// with w = (z2 + rl) + zh³·(-1/6 + zh²/120) ≈ sin z - z1 and c = zh⁴/24 - (zh²/2 + zh·rl) ≈ cos z - 1,
// sA = sH + sT, cA = cH + cT rounded. The leading sum is split exactly by FastTwoSum, the bracket is
// summed in doubles, and a last FastTwoSum gives hi + lo. No fused multiply-add anywhere.
//
// Error bound (u = 2^-53; the reduction as in SinCosKernel: |rh + rl - r| ≤ 2^-103·|r| + 2^-119,
// |rl| ≤ 2^-52·|rh| + 2^-67, |z| ≤ 2^-10·(1 + 2^-42)):
//  - rows: the head is the value truncated to 26 bits, so |sT| < 2^-25·|sin a|, and the tail is
//    rounded once: head + tail within 2^-78 relative; sA = fl(sH + sT) within 2^-52.9.
//  - w: dropping z⁷/5040 costs ≤ 2^-72.3·|z|; the tail (≤ 2^-22.58·|z|) has five roundings (zh², zh·p,
//    p/120, the sum, the product): ≤ 2^-73.3·|z|; z2 + rl and the sum with the tail round at
//    ≤ u·(2^-25 + 2^-22.34)·|z| + 2u·|rl|; using zh for z in the tail and dropping rl·(cos z - 1)
//    cost ≤ 2^-20·|rl|. So |w - (sin z - z1)| ≤ 2^-71.57·|z| + 2^-19.9·|rl|, |w| ≤ 2^-22.34·|z| + |rl|.
//  - c: dropping z⁶/720 costs ≤ 2^-69.49; zh²/2, zh²/2 + zh·rl and the difference each round at
//    ≤ u·2^-21, the z⁴ term errs ≤ 2^-95, rl²/2 is ≤ 2^-105: |c - (cos z - 1)| ≤ 2^-69.31, |c| ≤ 2^-21.
//  - products: cH·z1 and sH·z1 are exact (26 × 26 bits); cT·z1 rounds at ≤ 2^-78·|cA·z|; cA·w errs
//    by 2^-52.9·|w| through cA and u·|w| in rounding; sA·c by 2^-52.9·2^-21·|sA| and u·2^-21·|sA|.
//  - sums: FastTwoSum (sH, cH·z1) is exact: |sH| ≥ sin(2^-9)·(1 - 2^-25) > |z| ≥ |cH·z1| for i ≠ 0,
//    sH = 0 for i = 0; for cos r, cH > 0.7 > 2^-10 ≥ |sH·z1|. The four additions of the bracket round
//    at ≤ u·(3u·|sH + cH·z1| + 4·2^-25·|sA| + 3·2^-25·|cA·z| + 2·2^-22.34·|cA·z| + 2|rl| + 2^-21·|sA|).
//    The last FastTwoSum is exact (the bracket is below 2^-20 of the leading sum).
//  - sin r, i ≠ 0: |r| ≥ |a| - |z| ≥ |z|, so |sin a| ≤ 2|r| ≤ 2.23·|y| and |cos a·z| ≤ 1.12·|y|
//    (|y| ≥ 0.9·|r| for |r| ≤ π/4); |rl| ≤ 2^-52·1.12·|y| + 2^-67. Summing the above with these
//    factors: table 2^-76.3, cA·sin z 2^-70.5, sA·(cos z - 1) 2^-68.0, roundings 2^-72.0 (each ·|y|),
//    the reduction 2^-102.8·|y| + 2^-119: together ≤ 2^-67.7·|y| for |y| ≥ 2^-40.5.
//  - sin r, i = 0: sA = 0, cA = 1, so hi + lo = z1 + w: ≤ 2^-70.6·|y| (|z| ≤ 1.12·|y|).
//  - cos r: |y| ≥ 0.7, |cos a| ≤ 1.43·|y|, |sin a·z| ≤ 2^-10.5·|y|: ≤ 2^-68.5·|y|.
//  So |hi + lo - y| ≤ 2^-67.5·|y| for every result with |y| ≥ 2^-40.5; smaller results (|hi| < 2^-40)
//  are left to the next tier.
//
// Rounding test (after CRlibm's): hi is accepted when fl(hi + fl(lo·e)) == hi, e = 1 + 2^-12.
// Proof: hi = RN(hi + lo) (FastTwoSum), |hi| ∈ [2^E, 2^(E+1)). Let G be half the gap from hi to its
// neighbour on lo's side: 2^(E-53), or 2^(E-54) below a power of two. fl(hi + t) == hi implies
// |t| ≤ G (ties included), and t = fl(lo·e) has |t| ≥ |lo|·e·(1 - u) =: |lo|·e' (lo is normal when
// |lo| > G/2 ≥ 2^-96; a smaller lo passes and is harmless, see below). So |lo| ≤ G/e'. The error
// eps ≤ 2^-67.5·|y| ≤ 2^-67.5·2^(E+1)·(1 + 2^-51) ≤ 2^-12.5·(1 + 2^-51)·G (G ≥ 2^(E-54)), and
// 1 - 1/e' ≥ 2^-12.0004 > 2^-12.5·(1 + 2^-51), so |lo| + eps ≤ G/e' + eps < G: the exact y lies strictly
// inside hi's rounding interval, on either side (the side away from lo has at least G - eps left),
// and RN(y) = hi. A tie or a y exactly on the edge is never accepted.
namespace Math::Lanes {

template <class V>
struct SinCosFirstTier {
    // Results below this in magnitude go to the next tier: the bound above holds from 2^-40.5 up.
    static constexpr double smallest = 0x1p-40;
    // SinCosKernel's rounding constant scaled to the table's step, with the rows' offset folded in:
    // 1.5·2^43 + halfCount/512, exact, its ulp 1/512.
    static constexpr double rowMagic = (SinCosKernel<V>::magic + SinCosTable::halfCount) * SinCosTable::step;

    // The pieces both sin r and cos r are built from.
    struct Parts {
        V sinHead, sinTail, sinA;  // sin a: 26-bit head, tail, and their rounded sum
        V cosHead, cosTail, cosA;
        V z1;      // zh's 26-bit head
        V w;       // sin z - z1
        V cosZm1;  // cos z - 1
    };

    static Parts prepare(V rh, V rl) {
        // rh + rowMagic rounds rh to a multiple of 1/512 (the sum's ulp), a = i/512 with i =
        // round(512·rh), and the sum's representation holds i + halfCount (≥ 0) in its low bits,
        // which gatherRows reads as the row's index. Ties may round either way: |rh - a| ≤ 2^-10 is
        // all the bound needs. The subtraction of rowMagic is exact (one binade).
        const V biased = rh + V(rowMagic);
        Parts t;
        gatherRows(biased, t.sinHead, t.sinTail, t.cosHead, t.cosTail);
        // Exact as in SinCosKernel::prepare (Sterbenz, or a = 0); rl is carried beside it, not added.
        const V zh = rh - (biased - V(rowMagic));
        const V p = zh * zh;
        t.z1 = headOf(zh);
        const V tail = (zh * p) * (V(-0x1.5555555555555p-3) + p * V(0x1.1111111111111p-7));
        t.w = ((zh - t.z1) + rl) + tail;
        t.cosZm1 = (p * p) * V(0x1.5555555555555p-5) - (p * V(0.5) + zh * rl);
        t.sinA = t.sinHead + t.sinTail;
        t.cosA = t.cosHead + t.cosTail;
        return t;
    }

    // p + q·sin z + p·(cos z - 1) as hi + lo, where p = sin a, q = cos a gives sin r, and p = cos a,
    // q = -sin a gives cos r (each as head, tail and rounded sum; negation is exact).
    // z1 and w come in as arguments, not from t, so oneOfR can pass them negated.
    static void ofR(V z1, V w, V cosZm1, V pHead, V pTail, V pA, V qHead, V qTail, V qA, V& hi, V& lo) {
        using namespace DoubleDouble;
        V s1, e1;
        fastTwoSum(pHead, qHead * z1, s1, e1);
        fastTwoSum(s1, (((e1 + pTail) + qTail * z1) + qA * w) + pA * cosZm1, hi, lo);
    }

    static void sinOfR(const Parts& t, V& hi, V& lo) {
        ofR(t.z1, t.w, t.cosZm1, t.sinHead, t.sinTail, t.sinA, t.cosHead, t.cosTail, t.cosA, hi, lo);
    }

    // Only the one of sin r and cos r that sin x (wantSin) or cos x needs in each lane: cos r where
    // the quadrant swaps them (k odd) for sin x, where it does not (k even) for cos x; kb is
    // SinCosKernel::quadrantBits(k). The lane's p and q are picked by bit masks, not branches, and
    // q = -sin a enters as sin a with z1 and w negated: q·z1, q·w and every sum then equal sinOfR's
    // and cosOfR's bit for bit (negation is exact, rounding to nearest symmetric), so one evaluation
    // and one rounding test give the same result as computing both and selecting.
    template <bool wantSin>
    static void oneOfR(const Parts& t, V kb, V& hi, V& lo) {
        const V odd = lowBitMask(kb);  // all ones where k is odd
        const V swapHead = bitAnd(bitXor(t.sinHead, t.cosHead), odd);
        const V swapTail = bitAnd(bitXor(t.sinTail, t.cosTail), odd);
        // Unswapped, sin x takes (p, q) = (sin a, cos a) and cos x (cos a, sin a).
        const V pHead = bitXor(wantSin ? t.sinHead : t.cosHead, swapHead);
        const V pTail = bitXor(wantSin ? t.sinTail : t.cosTail, swapTail);
        const V qHead = bitXor(wantSin ? t.cosHead : t.sinHead, swapHead);
        const V qTail = bitXor(wantSin ? t.cosTail : t.sinTail, swapTail);
        // -0 where the lane evaluates cos r, whose q is -sin a; +0 elsewhere.
        const V oddSign = bitAnd(odd, V(-0.0));
        const V negate = wantSin ? oddSign : bitXor(oddSign, V(-0.0));
        ofR(bitXor(t.z1, negate), bitXor(t.w, negate), t.cosZm1, pHead, pTail, pHead + pTail, qHead, qTail,
            qHead + qTail, hi, lo);
    }

    // cos r with the subtractions written out instead of negating -sin a's three parts: the same
    // values (rounding to nearest is symmetric), three operations fewer.
    static void cosOfR(const Parts& t, V& hi, V& lo) {
        using namespace DoubleDouble;
        const V m = t.sinHead * t.z1;
        const V s1 = t.cosHead - m;
        const V e1 = (t.cosHead - s1) - m;
        fastTwoSum(s1, (((e1 + t.cosTail) - t.sinTail * t.z1) - t.sinA * t.w) + t.cosA * t.cosZm1, hi, lo);
    }

    // The rounding test proved above, and the lower limit of the bound.
    static auto decided(V hi, V lo) {
        return (hi == hi + lo * V(1.0 + 0x1p-12)) & (V(smallest) <= absOf(hi));
    }

    // decided() for sin r (sh + sl) and cos r (ch + cl) at once: cos r > 0.7 is never below the
    // lower limit, so only the sine's magnitude is compared with it.
    static auto bothDecided(V sh, V sl, V ch, V cl) {
        const V e(1.0 + 0x1p-12);
        return (sh == sh + sl * e) & (ch == ch + cl * e) & (V(smallest) <= absOf(sh));
    }
};

}  // namespace Math::Lanes
