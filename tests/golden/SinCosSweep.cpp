// Writes x, sin x and cos x as raw doubles for 2^20 pseudo-random x in each of |x| ≤ 1, 10, 100,
// 10^4 and 10^6, to the file named by its argument. Built for each platform and compared with
// compare_sweeps.py, it measures how far the platform's sine and cosine lie from linux-x64's
// beyond the golden table's few inputs. Not part of the test suite.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sincos_sweep OUTPUT\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 1;
    std::uint64_t s = 88172645463325252u;  // xorshift64: the same arguments on every platform
    for (double range : {1.0, 10.0, 100.0, 1e4, 1e6}) {
        for (int i = 0; i < (1 << 20); ++i) {
            s ^= s << 13;
            s ^= s >> 7;
            s ^= s << 17;
            const double x = (static_cast<double>(s >> 11) * 0x1.0p-53 * 2.0 - 1.0) * range;
            const double v[3] = {x, std::sin(x), std::cos(x)};
            if (std::fwrite(v, sizeof v, 1, out) != 1) return 1;
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
