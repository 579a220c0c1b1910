#pragma once

#include <pybind11/pybind11.h>

namespace VeloraPython {

// Each adds one native class (and what belongs to it) to the module.
void bindErrors();
void bindPlaneGrid(pybind11::module_& m);
void bindEMField(pybind11::module_& m);
void bindVeloraAPI(pybind11::module_& m);
void bindChargeField(pybind11::module_& m);
void bindProjectedChargeFields(pybind11::module_& m);
void bindCompleteDipoleField(pybind11::module_& m);
void bindRetardedChargeField(pybind11::module_& m);
void bindFieldLines(pybind11::module_& m);

}  // namespace VeloraPython
