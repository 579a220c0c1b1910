#pragma once

#include "math/SinCosTable.h"

namespace Math::SinCosRows {

// sin(i/512) and cos(i/512) for the same i as math/SinCosTable.h, for the first tier of the sine and
// cosine: each as a head of 26 significant bits, so head·z1 is exact for a 26-bit z1 without a split
// at run time, and a tail to 2^-78 relative. One 32-byte row per i, so a vector lane loads its four
// values as two 16-byte halves.
struct Row {
    double sinHead, sinTail;
    double cosHead, cosTail;
};

extern const Row rows[SinCosTable::count];

}  // namespace Math::SinCosRows
