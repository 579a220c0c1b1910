#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace VeloraGolden {

// The golden file: one line per result double, "<case> <index> <16 hex digits of its bits>";
// lines starting with '#' are comments.
using GoldenTable = std::map<std::string, std::vector<std::uint64_t>>;

void writeGoldenFile(std::ostream& out);
GoldenTable readGoldenFile(std::istream& in);

}  // namespace VeloraGolden
