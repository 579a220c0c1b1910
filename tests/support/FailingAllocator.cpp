/*
 * Replaces global new and delete with versions over malloc and free. The forms of new defined here
 * share one countdown, which arming sets and each successful request lowers. The request that
 * finds it at zero fails and leaves a flag for the test to read.
 */
#include "support/FailingAllocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
long allocationsBeforeFailure = -1;  // −1: never fail
bool failureInjected = false;

void* allocate(std::size_t size) {
    if (allocationsBeforeFailure == 0) {
        // Switched off before the throw, so allocations made while handling the failure succeed.
        // Armed with 2, the count goes 2, 1, 0 and the third request throws.
        allocationsBeforeFailure = -1;
        failureInjected = true;
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
    // malloc(0) may return null, which would pass for exhausted memory.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace VeloraTest {

void armAllocationFailure(long allowed) {
    failureInjected = false;
    allocationsBeforeFailure = allowed;
}

// Leaves failureInjected as it is, so a test can still ask after disarming.
void disarmAllocationFailure() { allocationsBeforeFailure = -1; }

bool allocationFailureInjected() { return failureInjected; }

}  // namespace VeloraTest

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        // An injected failure reaches nothrow callers as null.
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
