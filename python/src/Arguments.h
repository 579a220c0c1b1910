#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "grids/Components.h"

namespace VeloraPython {

namespace py = pybind11;

// A count the library takes as unsigned 32 bits: OverflowError outside 0 … 2^32 − 1 instead of
// a silent wrap.
inline std::uint32_t toCount(py::handle value, const char* name) {
    const py::int_ i = py::reinterpret_borrow<py::object>(value).cast<py::int_>();
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(i.ptr(), &overflow);
    if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow != 0 || v < 0 || v > static_cast<long long>(UINT32_MAX)) {
        const std::string message =
            std::string(name) + " must lie in 0 ... 4294967295, not " + py::str(value).cast<std::string>();
        PyErr_SetString(PyExc_OverflowError, message.c_str());
        throw py::error_already_set();
    }
    return static_cast<std::uint32_t>(v);
}

// The components a batch writes: None for all, a string of component letters ("xz"; for a planar
// vector the letters are x and z), or the library's bit mask as an int.
inline Velora::Components toComponents(py::handle selection, std::size_t dimension) {
    if (selection.is_none()) return Velora::Components::all();
    if (py::isinstance<py::int_>(selection)) return Velora::Components(toCount(selection, "components"));
    const std::string letters = dimension == 3 ? "xyz" : dimension == 2 ? "xz" : "";
    std::uint32_t mask = 0;
    for (const char c : py::reinterpret_borrow<py::object>(selection).cast<std::string>()) {
        const auto at = letters.find(c);
        if (at == std::string::npos) {
            throw py::value_error("components: '" + std::string(1, c) + "' is not a component of a result with " +
                                  std::to_string(dimension) + " component(s)" +
                                  (letters.empty() ? "" : " (" + letters + ")"));
        }
        mask |= 1u << at;
    }
    return Velora::Components(mask);
}

}  // namespace VeloraPython
