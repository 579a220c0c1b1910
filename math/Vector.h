#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "math/ForceInline.h"

namespace Math {

// Fixed-size vector of N components held inline in a fixed-size array. Every operation works
// component by component in index order, so results round exactly as written.
template <std::size_t N, typename T>
class Vector {
    static_assert(N >= 1, "a vector needs at least one component");
    static_assert(std::is_floating_point_v<T>, "components are floating point");

public:
    constexpr Vector() noexcept : data_{} {}

    template <typename... Args>
        requires(sizeof...(Args) == N && (std::is_convertible_v<Args, T> && ...))
    constexpr Vector(Args... components) noexcept : data_{static_cast<T>(components)...} {}

    constexpr T& operator[](std::size_t i) noexcept { return data_[i]; }
    constexpr const T& operator[](std::size_t i) const noexcept { return data_[i]; }

    static constexpr std::size_t size() noexcept { return N; }

private:
    std::array<T, N> data_;
};

// The operations are always inlined: they sit in the formulas every grid kernel inlines into code
// of its own target.
template <std::size_t N, typename T>
VELORA_FORCE_INLINE constexpr Vector<N, T> operator+(const Vector<N, T>& a, const Vector<N, T>& b) noexcept {
    Vector<N, T> r;
    for (std::size_t i = 0; i < N; ++i) r[i] = a[i] + b[i];
    return r;
}

template <std::size_t N, typename T>
VELORA_FORCE_INLINE constexpr Vector<N, T> operator-(const Vector<N, T>& a, const Vector<N, T>& b) noexcept {
    Vector<N, T> r;
    for (std::size_t i = 0; i < N; ++i) r[i] = a[i] - b[i];
    return r;
}

template <std::size_t N, typename T>
VELORA_FORCE_INLINE constexpr Vector<N, T> operator-(const Vector<N, T>& a) noexcept {
    Vector<N, T> r;
    for (std::size_t i = 0; i < N; ++i) r[i] = -a[i];
    return r;
}

template <std::size_t N, typename T>
VELORA_FORCE_INLINE constexpr Vector<N, T> operator*(const Vector<N, T>& a, T s) noexcept {
    Vector<N, T> r;
    for (std::size_t i = 0; i < N; ++i) r[i] = a[i] * s;
    return r;
}

template <std::size_t N, typename T>
VELORA_FORCE_INLINE constexpr Vector<N, T> operator/(const Vector<N, T>& a, T s) noexcept {
    Vector<N, T> r;
    for (std::size_t i = 0; i < N; ++i) r[i] = a[i] / s;
    return r;
}

// Squares are summed from the last component to the first, (z·z + y·y) + x·x: every distance
// in the library is formed in this one order, which fixes its rounding.
template <std::size_t N, typename T>
VELORA_FORCE_INLINE constexpr T squaredLength(const Vector<N, T>& a) noexcept {
    T sum = a[N - 1] * a[N - 1];
    for (std::size_t i = N - 1; i-- > 0;) sum = sum + a[i] * a[i];
    return sum;
}

template <std::size_t N, typename T>
VELORA_FORCE_INLINE T length(const Vector<N, T>& a) noexcept {
    return std::sqrt(squaredLength(a));
}

template <typename T>
VELORA_FORCE_INLINE constexpr Vector<3, T> cross(const Vector<3, T>& a, const Vector<3, T>& b) noexcept {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

using Vec2 = Vector<2, double>;
using Vec3 = Vector<3, double>;

static_assert(sizeof(Vec2) == 2 * sizeof(double), "a Vec2 is exactly two doubles");
static_assert(sizeof(Vec3) == 3 * sizeof(double), "a Vec3 is exactly three doubles");
static_assert(std::is_trivially_copyable_v<Vec2> && std::is_trivially_copyable_v<Vec3>,
              "vectors are copied as plain bytes");
static_assert(std::is_standard_layout_v<Vec2> && std::is_standard_layout_v<Vec3>,
              "vectors are laid out as their components");

}  // namespace Math

namespace Velora {
using Math::Vec2;
using Math::Vec3;
}  // namespace Velora
