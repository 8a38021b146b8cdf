#include "base/random_numbers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "base/kv_callinfo.h"
#include "base/run_state.h"

namespace nd_random_number {
namespace {

// The absolute value in two's complement; the most negative value stays as it is.
uint64_t wrapping_abs(uint64_t v) { return (v >> 63) != 0 ? 0 - v : v; }

// One step of the recurrence on the state (a, b); returns the result.
uint64_t step(uint64_t& a, uint64_t& b) {
    uint64_t x = a;
    const uint64_t y = b;
    a = y;
    x ^= x << 23;
    b = wrapping_abs(x ^ y ^ (y >> 26) ^ (x >> 17));
    return wrapping_abs(b + y);
}

}  // namespace

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

void seed_random() {
    // The address of a fresh block differs between runs started within one clock tick.
    const auto block = std::make_unique<int64_t>(0);
    const auto p = static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(block.get()));
    const auto c = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    uint64_t a = p << 32;
    uint64_t b = c;
    const uint64_t r = step(a, b);
    vars().s = {static_cast<int64_t>(c ^ r), static_cast<int64_t>(b)};
}

int64_t next_random_i8() {
    auto& s = vars().s;
    uint64_t a = static_cast<uint64_t>(s[0]);
    uint64_t b = static_cast<uint64_t>(s[1]);
    const uint64_t r = step(a, b);
    s = {static_cast<int64_t>(a), static_cast<int64_t>(b)};
    return static_cast<int64_t>(r);
}

std::string random_str_ch19() {
    const int64_t v = next_random_i8();
    if (v == std::numeric_limits<int64_t>::min()) return "9223372036854775808";
    char text[24];
    std::snprintf(text, sizeof text, "%019lld", static_cast<long long>(v));
    return text;
}

void fill_seed_from_draws(std::span<int32_t> seed) {
    const auto low = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
    const auto high = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32)); };
    std::fill(seed.begin(), seed.end(), 0);
    std::size_t i = 0;
    for (; i + 1 < seed.size(); i += 2) {
        const int64_t v = next_random_i8();
        seed[i] = low(v);
        seed[i + 1] = high(v);
    }
    if (i < seed.size()) seed[i] = low(next_random_i8());
}

}  // namespace nd_random_number

namespace formula_random {
namespace {

constexpr uint64_t counter_step = 0x9E3779B97F4A7C15ULL;

uint64_t scramble(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

void put_seed(std::span<const int32_t, seed_size> seed) {
    vars().counter = static_cast<uint64_t>(static_cast<uint32_t>(seed[0])) |
                     static_cast<uint64_t>(static_cast<uint32_t>(seed[1])) << 32;
}

void get_seed(std::span<int32_t, seed_size> seed) {
    const uint64_t c = vars().counter;
    seed[0] = static_cast<int32_t>(static_cast<uint32_t>(c));
    seed[1] = static_cast<int32_t>(static_cast<uint32_t>(c >> 32));
}

float random_number() {
    vars().counter += counter_step;
    // The top 24 bits fill a float's significand exactly, so the result stays below 1.
    return static_cast<float>(scramble(vars().counter) >> 40) * 0x1.0p-24f;
}

}  // namespace formula_random
