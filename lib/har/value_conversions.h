// Element conversions between the numeric types of memory and file: widening is exact,
// narrowing takes the nearest value (ties to even; beyond the 4-byte real range an
// infinity), and a real becomes the nearest integer with halves away from zero (an
// 8-byte real is first made a 4-byte real; convert_truncating drops the fraction instead).
// A real that is not a number becomes 0 and one beyond the integer range the nearest end of it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace value_conversions {

inline float to_real4(double d) {
    // Halfway between the largest 4-byte real and 2^128 rounds (to even) to infinity.
    constexpr double overflow = 0x1.ffffffp127;
    constexpr float inf = std::numeric_limits<float>::infinity();
    if (std::fabs(d) >= overflow) return d > 0 ? inf : -inf;
    return static_cast<float>(d);
}

// A real within the integer range made an integer by `whole` (not a number 0, beyond the
// range its nearest end).
template <class Whole>
int32_t to_int4_by(float r, Whole whole) {
    if (std::isnan(r)) return 0;
    constexpr float top = 2147483648.0f;  // 2^31
    if (r >= top) return std::numeric_limits<int32_t>::max();
    if (r < -top) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole(r));
}

inline int32_t to_int4(float r) {
    return to_int4_by(r, [](float v) { return std::lround(v); });
}

template <class To, class From>
To convert(From v) {
    if constexpr (std::is_same_v<To, From>) {
        return v;
    } else if constexpr (std::is_same_v<To, float> && std::is_same_v<From, double>) {
        return to_real4(v);
    } else if constexpr (std::is_same_v<To, int32_t> && std::is_same_v<From, float>) {
        return to_int4(v);
    } else if constexpr (std::is_same_v<To, int32_t> && std::is_same_v<From, double>) {
        return to_int4(to_real4(v));
    } else {
        static_assert(std::is_floating_point_v<To>, "only widening and integer-to-real remain");
        return static_cast<To>(v);
    }
}

// As convert, except that a real becomes an integer with its fraction dropped (toward zero):
// the values of old-style sparse records are read so.
template <class To, class From>
To convert_truncating(From v) {
    if constexpr (std::is_same_v<To, int32_t> && std::is_same_v<From, float>) {
        return to_int4_by(v, [](float r) { return std::trunc(r); });
    } else {
        return convert<To>(v);
    }
}

}  // namespace value_conversions
