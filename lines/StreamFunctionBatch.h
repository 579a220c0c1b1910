#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "complete/CompleteDipoleField.h"
#include "math/Vector.h"

namespace Velora {

// The complete dipole's stream function at many points of the XZ plane at once, each value equal
// bit for bit to CompleteDipoleField::streamFunction there: the phases of a run of points go through
// the array sine and cosine together (several times faster a value than one at a time), then the
// formula point by point, in the point form's order of operations. The scratch memory is kept from
// call to call; one instance per thread.
class StreamFunctionBatch {
public:
    StreamFunctionBatch(const CompleteDipoleField& field, double t) noexcept : field(field), t(t) {}

    // values[i] = Ψ(points[i], t) for every i; the spans must have the same size.
    void evaluate(std::span<const Vec2> points, std::span<double> values);

private:
    const CompleteDipoleField& field;
    const double t;
    std::vector<double> phases, sines, cosines;
};

}  // namespace Velora
