// Placeholder, filled in below.
#include <pybind11/pybind11.h>
PYBIND11_MODULE(_velora_reference, m) { (void)m; }
