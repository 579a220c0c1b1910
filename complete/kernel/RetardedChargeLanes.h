#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

#include "complete/kernel/ChargeParameters.h"
#include "complete/kernel/RetardedChargeFormula.h"
#include "complete/kernel/RetardedTimeSolve.h"
#include "complete/kernel/WaveSpeed.h"
#include "math/ForceInline.h"
#include "math/SinCos.h"
#include "math/SinCosLanes.h"

// The charge's fields at many points, one point's retarded-time solve in each lane of `group`
// vectors of L, a lane taking the next point as soon as its own solve ends. Included by one
// translation unit per SIMD target (complete/kernel/RetardedChargeKernel*.cpp), built for that
// target with its lane wrapper and math/*LaneOps.h; plain double is the scalar target. Every lane
// takes exactly its point query's steps (RetardedTimeSolve), so roots and fields are its bits.
namespace Velora::RetardedChargeLanes {

// The index of v's lowest set bit (v ≠ 0). A builtin rather than std::countr_zero: this header is
// compiled into units built for wide targets, and an out-of-line copy of a shared template made
// there could be the one the linker keeps for baseline code too. `static`, so no copy is shared.
static VELORA_FORCE_INLINE std::size_t lowestSetBit(std::uint64_t v) noexcept {
#if defined(_MSC_VER) && !defined(__clang__)
    unsigned long i;
    _BitScanForward64(&i, v);
    return i;
#else
    return static_cast<std::size_t>(__builtin_ctzll(v));
#endif
}

// Loads, stores and sine-cosine groups of a lane type; plain double is one lane.
template <class L>
struct Io {
    static constexpr unsigned width = L::width;
    static VELORA_FORCE_INLINE L load(const double* p) noexcept { return L::load(p); }
    static VELORA_FORCE_INLINE void store(L v, double* p) noexcept { v.store(p); }
    template <int n>
    static VELORA_FORCE_INLINE void sincos(const L (&x)[n], L (&s)[n], L (&c)[n]) noexcept {
        Math::sincosGroup<L, n>(x, s, c);
    }
};

template <>
struct Io<double> {
    static constexpr unsigned width = 1;
    static VELORA_FORCE_INLINE double load(const double* p) noexcept { return *p; }
    static VELORA_FORCE_INLINE void store(double v, double* p) noexcept { *p = v; }
    template <int n>
    static VELORA_FORCE_INLINE void sincos(const double (&x)[n], double (&s)[n], double (&c)[n]) noexcept {
        for (int j = 0; j < n; ++j) {
            const Math::SinCos v = Math::sincos(x[j]);
            s[j] = v.sin;
            c[j] = v.cos;
        }
    }
};

// The points handled at once: the buffers below stay on the stack.
inline constexpr std::size_t chunk = 64;
// A constexpr value rather than a call: this header is compiled for wide targets, whose copies of
// shared inline functions must not exist (the linker could pick them for the baseline code).
inline constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Fields of up to `chunk` points (positions[3·m …] = x, y, z) into out[6·m …] = E, B, with
// zNow = z_c(t) where every solve starts from.
template <class L, int group, bool byInverse>
VELORA_FORCE_INLINE void fieldsOfChunk(const ChargeParameters& p, const WaveSpeed<L, byInverse>& speed, double t,
                                       double zNow, const double* positions, std::size_t n, double* out) noexcept {
    using namespace Math::Lanes;
    using IoL = Io<L>;
    using Solve = RetardedTimeSolve<L>;
    constexpr std::size_t width = IoL::width, block = width * group, slots = block;
    static_assert(chunk % block == 0, "whole blocks fill a chunk");
    const std::size_t padded = (n + block - 1) / block * block;

    // The points one coordinate at a time, padded with the last point (whose results nobody reads).
    alignas(64) double px[chunk], py[chunk], pz[chunk];
    for (std::size_t m = 0; m < padded; ++m) {
        const std::size_t k = m < n ? m : n - 1;
        px[m] = positions[3 * k];
        py[m] = positions[3 * k + 1];
        pz[m] = positions[3 * k + 2];
    }

    // Every point's start, a vector at a time.
    alignas(64) double lo0[chunk], hi0[chunk], tol0[chunk], tau0[chunk], prev0[chunk], rho0[chunk], roots[chunk];
    std::uint64_t solvable = 0;
    const L tv(t), zNowV(zNow);
    for (std::size_t m = 0; m < padded; m += width) {
        Solve s;
        const auto ok = Solve::start(p, speed, tv, zNowV, IoL::load(px + m), IoL::load(py + m), IoL::load(pz + m), s);
        solvable |= std::uint64_t{maskBits(ok)} << m;
        IoL::store(s.lo, lo0 + m);
        IoL::store(s.hi, hi0 + m);
        IoL::store(s.tolerance, tol0 + m);
        IoL::store(s.tau, tau0 + m);
        IoL::store(s.previousStep, prev0 + m);
        IoL::store(s.rho2, rho0 + m);
        IoL::store(L(notANumber), roots + m);
    }
    if (n < chunk) solvable &= (std::uint64_t{1} << n) - 1;

    // The solves in flight, one slot per lane, held between rounds one quantity at a time.
    alignas(64) double sz[slots], srho[slots], slo[slots], shi[slots], stol[slots], stau[slots], sprev[slots],
        ssteps[slots];
    // Each slot's τ of this round and its sine and cosine: a root that is that τ (an exact g = 0,
    // or a Newton step that rounds away) needs no sine and cosine of its own.
    alignas(64) double sEvaluated[slots], sSin[slots], sCos[slots];
    alignas(64) double rootSin[chunk], rootCos[chunk];
    std::uint64_t known = 0;
    std::uint8_t owner[slots];
    std::uint64_t waiting = solvable;  // points not started yet
    std::uint32_t busy = 0;
    // Slot k takes the next waiting point, if any.
    const auto refill = [&](std::size_t k) {
        if (waiting == 0) {
            busy &= ~(std::uint32_t{1} << k);
            return;
        }
        const auto m = lowestSetBit(waiting);
        waiting &= waiting - 1;
        owner[k] = static_cast<std::uint8_t>(m);
        sz[k] = pz[m];
        srho[k] = rho0[m];
        slo[k] = lo0[m];
        shi[k] = hi0[m];
        stol[k] = tol0[m];
        stau[k] = tau0[m];
        sprev[k] = prev0[m];
        ssteps[k] = 0.0;
        busy |= std::uint32_t{1} << k;
    };
    // A slot with no point keeps stepping on the state it had (usually a finished solve's, whose
    // phases stay in the sine's fast range); nobody reads it.
    for (std::size_t k = 0; k < slots; ++k) {
        sz[k] = pz[0];
        srho[k] = rho0[0];
        slo[k] = lo0[0];
        shi[k] = hi0[0];
        stol[k] = tol0[0];
        stau[k] = tau0[0];
        sprev[k] = prev0[0];
        ssteps[k] = 0.0;
        refill(k);
    }
    const L omega(p.omega);
    while (busy != 0) {
        Solve s[group];
        L phase[group], sn[group], cs[group];
        for (int j = 0; j < group; ++j) {
            const std::size_t k = j * width;
            s[j].z = IoL::load(sz + k);
            s[j].rho2 = IoL::load(srho + k);
            s[j].lo = IoL::load(slo + k);
            s[j].hi = IoL::load(shi + k);
            s[j].tolerance = IoL::load(stol + k);
            s[j].tau = IoL::load(stau + k);
            s[j].previousStep = IoL::load(sprev + k);
            s[j].steps = IoL::load(ssteps + k);
            phase[j] = omega * s[j].tau;
        }
        IoL::sincos(phase, sn, cs);
        std::uint32_t done = 0;
        for (int j = 0; j < group; ++j) {
            const std::size_t k = j * width;
            IoL::store(s[j].tau, sEvaluated + k);
            IoL::store(sn[j], sSin + k);
            IoL::store(cs[j], sCos + k);
            done |= maskBits(s[j].advance(p, speed, tv, sn[j], cs[j])) << k;
            IoL::store(s[j].lo, slo + k);
            IoL::store(s[j].hi, shi + k);
            IoL::store(s[j].tau, stau + k);
            IoL::store(s[j].previousStep, sprev + k);
            IoL::store(s[j].steps, ssteps + k);
        }
        done &= busy;
        while (done != 0) {
            const auto k = lowestSetBit(done);
            done &= done - 1;
            const std::size_t m = owner[k];
            roots[m] = stau[k];
            if (std::memcmp(&stau[k], &sEvaluated[k], sizeof(double)) == 0) {  // bit for bit: ±0 differ
                rootSin[m] = sSin[k];
                rootCos[m] = sCos[k];
                known |= std::uint64_t{1} << m;
            }
            refill(k);
        }
    }

    // The sines and cosines of the other roots' phases, gathered and taken `group` vectors at a time.
    alignas(64) double phases[chunk], sines[chunk], cosines[chunk];
    std::uint8_t which[chunk];
    std::size_t count = 0;
    for (std::size_t m = 0; m < n; ++m) {
        if (((known >> m) & 1) == 0) {
            which[count] = static_cast<std::uint8_t>(m);
            phases[count++] = p.omega * roots[m];
        }
    }
    for (std::size_t i = count; i < (count + block - 1) / block * block; ++i) phases[i] = 1.0;
    for (std::size_t i = 0; i < count; i += block) {
        L phase[group], sn[group], cs[group];
        for (int j = 0; j < group; ++j) phase[j] = IoL::load(phases + i + j * width);
        IoL::sincos(phase, sn, cs);
        for (int j = 0; j < group; ++j) {
            IoL::store(sn[j], sines + i + j * width);
            IoL::store(cs[j], cosines + i + j * width);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        rootSin[which[i]] = sines[i];
        rootCos[which[i]] = cosines[i];
    }
    for (std::size_t m = n; m < padded; ++m) rootSin[m] = rootCos[m] = 0.0;  // padding nobody reads

    // The fields at the roots.
    for (std::size_t m = 0; m < padded; m += block) {
        for (int j = 0; j < group; ++j) {
            const std::size_t b = m + j * width;
            const RetardedChargeFormula<L> f = RetardedChargeFormula<L>::at(
                p, speed, IoL::load(rootSin + b), IoL::load(rootCos + b), IoL::load(px + b), IoL::load(py + b),
                IoL::load(pz + b));
            alignas(64) double e[3][width], h[3][width];
            for (int a = 0; a < 3; ++a) {
                IoL::store(f.electric[a], e[a]);
                IoL::store(f.magnetic[a], h[a]);
            }
            for (std::size_t i = 0; i < width && b + i < n; ++i) {
                double* o = out + 6 * (b + i);
                for (int a = 0; a < 3; ++a) {
                    o[a] = e[a][i];
                    o[3 + a] = h[a][i];
                }
            }
        }
    }
}

template <class L, int group, bool byInverse>
VELORA_FORCE_INLINE void fieldsBy(const ChargeParameters& p, double t, double zNow, const double* positions,
                                  std::size_t n, double* out) noexcept {
    const WaveSpeed<L, byInverse> speed{p.c, 1.0 / p.c};
    for (std::size_t base = 0; base < n; base += chunk) {
        const std::size_t count = n - base < chunk ? n - base : chunk;
        fieldsOfChunk<L, group>(p, speed, t, zNow, positions + 3 * base, count, out + 6 * base);
    }
}

// Every point, `chunk` at a time; exactInverse is hasExactInverse(p.c), decided by the caller so
// that no shared inline function is compiled here.
template <class L, int group>
VELORA_FORCE_INLINE void fields(const ChargeParameters& p, bool exactInverse, double t, double zNow,
                                const double* positions, std::size_t n, double* out) noexcept {
    if (exactInverse) {
        fieldsBy<L, group, true>(p, t, zNow, positions, n, out);
    } else {
        fieldsBy<L, group, false>(p, t, zNow, positions, n, out);
    }
}

}  // namespace Velora::RetardedChargeLanes
