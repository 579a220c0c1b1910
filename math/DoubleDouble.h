#pragma once

// Error-free transformations of IEEE double arithmetic (Dekker 1971; Knuth, TAOCP vol. 2, 4.2.2),
// written for any lane type with +, - and * that round to nearest like scalar doubles: plain double or
// one of the SIMD lane wrappers, so every path computes the same operations. No fused multiply-add:
// the products are split by Veltkamp's method instead, which every target rounds identically.
namespace Math::DoubleDouble {

// s + e = a + b exactly, for any a, b (Knuth's TwoSum, 6 operations).
template <class V>
inline void twoSum(V a, V b, V& s, V& e) {
    s = a + b;
    const V bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// s + e = a + b exactly when a's exponent is at least b's, or a is 0 (Dekker's FastTwoSum).
template <class V>
inline void fastTwoSum(V a, V b, V& s, V& e) {
    s = a + b;
    e = b - (s - a);
}

// hi + lo = a exactly, each with at most 26 significant bits (Veltkamp's split, factor 2^27 + 1);
// |a| < 2^995 so the scaled value cannot overflow, which holds for every value split here (≤ 2).
template <class V>
inline void split(V a, V& hi, V& lo) {
    const V t = V(134217729.0) * a;
    hi = t - (t - a);
    lo = a - hi;
}

// p + e = a·b exactly, given a's split (Dekker's TwoProduct).
template <class V>
inline void twoProductSplit(V a, V aHi, V aLo, V b, V& p, V& e) {
    V bHi, bLo;
    split(b, bHi, bLo);
    p = a * b;
    e = ((aHi * bHi - p) + aHi * bLo + aLo * bHi) + aLo * bLo;
}

template <class V>
inline void twoProduct(V a, V b, V& p, V& e) {
    V aHi, aLo;
    split(a, aHi, aLo);
    twoProductSplit(a, aHi, aLo, b, p, e);
}

}  // namespace Math::DoubleDouble
