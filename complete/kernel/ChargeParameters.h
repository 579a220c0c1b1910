#pragma once

namespace Velora {

// A RetardedChargeField's four parameters as plain doubles, for the formulas written over lane
// types: what the solve and the fields read, and nothing a per-target translation unit would have
// to compile from the model's own header.
struct ChargeParameters {
    double q;
    double amplitude;
    double omega;
    double c;
};

}  // namespace Velora
