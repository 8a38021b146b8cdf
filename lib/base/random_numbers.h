// Random numbers in two layers: the package's own generator, seeded from the clock and a
// heap address, for unpredictable values such as temporary-file names; and the generator
// that formulas use, seeded by kvsrnd with a fixed seed or one drawn from the first.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// The package's own generator: xorshift128+ (shifts 23, 17, 26) changed to take absolute
// values of the new state and of the result.
namespace nd_random_number {

struct variables {
    std::array<int64_t, 2> s{};  // the state; zero until seed_random runs
    void reset();
};

variables& vars();

// Seeds the state from the clock and the address of a fresh heap block.
void seed_random();

// The next value. Non-negative, except the most negative 64-bit value, which is its own
// absolute value.
int64_t next_random_i8();

// The next value as 19 digits with leading zeros. The most negative value, which has
// 19 digits without its sign, gives those digits.
std::string random_str_ch19();

// Fills a seed of any length from draws: each pair of elements takes the low and the high
// 32 bits of one draw; an odd last element (or a single one) the low 32 bits of one more.
void fill_seed_from_draws(std::span<int32_t> seed);

}  // namespace nd_random_number

// The generator that formulas use. Its state is a 64-bit counter advanced by a fixed odd
// step on every draw; the drawn value is the counter scrambled by two multiply-xorshift
// rounds. Every counter value is a valid state, so any seed is accepted.
// The seed is the state itself: seed_size = 2 elements, the low and the high 32 bits of
// the counter. get_seed returns the state in force, so put_seed(get_seed) restarts the
// sequence from that point.
namespace formula_random {

constexpr int32_t seed_size = 2;

struct variables {
    uint64_t counter = 0;
    void reset();
};

variables& vars();

void put_seed(std::span<const int32_t, seed_size> seed);
void get_seed(std::span<int32_t, seed_size> seed);

// The next number, uniform in [0, 1), in single precision.
float random_number();

}  // namespace formula_random
