// Writes the library's amplitude maps of the benchmark frames, one file per surface and size, for
// the NumPy reference to be checked against before it is timed.
//
//   velora_bench_dump DIR N...   →   DIR/phase_N.bin, DIR/intensity_N.bin
//
// A file holds little-endian doubles: a header of eight values (surface: 0 phase, 1 intensity;
// line steps n; ring copies; speed; circular frequency; dipole moment; surface parameter; plane
// height), then seven arrays, each as its element count (a double) followed by its doubles: the
// line quarter (x, z pairs), then the six lists of calculateFieldAmplitudes in the order
// xz electric (x, z), xz magnetic, xz origins, xy electric, xy magnetic, xy origins.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/native/Frames.h"
#include "facade/VeloraAPI.h"
#include "model/EMField.h"

using Velora::Vec2;
using VeloraBench::Surface;

namespace {

void writeDoubles(std::FILE* f, const double* data, std::size_t count) {
    if (count != 0 && std::fwrite(data, sizeof(double), count, f) != count) {
        std::perror("velora_bench_dump: write");
        std::exit(1);
    }
}

template <typename T>
void writeList(std::FILE* f, const std::vector<T>& list) {
    static_assert(sizeof(T) % sizeof(double) == 0);
    const double count = static_cast<double>(list.size());
    writeDoubles(f, &count, 1);
    writeDoubles(f, reinterpret_cast<const double*>(list.data()), list.size() * (sizeof(T) / sizeof(double)));
}

void dump(const std::string& dir, Surface surface, std::uint32_t n) {
    Velora::VeloraAPI api;
    VeloraBench::setUpFrame(api, surface);
    const std::uint32_t copies = VeloraBench::ringCopies(n);
    api.calculateFieldAmplitudes(n, copies);

    const Velora::EMField field{VeloraBench::wave};
    const bool phase = surface == Surface::phase;
    const std::vector<Vec2> line = phase ? field.calculatePhaseLineQuarter(VeloraBench::phaseTime, n)
                                         : field.calculateIntensityLineQuarter(VeloraBench::intensity, n);

    const std::string path = dir + "/" + (phase ? "phase_" : "intensity_") + std::to_string(n) + ".bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    const double header[8] = {phase ? 0.0 : 1.0,
                              static_cast<double>(n),
                              static_cast<double>(copies),
                              VeloraBench::wave.speed,
                              VeloraBench::wave.circularFrequency,
                              VeloraBench::wave.amplitudeDipoleMoment,
                              phase ? VeloraBench::phaseTime : VeloraBench::intensity,
                              phase ? VeloraBench::phaseHeight : VeloraBench::intensityHeight};
    writeDoubles(f, header, 8);
    writeList(f, line);
    writeList(f, api.xzPlaneGetElectricAmplitudes());
    writeList(f, api.xzPlaneGetMagneticAmplitudes());
    writeList(f, api.xzPlaneGetAmplitudesOriginPoints());
    writeList(f, api.xyPlaneGetElectricAmplitudes());
    writeList(f, api.xyPlaneGetMagneticAmplitudes());
    writeList(f, api.xyPlaneGetAmplitudesOriginPoints());
    if (std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIR N...\n", argv[0]);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const auto n = static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10));
        dump(argv[1], Surface::phase, n);
        dump(argv[1], Surface::intensity, n);
    }
    return 0;
}
