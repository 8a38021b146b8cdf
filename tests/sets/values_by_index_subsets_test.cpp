// Values moved between a full array and its part over subsets, the combined seventh index of
// quantities with more than 7 arguments, and caller values copied into a variable.
#include <gtest/gtest.h>

#include <numeric>

#include "rwd/values_by_index.h"
#include "rwd/values_by_index_subsets.h"
#include "statements/statement_model.h"
#include "subsets_fixture.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

using run_state::must_stop;
using run_state::run;
using subsets_test::contains;

// The full array is 4 by 5 and holds 1 to 20 with the first index running fastest, so a value
// tells its own position: 10 is row 2, column 3.
class values_by_index_test : public subsets_test::fixture {
protected:
    void SetUp() override {
        fixture::SetUp();
        std::iota(big.begin(), big.end(), 1.0f);
        full.usesinglearr = true;
        full.singlearr = big;
        // Dimensions that are not in use have extent 1 and start position 1, which leaves the
        // element count unchanged; each test sets only the dimensions it needs.
        full.dimbigarray.fill(1);
        full.dimbigarray[0] = 4;
        full.dimbigarray[1] = 5;
        full.bigstposarray.fill(1);
        small.fill(1);
    }
    std::array<float, 20> big{};  // 4 x 5, big(i, j) = i + 4 (j - 1)
    tricss_full full;
    fifteen_i8 small{};
    tricss_chains chains;
};

TEST_F(values_by_index_test, PartOverSubsetsThereAndBack) {
    // Dimension 1 through a map to big positions (4, 2), dimension 2 through an offset of 1.
    sets({{"R", {"a", "b", "c", "d"}}, {"S", {"d", "b"}}, {"T", {}, "i", "i", 0, 5}, {"U", {}, "i", "i", 1, 3}});
    subsets({{2, 1}, {4, 3}});
    // These are the positions of S's elements "d" and "b" in R, entered by hand because no subset
    // statement runs in this test.
    pvinc6::vars().ssmp(1) = 4;
    pvinc6::vars().ssmp(2) = 2;
    mrmgcom1::vars().ssios(2) = 1;
    const std::array<int64_t, 2> entries{0, 2};
    chains.nssmap[0] = 1;
    chains.nssmap[1] = -1;
    chains.ssmpsk = entries;
    small[0] = 2;
    small[1] = 3;
    std::array<float, 6> part{};
    tricss_compact compact;
    compact.svect = part;
    const auto before = big;
    mgtricss("f", 2, compact, small, full, chains, errmes);
    // Rows 4 and 2 are taken from columns 2, 3 and 4: big(4,2) is 4 + 4 = 8 and big(2,2) is 2 + 4
    // = 6, then each further column adds 4.
    EXPECT_EQ(part, (std::array<float, 6>{8, 6, 12, 10, 16, 14}));
    // Changing the sign before writing back shows which elements of the full array the second call
    // reaches.
    for (auto& v : part) v = -v;
    mgtricss("t", 2, compact, small, full, chains, errmes);
    for (int32_t p = 0; p < 20; ++p) {
        // With p counted from 0, p % 4 is the row less one and p / 4 the column less one, so rows
        // 4 and 2 are remainders 3 and 1, and columns 2 to 4 are quotients 1 to 3.
        const bool in_part = (p % 4 == 3 || p % 4 == 1) && p / 4 >= 1 && p / 4 <= 3;
        EXPECT_EQ(big[p], in_part ? -before[p] : before[p]) << p;
    }
}

TEST_F(values_by_index_test, FixedElementAndPrecisions) {
    std::array<double, 20> wide{};
    for (int32_t p = 0; p < 20; ++p) wide[p] = 1.0 / (p + 1);
    full.usesinglearr = false;
    full.usedoublearr = true;
    full.doublearr = wide;
    // Fixes the second index at 3 while the first runs over all four rows. The part starts at
    // offset (3 - 1) * 4 = 8, whose value is 1/9, which is why the check below uses k + 9.
    full.bigstposarray[1] = 3;
    small[0] = 4;
    std::array<float, 4> part{};
    tricss_compact compact;
    compact.svect = part;
    mgtricss("f", 2, compact, small, full, chains, errmes);
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(part[k], static_cast<float>(1.0 / (k + 9)));
    mgtricss("t", 2, compact, small, full, chains, errmes);
    EXPECT_NE(wide[8], 1.0 / 9) << "the single-precision copy lost digits";
    // The value went through a float on its way out and back, so the double array now holds 1/9
    // rounded to single precision.
    EXPECT_EQ(wide[8], static_cast<double>(static_cast<float>(1.0 / 9)));
    EXPECT_EQ(wide[7], 1.0 / 8);
}

TEST_F(values_by_index_test, RefusedParts) {
    std::array<float, 6> part{};
    tricss_compact compact;
    // A part of 2 by 3 needs six places and this one has five, so the call must stop before it
    // copies; the message gives both sizes and the name in dname.
    compact.svect = std::span<float>(part).first(5);
    compact.dname = "MMCOMPACT";
    small[0] = 2;
    small[1] = 3;
    auto o = must_stop([&] { mgtricss("f", 2, compact, small, full, chains, errmes); });
    EXPECT_TRUE(contains(o.out, "SIZE=6, RelevantSize=5"));
    EXPECT_TRUE(contains(o.out, "MMCOMPACT"));

    compact.svect = part;
    // Rows 2 and 3 would lie within the four rows, so this is not refused for its range: a start
    // position other than 1 is combined here with an extent of 2, while the test above has it with
    // an extent of 1.
    full.bigstposarray[0] = 2;
    o = must_stop([&] { mgtricss("f", 2, compact, small, full, chains, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-BS,DS problem"));
}

TEST_F(values_by_index_test, SeventhIndexOfLongArgumentLists) {
    std::vector<subsets_test::set_entry> s;
    // The last three sizes, 3, 4 and 5, are the ones that matter here, since the seventh and later
    // arguments are folded into one index.
    for (const int32_t size : {2, 2, 2, 2, 2, 2, 3, 4, 5}) s.push_back({"S" + std::to_string(s.size() + 1), {}, "n", "u", 0, size});
    sets(s);
    statement_model::add_coefficients({{"C9", {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {"C8", {1, 2, 3, 4, 5, 6, 7, 8}}});
    // The index is 2 + 3 * (3 - 1) + 3 * 4 * (4 - 1) = 2 + 6 + 36 = 44.
    EXPECT_EQ(mgca79("cs", 1, 2, 3, 4), 44);
    // A quantity of eight arguments only draws a message here; the call still returns 2 + 3 * (3 -
    // 1) = 8, with the last position, 1, adding nothing.
    const auto o = run([&] { EXPECT_EQ(mgca79("cs", 2, 2, 3, 1), 8); });
    EXPECT_TRUE(contains(o.out, "** MGCA79. Expect NIND=9 but found NIND=8. Please tell KORVINE developers. **"));
    // For eight arguments the index is 3 + 3 * (4 - 1) = 12.
    EXPECT_EQ(mgca78("cs", 2, 3, 4), 12);
}

// A view holds at most seven extents: one value of a quantity of more arguments is refused
// before any view is read.
TEST_F(values_by_index_test, OneValueOfLongArgumentListsIsRefused) {
    std::vector<subsets_test::set_entry> s;
    for (const int32_t size : {2, 2, 2, 2, 2, 2, 3, 4, 5}) {
        s.push_back({"S" + std::to_string(s.size() + 1), {}, "n", "u", 0, size});
    }
    sets(s);
    statement_model::add_coefficients({{"C9", {1, 2, 3, 4, 5, 6, 7, 8, 9}}});
    program_hooks::vars().mgctp = [](int32_t, mgbas1::tpcsvcrpointers&, mgbas1::tpcsvcdpointers&,
                                     mgbas1::tpcsvcipointers&, mgbas1::tpcscpointers&, std::string&) {};
    argument_positions at{};
    at.fill(1);
    bool isreal = false, isdouble = false;
    float r = 0;
    double d = 0;
    int32_t iv = 0;
    const auto o = must_stop([&] { mgget1vri(1, "cs", at, isreal, isdouble, r, d, iv, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Not yet implemented for NIND>11")) << o.out;
}

// Variables held in double precision are read as such, and cannot take caller values.
TEST_F(values_by_index_test, VariablesHeldInDoublePrecision) {
    sets({{"A", {"a", "b"}}});
    statement_model::add_variables({{"v", {1}}});
    std::array<double, 2> solution{0.25, 0.5};
    program_hooks::vars().mgvtp = [&](int32_t, mgbas1::tpcsvcrpointers&, mgbas1::tpcsvcdpointers& dp,
                                      mgbas1::tpcsvcipointers&, mgbas1::tpcscpointers&, std::string&) {
        // The slot number follows the number of arguments: slot 1 for this variable over one set,
        // slot 2 for the two-dimensional ones in the next test.
        auto& v = dp.slot(1);
        v.data = solution.data();
        v.rank = 1;
        v.upper = {};
        v.upper[0] = 2;
    };
    mgbas1::vars().usedoublev = true;
    argument_positions at{};
    at.fill(1);
    // Position 2 selects 0.5, which differs from the value at the default position 1.
    at[0] = 2;
    // Both flags start opposite to the expected result, so the checks pass only if the call sets
    // each of them.
    bool isreal = true, isdouble = false;
    float r = 0;
    double d = 0;
    int32_t iv = 0;
    mgget1vri(1, "vc", at, isreal, isdouble, r, d, iv, errmes);
    EXPECT_FALSE(isreal);
    EXPECT_TRUE(isdouble);
    EXPECT_EQ(d, 0.5);
    const std::array<float, 2> in{1, 2};
    const auto o = must_stop([&] { mg1datcv("mg", "vc", 1, in, 1, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Expect UseDoubleV to be false here")) << o.out;
}

TEST_F(values_by_index_test, CallerValuesIntoAVariable) {
    sets({{"A", {"a", "b"}}, {"B", {"x", "y", "z"}}, {"E", {}}});
    statement_model::add_variables({{"v", {1, 2}}, {"w", {1, 3}}});
    std::array<float, 6> solution{};
    program_hooks::vars().mgvtp = [&](int32_t vcno, mgbas1::tpcsvcrpointers& r, mgbas1::tpcsvcdpointers&,
                                          mgbas1::tpcsvcipointers&, mgbas1::tpcscpointers&, std::string&) {
        auto& v = r.slot(2);
        v.data = solution.data();
        v.rank = 2;
        v.upper = {};
        v.upper[0] = 2;
        // Variable 1 is 2 by 3. Variable 2 runs over the empty set E, so its second extent is 0
        // and it holds no values.
        v.upper[1] = vcno == 1 ? 3 : 0;
    };
    const std::array<float, 8> in{0, 1, 2, 3, 4, 5, 6, 7};
    // The start position counts from 1, so 2 skips the leading 0; six values are taken and the
    // final 7 is left over.
    mg1datcv("mg", "vc", 1, in, 2, errmes);
    EXPECT_EQ(solution, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
    solution.fill(0);
    // A variable without values needs none from the caller, so an empty span is accepted and the
    // solution stays at zero.
    mg1datcv("mg", "vc", 2, std::span<const float>(), 1, errmes);
    EXPECT_EQ(solution, (std::array<float, 6>{}));
    // From position 4 on only five of the eight values remain, one less than the variable needs.
    const auto o = must_stop([&] { mg1datcv("mg", "vc", 1, in, 4, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Not enough values in InRealArray"));
}

}  // namespace
