// A hash of what a routine left (FNV-1a over the bytes of integers and of the bit patterns
// of reals), so that work on speed can be checked to change no choice and no bit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct fingerprint {
    uint64_t h = 1469598103934665603ULL;
    void add(uint32_t v) {
        for (int b = 0; b < 4; ++b) h = (h ^ ((v >> (8 * b)) & 0xffU)) * 1099511628211ULL;
    }
    void add(int32_t v) { add(static_cast<uint32_t>(v)); }
    void add(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
    template <class T>
    void add(const T* v, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) add(v[k]);
    }
    template <class T>
    void add(const std::vector<T>& v) {
        add(v.data(), v.size());
    }
    template <class T, std::size_t size>
    void add(const std::array<T, size>& v) {
        add(v.data(), size);
    }
};
