// The charge's fields with plain doubles as lanes, several solves interleaved: every platform.
#include "complete/kernel/RetardedChargeKernels.h"
#include "complete/kernel/RetardedChargeLanes.h"

namespace Velora::RetardedChargeKernels {

void scalar(const ChargeParameters& p, bool exactInverse, double t, double zNow, const double* positions,
            std::size_t n, double* out) noexcept {
    RetardedChargeLanes::fields<double, 4>(p, exactInverse, t, zNow, positions, n, out);
}

}  // namespace Velora::RetardedChargeKernels
