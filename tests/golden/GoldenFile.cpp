/*
 * Writes the results of the golden cases as text, each double by its bit pattern, and reads such
 * text back into a table from case name to bit patterns. The two share one line format, so a
 * change to the writer's line needs the same change in the reader.
 */
#include "GoldenFile.h"

#include <cinttypes>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "GoldenCases.h"

namespace VeloraGolden {

void writeGoldenFile(std::ostream& out) {
    out << "# Bit patterns of every public operation's results on fixed inputs, made on linux-x64 by\n"
           "# golden_generate (tests/golden/GoldenCases.cpp). Regenerate with `make golden`.\n";
    for (const GoldenCase& c : goldenCases()) {
        const std::vector<double> values = c.run();
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Sixteen digits and the terminating null.
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016" PRIx64, bits(values[i]));
            out << c.name << ' ' << i << ' ' << hex << '\n';
        }
    }
}

GoldenTable readGoldenFile(std::istream& in) {
    GoldenTable table;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, hex;
        std::size_t index = 0;
        if (!(fields >> name >> index >> hex) || hex.size() != 16) {
            throw std::runtime_error("readGoldenFile: malformed line \"" + line + "\"");
        }
        auto& values = table[name];
        // Entries of a case count up from 0, so a gap, a repeat or a swapped pair throws.
        if (index != values.size()) {
            throw std::runtime_error("readGoldenFile: entry " + std::to_string(index) + " of " + name + " out of order");
        }
        values.push_back(std::stoull(hex, nullptr, 16));
    }
    return table;
}

}  // namespace VeloraGolden
