/*
 * Throws one exception of each listed kind and checks which status and text
 * classify_current_exception derives from it. Every case runs through the same parameterized test,
 * which calls the classifier inside a catch block, because it works on the exception being handled
 * at that moment.
 */
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "wrappers/capi/capi_status.h"

namespace {

struct StatusCase {
    const char* name;
    std::function<void()> raise;
    velora_status expected;
    std::string message;  // empty: the exception's own what()
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StatusCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

// std::length_error and std::invalid_argument derive from std::logic_error, so a classifier that
// tested the base first would report both as VELORA_ERROR_USAGE.
class ExceptionStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ExceptionStatus, MapsToItsStatusAndKeepsTheMessage) {
    const StatusCase& c = GetParam();
    velora_status status = VELORA_OK;
    std::string message;
    std::string expectedMessage = c.message;
    try {
        c.raise();
        // FAIL returns from the test, so the handler below does not run in this case.
        FAIL() << "nothing was thrown";
    } catch (...) {
        std::string_view text;
        status = velora_capi::classify_current_exception(text);
        // Copied while the handler is active, since a view into the exception's own text would not
        // outlive it.
        message = text;
        if (expectedMessage.empty()) {
            try {
                // Rethrows the exception being handled to read its what(). A thrown value outside
                // std::exception, such as the int 42, would escape this inner handler, so such a
                // case must spell out its message.
                throw;
            } catch (const std::exception& e) {
                expectedMessage = e.what();
            }
        }
    }
    EXPECT_EQ(c.expected, status);
    EXPECT_EQ(expectedMessage, message);
}

// The more specific logic errors must not fall into the usage branch, and every logic error that
// is not one of them must.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, ExceptionStatus,
    testing::Values(
        StatusCase{"BadAlloc", [] { throw std::bad_alloc(); }, VELORA_ERROR_OUT_OF_MEMORY, ""},
        StatusCase{"BadArrayNewLength", [] { throw std::bad_array_new_length(); }, VELORA_ERROR_OUT_OF_MEMORY, ""},
        StatusCase{"LengthError", [] { throw std::length_error("vector::reserve"); }, VELORA_ERROR_LENGTH,
                   "vector::reserve"},
        StatusCase{"InvalidArgument", [] { throw std::invalid_argument("bad step"); },
                   VELORA_ERROR_INVALID_ARGUMENT, "bad step"},
        StatusCase{"LogicError", [] { throw std::logic_error("wave data are not set"); }, VELORA_ERROR_USAGE,
                   "wave data are not set"},
        StatusCase{"OutOfRange", [] { throw std::out_of_range("index"); }, VELORA_ERROR_USAGE, "index"},
        StatusCase{"FutureError", [] { throw std::future_error(std::future_errc::no_state); },
                   VELORA_ERROR_USAGE, ""},
        StatusCase{"BadFunctionCall", [] { std::function<double(double)>()(1.0); },
                   VELORA_ERROR_BAD_FUNCTION_CALL, ""},
        StatusCase{"RuntimeError", [] { throw std::runtime_error("boom"); }, VELORA_ERROR_OTHER, "boom"},
        StatusCase{"NotAnException", [] { throw 42; }, VELORA_ERROR_OTHER, "unknown native exception"}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

}  // namespace
