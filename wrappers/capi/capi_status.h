#pragma once

// Internal to the C interface: turns the exception being handled into a status. Kept free of any
// state so that it can be checked on its own.

#include <functional>
#include <new>
#include <stdexcept>
#include <string_view>

#include "wrappers/capi/velora_capi.h"

namespace velora_capi {

// Must be called from inside a catch handler. `message` points into the exception object, so it
// is only valid until that handler ends. The order matters: the more specific logic errors must
// be tested before std::logic_error, which stands for any other misuse.
inline velora_status classify_current_exception(std::string_view& message) noexcept {
    try {
        throw;
    } catch (const std::bad_alloc& e) {
        message = e.what();
        return VELORA_ERROR_OUT_OF_MEMORY;
    } catch (const std::length_error& e) {
        message = e.what();
        return VELORA_ERROR_LENGTH;
    } catch (const std::invalid_argument& e) {
        message = e.what();
        return VELORA_ERROR_INVALID_ARGUMENT;
    } catch (const std::logic_error& e) {
        message = e.what();
        return VELORA_ERROR_USAGE;
    } catch (const std::bad_function_call& e) {
        message = e.what();
        return VELORA_ERROR_BAD_FUNCTION_CALL;
    } catch (const std::exception& e) {
        message = e.what();
        return VELORA_ERROR_OTHER;
    } catch (...) {
        message = "unknown native exception";
        return VELORA_ERROR_OTHER;
    }
}

}  // namespace velora_capi
