#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <cstddef>
#include <tuple>
#include <vector>

#include "math/Vector.h"

namespace VeloraPython {

namespace py = pybind11;

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The most doubles one point's result has (the 3 x 3 of a field's terms).
inline constexpr std::size_t maxWidth = 9;

// Writes a native result as the doubles of one output point.
inline void put(double* o, double v) noexcept { o[0] = v; }
template <std::size_t N>
void put(double* o, const Math::Vector<N, double>& v) noexcept {
    for (std::size_t i = 0; i < N; ++i) o[i] = v[i];
}

// A new C-contiguous float64 array straight from NumPy: cheaper than py::array_t's constructor,
// which a scalar query with a vector result would otherwise spend most of its time in.
inline py::array_t<double> newDoubles(const std::vector<py::ssize_t>& shape) {
    auto& api = py::detail::npy_api::get();
    PyObject* descr = api.PyArray_DescrFromType_(py::detail::npy_api::NPY_DOUBLE_);
    if (descr == nullptr) throw py::error_already_set();
    PyObject* a = api.PyArray_NewFromDescr_(api.PyArray_Type_, descr, static_cast<int>(shape.size()),
                                            const_cast<Py_intptr_t*>(shape.data()), nullptr, nullptr, 0, nullptr);
    if (a == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::array_t<double>>(a);
}

// A lock taken around a native loop once the GIL is released; the default takes none.
struct NoLock {
    int operator()() const noexcept { return 0; }
};

namespace detail {

// Python floats and ints (NumPy's float64 is a float) are read without making an array: the
// scalar call then costs little more than the call itself.
template <std::size_t K>
bool readScalars(const std::array<py::handle, K>& args, std::array<double, K>& values) {
    for (std::size_t k = 0; k < K; ++k) {
        PyObject* o = args[k].ptr();
        if (PyFloat_Check(o)) {
            values[k] = PyFloat_AS_DOUBLE(o);
        } else if (PyLong_CheckExact(o)) {
            values[k] = PyLong_AsDouble(o);
            if (values[k] == -1.0 && PyErr_Occurred()) throw py::error_already_set();
        } else {
            return false;
        }
    }
    return true;
}

// Throws the ValueError NumPy gives for shapes that do not broadcast. Out of line: its string
// building stays off the queries' path.
[[noreturn]] void throwNotBroadcastable(const py::array* arrays, std::size_t count);
// The TypeError for an argument that is no array of numbers.
[[noreturn]] void throwNotNumbers(py::handle argument);

}  // namespace detail

// Evaluates f at every point of the broadcast of K array-likes, as a ufunc would: the result has
// the broadcast shape followed by `trailing` (the components of one point). f(v, o) reads the K
// inputs of one point from v and writes the point's doubles to o; it runs with the GIL released,
// under the lock that makeLock() returns. Python scalars in, a Python float (or an array of just
// the trailing shape) out.
template <std::size_t K, typename F, typename MakeLock = NoLock>
py::object broadcastQuery(const std::array<py::handle, K>& args, std::vector<py::ssize_t> trailing, const F& f,
                          const MakeLock& makeLock = {}) {
    std::size_t width = 1;
    for (const py::ssize_t d : trailing) width *= static_cast<std::size_t>(d);

    std::array<double, K> scalars;
    if (detail::readScalars(args, scalars)) {
        if (trailing.empty()) {
            double value[maxWidth];
            {
                [[maybe_unused]] const auto lock = makeLock();
                f(scalars.data(), value);
            }
            return py::float_(value[0]);
        }
        py::array_t<double> result = newDoubles(trailing);
        {
            [[maybe_unused]] const auto lock = makeLock();
            f(scalars.data(), result.mutable_data());
        }
        return result;
    }

    std::array<DoubleArray, K> in;
    py::ssize_t ndim = 0;
    for (std::size_t k = 0; k < K; ++k) {
        in[k] = DoubleArray::ensure(args[k]);
        if (!in[k]) detail::throwNotNumbers(args[k]);
        ndim = std::max(ndim, in[k].ndim());
    }
    // The broadcast shape, and for each input its element step along every output axis (0 where
    // it is broadcast).
    std::vector<py::ssize_t> shape(static_cast<std::size_t>(ndim), 1);
    for (std::size_t k = 0; k < K; ++k) {
        for (py::ssize_t d = 0; d < in[k].ndim(); ++d) {
            const py::ssize_t size = in[k].shape(d);
            py::ssize_t& s = shape[static_cast<std::size_t>(ndim - in[k].ndim() + d)];
            if (size == s || size == 1) continue;
            if (s != 1) {
                const std::array<py::array, K> arrays = std::apply([](const auto&... a) { return std::array<py::array, K>{a...}; }, in);
                detail::throwNotBroadcastable(arrays.data(), K);
            }
            s = size;
        }
    }
    std::array<std::vector<py::ssize_t>, K> steps;
    std::size_t count = 1;
    for (const py::ssize_t s : shape) count *= static_cast<std::size_t>(s);
    bool flat = true;  // every input either one value or one per output point
    for (std::size_t k = 0; k < K; ++k) {
        steps[k].assign(static_cast<std::size_t>(ndim), 0);
        py::ssize_t step = 1;
        for (py::ssize_t d = in[k].ndim() - 1; d >= 0; --d) {
            const py::ssize_t size = in[k].shape(d);
            if (size != 1) steps[k][static_cast<std::size_t>(ndim - in[k].ndim() + d)] = step;
            step *= size;
        }
        const auto size = static_cast<std::size_t>(in[k].size());
        flat = flat && (size == 1 || size == count);
    }

    std::vector<py::ssize_t> resultShape = shape;
    resultShape.insert(resultShape.end(), trailing.begin(), trailing.end());
    py::array_t<double> result = newDoubles(resultShape);
    if (ndim == 0 && trailing.empty()) {
        double value[maxWidth];
        std::array<double, K> v;
        for (std::size_t k = 0; k < K; ++k) v[k] = *in[k].data();
        {
            [[maybe_unused]] const auto lock = makeLock();
            f(v.data(), value);
        }
        return py::float_(value[0]);
    }
    double* o = result.mutable_data();
    std::array<const double*, K> base;
    for (std::size_t k = 0; k < K; ++k) base[k] = in[k].data();

    {
        py::gil_scoped_release release;
        [[maybe_unused]] const auto lock = makeLock();
        std::array<double, K> v;
        if (flat) {
            std::array<std::size_t, K> step;
            for (std::size_t k = 0; k < K; ++k) step[k] = in[k].size() == 1 ? 0 : 1;
            for (std::size_t i = 0; i < count; ++i, o += width) {
                for (std::size_t k = 0; k < K; ++k) v[k] = base[k][i * step[k]];
                f(v.data(), o);
            }
        } else if (count != 0) {
            // Row by row along the last axis, an odometer over the others.
            const auto last = static_cast<std::size_t>(ndim - 1);
            const std::size_t inner = static_cast<std::size_t>(shape[last]);
            std::vector<py::ssize_t> index(static_cast<std::size_t>(ndim), 0);
            std::array<const double*, K> row = base;
            for (std::size_t done = 0; done < count; done += inner) {
                for (std::size_t i = 0; i < inner; ++i, o += width) {
                    for (std::size_t k = 0; k < K; ++k) v[k] = row[k][static_cast<py::ssize_t>(i) * steps[k][last]];
                    f(v.data(), o);
                }
                for (std::size_t d = last; d-- > 0;) {
                    if (++index[d] < shape[d]) {
                        for (std::size_t k = 0; k < K; ++k) row[k] += steps[k][d];
                        break;
                    }
                    for (std::size_t k = 0; k < K; ++k) row[k] -= steps[k][d] * (shape[d] - 1);
                    index[d] = 0;
                }
            }
        }
    }
    return result;
}

}  // namespace VeloraPython
