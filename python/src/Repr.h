#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace VeloraPython {

// A double as Python writes it: the shortest text that reads back as the same double.
inline std::string num(double v) { return pybind11::repr(pybind11::float_(v)).cast<std::string>(); }

}  // namespace VeloraPython
