#pragma once

namespace Math::SinCosTable {

// sin(i/512) and cos(i/512) for i = -403 … 403 as double-doubles, one array per part so that a vector
// path can gather each part with one instruction (25.8 KB: within a first-level cache). |r| ≤ π/4
// after reduction puts round(512·r) in -402 … 402; one more entry each side is spare.
constexpr int halfCount = 403;
constexpr int count = 2 * halfCount + 1;
constexpr double step = 1.0 / 512.0;

struct Entries {
    double sinHi[count];
    double sinLo[count];
    double cosHi[count];
    double cosLo[count];
};

extern const Entries entries;

}  // namespace Math::SinCosTable
