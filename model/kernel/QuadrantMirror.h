#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "math/Vector.h"
#include "model/SizeForOverwrite.h"

namespace Velora {

// The dipole field's quadrant mirrors, component by component, for every list that is mirrored.
// Quarter 2 is quarter 1 through `first` (reflection in the z axis), quarters 3 and 4 are
// quarters 1 and 2 through `second`. L is a double or a group of SIMD lanes, so the sampled lists
// and the frame kernel apply the very same rule.
struct ElectricMirror {
    // The electric pattern flips x in the z axis and keeps it through the origin: both mirrors
    // flip x and keep z (y, zero at y = 0, is written as 0).
    template <typename L>
    static constexpr void first(L& x, L& /*z*/) {
        x = -x;
    }
    template <typename L>
    static constexpr void second(L& x, L& /*z*/) {
        x = -x;
    }
};

struct MagneticMirror {
    // The magnetic amplitude changes sign with x and not with z.
    template <typename L>
    static constexpr void first(L& component) {
        component = -component;
    }
    template <typename L>
    static constexpr void second(L& /*component*/) {}
};

struct OriginMirror {
    // Points: reflection in the z axis, then in the x axis.
    template <typename L>
    static constexpr void first(L& x, L& /*z*/) {
        x = -x;
    }
    template <typename L>
    static constexpr void second(L& /*x*/, L& z) {
        z = -z;
    }
};

// Writes one entry. Vectors go component by component: copied whole, the compiler moves a sample
// that was just assembled on the stack with one wide load over several narrow stores, which the
// processor cannot forward and stalls on for every entry.
template <typename T>
inline void putEntry(T& slot, const T& value) {
    slot = value;
}

template <std::size_t N, typename U>
inline void putEntry(Math::Vector<N, U>& slot, const Math::Vector<N, U>& value) {
    for (std::size_t i = 0; i < N; ++i) slot[i] = value[i];
}

// One list of 4·n entries to fill: how a sampled point becomes its entry, and the two mirror maps.
template <typename T, typename Sample, typename Mirror1, typename Mirror2>
struct MirroredList {
    std::vector<T>& list;
    Sample sample;
    Mirror1 mirror1;
    Mirror2 mirror2;
    T* entries = nullptr;

    // Sample k of n and its three images, written where the two mirror passes put them:
    // entry n + j = mirror1(entry n − 1 − j) puts mirror1(s_k) at 2n − 1 − k, and entry
    // 2n + j = mirror2(entry 2n − 1 − j) puts mirror2(mirror1(s_k)) at 2n + k and mirror2(s_k)
    // at 4n − 1 − k.
    void put(std::size_t n, std::size_t k, const Vec2& point) {
        const T s = sample(point);
        const T m = mirror1(s);
        putEntry(entries[k], s);
        putEntry(entries[2 * n - 1 - k], m);
        putEntry(entries[2 * n + k], mirror2(m));
        putEntry(entries[4 * n - 1 - k], mirror2(s));
    }
};

template <typename T, typename Sample, typename Mirror1, typename Mirror2>
MirroredList<T, Sample, Mirror1, Mirror2> mirroredList(std::vector<T>& list, Sample sample, Mirror1 mirror1,
                                                      Mirror2 mirror2) {
    return {list, sample, mirror1, mirror2};
}

// The one sampling-and-mirroring routine. Takes n points in order from `nextPoint` and fills each
// list with 4·n entries: the samples as quarter 1, then quarter 1 walked backwards through mirror1
// as quarter 2, then quarters 1 and 2 walked backwards through mirror2 as quarters 3 and 4. Every
// entry is written once and nothing is read back, the lists' write streams running side by side;
// several lists filled from one walk share it. The lists are sized once for all their entries
// before the first point is taken; if that fails, all of them are left empty.
//
// The source and the lists are taken by value and worked on as this routine's own copies: state
// that no pointer can reach (a running vector, the wave parameters a sampler holds, the entry
// pointers) stays in registers instead of being stored and reloaded around every entry written.
template <typename NextPoint, typename... Lists>
#if defined(__GNUC__)
__attribute__((noinline))  // its own register allocation, whatever the caller around it
#endif
void sampleAndMirrorEach(std::size_t n, NextPoint nextPoint, Lists... lists) {
    try {
        if (((n > lists.list.max_size() / 4) || ...)) {
            throw std::length_error("amplitude list: 4 entries per sampled point exceed the list's maximum size");
        }
        (sizeForOverwrite(lists.list, 4 * n), ...);
    } catch (...) {
        (lists.list.clear(), ...);
        throw;
    }
    std::tuple<Lists...> own(lists...);
    std::apply([](auto&... list) { ((list.entries = list.list.data()), ...); }, own);
    NextPoint next = nextPoint;
    for (std::size_t k = 0; k < n; ++k) {
        const Vec2 point = next();
        std::apply([n, k, &point](auto&... list) { (list.put(n, k, point), ...); }, own);
    }
}

// Samples every indexStep-th point of a line quarter (positions 0, indexStep, … below its size)
// into each list.
template <typename... Lists>
void sampleAndMirror(const std::vector<Vec2>& points, std::uint32_t indexStep, Lists... lists) {
    if (indexStep == 0) {
        throw std::invalid_argument("indexStep must be at least 1: a step of 0 never advances the sampling");
    }
    const std::size_t count = points.size();
    const std::size_t n = count == 0 ? 0 : (count - 1) / indexStep + 1;
    sampleAndMirrorEach(
        n,
        [source = points.data(), position = std::size_t{0}, indexStep]() mutable {
            const Vec2 point = source[position];
            position += indexStep;
            return point;
        },
        lists...);
}

// The same for one list.
template <typename T, typename Sample, typename Mirror1, typename Mirror2>
void sampleAndMirror(const std::vector<Vec2>& points, std::uint32_t indexStep, std::vector<T>& out,
                     Sample sample, Mirror1 mirror1, Mirror2 mirror2) {
    sampleAndMirror(points, indexStep, mirroredList(out, sample, mirror1, mirror2));
}

}  // namespace Velora
