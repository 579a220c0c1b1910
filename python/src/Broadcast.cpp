/*
 * Builds the two Python exceptions for bad query arguments: a ValueError listing every operand's
 * shape and a TypeError naming the argument's type.
 */
#include "Broadcast.h"

#include <sstream>

namespace VeloraPython::detail {

void throwNotBroadcastable(const py::array* arrays, std::size_t count) {
    std::ostringstream s;
    s << "operands could not be broadcast together with shapes";
    for (std::size_t k = 0; k < count; ++k) {
        s << " (";
        for (py::ssize_t d = 0; d < arrays[k].ndim(); ++d) s << (d ? "," : "") << arrays[k].shape(d);
        // One axis keeps the comma of a Python tuple: shapes (3,) and (2, 4) print as "(3,)
        // (2,4)".
        s << (arrays[k].ndim() == 1 ? ",)" : ")");
    }
    throw py::value_error(s.str());
}

void throwNotNumbers(py::handle argument) {
    throw py::type_error("expected a number or an array-like of numbers, not " +
                         py::str(py::type::handle_of(argument).attr("__name__")).cast<std::string>());
}

}  // namespace VeloraPython::detail
