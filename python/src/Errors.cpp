#include <functional>
#include <new>
#include <stdexcept>

#include "Bindings.h"

namespace VeloraPython {

// The library's errors as Python's: a refused argument (std::invalid_argument, std::length_error
// and the other logic errors, and a missing callable) is a ValueError, an allocation that cannot be
// had a MemoryError, an arithmetic overflow an OverflowError; each keeps the native message.
void bindErrors() {
    pybind11::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const std::overflow_error& e) {
            PyErr_SetString(PyExc_OverflowError, e.what());
        } catch (const std::bad_alloc& e) {
            PyErr_SetString(PyExc_MemoryError, e.what());
        } catch (const std::logic_error& e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        } catch (const std::bad_function_call& e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        }
    });
}

}  // namespace VeloraPython
