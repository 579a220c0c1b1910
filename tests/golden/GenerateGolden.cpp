// Writes the golden file to standard output (see GoldenFile.h). Run it on linux-x64 only: the
// file is the reference every other platform is checked against.
#include <iostream>

#include "GoldenFile.h"

int main() {
    VeloraGolden::writeGoldenFile(std::cout);
    return std::cout ? 0 : 1;
}
