#include <pybind11/pybind11.h>

#include "Bindings.h"

PYBIND11_MODULE(_velora, m) {
    m.doc() = "Native core of velora: the C++ library's fields, grids and field lines.";
    VeloraPython::bindErrors();
    // Grids first: the models' grid methods name PlaneGrid and Plane in their signatures.
    VeloraPython::bindPlaneGrid(m);
    VeloraPython::bindEMField(m);
    VeloraPython::bindVeloraAPI(m);
    VeloraPython::bindChargeField(m);
    VeloraPython::bindProjectedChargeFields(m);
    VeloraPython::bindCompleteDipoleField(m);
    VeloraPython::bindRetardedChargeField(m);
    VeloraPython::bindFieldLines(m);
}
