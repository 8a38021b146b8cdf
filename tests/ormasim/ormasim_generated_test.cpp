// The representative routines' generated bodies (tests/ormasim/fixtures/representative),
// run over small arrays in a recording context and compared with the same formulas
// evaluated directly here, in the precision the notation states.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ormasim/fixtures/representative/expected/representative.cpp"

namespace {

namespace gen = ormasim::gen;

constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();
constexpr float inf_value = std::numeric_limits<float>::infinity();

// Arrays over set sizes, first index fastest, and a record of what the body reported.
class recording_context {
public:
    // Element count by set number. The indexing and the range checks take their extents from here,
    // so a set left out makes at() throw instead of passing for an empty one.
    std::map<int32_t, int32_t> sizes;
    std::map<int32_t, std::vector<int32_t>> subset_maps;
    // One of the two value lists is filled and the other stays empty: define fills the reals,
    // define_integers the integers. Reading an array as the wrong kind therefore throws at
    // data.at.
    struct array {
        std::vector<int32_t> sets;
        std::vector<float> reals;
        std::vector<int32_t> integers;
    };
    std::map<std::pair<char, int32_t>, array> arrays;
    // What an allowed 0/0 yields here. The expected values computed in the tests must use the same
    // 7.0, which shows that the default came from the context and not from a quotient.
    float zero_by_zero_value = 7.0f;
    int32_t zero_by_zero_count = 0;
    struct refusal {
        double x, y;
        int32_t divno;
        std::vector<int32_t> where;
    };
    std::vector<refusal> refusals;
    std::vector<std::vector<int32_t>> failures;
    std::map<int32_t, bool> flags;
    struct entry {
        std::string kind;
        int32_t col;
        float value;
    };
    // Starts with one open, empty row that the entries go into. As end_row opens the next one, n
    // finished rows leave n + 1 here.
    std::vector<std::vector<entry>> rows{{}};

    void define(char letter, int32_t number, std::vector<int32_t> sets, std::vector<float> values) {
        arrays[{letter, number}] = {std::move(sets), std::move(values), {}};
    }
    void define_integers(int32_t number, std::vector<int32_t> sets, std::vector<int32_t> values) {
        arrays[{'c', number}] = {std::move(sets), {}, std::move(values)};
    }

    int32_t size(int32_t setno) const { return sizes.at(setno); }
    // Returns a reference, so a body reads and stores through the same call. The target arrays
    // must be defined beforehand too, because arrays.at throws for a number not yet defined.
    float& c(int32_t n, std::initializer_list<int32_t> at = {}) { return element(arrays.at({'c', n}).reals, 'c', n, at); }
    int32_t& ci(int32_t n, std::initializer_list<int32_t> at = {}) {
        return element(arrays.at({'c', n}).integers, 'c', n, at);
    }
    float& v(int32_t n, std::initializer_list<int32_t> at = {}) { return element(arrays.at({'v', n}).reals, 'v', n, at); }
    float& u(int32_t n, std::initializer_list<int32_t> at = {}) { return element(arrays.at({'u', n}).reals, 'u', n, at); }
    // k counts from 1 while the stored list counts from 0; the result is an element number of the
    // bigger set. With the model's subset 4, map(4, 1) is 2.
    int32_t map(int32_t ssno, int32_t k) const { return subset_maps.at(ssno).at(static_cast<std::size_t>(k - 1)); }
    int32_t first(int32_t ssno) const { return map(ssno, 1); }
    int32_t add(int32_t sum, int32_t addend) const { return sum + addend; }
    int32_t subtract(int32_t first, int32_t k) const { return first - k; }

    struct at {
        const char* name;
        int32_t setno;
        int32_t value;
    };
    // A zero divisor of either sign leaves the ordinary path, and a NaN divisor stays on it
    // because NaN != 0.0 holds. With y zero, the rule must permit the matching kind: 0/0 under
    // zero_by_zero, 2/0 under nonzero_by_zero, both under both. A NaN numerator counts as nonzero.
    double divide(double x, double y, gen::allow rule, int32_t divno, std::initializer_list<at> where) {
        if (y != 0.0) return x / y;
        const bool zz = x == 0.0;
        const bool allowed = rule == gen::allow::both || (zz && rule == gen::allow::zero_by_zero) ||
                             (!zz && rule == gen::allow::nonzero_by_zero);
        if (allowed && zz) {
            ++zero_by_zero_count;
            return zero_by_zero_value;
        }
        // An allowed nonzero/0 gives a value different from the 0/0 default and leaves the count
        // alone, so the two kinds cannot be confused.
        if (allowed) return 9.0;
        std::vector<int32_t> w;
        for (const at& i : where) w.push_back(i.value);
        // Recorded before the throw, since nothing after it runs: the test reads the operands, the
        // division number and the element numbers from this record.
        refusals.push_back({x, y, divno, w});
        throw gen::refused{};
    }
    // Flattens the pairs into one list, so a failure at element 2 of set 1 is stored as {2, 1}.
    void assertion_fails(std::initializer_list<std::pair<int32_t, int32_t>> element) {
        std::vector<int32_t> e;
        for (const auto& [k, setno] : element) e.insert(e.end(), {k, setno});
        failures.push_back(e);
    }
    void flag(int32_t k, bool member) { flags[k] = member; }
    int32_t component(std::initializer_list<int32_t> at) const { return *at.begin(); }  // v1 is over set 1
    void append(int32_t col, float value) { rows.back().push_back({"append", col, value}); }
    void merge(int32_t col, float value) { rows.back().push_back({"merge", col, value}); }
    void term(int32_t col, float value) { rows.back().push_back({"term", col, value}); }
    void constant(int32_t col, float value) { rows.back().push_back({"constant", col, value}); }
    void end_row() { rows.emplace_back(); }

private:
    // Turns 1-based indices into a position with the first index fastest. Over sets of 3 and 2
    // elements, {2, 2} gives 1 + 1 * 3 = 4. The range check on each index is needed beside
    // data.at: {4, 1} would give position 3, which is inside the data but belongs to {1, 2}. A
    // failed check is recorded and the run goes on.
    template <class T>
    T& element(std::vector<T>& data, char letter, int32_t n, std::initializer_list<int32_t> at) {
        const array& a = arrays.at({letter, n});
        EXPECT_EQ(at.size(), a.sets.size()) << letter << n;
        std::size_t pos = 0, stride = 1, k = 0;
        for (const int32_t i : at) {
            const int32_t extent = size(a.sets[k++]);
            EXPECT_TRUE(i >= 1 && i <= extent) << letter << n << " index " << i;
            pos += static_cast<std::size_t>(i - 1) * stride;
            stride *= static_cast<std::size_t>(extent);
        }
        return data.at(pos);
    }
};

// Set 3 is empty, and subset 4 holds just element 2 of its bigger set. Subset 4 has a map but no
// size, so asking for its size throws.
recording_context model() {
    recording_context x;
    x.sizes = {{1, 3}, {2, 2}, {3, 0}};
    x.subset_maps[4] = {2};
    return x;
}

// Lets two NaNs match, which == would not. It still takes 0 and -0 as equal, so a test that cares
// about the sign has to check signbit itself.
bool same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

TEST(ormasim_generated, assertion_reports_each_failing_row) {
    struct row_case {
        const char* what;
        float a, b;
        bool fails;
    };
    // A row passes when exactly one of its two values is nonzero, NaN counting as nonzero and -0
    // as zero. Rows 2, 3, 4 and 6 are the ones that fail.
    const std::vector<row_case> cases = {
        {"one nonzero", 1.5f, 0.0f, false},  {"none", 0.0f, 0.0f, true},       {"minus zero is zero", 0.0f, -0.0f, true},
        {"two", 1.0f, 2.0f, true},           {"NaN is nonzero", nan_value, 0.0f, false},
        {"NaN and one", nan_value, 2.0f, true},
    };
    recording_context x = model();
    x.sizes[1] = static_cast<int32_t>(cases.size());
    // First index fastest: the a values fill the first half and the b values the second, so row k
    // + 1 is c1[k] and c1[6 + k].
    std::vector<float> c1(cases.size() * 2);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        c1[k] = cases[k].a;
        c1[cases.size() + k] = cases[k].b;
    }
    x.define('c', 1, {1, 2}, c1);
    ormasim_fixture::body_s00001(x);
    std::vector<std::vector<int32_t>> expected;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        if (cases[k].fails) expected.push_back({static_cast<int32_t>(k + 1), 1});
    }
    EXPECT_EQ(x.failures, expected);
}

TEST(ormasim_generated, set_formula_flags_every_element_of_the_big_set) {
    recording_context x = model();
    // By element the pairs are (1.5, 0), (0, -0) and (NaN, 0.75). The second has no nonzero value,
    // yet it must still be reported, as false, for the maps to compare equal.
    x.define('c', 1, {1, 2}, {1.5f, 0.0f, nan_value, 0.0f, -0.0f, 0.75f});
    ormasim_fixture::body_s00002(x);
    const std::map<int32_t, bool> expected{{1, true}, {2, false}, {3, true}};
    EXPECT_EQ(x.flags, expected);
}

TEST(ormasim_generated, formula_with_a_sum_and_a_guarded_division) {
    recording_context x = model();
    // Rows: an ordinary quotient, 0/0 (the zero-by-zero default) and 2/0 (refused: 1.0).
    const std::vector<float> c1{1.0f, 0.0f, 2.0f, 2.0f, -0.0f, -2.0f};
    // The row sums are 1 + 2 = 3, 0 + -0 = 0 and 2 - 2 = 0, which give the divisions 1/3, 0/0 and
    // 2/0.
    x.define('c', 1, {1, 2}, c1);
    x.define('c', 2, {1}, {0.0f, 0.0f, 0.0f});
    // These integers pick the element of c4 for each row: 1.1, 3.3 and 1.1, the same choice the
    // direct formula makes with k == 1.
    x.define_integers(3, {1}, {2, 1, 2});
    x.define('c', 4, {2}, {3.3f, 1.1f});
    x.define('c', 5, {}, {0.7f});
    ormasim_fixture::body_s00003(x);
    // From the first operation with a sum operand on (the division) everything is double,
    // the product of c4 and c5 too; one conversion at the store.
    auto direct = [&](int k) -> float {
        const double s = static_cast<double>(c1[k]) + static_cast<double>(c1[3 + k]);
        const double q = s == 0.0 ? 7.0 : static_cast<double>(c1[k]) / s;
        const float c4 = k == 1 ? 3.3f : 1.1f;
        return static_cast<float>(q - static_cast<double>(c4) * static_cast<double>(0.7f));
    };
    EXPECT_EQ(x.c(2, {1}), direct(0));
    EXPECT_EQ(x.c(2, {2}), direct(1));
    EXPECT_EQ(x.c(2, {3}), 1.0f);
    EXPECT_EQ(x.zero_by_zero_count, 1);
    ASSERT_EQ(x.refusals.size(), 1u);
    EXPECT_EQ(x.refusals[0].x, 2.0);
    EXPECT_EQ(x.refusals[0].divno, 1);
    EXPECT_EQ(x.refusals[0].where, std::vector<int32_t>{3});
    // The single-precision product would give another value for the first row.
    const float single = static_cast<float>(1.0 / 3.0 - static_cast<double>(1.1f * 0.7f));
    EXPECT_NE(x.c(2, {1}), single);
}

TEST(ormasim_generated, condensation_formula_adds_a_conditional_double_sum) {
    recording_context x = model();
    // The sizes lie far apart to show where rounding happens. Just c4 = 3 passes the condition, so
    // the sum is 6; added to 1.0e8 * 3 it is lost in the conversion to float, while -2.0e-8 + 6
    // ends as 6.
    const std::vector<float> c1{1.0e8f, 3.0f, -1.0f, 0.5f, 7.0f, 1.0e-8f};
    const std::vector<float> c4{3.0f, -2.0f};
    x.define('c', 1, {1, 2}, c1);
    x.define('c', 4, {2}, c4);
    // Starts from -1, a value that no expected result has, so an element the body failed to store
    // would show up.
    x.define('c', 6, {1, 2}, std::vector<float>(6, -1.0f));
    ormasim_fixture::body_s00004(x);
    double sum = 0.0;
    for (const float c : c4) {
        if (c > 0.0f) sum += static_cast<double>(c * 2.0f);
    }
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 3; ++i) {
            const float product = c1[static_cast<std::size_t>(i + 3 * j)] * c4[static_cast<std::size_t>(j)];
            EXPECT_EQ(x.c(6, {i + 1, j + 1}), static_cast<float>(static_cast<double>(product) + sum)) << i << j;
        }
    }
}

TEST(ormasim_generated, merging_submatrix_rows) {
    recording_context x = model();
    // In row 2 the appended column and the merged column are both 2. The recorder keeps them as
    // separate entries, so each row still has two.
    x.define('c', 2, {1}, {0.25f, 1.0f, -3.0f});
    ormasim_fixture::body_s00005(x);
    ASSERT_EQ(x.rows.size(), 4u);  // three rows and the open one after the last
    for (int i = 0; i < 3; ++i) {
        const float c = x.c(2, {i + 1});
        ASSERT_EQ(x.rows[static_cast<std::size_t>(i)].size(), 2u);
        const auto& first = x.rows[static_cast<std::size_t>(i)][0];
        const auto& second = x.rows[static_cast<std::size_t>(i)][1];
        EXPECT_EQ(first.kind, "append");
        EXPECT_EQ(first.col, i + 1);
        EXPECT_EQ(first.value, c);
        EXPECT_EQ(second.kind, "merge");
        EXPECT_EQ(second.col, 2);  // the first element of subset 4
        EXPECT_TRUE(same(second.value, -(c - 1.0f)));
    }
    EXPECT_TRUE(std::signbit(x.rows[1][1].value));  // -(1 - 1) is -0: the sign comes after the value
}

TEST(ormasim_generated, backsolve_sum_and_condition_as_zero_times_a_value) {
    recording_context x = model();
    const std::vector<float> c1{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    // Only row 1 meets the condition: 0.01 * (1 * 0.5 + 4 * 3) + 10 is about 10.125. Row 2
    // multiplies its infinite v1 by 0, which must give NaN; skipping the term when the condition
    // is false would hide that.
    const std::vector<float> c2{1.0f, -1.0f, 0.0f};
    const std::vector<float> v1{10.0f, inf_value, 2.0f};
    const std::vector<float> v2{0.5f, 0.25f, 0.125f, 3.0f, 1.5f, 0.75f};
    x.define('c', 1, {1, 2}, c1);
    x.define('c', 2, {1}, c2);
    x.define('v', 1, {1}, v1);
    x.define('v', 2, {1, 2}, v2);
    x.define('v', 3, {1}, {0.0f, 0.0f, 0.0f});
    ormasim_fixture::body_s00007(x);
    for (int i = 0; i < 3; ++i) {
        double sum = 0.0;
        for (int j = 0; j < 2; ++j) {
            const std::size_t k = static_cast<std::size_t>(i + 3 * j);
            sum += static_cast<double>(c1[k] * v2[k]);
        }
        const float term = (c2[static_cast<std::size_t>(i)] > 0.0f ? 1.0f : 0.0f) * v1[static_cast<std::size_t>(i)];
        const float expected = static_cast<float>(static_cast<double>(0.01f) * sum + static_cast<double>(term));
        EXPECT_TRUE(same(x.v(3, {i + 1}), expected)) << i;
    }
    EXPECT_TRUE(std::isnan(x.v(3, {2})));  // 0 times an infinite value
}

TEST(ormasim_generated, product_update_change) {
    recording_context x = model();
    x.define('c', 4, {2}, {200.0f, 3.0f});
    // The 9s fill the elements the expected changes do not use. Only the first element of set 1
    // enters: 200 * (0.01 + 0.02) is about 6, and 3 * (0.07 + 0.02) about 0.27.
    x.define('v', 2, {1, 2}, {1.0f, 9.0f, 9.0f, 7.0f, 9.0f, 9.0f});
    x.define('v', 3, {1}, {2.0f, 9.0f, 9.0f});
    x.define('u', 4, {2}, {0.0f, 0.0f});
    ormasim_fixture::body_s00008(x);
    // Compared exactly, so each value is divided by 100 in single precision before the addition;
    // dividing the sum once could round differently.
    EXPECT_EQ(x.u(4, {1}), 200.0f * (1.0f / 100.0f + 2.0f / 100.0f));
    EXPECT_EQ(x.u(4, {2}), 3.0f * (7.0f / 100.0f + 2.0f / 100.0f));
}

}  // namespace
