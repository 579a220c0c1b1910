#pragma once

#include <pybind11/numpy.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "math/Vector.h"

namespace VeloraPython {

namespace py = pybind11;

// A list of the library's vectors as an (n, N) float64 array, a list of doubles as (n,).
template <std::size_t N>
py::array_t<double> toArray(const std::vector<Math::Vector<N, double>>& list) {
    py::array_t<double> a({static_cast<py::ssize_t>(list.size()), static_cast<py::ssize_t>(N)});
    double* o = a.mutable_data();
    for (const auto& v : list) {
        for (std::size_t i = 0; i < N; ++i) *o++ = v[i];
    }
    return a;
}

inline py::array_t<double> toArray(const std::vector<double>& list) {
    py::array_t<double> a(static_cast<py::ssize_t>(list.size()));
    if (!list.empty()) std::memcpy(a.mutable_data(), list.data(), list.size() * sizeof(double));
    return a;
}

// A list into a caller's array, reused from frame to frame: refused with nothing written unless
// out is a writeable, C-contiguous float64 array of exactly the list's shape.
template <typename List>
py::array listInto(const List& list, std::size_t width, py::handle out, const char* name) {
    if (!py::isinstance<py::array>(out)) throw py::type_error(std::string(name) + ": out must be a NumPy array");
    auto a = py::reinterpret_borrow<py::array>(out);
    const bool shaped = width == 1 ? a.ndim() == 1 && a.shape(0) == static_cast<py::ssize_t>(list.size())
                                   : a.ndim() == 2 && a.shape(0) == static_cast<py::ssize_t>(list.size()) &&
                                         a.shape(1) == static_cast<py::ssize_t>(width);
    if (!shaped) {
        throw py::value_error(std::string(name) + ": out must have shape (" + std::to_string(list.size()) +
                              (width == 1 ? ",)" : ", " + std::to_string(width) + ")"));
    }
    if (!(a.dtype().kind() == 'f' && a.itemsize() == 8 && py::cast<bool>(a.dtype().attr("isnative")))) {
        throw py::value_error(std::string(name) + ": out must be float64");
    }
    if (!(a.flags() & py::array::c_style)) throw py::value_error(std::string(name) + ": out must be C-contiguous");
    if (!a.writeable()) throw py::value_error(std::string(name) + ": out is read-only");
    if (!list.empty()) std::memcpy(a.mutable_data(), list.data(), list.size() * width * sizeof(double));
    return a;
}

// An (n, N) array-like as a list of the library's vectors; ValueError for any other shape.
template <std::size_t N>
std::vector<Math::Vector<N, double>> toVectors(py::handle points, const char* name) {
    const auto a = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(points);
    if (!a) throw py::type_error(std::string(name) + " must be an (n, " + std::to_string(N) + ") array of numbers");
    if (a.ndim() != 2 || a.shape(1) != static_cast<py::ssize_t>(N)) {
        throw py::value_error(std::string(name) + " must have shape (n, " + std::to_string(N) + ")");
    }
    std::vector<Math::Vector<N, double>> list(static_cast<std::size_t>(a.shape(0)));
    const double* p = a.data();
    for (auto& v : list) {
        for (std::size_t i = 0; i < N; ++i) v[i] = *p++;
    }
    return list;
}

}  // namespace VeloraPython
