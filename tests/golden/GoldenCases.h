#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VeloraGolden {

// Whether a result is reached through +, −, ×, ÷ and √ alone, which IEEE 754 rounds the same way
// everywhere, or also through the C library's sin or cos, which each platform implements itself.
enum class Path { Arithmetic, Trigonometric };

// One public operation on fixed inputs; `run` returns every double of its result in order.
struct GoldenCase {
    std::string name;
    Path path;
    std::function<std::vector<double>()> run;
};

// Every case, in the order of the golden file. A new public operation adds its entries here.
const std::vector<GoldenCase>& goldenCases();

std::uint64_t bits(double v);

}  // namespace VeloraGolden
