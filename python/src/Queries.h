#pragma once

#include <pybind11/pybind11.h>

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "Broadcast.h"

namespace VeloraPython {

namespace py = pybind11;

namespace detail {

struct NoLockOf {
    template <typename C>
    int operator()(const C&) const noexcept {
        return 0;
    }
};

template <typename C, typename F, typename LockOf, std::size_t... I>
auto makeQuery(F f, std::vector<py::ssize_t> trailing, LockOf lockOf, std::index_sequence<I...>) {
    return [f, trailing, lockOf](const C& self, std::conditional_t<true, py::object, decltype(I)>... a) {
        return broadcastQuery<sizeof...(I)>(
            {a...}, trailing, [&](const double* v, double* o) { f(self, v, o); },
            [&] { return lockOf(self); });
    };
}

template <typename Cls, std::size_t K, std::size_t... I>
auto argsOf(const std::array<const char*, K>& names, std::index_sequence<I...>) {
    return std::make_tuple(py::arg(names[I])...);
}

}  // namespace detail

// Binds `name` on cls as a point query that broadcasts its K arguments like a ufunc (see
// broadcastQuery): f(self, v, o) evaluates one point, from v[0 … K) into o. The result's trailing
// shape is `trailing` ({} for a scalar, {3} for a vector in space).
template <std::size_t K, typename Cls, typename F, typename LockOf = detail::NoLockOf>
void defQuery(Cls& cls, const char* name, const std::array<const char*, K>& names, std::vector<py::ssize_t> trailing,
              F f, const char* doc, LockOf lockOf = {}) {
    using C = typename Cls::type;
    auto query = detail::makeQuery<C>(f, std::move(trailing), lockOf, std::make_index_sequence<K>{});
    std::apply([&](auto... args) { cls.def(name, query, args..., doc); },
               detail::argsOf<Cls>(names, std::make_index_sequence<K>{}));
}

}  // namespace VeloraPython
