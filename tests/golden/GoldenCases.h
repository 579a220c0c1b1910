#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VeloraGolden {

// One public operation on fixed inputs; `run` returns every double of its result in order.
struct GoldenCase {
    std::string name;
    std::function<std::vector<double>()> run;
};

// Every case, in the order of the golden file. A new public operation adds its entries here.
const std::vector<GoldenCase>& goldenCases();

std::uint64_t bits(double v);

}  // namespace VeloraGolden
