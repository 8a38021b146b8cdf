#include "base/random_numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"
#include "tables/formula_seed.h"
#include "tables/mrmgcom1.h"

namespace {

// The recurrence written out plainly: x = A, y = B, A = y, x ^= x << 23,
// B = |x ^ y ^ (y >> 26) ^ (x >> 17)|, result = |B + y|, shifts logical, sums wrapping.
struct reference_generator {
    uint64_t a;
    uint64_t b;
    static uint64_t absolute(uint64_t v) { return v >= (uint64_t{1} << 63) ? ~v + 1 : v; }
    int64_t next() {
        uint64_t x = a;
        const uint64_t y = b;
        a = y;
        x = x ^ (x << 23);
        b = absolute(x ^ y ^ (y >> 26) ^ (x >> 17));
        return static_cast<int64_t>(absolute(b + y));
    }
};

void set_state(int64_t a, int64_t b) { nd_random_number::vars().s = {a, b}; }

class RandomNumbers : public run_state::test {};

TEST_F(RandomNumbers, DrawsFollowTheRecurrence) {
    // Values computed independently with arbitrary-precision integers.
    struct known {
        int64_t a, b;
        std::array<int64_t, 4> values;
    };
    const std::vector<known> table{
        {1, 2, {8388677, 33554692, 70368777736387, 211106267148357}},
        {-5, 123456789012345, {246913550783253, 2613078540657792798, 2613308815199447594, 4846406049166258507}},
        {8152436061464415727, -1147797409030816545,
         {2524260922182572186, 5267510127458111712, 3273981312872733917, 7887403053421212100}},
    };
    for (const known& k : table) {
        set_state(k.a, k.b);
        for (const int64_t v : k.values) EXPECT_EQ(nd_random_number::next_random_i8(), v);
    }

    // Many draws from a seeded state against the plain recurrence; all non-negative.
    nd_random_number::seed_random();
    const auto s = nd_random_number::vars().s;
    reference_generator ref{static_cast<uint64_t>(s[0]), static_cast<uint64_t>(s[1])};
    for (int i = 0; i < 10000; ++i) {
        const int64_t v = nd_random_number::next_random_i8();
        ASSERT_EQ(v, ref.next());
        ASSERT_GE(v, 0);
    }
}

TEST_F(RandomNumbers, SeedingVariesAndTextsHaveNineteenDigits) {
    nd_random_number::seed_random();
    const auto first = nd_random_number::vars().s;
    nd_random_number::seed_random();
    EXPECT_NE(nd_random_number::vars().s, first);

    for (int i = 0; i < 100; ++i) {
        const std::string text = nd_random_number::random_str_ch19();
        ASSERT_EQ(text.size(), 19u);
        ASSERT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
    }
    // A small value keeps its leading zeros: from A = 0, B = 5 the draw is 10.
    set_state(0, 5);
    EXPECT_EQ(nd_random_number::random_str_ch19(), "0000000000000000010");
    // The most negative value (its own absolute value) gives its 19 digits.
    set_state(-8939504556673339391, 12345);
    EXPECT_EQ(nd_random_number::next_random_i8(), std::numeric_limits<int64_t>::min());
    set_state(-8939504556673339391, 12345);
    EXPECT_EQ(nd_random_number::random_str_ch19(), "9223372036854775808");
}

TEST_F(RandomNumbers, SeedsFilledFromDrawsPairByPair) {
    const auto low = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
    const auto high = [](int64_t v) { return static_cast<int32_t>(static_cast<uint64_t>(v) >> 32); };
    for (const std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
        set_state(-5, 123456789012345);
        reference_generator ref{static_cast<uint64_t>(int64_t{-5}), 123456789012345};
        std::vector<int32_t> seed(n, 99);
        nd_random_number::fill_seed_from_draws(seed);
        std::vector<int32_t> expected;
        while (expected.size() + 1 < n) {
            const int64_t v = ref.next();
            expected.push_back(low(v));
            expected.push_back(high(v));
        }
        if (expected.size() < n) expected.push_back(low(ref.next()));
        EXPECT_EQ(seed, expected) << "seed length " << n;
        // Exactly the draws needed: (n + 1) / 2.
        EXPECT_EQ(nd_random_number::next_random_i8(), ref.next()) << "seed length " << n;
    }
}

std::vector<float> draws(int n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(formula_random::random_number());
    return v;
}

TEST_F(RandomNumbers, FixedSeedIsKeptAndRestartsTheSequence) {
    std::string errmes(80, ' ');
    kvsrnd(false, 7, errmes);
    EXPECT_EQ(mrmgcom1::vars().origseedvalues, std::vector<int32_t>(formula_random::seed_size, 7));
    const std::vector<float> first = draws(50);
    // The kept seed puts the generator back at the start of the same sequence.
    formula_random::put_seed(std::span<const int32_t, formula_random::seed_size>(mrmgcom1::vars().origseedvalues));
    EXPECT_EQ(draws(50), first);
    // So does seeding again with the same value; another value gives another sequence.
    kvsrnd(false, 7, errmes);
    EXPECT_EQ(draws(50), first);
    kvsrnd(false, 8, errmes);
    EXPECT_NE(draws(50), first);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(RandomNumbers, DrawnSeedComesFromOneDraw) {
    set_state(1, 2);
    std::string errmes(80, ' ');
    kvsrnd(true, 7, errmes);
    // The first draw from (1, 2) is 8388677: its low and high 32 bits.
    EXPECT_EQ(mrmgcom1::vars().origseedvalues, (std::vector<int32_t>{8388677, 0}));
    EXPECT_EQ(nd_random_number::next_random_i8(), 33554692);
}

TEST_F(RandomNumbers, SavedStateRestartsMidSequenceAndValuesLieInUnitInterval) {
    // Any seed is a valid state, zeros included.
    formula_random::put_seed(std::array<int32_t, formula_random::seed_size>{0, 0});
    draws(10);
    std::array<int32_t, formula_random::seed_size> saved{};
    formula_random::get_seed(saved);
    const std::vector<float> rest = draws(1000);
    formula_random::put_seed(saved);
    EXPECT_EQ(draws(1000), rest);

    double sum = 0.0;
    for (const float v : rest) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / static_cast<double>(rest.size()), 0.5, 0.05);
}

}  // namespace
