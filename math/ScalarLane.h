#pragma once

#include <bit>
#include <cstdint>

#include "math/SinCosRows.h"
#include "math/SinCosTable.h"

// The operations the sine and cosine kernel needs beyond + - *, for a plain double: the scalar path
// is the kernel instantiated on double. Each SIMD lane wrapper provides the same names.
namespace Math::Lanes {

using ScalarMask = bool;

inline double absOf(double v) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) & ~(std::uint64_t{1} << 63)); }
// 2^e for v in ±[2^e, 2^(e+1)): v with its sign and significand bits cleared.
inline double binadeOf(double v) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) & 0x7ff0000000000000u); }
// The plain choice: for one double, a point query's well-predicted branches (or a conditional move)
// cost less than a selection by bit masks, which goes through the integer registers.
inline double select(bool m, double a, double b) { return m ? a : b; }
// v with its sign flipped where `sign` is negative.
inline double xorSign(double v, double sign) {
    const std::uint64_t s = std::bit_cast<std::uint64_t>(sign) & (std::uint64_t{1} << 63);
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) ^ s);
}

// Bit operations on the representation, for the first tier and the quadrant.
inline double bitAnd(double a, double b) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) & std::bit_cast<std::uint64_t>(b)); }
inline double bitXor(double a, double b) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) ^ std::bit_cast<std::uint64_t>(b)); }
// v with the low 27 of its 52 significand bits cleared: 26 significant bits, v - head exact.
inline double headOf(double v) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) & ~((std::uint64_t{1} << 27) - 1)); }
// All ones where bit 0 of v's representation is set, else zero.
inline double lowBitMask(double v) { return std::bit_cast<double>(std::uint64_t{0} - (std::bit_cast<std::uint64_t>(v) & 1)); }
// v's representation plus one: kb + 1 for quadrant bits kb (their ulp is 1), by an integer add,
// which leaves the floating-point adders to the rest of the kernel.
inline double incrementBits(double v) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) + 1); }
// Bit 1 of v's representation moved to the sign bit, all else zero.
inline double bit1ToSign(double v) { return std::bit_cast<double>((std::bit_cast<std::uint64_t>(v) << 62) & (std::uint64_t{1} << 63)); }

// The first tier's row whose index (0 … count-1) is in the low 32 bits of `biased`'s representation
// (SinCosFirstTier::rowMagic plus an integer).
inline void gatherRows(double biased, double& sinHead, double& sinTail, double& cosHead, double& cosTail) {
    const SinCosRows::Row& row = SinCosRows::rows[static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(biased))];
    sinHead = row.sinHead;
    sinTail = row.sinTail;
    cosHead = row.cosHead;
    cosTail = row.cosTail;
}

// The table entry at `index` (an integer-valued double in 0 … count-1).
inline void gatherTable(double index, double& sinHi, double& sinLo, double& cosHi, double& cosLo) {
    const int i = static_cast<int>(index);
    sinHi = SinCosTable::entries.sinHi[i];
    sinLo = SinCosTable::entries.sinLo[i];
    cosHi = SinCosTable::entries.cosHi[i];
    cosLo = SinCosTable::entries.cosLo[i];
}

}  // namespace Math::Lanes
