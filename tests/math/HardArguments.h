#pragma once

#include <cstdint>
#include <vector>

// Arguments where sine and cosine are hard to get right: doubles nearest multiples of π/2 (deep
// cancellation in the reduction) from small k up to 2^1024, the closest any double comes to one,
// subnormals, powers of two and their neighbours, the edges of the fast path's ranges, and a
// sample of every binade.
namespace VeloraTest {

class HardArguments {
public:
    // Doubles nearest k·π/2 for k = 1 … small and `randomPerBinade` random k per binade of k up to
    // 2^60, each with its two neighbours.
    static std::vector<double> nearMultiplesOfHalfPi(int small, int randomPerBinade, std::uint64_t seed);
    // For every binade 2^e, e = 53 … 1023, significands m whose m·2^(e-52)·2/π lies close to an
    // integer (from the continued fraction of 2^(e-52)·2/π mod 1), plus the worst case of all doubles.
    static std::vector<double> nearMultiplesInEveryBinade();
    static std::vector<double> subnormalsAndPowersOfTwo();
    // The fast path's edges: 2^-27 and 2^20 with neighbours, ±.
    static std::vector<double> rangeEdges();
    // `perBinade` random significands in every binade from the subnormals to 2^1023, both signs.
    static std::vector<double> everyBinade(int perBinade, std::uint64_t seed);
};

}  // namespace VeloraTest
