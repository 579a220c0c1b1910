#pragma once

// Global operator new of the test executable that links FailingAllocator.cpp, with an injectable
// failure: once armed with a count, that many allocations succeed and the next one throws
// std::bad_alloc. The shared library's operator new resolves to this one too, so the failures
// reach into the C interface and the library behind it.

#include <utility>

namespace VeloraTest {

// Whether the executable's operator new also serves the shared library. On Windows it does not:
// velora_native.dll carries its own (libstdc++ linked in statically, and a DLL's imports are bound
// to named modules, never to the executable), so failures cannot be injected into the C interface.
#if defined(_WIN32)
inline constexpr bool kInjectionReachesSharedLibrary = false;
#else
inline constexpr bool kInjectionReachesSharedLibrary = true;
#endif
inline constexpr const char* kInjectionCannotReachSharedLibrary =
    "the executable's operator new cannot replace the one inside a Windows DLL";

// Lets `allowed` allocations succeed and fails the next one; clears allocationFailureInjected().
void armAllocationFailure(long allowed);
void disarmAllocationFailure();
// Whether the armed failure has happened since the last armAllocationFailure.
bool allocationFailureInjected();

// Runs `call` with the allocation after `allowed` successful ones failing, and returns what the
// call returns. A std::bad_alloc from the call passes through; the failure is disarmed either way.
template <typename F>
decltype(auto) withAllocationFailureAfter(long allowed, F&& call) {
    struct Disarm {
        ~Disarm() { disarmAllocationFailure(); }
    } disarm;
    armAllocationFailure(allowed);
    return std::forward<F>(call)();
}

}  // namespace VeloraTest
