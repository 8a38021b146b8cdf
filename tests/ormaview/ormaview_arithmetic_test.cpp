// Where the precision of the formulas, the sign of a zero or the zero-divide rules decide a
// result exactly: double sums narrowed once, single-precision leading terms, negated zeros,
// the rates' and ratios' divisions by zero, and the order of writes through subset maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/mgrun1.h"
#include "base/run_passes.h"
#include "ormaview/formulas.h"
#include "ormaview/sequencers.h"
#include "ormaview_fixture.h"
#include "statements/aritherror.h"

namespace {

using namespace ormaview_test;
using run_state::contains;

constexpr float two24 = 16777216.0f;  // 2^24: adding 1 in single precision changes nothing

class ormaview_arithmetic_test : public fixture {
protected:
    void SetUp() override {
        fixture::SetUp();
        allocate_all();
    }
    // Element (i, j, k) of coefficient c, from 1.
    float& at(int32_t c, int64_t i, int64_t j = 1, int64_t k = 1, int64_t l = 1) {
        const auto e = ormaview::coefficients().extents(c);
        const auto x = [&](std::size_t n) { return n < e.size() ? e[n] : 1; };
        return values(c)[static_cast<std::size_t>((i - 1) + x(0) * ((j - 1) + x(1) * ((k - 1) + x(2) * (l - 1))))];
    }
    void run(int32_t k) { ormaview::compute(ormaview::formula(k), 0, errmes); }
};

TEST_F(ormaview_arithmetic_test, totals_run_in_double_and_narrow_once) {
    for (int64_t r = 1; r <= 3; ++r) {
        at(30, 1, r) = two24, at(30, 2, r) = 1.0f, at(30, 3, r) = 1.0f, at(30, 4, r) = 0.0f;
    }
    run(2);
    for (int64_t r = 1; r <= 3; ++r) EXPECT_EQ(at(31, r), two24 + 2.0f);  // a single running total: 2^24
}

// VDB adds its three leading terms in single precision, then the double total over S2.
TEST_F(ormaview_arithmetic_test, the_leading_terms_of_vdb_stay_single) {
    for (int64_t j = 1; j <= 3; ++j) at(18, 1, j, 1) = 0.0f;
    at(20, 1, 1) = two24, at(22, 1, 1) = 1.0f, at(23, 1, 1) = 1.0f;
    run(26);
    EXPECT_EQ(at(54, 1, 1), two24);  // in double throughout: 2^24 + 2
    // The total over S2 joins in double: 2^24 + (1 + 1).
    at(18, 1, 1, 1) = 1.0f, at(18, 1, 2, 1) = 1.0f;
    at(22, 1, 1) = 0.0f, at(23, 1, 1) = 0.0f;
    run(26);
    EXPECT_EQ(at(54, 1, 1), two24 + 2.0f);
}

// A negated zero keeps its sign: GDPEXP(r,5), CAPITALACCT(r,2), CURRENTACCT(r,2,i) and
// the tariff column of SUMMARY.
TEST_F(ormaview_arithmetic_test, negated_zeros_are_negative_zeros) {
    at(40, 2) = 0.0f;
    run(32);
    EXPECT_TRUE(std::signbit(at(56, 2, 5)));
    EXPECT_EQ(at(56, 2, 5), 0.0f);
    at(60, 1) = 0.0f;
    run(40);
    EXPECT_TRUE(std::signbit(at(61, 1, 2)));
    for (int64_t s = 1; s <= 3; ++s) at(27, 3, s, 2) = 0.0f;
    run(43);
    EXPECT_TRUE(std::signbit(at(62, 2, 2, 3)));
    for (int64_t s = 1; s <= 3; ++s) at(53, 4, s, 1) = 0.0f;
    run(107);
    const float p24 = at(89, maps[13][3], maps[24][0], 1);
    EXPECT_TRUE(std::signbit(p24));
    EXPECT_EQ(p24, 0.0f);
}

// An element of S8 that both maps reach ends with the value of the second VFP formula;
// one that neither reaches keeps its value.
TEST_F(ormaview_arithmetic_test, the_second_vfp_formula_wins_where_both_maps_meet) {
    maps[4] = {2, 5};        // endowments at positions 2 and 5 of S8
    maps[5] = {1, 2, 3, 4};  // commodities at 1 to 4: position 2 is reached by both
    store_maps();
    const float untouched = at(36, 6, 1, 1);
    run(7);
    run(8);
    EXPECT_EQ(at(36, 2, 1, 1), at(4, 2, 1, 1) + at(5, 2, 1, 1));
    EXPECT_EQ(at(36, 5, 1, 1), at(2, 2, 1, 1));
    EXPECT_EQ(at(36, 6, 1, 1), untouched);
}

// The rates: 100 (x/y - 1), 0/0 gives 100 (zero-by-zero value - 1), a NaN divisor divides,
// x/0 is an error.
TEST_F(ormaview_arithmetic_test, rates_follow_the_zero_divide_rules) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct rate_case {
        const char* what;
        float x, y, zdz;
        float want;  // NaN: a NaN
    };
    const rate_case cases[] = {
        {"x = 2y", 6.0f, 3.0f, 1.0f, 100.0f},   {"x = y", 2.5f, 2.5f, 1.0f, 0.0f},
        {"x = 0", 0.0f, 4.0f, 1.0f, -100.0f},   {"0/0 after the rates' ZERODIVIDE", 0.0f, 0.0f, 1.0f, 0.0f},
        {"0/0 before it", 0.0f, 0.0f, 0.0f, -100.0f}, {"0/-0", 0.0f, -0.0f, 1.0f, 0.0f},
        {"NaN divisor", 1.0f, nan, 1.0f, nan},  {"0/0 with 0.5", 0.0f, 0.0f, 0.5f, -50.0f},
    };
    for (const rate_case& c : cases) {
        SCOPED_TRACE(c.what);
        pvinc1::run().zdzval = c.zdz;
        at(28, 2, 3, 1) = c.x, at(29, 2, 3, 1) = c.y;
        run(83);
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(at(75, 2, 3, 1)));
        } else {
            EXPECT_EQ(at(75, 2, 3, 1), c.want);
        }
    }
}

// x/0 in a rate: the element is 0, the first such element is recorded with its indices
// and the run ends after the loops.
TEST_F(ormaview_arithmetic_test, a_rate_of_a_nonzero_over_zero_ends_the_run_naming_the_first) {
    at(16, 2, 1, 2) = 5.0f, at(1, 2, 1, 2) = 0.0f;  // rTINC(e2, a1, r2)
    at(16, 1, 3, 3) = 7.0f, at(1, 1, 3, 3) = -0.0f;  // a later one
    const auto o = run_state::must_stop([&] { run(84); });
    EXPECT_NE(o.status, 0);
    EXPECT_TRUE(contains(o.out, "Division of a nonzero by zero when this is not allowed.")) << o.out;
    const auto& ctx = aritherror::vars();
    EXPECT_EQ(ctx.errorrval1, 5.0f);
    EXPECT_EQ(ctx.errorrval2, 0.0f);
    ASSERT_EQ(ctx.numactiveind, 3);
    const char* names[] = {"e", "a", "r"};
    const int32_t sets[] = {6, 2, 1}, element[] = {2, 1, 2};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(ctx.errorindname[k], fixed::make(names[k - 1], 12));
        EXPECT_EQ(ctx.errorindsetno[k], sets[k - 1]);
        EXPECT_EQ(ctx.errorindval[k], element[k - 1]);
    }
    EXPECT_EQ(at(76, 2, 1, 2), 0.0f);
    EXPECT_EQ(at(76, 1, 3, 3), 0.0f);  // the loops ran to the end
}

// rTFE reaches VFP through the map of S6 into S8; its error names e's place in S6.
TEST_F(ormaview_arithmetic_test, rtfe_reads_vfp_through_the_endowment_map) {
    maps[4] = {5, 3};
    store_maps();
    at(36, 3, 1, 1) = 9.0f, at(16, 2, 1, 1) = 3.0f;
    run(85);
    EXPECT_EQ(at(77, 2, 1, 1), 200.0f);
    at(16, 2, 1, 1) = 0.0f;
    const auto o = run_state::must_stop([&] { run(85); });
    EXPECT_EQ(aritherror::vars().errorindval[1], 2);
    EXPECT_EQ(aritherror::vars().errorindsetno[1], 6);
}

// SUFFICIENCY and the balance percentages allow both divisions by zero.
TEST_F(ormaview_arithmetic_test, ratios_by_zero_take_the_zero_divide_values) {
    pvinc1::run().zdzval = 7.0f;
    pvinc1::run().ndzval = -3.0f;
    struct ratio_case {
        const char* what;
        float top;
        float want;
    };
    const ratio_case cases[] = {{"0/0", 0.0f, 7.0f}, {"5/0", 5.0f, -3.0f}, {"NaN/0", std::nanf(""), -3.0f}};
    for (const ratio_case& c : cases) {
        SCOPED_TRACE(c.what);
        // SUFFICIENCY(i2, r1): VCB over c25 summed over S1 plus VDB.
        at(55, 2, 1) = c.top;
        for (int64_t s = 1; s <= 3; ++s) at(25, 2, s, 1) = 0.0f;
        at(54, 2, 1) = -0.0f;
        run(62);
        EXPECT_EQ(at(70, 2, 1), c.want);
        // BALACTS(j3, r2) = 100 BALACTS / total over S3 of c28.
        at(91, 3, 2) = c.top;
        for (int64_t i = 1; i <= 4; ++i) at(28, i, 3, 2) = 0.0f;
        run(111);
        EXPECT_EQ(at(91, 3, 2), c.want);
        // BALCOMM(i1, r3) = 100 BALCOMM / total over S2 of c28.
        at(90, 1, 3) = c.top;
        for (int64_t j = 1; j <= 3; ++j) at(28, 1, j, 3) = 0.0f;
        run(112);
        EXPECT_EQ(at(90, 1, 3), c.want);
    }
    at(55, 2, 1) = 3.0f, at(54, 2, 1) = 6.0f;
    run(62);
    EXPECT_EQ(at(70, 2, 1), 0.5f);
}

// Letter "n": the coefficient keeps its values.
TEST_F(ormaview_arithmetic_test, a_skipped_formula_changes_nothing) {
    mrmgcom1::vars().doig(ormaview::formula(34).igno) = "n";
    const std::vector<float> before(values(58).begin(), values(58).end());
    run(34);
    EXPECT_EQ(std::vector<float>(values(58).begin(), values(58).end()), before);
}

// The zero-divide values the sequencers set: both 0 before SUFFICIENCY, both 0 before the
// balance checks, nothing in the late post-simulation passes.
TEST_F(ormaview_arithmetic_test, the_sequencers_reset_the_zero_divide_values) {
    mrmgcom1::vars().doig.assign(341, "n");
    generated_program::sequencer_args a;
    pvinc1::run().zdzval = 5.0f, pvinc1::run().ndzval = 6.0f;
    ormaview::m00004(a);
    EXPECT_EQ(pvinc1::run().zdzval, 0.0f);
    EXPECT_EQ(pvinc1::run().ndzval, 0.0f);
    pvinc1::run().zdzval = 5.0f, pvinc1::run().ndzval = 6.0f;
    psimmod1::vars().postsimpass2 = true;
    ormaview::m00004(a);
    EXPECT_EQ(pvinc1::run().zdzval, 5.0f);
    EXPECT_EQ(pvinc1::run().ndzval, 6.0f);
}

// One echo line per formula that runs, naming its coefficient; IG 144 writes none.
TEST_F(ormaview_arithmetic_test, m00003_and_m00004_echo_their_formulas) {
    mgrun1::dispatch().echo1 = true;
    generated_program::sequencer_args a;
    struct echo_case {
        void (*sequencer)(generated_program::sequencer_args&);
        int lines;
        const char* first;
        const char* last;
        const char* repeated;
        int repeats;
    };
    const echo_case cases[] = {{ormaview::m00003, 25, "MITAX", "VALIMPORTS", "GDPEXP", 5},
                               {ormaview::m00004, 25, "CIFDECOMP", "NVPP", "NVFP", 8}};
    for (const echo_case& c : cases) {
        const auto o = run_state::run([&] { c.sequencer(a); });
        ASSERT_EQ(o.status, -1) << o.out;
        std::vector<std::string> names;
        std::size_t at = 0;
        const std::string mark = " Formula for '";
        while ((at = o.out.find(mark, at)) != std::string::npos) {
            at += mark.size();
            names.push_back(o.out.substr(at, o.out.find('\'', at) - at));
        }
        ASSERT_EQ(static_cast<int>(names.size()), c.lines) << o.out;
        EXPECT_EQ(names.front(), c.first);
        EXPECT_EQ(names.back(), c.last);
        EXPECT_EQ(std::count(names.begin(), names.end(), c.repeated), c.repeats);
    }
}

}  // namespace
