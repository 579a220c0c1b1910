#pragma once

namespace Velora {

// The dipole's wave parameters, fixed when created: speed c, circular frequency ω and the
// dipole-moment amplitude p0, in this order.
struct WaveData {
    double speed;
    double circularFrequency;
    double amplitudeDipoleMoment;
};

}  // namespace Velora
