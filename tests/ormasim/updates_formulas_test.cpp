// The generated update bodies against the update formulas evaluated here: every element of
// every change array, over random data, in double (to single-precision accuracy) and in the
// stated single-precision order (bit for bit: divisions by 100 as true divisions, the one-variable
// products formed before dividing); change and percentage-change kinds, subset maps and the set
// mapping as indices, empty sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "updates_generated.h"

namespace {

using backsolves_test::each_element;
using backsolves_test::sizes_case;
using backsolves_test::store;
using backsolves_test::term;
using ix = std::vector<int32_t>;

// The arrays seen as the reference's doubles or as single-precision values.
struct as_term {
    // Held by reference, so a view sees the store as it stands at the moment a formula reads it.
    // Views are built on the spot for one evaluation and must not outlive the store.
    store& s;
    term c(int32_t n, std::initializer_list<int32_t> at = {}) const { return s.C(n, at); }
    term v(int32_t n, std::initializer_list<int32_t> at = {}) const { return s.V(n, at); }
    // The integer coefficients and the maps supply indices rather than operands, so they stay
    // int32_t in both views; positions count from 1.
    int32_t ci(int32_t n, std::initializer_list<int32_t> at) const { return s.ci(n, at); }
    int32_t map(int32_t ssno, int32_t k) const { return s.map(ssno, k); }
    // A constant enters with magnitude 0, which is what lets the division below ignore the
    // divisor's magnitude.
    static term k(double x) { return term(x, 0.0); }
};
// Has the same member names as as_term, so one formula text compiles against either view. With
// this one every operand is a float and the order written in the formula decides each rounding.
struct as_float {
    store& s;
    float c(int32_t n, std::initializer_list<int32_t> at = {}) const { return s.c(n, at); }
    float v(int32_t n, std::initializer_list<int32_t> at = {}) const { return s.v(n, at); }
    int32_t ci(int32_t n, std::initializer_list<int32_t> at) const { return s.ci(n, at); }
    int32_t map(int32_t ssno, int32_t k) const { return s.map(ssno, k); }
    // The cast keeps the divisor single. A double 100 would promote the whole quotient to double,
    // and the bits could then differ from those of a single-precision division.
    static float k(double x) { return static_cast<float>(x); }
};
// Divides value and magnitude by the same amount and leaves b.mag out, so the divisor has to be a
// nonzero constant such as H. A term of value 250 and magnitude 300 over 100 becomes value 2.5 and
// magnitude 3.
inline term operator/(term a, term b) { return {a.v / b.v, a.mag / std::fabs(b.v)}; }

// One update: csno picks the change array that body writes and its entry in shapes(), while ref
// and exact give the expected element for one index vector. In each row the number in the routine
// name is csno + 2026, as in s02091 for 65, a quick check when adding a row.
struct row {
    const char* routine;
    int32_t csno;
    void (*body)(store&);
    std::function<term(const as_term&, const ix&)> ref;
    std::function<float(const as_float&, const ix&)> exact;
};

// Both evaluations from one formula text.
#define FORMULA(expr)                                                      \
    [](const as_term& g, const ix& d) -> term { (void)d; return expr; },   \
    [](const as_float& g, const ix& d) -> float { (void)d; return expr; }

// Pastes the routine name onto body_ and fixes the argument type to store. The lambda captures
// nothing, so it converts to the plain function pointer in row.
#define B(r) [](store& s) { ormasim::body_##r(s); }
// These expand to braced index lists. The preprocessor does not treat braces as grouping, so
// inside FORMULA they have to stand within the parentheses of a call such as g.c(10, D3), or their
// commas would split the macro argument.
#define D3 {d[0], d[1], d[2]}
#define D2 {d[0], d[1]}
#define D1 {d[0]}
// Relies on the parameter name g that both FORMULA lambdas use, and so yields a term in one and a
// float in the other.
#define H g.k(100)

// The formulas as the update statements give them; d holds the element's indices in dimension
// order (d[0] is the first index).
const std::vector<row>& rows() {
    // Built on the first call and shared by the tests, which read it through a const reference.
    static const std::vector<row> r = {
        {"s02027", 1, B(s02027), FORMULA(g.k(0))},
        // two variables: each divided by 100, the quotients added, times the coefficient
        {"s02036", 10, B(s02036), FORMULA(g.c(10, D3) * (g.v(1, {d[0], d[2]}) / H + g.v(2, D3) / H))},
        {"s02037", 11, B(s02037), FORMULA(g.c(11, D3) * (g.v(3, {d[0], d[2]}) / H + g.v(4, D3) / H))},
        {"s02038", 12, B(s02038), FORMULA(g.c(12, D3) * (g.v(2, D3) / H + g.v(5, D3) / H))},
        {"s02039", 13, B(s02039), FORMULA(g.c(13, D3) * (g.v(4, D3) / H + g.v(6, D3) / H))},
        {"s02040", 14, B(s02040), FORMULA(g.c(14, D3) * (g.v(1, {d[0], d[2]}) / H + g.v(2, D3) / H))},
        {"s02041", 15, B(s02041), FORMULA(g.c(15, D3) * (g.v(3, {d[0], d[2]}) / H + g.v(4, D3) / H))},
        {"s02042", 16, B(s02042), FORMULA(g.c(16, D3) * (g.v(9, D3) / H + g.v(10, D3) / H))},
        {"s02043", 17, B(s02043), FORMULA(g.c(17, D3) * (g.v(11, D3) / H + g.v(12, D3) / H))},
        {"s02044", 18, B(s02044), FORMULA(g.c(18, D3) * (g.v(12, D3) / H + g.v(13, D3) / H))},
        {"s02045", 19, B(s02045), FORMULA(g.c(19, D3) * (g.v(14, D3) / H + g.v(15, D3) / H))},
        {"s02046", 20, B(s02046), FORMULA(g.c(20, D3) * (g.v(15, D3) / H + g.v(16, D3) / H))},
        {"s02047", 21, B(s02047), FORMULA(g.c(21, D2) * (g.v(1, D2) / H + g.v(17, D2) / H))},
        {"s02048", 22, B(s02048), FORMULA(g.c(22, D2) * (g.v(3, D2) / H + g.v(18, D2) / H))},
        {"s02049", 23, B(s02049), FORMULA(g.c(23, D2) * (g.v(17, D2) / H + g.v(19, D2) / H))},
        {"s02050", 24, B(s02050), FORMULA(g.c(24, D2) * (g.v(18, D2) / H + g.v(20, D2) / H))},
        {"s02051", 25, B(s02051), FORMULA(g.c(25, D2) * (g.v(1, D2) / H + g.v(17, D2) / H))},
        {"s02052", 26, B(s02052), FORMULA(g.c(26, D2) * (g.v(3, D2) / H + g.v(18, D2) / H))},
        {"s02053", 27, B(s02053), FORMULA(g.c(27, D2) * (g.v(1, D2) / H + g.v(23, D2) / H))},
        {"s02054", 28, B(s02054), FORMULA(g.c(28, D2) * (g.v(3, D2) / H + g.v(24, D2) / H))},
        {"s02055", 29, B(s02055), FORMULA(g.c(29, D2) * (g.v(23, D2) / H + g.v(25, D2) / H))},
        {"s02056", 30, B(s02056), FORMULA(g.c(30, D2) * (g.v(24, D2) / H + g.v(26, D2) / H))},
        // three variables: the first and the third of ascending number first, then the second
        {"s02057", 31, B(s02057), FORMULA(g.c(31, D2) * ((g.v(1, D2) / H + g.v(27, D2) / H) + g.v(23, D2) / H))},
        {"s02058", 32, B(s02058), FORMULA(g.c(32, D2) * ((g.v(3, D2) / H + g.v(28, D2) / H) + g.v(24, D2) / H))},
        {"s02059", 33, B(s02059), FORMULA(g.c(33, D2) * (g.v(1, D2) / H + g.v(29, D2) / H))},
        {"s02060", 34, B(s02060), FORMULA(g.c(34, D2) * (g.v(3, D2) / H + g.v(30, D2) / H))},
        {"s02061", 35, B(s02061), FORMULA(g.c(35, D2) * (g.v(29, D2) / H + g.v(31, D2) / H))},
        {"s02062", 36, B(s02062), FORMULA(g.c(36, D2) * (g.v(30, D2) / H + g.v(32, D2) / H))},
        {"s02063", 37, B(s02063), FORMULA(g.c(37, D2) * (g.v(1, D2) / H + g.v(29, D2) / H))},
        {"s02064", 38, B(s02064), FORMULA(g.c(38, D2) * (g.v(3, D2) / H + g.v(30, D2) / H))},
        {"s02065", 39, B(s02065), FORMULA(g.c(39, D1) * (g.v(35, D1) / H + g.v(36, D1) / H))},
        {"s02066", 40, B(s02066), FORMULA(g.c(40, D1) * (g.v(37, D1) / H + g.v(38, D1) / H))},
        {"s02067", 41, B(s02067), FORMULA(g.c(41, D3) * (g.v(1, D2) / H + g.v(39, D3) / H))},
        {"s02068", 42, B(s02068), FORMULA(g.c(42, D3) * (g.v(39, D3) / H + g.v(40, D3) / H))},
        {"s02069", 43, B(s02069), FORMULA(g.c(43, D3) * (g.v(39, D3) / H + g.v(41, D3) / H))},
        {"s02070", 44, B(s02070), FORMULA(g.c(44, D3) * (g.v(39, D3) / H + g.v(42, D3) / H))},
        {"s02071", 45, B(s02071), FORMULA(g.c(45, D2) * (g.v(1, {g.map(1, d[0]), d[1]}) / H + g.v(43, D2) / H))},
        // one variable: the product first, then divided by 100
        {"s02072", 46, B(s02072), FORMULA((g.c(46, D3) * g.v(45, {g.map(149, d[0]), d[1], d[2]})) / H)},
        {"s02074", 48, B(s02074), FORMULA((g.c(48, D3) * g.v(46, {g.map(149, d[0]), d[1], d[2]})) / H)},
        {"s02076", 50, B(s02076), FORMULA((g.c(50, D2) * g.v(47, {g.map(149, d[0]), d[1]})) / H)},
        {"s02078", 52, B(s02078), FORMULA((g.c(52, D2) * g.v(48, {g.map(149, d[0]), d[1]})) / H)},
        {"s02080", 54, B(s02080), FORMULA((g.c(54, D2) * g.v(49, {g.map(149, d[0]), d[1]})) / H)},
        {"s02082", 56, B(s02082), FORMULA((g.c(56, D2) * g.v(50, {g.map(149, d[0]), d[1]})) / H)},
        {"s02084", 58, B(s02084), FORMULA((g.c(58, D2) * g.v(51, {g.map(149, d[0]), d[1]})) / H)},
        {"s02086", 60, B(s02086), FORMULA((g.c(60, D2) * g.v(52, {g.map(149, d[0]), d[1]})) / H)},
        {"s02091", 65, B(s02091), FORMULA(g.v(54, {g.ci(8, D1)}))},
        {"s02182", 156, B(s02182), FORMULA((g.c(156, D1) * g.v(96, D1)) / H)},
        {"s02186", 160, B(s02186), FORMULA((g.c(160, D1) * g.v(104, D1)) / H)},
        {"s02191", 165, B(s02191), FORMULA((g.c(165, D1) * g.v(63, D1)) / H)},
        {"s02192", 166, B(s02192), FORMULA((g.c(166, D1) * g.v(59, D1)) / H)},
        // change updates of a scaled difference: the difference first, divided, then times c
        {"s02193", 167, B(s02193), FORMULA(((g.v(36, D1) - g.v(56, D1)) / H) * g.c(167, D1))},
        {"s02261", 235, B(s02261),
         FORMULA(g.c(235, {d[0], d[1], d[2], d[3]}) * (g.v(123, {d[0], d[1], d[2], d[3]}) / H + g.v(124, D1) / H))},
        {"s02293", 267, B(s02293), FORMULA(g.c(267, D1) * (g.v(37, D1) / H + g.v(38, D1) / H))},
        {"s02302", 276, B(s02302), FORMULA((g.c(276, D1) * g.v(102, D1)) / H)},
        {"s02304", 278, B(s02304), FORMULA((g.c(278, D1) * g.v(172, D1)) / H)},
        {"s02306", 280, B(s02306), FORMULA(g.v(174, D1))},
        {"s02337", 311, B(s02337), FORMULA((g.c(311, D1) * g.v(239, D1)) / H)},
        {"s02338", 312, B(s02338), FORMULA((g.c(312, D1) * g.v(237, D1)) / H)},
        {"s02339", 313, B(s02339), FORMULA((g.c(313, D1) * g.v(236, D1)) / H)},
        {"s02340", 314, B(s02340), FORMULA(((g.v(238, D1) - g.v(56, D1)) / H) * g.c(314, D1))},
        {"s02341", 315, B(s02341), FORMULA((g.c(315, D2) * g.v(242, D2)) / H)},
        {"s02347", 321, B(s02347), FORMULA((g.c(321, D1) * g.v(240, D1)) / H)},
        {"s02348", 322, B(s02348), FORMULA((g.c(322, D1) * g.v(241, D1)) / H)},
        {"s02349", 323, B(s02349), FORMULA((g.c(323, D1) * g.v(243, D1)) / H)},
        {"s02353", 327, B(s02353), FORMULA((g.c(327, D1) * g.v(234, D1)) / H)},
    };
    return r;
}

// Keyed by map number, with the subset first and the set it leads into second: map 149 takes a
// position in set 77 to one in set 2, as g.map(149, d[0]) does in the formulas.
const std::map<int32_t, std::pair<int32_t, int32_t>> update_subsets = {{1, {3, 2}}, {149, {77, 2}}};

// In each case sets 3 and 77 are no larger than set 2, which maps 1 and 149 lead into, so a map
// has room to name distinct elements; a new case should keep this. Other tests take entries 0 and
// 1 by position, so new cases belong at the end.
const std::vector<sizes_case> size_cases = {
    {"all small", {{1, 2}, {2, 3}, {3, 2}, {5, 2}, {6, 2}, {56, 3}, {77, 2}, {78, 3}}},
    {"unequal", {{1, 3}, {2, 4}, {3, 3}, {5, 1}, {6, 3}, {56, 2}, {77, 3}, {78, 2}}},
    {"sets 5 and 77 empty", {{1, 2}, {2, 3}, {3, 2}, {5, 0}, {6, 2}, {56, 1}, {77, 0}, {78, 3}}},
    {"set 1 empty", {{1, 0}, {2, 2}, {3, 1}, {5, 2}, {6, 2}, {56, 2}, {77, 1}, {78, 2}}},
};

TEST(UpdateFormulas, EveryChangeMatchesTheUpdateFormulaInDoubleAndBitForBitInItsOrder) {
    for (const auto& sc : size_cases) {
        // Fixed seeds make a failure repeatable, and the messages name the seed that showed it.
        for (const uint32_t seed : {11u, 12u, 13u}) {
            store s;
            s.sizes = sc.sizes;
            s.fill(seed, update_subsets);
            // unwritten elements would stay NaN
            for (auto& [no, a] : s.cr) s.ur[no].assign(a.size(), std::numeric_limits<float>::quiet_NaN());
            // The rows can share one store because the formulas read only coefficients, variables
            // and maps, never a change array. An earlier body therefore cannot alter what a later
            // row expects.
            for (const row& r : rows()) {
                r.body(s);
                // The sets come in dimension order, which gives d the same order as the indices in
                // the formulas. at() throws for a number that has no shape instead of inventing an
                // empty one.
                const auto& sets = backsolves_test::shapes().c.at(r.csno).sets;
                int64_t n = 0;
                each_element(s, sets, [&](const ix& d) {
                    ++n;
                    std::initializer_list<int32_t> none{};
                    float got = 0.0f;
                    // The accessor takes an initializer_list, whose length is fixed at compile
                    // time, so each rank needs its own call. The default branch serves four
                    // indices, as for coefficient 235; a fifth index would need a further case.
                    switch (d.size()) {
                        case 0: got = s.u(r.csno, none); break;
                        case 1: got = s.u(r.csno, {d[0]}); break;
                        case 2: got = s.u(r.csno, {d[0], d[1]}); break;
                        case 3: got = s.u(r.csno, {d[0], d[1], d[2]}); break;
                        default: got = s.u(r.csno, {d[0], d[1], d[2], d[3]}); break;
                    }
                    const float exact = r.exact(as_float{s}, d);
                    const term want = r.ref(as_term{s}, d);
                    EXPECT_TRUE(backsolves_test::close(got, want)) << sc.name << " seed " << seed << " " << r.routine;
                    // Comparing bytes is stricter than ==, which would accept -0 for +0. An
                    // element left at the NaN set above also fails here, since the formula gives
                    // an ordinary number.
                    EXPECT_EQ(std::memcmp(&got, &exact, sizeof got), 0)
                        << sc.name << " seed " << seed << " " << r.routine << ": " << got << " vs " << exact;
                });
                // With an empty set the visitor is not called and nothing above is compared, so
                // this count is what shows that the array really has no elements. For other sizes
                // it shows that no element was passed over.
                EXPECT_EQ(n, static_cast<int64_t>(s.ur[r.csno].size())) << r.routine;
            }
        }
    }
}

TEST(UpdateFormulas, TheSingleValueOfVernumGetsTheChangeZero) {
    store s;
    s.sizes = size_cases[0].sizes;
    s.fill(5, update_subsets);
    // Starts from a nonzero value, so the zero found afterwards must have been written by the
    // body.
    s.u(1) = 7.0f;
    ormasim::body_s02027(s);
    EXPECT_EQ(s.u(1), 0.0f);
    // The comparison above also holds for -0, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(s.u(1)));
}

// The mapping and the subset map are used as positions: the cases the tables name.
TEST(UpdateFormulas, MappedPositionsSelectTheElementsTheMapsName) {
    store s;
    s.sizes = {{1, 3}, {2, 3}, {77, 2}, {78, 2}, {5, 1}};
    s.fill(9, update_subsets);
    // Elements 1 and 2 share position 1 and element 3 goes to 2. Using the element's own index
    // instead of the mapped one would read a different element for 2 and 3.
    s.ci(8, {1}) = 1;
    s.ci(8, {2}) = 1;
    s.ci(8, {3}) = 2;
    // Out of order and skipping 2, so that neither an identity map nor a sorted one would pass:
    // rows 1 and 2 of coefficient 50 must read rows 3 and 1 of variable 47. It is set after fill
    // so that these positions are the ones in use.
    s.maps[149] = {3, 1};
    ormasim::body_s02091(s);
    EXPECT_EQ(s.u(65, {1}), s.v(54, {1}));
    EXPECT_EQ(s.u(65, {2}), s.v(54, {1}));
    EXPECT_EQ(s.u(65, {3}), s.v(54, {2}));
    for (int32_t i = 1; i <= 3; ++i) {
        // A coefficient of 100 cancels the divisor: a value of 2 gives (100 * 2) / 100 = 2, so the
        // change shows directly which element was read.
        s.c(50, {1, i}) = 100.0f;
        s.c(50, {2, i}) = 100.0f;
    }
    ormasim::body_s02076(s);
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(s.u(50, {1, i}), s.v(47, {3, i})) << i;
        EXPECT_EQ(s.u(50, {2, i}), s.v(47, {1, i})) << i;
    }
}

// Product updates divide by 100 (not times 0.01), and the one-variable form multiplies first:
// values for which the orders give different single-precision results.
TEST(UpdateFormulas, OneVariableProductsMultiplyBeforeDividing) {
    // One element is enough, because the variety comes from the loop, which overwrites the same
    // coefficient and variable before each run.
    store s;
    s.sizes = {{1, 1}};
    s.fill(3, update_subsets);
    int32_t differs = 0;
    // The engine's sequence is fixed by the standard, but the distribution's mapping to floats is
    // left to the library. The pairs may therefore vary between libraries, which is why the count
    // of differing results is checked at the end.
    std::mt19937 gen(77);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    for (int32_t k = 0; k < 200; ++k) {
        const float c = u(gen), x = u(gen);
        s.c(156, {1}) = c;
        s.v(96, {1}) = x;
        ormasim::body_s02182(s);
        const float want = (c * x) / 100.0f;
        const float other = c * (x / 100.0f);
        // 0.01 has no exact binary form, so multiplying by 0.01f can round differently from
        // dividing by 100.
        const float scaled = (c * x) * 0.01f;
        EXPECT_EQ(s.u(156, {1}), want) << c << " " << x;
        // A pair counts once if at least one of the two alternatives gives another result.
        if (want != other || want != scaled) ++differs;
    }
    EXPECT_GT(differs, 0) << "the data does not tell the orders apart";
}

// Changes read the coefficients' start-of-pass values: running every update leaves every
// coefficient array as it was.
TEST(UpdateFormulas, UpdatesWriteOnlyChangeArrays) {
    store s;
    s.sizes = size_cases[1].sizes;
    s.fill(21, update_subsets);
    // These are full copies, not references, so they keep the values from before the bodies run.
    const auto c_before = s.cr;
    const auto v_before = s.vr;
    // The sizes chosen above contain no empty set, so the bodies have elements to work on.
    for (const row& r : rows()) r.body(s);
    // Compares keys, lengths and elements with ==. A NaN is unequal to itself, so the filled data
    // must hold none for this to pass.
    EXPECT_TRUE(s.cr == c_before);
    EXPECT_TRUE(s.vr == v_before);
}

}  // namespace
