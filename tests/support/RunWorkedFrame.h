#pragma once

#include <gtest/gtest.h>

#include "facade/VeloraAPI.h"
#include "tests/support/WorkedFrame.h"
#include "wrappers/capi/velora_capi.h"

namespace VeloraTest {

// The worked frame on a facade: wave, XY plane, phase surface, amplitudes.
inline void runWorkedFrame(Velora::VeloraAPI& api) {
    using F = WorkedFrame;
    api.setWaveData(F::circularFrequency, F::speed, F::dipoleMoment);
    api.setUpXYPlane(F::height, F::step);
    api.calculatePhaseSurface(F::t);
    api.calculateFieldAmplitudes(F::xzPoints, F::xyPoints);
}

// The same through the C interface; each step must succeed (callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop there).
inline void runWorkedFrame(velora_api* api) {
    using F = WorkedFrame;
    ASSERT_EQ(VELORA_OK, velora_api_set_wave_data(api, F::circularFrequency, F::speed, F::dipoleMoment));
    ASSERT_EQ(VELORA_OK, velora_api_set_up_xy_plane(api, F::height, F::step));
    ASSERT_EQ(VELORA_OK, velora_api_calculate_phase_surface(api, F::t));
    ASSERT_EQ(VELORA_OK, velora_api_calculate_field_amplitudes(api, F::xzPoints, F::xyPoints));
}

}  // namespace VeloraTest
