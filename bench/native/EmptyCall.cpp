// The cheapest function a managed caller can reach through P/Invoke: no arguments, no work. It
// sets the cost of crossing the boundary that a point query is measured against.
#if defined(_WIN32)
#  define VELORA_BENCH_EXPORT __declspec(dllexport)
#else
#  define VELORA_BENCH_EXPORT __attribute__((visibility("default")))
#endif

extern "C" VELORA_BENCH_EXPORT void velora_bench_empty(void) {}
