// A native user of the installed package: headers by their layout path, library by its target.
#include <cstdio>

#include "model/EMField.h"

int main() {
    const Velora::EMField field{Velora::WaveData{1.0, 1.0, 1.0}};
    const auto quarter = field.calculatePhaseLineQuarter(5.0, 2);
    const auto e = field.electricFieldAmplitude(Velora::Vec3{3.0, 0.0, 4.0});
    const bool ok = quarter.size() == 3 && e[0] < -0.0959 && e[0] > -0.0961;
    std::puts(ok ? "installed package works" : "wrong results");
    return ok ? 0 : 1;
}
