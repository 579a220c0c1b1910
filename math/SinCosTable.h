#pragma once

namespace Math::SinCosTable {

// sin(i/256) and cos(i/256) for i = -202 … 202 as double-doubles, one array per part so that a vector
// path can gather each part with one instruction. |r| ≤ π/4 after reduction puts round(256·r) in
// -201 … 201; one more entry each side absorbs the reduction's rounding of its quotient.
constexpr int halfCount = 202;
constexpr int count = 2 * halfCount + 1;
constexpr double step = 1.0 / 256.0;

struct Entries {
    double sinHi[count];
    double sinLo[count];
    double cosHi[count];
    double cosLo[count];
};

extern const Entries entries;

}  // namespace Math::SinCosTable
