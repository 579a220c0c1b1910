#pragma once

// Inlines a small helper of a hot loop whatever the optimisation level: at -O2 GCC leaves
// vector-register helpers out of line, and passing their lanes through memory costs the loop
// most of its speed.
#if defined(__GNUC__) || defined(__clang__)
#define VELORA_FORCE_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define VELORA_FORCE_INLINE __forceinline
#else
#define VELORA_FORCE_INLINE inline
#endif

// Keeps a rarely taken path out of its caller, so the common path's code stays short.
#if defined(__GNUC__) || defined(__clang__)
#define VELORA_NO_INLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define VELORA_NO_INLINE __declspec(noinline)
#else
#define VELORA_NO_INLINE
#endif

// Forced inlining for a lambda, written after its parameter list. MSVC takes no attribute there; its
// kernels are all compiled for one target, where its own inlining serves.
#if defined(__GNUC__) || defined(__clang__)
#define VELORA_LAMBDA_INLINE __attribute__((always_inline))
#else
#define VELORA_LAMBDA_INLINE
#endif
