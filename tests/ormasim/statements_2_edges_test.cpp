// The statement routines of the trade, welfare, summary and balance-check sequencers on hand-made
// cases: the two guarded quotients (defaults, counts, -0 and NaN divisors), refused 0/0 and the
// first element it records, the rate and components templates, the two-level WTOT table, the
// balance checks on a balanced and a perturbed synthetic database, and exact copies.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ormasim/generated/sequencers.h"
#include "statements_2_context.h"

namespace statements_2_edges_copy::ormasim {
namespace gen = ::ormasim::gen;
}
namespace statements_2_edges_copy {
#include "ormasim/generated/m00021-m00030.cpp"  // NOLINT(bugprone-suspicious-include)
}  // namespace statements_2_edges_copy

namespace statements_2_test {
namespace {

namespace g = statements_2_edges_copy::ormasim;
const float nan = std::numeric_limits<float>::quiet_NaN();
constexpr double zdz = 0.25, ndz = 7.0;

struct fixture {
    arrays a = make(layouts()[0], 5);
    context x{a};
    fixture() {
        x.zdzval = zdz;
        x.ndzval = ndz;
    }
    float& c(int32_t no, std::initializer_list<int32_t> i = {}) { return a.c.at(no, i); }
    float& v(int32_t no, std::initializer_list<int32_t> i = {}) { return a.v.at(no, i); }
};

bool same_bits(float p, float q) { return std::bit_cast<uint32_t>(p) == std::bit_cast<uint32_t>(q); }

// PW_PM divides with both defaults: a zero divisor of either sign takes them, a NaN divides.
TEST(Statements2Edges, BothDefaultsQuotient) {
    struct row {
        float x, y, want;
        int32_t zz, nz;
    };
    const row rows[] = {{6.0f, 2.0f, 3.0f, 0, 0},   {0.0f, 0.0f, 0.25f, 1, 0}, {0.0f, -0.0f, 0.25f, 1, 0},
                        {3.0f, 0.0f, 7.0f, 0, 1},   {3.0f, -0.0f, 7.0f, 0, 1}, {nan, 0.0f, 7.0f, 0, 1},
                        {-0.0f, 0.0f, 0.25f, 1, 0}, {3.0f, nan, nan, 0, 0}};
    for (const row& w : rows) {
        fixture f;
        f.c(283, {2, 1}) = w.x;
        f.c(296, {2, 1}) = w.y;
        g::body_s00302(f.x);
        const float got = f.c(297, {2, 1});
        EXPECT_TRUE(std::isnan(w.want) ? std::isnan(got) : got == w.want) << w.x << " / " << w.y << " gave " << got;
        EXPECT_EQ(f.x.zero_by_zero, w.zz) << w.x << " / " << w.y;
        EXPECT_EQ(f.x.nonzero_by_zero, w.nz) << w.x << " / " << w.y;
        EXPECT_EQ(f.x.refusals, 0);
    }
}

// SM_CR at a region whose imports are all zero: 0/0 for every commodity gives 1.0, the first
// (c = 1) is recorded with r; a nonzero over zero still takes the default and is counted.
TEST(Statements2Edges, RefusedZeroOverZeroRecordsTheFirstElement) {
    fixture f;
    f.c(307, {2}) = 0.0f;
    f.c(306, {1, 2}) = 0.0f;
    f.c(306, {2, 2}) = -0.0f;
    f.c(306, {3, 2}) = 4.0f;
    g::body_s00314(f.x);
    EXPECT_EQ(f.c(308, {1, 2}), 1.0f);
    EXPECT_EQ(f.c(308, {2, 2}), 1.0f);
    EXPECT_EQ(f.c(308, {3, 2}), 7.0f);
    EXPECT_EQ(f.x.refusals, 2);
    EXPECT_EQ(f.x.nonzero_by_zero, 1);
    EXPECT_EQ(f.x.zero_by_zero, 0);
    EXPECT_EQ(f.x.first_refused.divno, 1);
    // named in the coefficient's index order (c, r), not the loops'
    const std::vector<std::pair<std::string, int32_t>> where = {{"c", 1}, {"r", 2}};
    EXPECT_EQ(f.x.first_refused.where, where);
    EXPECT_EQ(f.x.first_refused.where_sets, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(f.x.first_refused.x, 0.0);
    EXPECT_EQ(f.x.first_refused.y, 0.0);
}

// SX_CR over subset 1 (S3 -> S2 at 3, 1): a region with no trade refuses for both elements of S3;
// the record names m by its number in S3 (1), not by its position in S2 (3).
TEST(Statements2Edges, RefusedShareNamesTheSubsetElement) {
    fixture f;
    for (int32_t j = 1; j <= 3; ++j)
        for (int32_t k = 1; k <= 2; ++k) f.c(42, {j, 1, k}) = 0.0f;
    f.c(45, {1, 1}) = 0.0f;
    f.c(45, {2, 1}) = 0.0f;
    const float untouched = f.c(304, {2, 1});
    g::body_s00309(f.x);
    EXPECT_EQ(f.c(304, {3, 1}), 1.0f);
    EXPECT_EQ(f.c(304, {1, 1}), 1.0f);
    EXPECT_EQ(f.c(304, {2, 1}), untouched);  // not an image of S3
    EXPECT_EQ(f.x.refusals, 2);
    const std::vector<std::pair<std::string, int32_t>> where = {{"m", 1}, {"r", 1}};
    EXPECT_EQ(f.x.first_refused.where, where);
    EXPECT_EQ(f.x.first_refused.where_sets, (std::vector<int32_t>{3, 1}));
}

// The running sums of VWOU, BVOS and TOTDEM take the terms of each summand one after the other:
// 1 + 2^-24 and then two terms of 2^-53 (each lost to the running value's rounding) leave a tie
// that single precision rounds to 1; the summand's terms added to each other first would give
// 2^-52, which survives and rounds the result up. The oracle adds the terms one by one.
TEST(Statements2Edges, RunningSumsTakeEachTermOnItsOwn) {
    using element = std::pair<int32_t, std::vector<int32_t>>;
    struct sum_case {
        const char* name;
        void (*body)(context&);
        std::vector<element> terms;  // in the formula's order: 1, 2^-24, 2^-53, 2^-53
        std::vector<element> zeros;
        element result;
    };
    // layout: map 86 (2,4,1), 107 (3,2,1), 127 (1,4,2), 49 (4,1,3), 30 (2,3)
    const std::vector<sum_case> cases = {
        {"VWOU", [](context& x) { g::body_s00305(x); }, {{77, {2, 1}}, {185, {3, 1}}, {77, {2, 2}}, {185, {3, 2}}},
         {{207, {1, 1}}, {207, {1, 2}}, {66, {4, 1, 1}}, {66, {4, 2, 1}}, {66, {4, 1, 2}}, {66, {4, 2, 2}}}, {300, {1}}},
        {"BVOS", [](context& x) { g::body_s00339(x); },
         {{331, {1, 1, 1}}, {332, {1, 1, 1}}, {331, {2, 1, 1}}, {332, {2, 1, 1}}},
         {{331, {3, 1, 1}}, {332, {3, 1, 1}}, {330, {1, 1, 1}}, {330, {2, 1, 1}}}, {333, {1, 1}}},
        {"TOTDEM", [](context& x) { g::body_s00441(x); }, {{12, {2, 1, 1}}, {13, {2, 1, 1}}, {12, {2, 2, 1}}, {13, {2, 2, 1}}},
         {{29, {2, 1}}, {30, {2, 1}}, {35, {2, 1}}, {36, {2, 1}}, {23, {2, 1}}, {24, {2, 1}}}, {407, {1, 1}}},
    };
    const float values[4] = {1.0f, std::ldexp(1.0f, -24), std::ldexp(1.0f, -53), std::ldexp(1.0f, -53)};
    double one_by_one = 0.0;
    for (const float v : values) one_by_one += static_cast<double>(v);
    const double pairs_first = (static_cast<double>(values[0]) + values[1]) + (static_cast<double>(values[2]) + values[3]);
    ASSERT_NE(static_cast<float>(one_by_one), static_cast<float>(pairs_first));
    for (const auto& c : cases) {
        fixture f;
        auto at = [&](const element& e) -> float& {
            const auto& i = e.second;
            if (i.size() == 1) return f.c(e.first, {i[0]});
            if (i.size() == 2) return f.c(e.first, {i[0], i[1]});
            return f.c(e.first, {i[0], i[1], i[2]});
        };
        for (std::size_t k = 0; k < c.terms.size(); ++k) at(c.terms[k]) = values[k];
        for (const auto& z : c.zeros) at(z) = 0.0f;
        c.body(f.x);
        EXPECT_EQ(at(c.result), static_cast<float>(one_by_one)) << c.name;
    }
}

// EVSCALFACT has two refusing quotients; the record names the one that failed first. A refused
// quotient is 1 and the other one is still formed (and refused, when it is 0/0 too).
TEST(Statements2Edges, ScalingFactorNamesItsDivision) {
    struct row {
        float utilelasev, utilelas, incomeev, income;
        int32_t divno, refusals;
        float value;
    };
    for (const row& w : {row{0.0f, 0.0f, 2.0f, 4.0f, 1, 1, 0.5f}, row{1.0f, 2.0f, 0.0f, 0.0f, 2, 1, 0.5f},
                         row{0.0f, 0.0f, 0.0f, 0.0f, 1, 2, 1.0f}, row{0.0f, 0.0f, 3.0f, 0.0f, 1, 1, 1.0f}}) {
        fixture f;
        f.c(327, {1}) = w.utilelasev;
        f.c(161, {1}) = w.utilelas;
        f.c(311, {1}) = w.incomeev;
        f.c(79, {1}) = w.income;
        f.x.ndzval = 1.0;
        g::body_s00334(f.x);
        EXPECT_EQ(f.x.refusals, w.refusals);
        EXPECT_EQ(f.c(328, {1}), w.value);
        EXPECT_EQ(f.x.first_refused.divno, w.divno);
        EXPECT_EQ(f.x.first_refused.where, (std::vector<std::pair<std::string, int32_t>>{{"r", 1}}));
    }
}

// EYEV where the share-weighted sum is zero: the reciprocal is the nonzero-by-zero default for
// every c of that region, counted once per c; nothing is refused.
TEST(Statements2Edges, EyevZeroSumTakesTheDefaultPerElement) {
    fixture f;
    f.c(317, {1, 1}) = 0.0f;
    f.c(317, {2, 1}) = 0.0f;
    g::body_s00324(f.x);
    EXPECT_EQ(f.x.nonzero_by_zero, 2);
    EXPECT_EQ(f.x.refusals, 0);
    for (int32_t c = 1; c <= 2; ++c) {
        const double h = f.c(169, {c, 1}), e = f.c(115, {c, 1});
        const double want = h + (1.0 - h) * e * ndz;
        EXPECT_NEAR(f.c(318, {c, 1}), want, 1e-5 * std::abs(want)) << c;
    }
}

// The rate template: 100 (A - B) / B, a default multiplied by 100 too.
TEST(Statements2Edges, RateTemplate) {
    struct row {
        float makeb, makes, want;
        int32_t zz, nz;
    };
    for (const row& w : {row{3.0f, 2.0f, 50.0f, 0, 0}, row{1.5f, 1.0f, 50.0f, 0, 0}, row{2.0f, 2.0f, 0.0f, 0, 0},
                         row{0.0f, 2.0f, -100.0f, 0, 0}, row{0.0f, 0.0f, 25.0f, 1, 0}, row{3.0f, 0.0f, 700.0f, 0, 1}}) {
        fixture f;
        f.c(20, {2, 1, 2}) = w.makeb;
        f.c(19, {2, 1, 2}) = w.makes;
        g::body_s00388(f.x);
        EXPECT_EQ(f.c(372, {2, 1, 2}), w.want) << w.makeb << " over " << w.makes;
        EXPECT_EQ(f.x.zero_by_zero, w.zz);
        EXPECT_EQ(f.x.nonzero_by_zero, w.nz);
    }
}

// The components template (FIRM, domestic part): element 1 is 0, then B X / 100, the change of
// P over B and of U over W in percent; a default stands unscaled and is counted once.
TEST(Statements2Edges, ComponentsTemplate) {
    struct row {
        float b, x, p, w, u;
        float want[4];
        int32_t zz, nz;
    };
    const row rows[] = {{200.0f, 5.0f, 220.0f, 50.0f, 40.0f, {0.0f, 10.0f, 10.0f, -20.0f}, 0, 0},
                        {100.0f, 5.0f, 110.0f, 50.0f, 50.0f, {0.0f, 5.0f, 10.0f, 0.0f}, 0, 0},
                        {0.0f, 5.0f, 0.0f, 50.0f, 40.0f, {0.0f, 0.0f, 0.25f, -20.0f}, 1, 0},
                        {0.0f, 5.0f, 5.0f, 0.0f, 0.0f, {0.0f, 0.0f, 7.0f, 0.25f}, 1, 1}};
    for (const row& w : rows) {
        fixture f;
        const std::initializer_list<int32_t> e = {3, 2, 1};
        f.c(337, e) = w.b;
        f.v(2, e) = w.x;
        f.c(332, e) = w.p;
        f.c(10, e) = w.w;
        f.c(12, e) = w.u;
        const float other = f.c(377, {3, 2, 1, 2, 3});
        g::body_s00394(f.x);
        for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(f.c(377, {3, 2, 1, 1, k}), w.want[k - 1]) << "k " << k << " B " << w.b;
        EXPECT_EQ(f.c(377, {3, 2, 1, 2, 3}), other);  // the other S105 element is not touched
        EXPECT_EQ(f.x.zero_by_zero, w.zz);
        EXPECT_EQ(f.x.nonzero_by_zero, w.nz);
    }
}

// The four-part template of OUTPUT: CNTqca, BMAKEB qo / 100, BOUTAX, UOUTAX.
TEST(Statements2Edges, FourPartTemplate) {
    fixture f;
    const std::initializer_list<int32_t> e = {1, 2, 2};
    f.v(251, e) = -3.5f;
    f.c(343, e) = 200.0f;
    f.v(77, {2, 2}) = 5.0f;
    f.c(344, e) = 12.0f;
    f.c(372, e) = -0.0f;
    g::body_s00389(f.x);
    EXPECT_EQ(f.c(373, {1, 2, 2, 1}), -3.5f);
    EXPECT_EQ(f.c(373, {1, 2, 2, 2}), 10.0f);
    EXPECT_EQ(f.c(373, {1, 2, 2, 3}), 12.0f);
    EXPECT_EQ(f.c(373, {1, 2, 2, 4}), 0.0f);
    EXPECT_FALSE(std::signbit(f.c(373, {1, 2, 2, 4})));  // -0 plus the other parts' zeros
}

// WTOT: level 1 holds the three parts (the third negated), level 2 rescales them to add up to
// the welfare term; a region whose parts add up to zero takes the defaults.
TEST(Statements2Edges, WtotLevels) {
    fixture f;
    for (int32_t i = 1; i <= 3; ++i)
        for (int32_t r = 1; r <= 2; ++r) f.v(227, {i, r}) = f.v(228, {i, r}) = f.v(229, {i, r}) = 0.0f;
    f.v(227, {2, 1}) = 2.0f;
    f.v(228, {2, 1}) = 3.0f;
    f.v(229, {2, 1}) = 1.0f;
    f.v(282, {1}) = 8.0f;
    f.v(227, {1, 2}) = 1.0f;
    f.v(229, {1, 2}) = 1.0f;
    f.v(282, {2}) = 8.0f;
    for (auto run : {&g::body_s00420<context>, &g::body_s00421<context>, &g::body_s00422<context>,
                     &g::body_s00423<context>, &g::body_s00424<context>, &g::body_s00425<context>})
        run(f.x);
    EXPECT_EQ(f.c(393, {2, 1, 1, 1}), 2.0f);
    EXPECT_EQ(f.c(393, {2, 1, 2, 1}), 3.0f);
    EXPECT_EQ(f.c(393, {2, 1, 3, 1}), -1.0f);
    EXPECT_TRUE(same_bits(f.c(393, {1, 1, 3, 1}), -0.0f));  // a zero negated is -0
    EXPECT_EQ(f.c(393, {2, 1, 1, 2}), 4.0f);
    EXPECT_EQ(f.c(393, {2, 1, 2, 2}), 6.0f);
    EXPECT_EQ(f.c(393, {2, 1, 3, 2}), -2.0f);
    EXPECT_EQ(f.c(393, {1, 1, 1, 2}), 0.0f);
    // region 2: parts 1, 0, -1 at i = 1, so D = 0
    EXPECT_EQ(f.c(393, {1, 2, 1, 2}), 7.0f);
    EXPECT_EQ(f.c(393, {1, 2, 2, 2}), 0.25f);
    EXPECT_EQ(f.c(393, {1, 2, 3, 2}), 7.0f);  // the default is not negated
    EXPECT_EQ(f.c(393, {3, 2, 3, 2}), 0.25f);
    EXPECT_EQ(f.x.nonzero_by_zero, 2);
    EXPECT_EQ(f.x.zero_by_zero, 3 * 3 - 2);
}

// The balance checks on a synthetic database whose identities hold exactly (small integers):
// every check is 0 after its difference and after its percentage; one perturbed element of each
// shows as that element's percentage, and nowhere else.
TEST(Statements2Edges, BalanceChecksOnASyntheticDatabase) {
    for (const bool perturb : {false, true}) {
        fixture f;
        const int32_t n1 = 2, n2 = 3, n3 = 2, n5 = 2;
        for (int32_t k = 1; k <= n1; ++k)
            for (int32_t i = 1; i <= n2; ++i) {
                f.c(72, {i, k}) = f.c(70, {i, k}) = static_cast<float>(10 * i + k);
                float vmsb = 0.0f;
                for (int32_t s = 1; s <= n1; ++s) {
                    f.c(42, {i, s, k}) = static_cast<float>(i + s);
                    f.c(236, {i, s, k}) = static_cast<float>(k);
                    f.c(43, {i, s, k}) = static_cast<float>(i + s + k);
                    f.c(44, {i, s, k}) = static_cast<float>(3 * i + s);
                    vmsb += f.c(44, {i, s, k});
                }
                float vmfb = 0.0f;
                for (int32_t a = 1; a <= n5; ++a) {
                    f.c(11, {i, a, k}) = static_cast<float>(a);
                    vmfb += f.c(11, {i, a, k});
                    f.c(19, {i, a, k}) = static_cast<float>(5 * a + i);
                    f.c(80, {i, a, k}) = static_cast<float>(k);
                    f.c(20, {i, a, k}) = f.c(19, {i, a, k}) + f.c(80, {i, a, k});
                }
                f.c(28, {i, k}) = 1.0f;
                f.c(22, {i, k}) = 2.0f;
                f.c(34, {i, k}) = vmsb - vmfb - 3.0f;
            }
        for (int32_t m = 1; m <= n3; ++m) f.c(238, {m}) = f.c(240, {m}) = static_cast<float>(4 * m);
        if (perturb) {
            f.c(70, {2, 1}) = f.c(72, {2, 1}) - 0.21f * f.c(72, {2, 1});  // 21 % short
            f.c(42, {3, 2, 1}) -= 1.0f;                                     // VCIF 1 above
            f.c(240, {2}) = 6.0f;                                           // 8 against 6
            f.c(28, {1, 2}) = 0.0f;                                         // 1 short of the VMSB sum
            f.c(80, {3, 1, 2}) = 1.0f;                                      // PTAX 1 below what MAKEB holds
        }
        for (auto run : {&g::body_s00457<context>, &g::body_s00458<context>, &g::body_s00459<context>,
                         &g::body_s00460<context>, &g::body_s00461<context>, &g::body_s00462<context>,
                         &g::body_s00463<context>, &g::body_s00464<context>, &g::body_s00465<context>,
                         &g::body_s00466<context>})
            run(f.x);
        auto expect_only = [&](int32_t csno, std::vector<int32_t> at, double want) {
            const auto& vals = f.a.c.values[csno];
            float hit = 0.0f;
            int32_t nonzero = 0;
            for (float e : vals) nonzero += e != 0.0f;
            if (!at.empty()) {
                if (at.size() == 1) hit = f.c(csno, {at[0]});
                if (at.size() == 2) hit = f.c(csno, {at[0], at[1]});
                if (at.size() == 3) hit = f.c(csno, {at[0], at[1], at[2]});
            }
            EXPECT_EQ(nonzero, perturb ? 1 : 0) << "c" << csno;
            if (perturb) {
                EXPECT_NEAR(hit, want, 1e-5 * std::abs(want)) << "c" << csno;
            }
        };
        expect_only(411, {2, 1}, 21.0);                                  // VDBCHK
        expect_only(412, {3, 2, 1}, 100.0 / 6.0);                        // TRDCHK: VCIF 6
        expect_only(413, {2}, 25.0);                                     // VTMCHK
        expect_only(414, {1, 2}, 100.0 * 1.0 / (3 + 1 + 3 + 2));         // CHKMKClIMP
        expect_only(415, {3, 1, 2}, 100.0 * 1.0 / (5 + 3 + 2));          // VOSCHK: MAKEB 10, MAKES + PTAX 9
        EXPECT_EQ(f.x.zero_by_zero + f.x.nonzero_by_zero, 0);
    }
}

// The two steps of a check and their defaults: VDBCHK and VOSCHK.
TEST(Statements2Edges, CheckPercentagesAndTheirDefaults) {
    struct row {
        float reference, other, diff, pct;
        int32_t zz, nz;
    };
    for (const row& w : {row{100.0f, 99.0f, 1.0f, 1.0f, 0, 0}, row{0.0f, 0.0f, 0.0f, 0.25f, 1, 0},
                         row{0.0f, 5.0f, -5.0f, 7.0f, 0, 1}}) {
        fixture f;
        f.c(72, {1, 2}) = w.reference;
        f.c(70, {1, 2}) = w.other;
        g::body_s00457(f.x);
        EXPECT_EQ(f.c(411, {1, 2}), w.diff);
        g::body_s00458(f.x);
        EXPECT_EQ(f.c(411, {1, 2}), w.pct) << w.reference << " " << w.other;
        EXPECT_EQ(f.x.zero_by_zero, w.zz);
        EXPECT_EQ(f.x.nonzero_by_zero, w.nz);
    }
    struct vrow {
        float makeb, diff, want;
    };
    for (const vrow& w : {vrow{200.0f, 3.0f, 1.5f}, vrow{0.0f, 0.0f, 0.25f}, vrow{0.0f, -2.0f, 7.0f}}) {
        fixture f;
        f.c(20, {2, 2, 1}) = w.makeb;
        f.c(415, {2, 2, 1}) = w.diff;
        g::body_s00466(f.x);
        EXPECT_EQ(f.c(415, {2, 2, 1}), w.want);
    }
}

// SALESUM position 6: the images of S4 are set to 0, those of S3 take VST; with S4 empty a row
// that neither map reaches keeps its old value.
TEST(Statements2Edges, SalesPositionSix) {
    for (const bool s4 : {true, false}) {
        layout l = layouts()[0];
        if (!s4) {
            l.sizes[4] = 0;
            l.maps[2] = {};
        }
        arrays a = make(l, 9);
        context x(a);
        a.c.at(410, {2, 1, 6}) = 42.0f;
        g::body_s00455(x);
        g::body_s00456(x);
        EXPECT_EQ(a.c.at(410, {3, 1, 6}), a.c.at(45, {1, 1}));
        EXPECT_EQ(a.c.at(410, {1, 2, 6}), a.c.at(45, {2, 2}));
        EXPECT_EQ(a.c.at(410, {2, 1, 6}), s4 ? 0.0f : 42.0f);
    }
}

// Copies keep every bit (NaN, -0); the mappings are positions; CNTalleff gathers through them.
TEST(Statements2Edges, CopiesAndMappings) {
    fixture f;
    f.c(79, {1}) = -0.0f;
    f.c(79, {2}) = nan;
    g::body_s00317(f.x);
    EXPECT_TRUE(same_bits(f.c(311, {1}), -0.0f));
    EXPECT_TRUE(std::isnan(f.c(311, {2})));
    g::body_s00381(f.x);
    g::body_s00382(f.x);
    EXPECT_EQ(f.a.ints[367], (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(f.a.ints[368], (std::vector<int32_t>{1, 2}));
    g::body_s00384(f.x);
    g::body_s00385(f.x);
    for (int32_t r = 1; r <= 2; ++r) {
        EXPECT_EQ(f.c(369, {4, r}), f.v(286, {1, r}));  // S112 element 1 at S113 position 4
        EXPECT_EQ(f.c(369, {5, r}), f.v(286, {2, r}));
        const double want = static_cast<double>(f.v(251, {1, 2, r})) + f.v(251, {2, 2, r}) + f.v(251, {3, 2, r});
        EXPECT_EQ(f.c(369, {2, r}), static_cast<float>(want));  // S111 element 2 at position 2, activity 2
    }
}

// Where the formulas fix the operations' precision and order, the routines give those bits
// exactly: single-precision steps as floats, sums and quotients in double, one narrowing.
TEST(Statements2Edges, ExactWhereTheOrderIsFixed) {
    fixture f;
    auto c = [&](int32_t no, std::initializer_list<int32_t> i) { return f.c(no, i); };
    auto v = [&](int32_t no, std::initializer_list<int32_t> i) { return f.v(no, i); };
    auto d = [](float x) { return static_cast<double>(x); };
    for (auto run : {&g::body_s00303<context>, &g::body_s00306<context>, &g::body_s00324<context>,
                     &g::body_s00348<context>, &g::body_s00351<context>, &g::body_s00372<context>,
                     &g::body_s00383<context>, &g::body_s00389<context>, &g::body_s00394<context>,
                     &g::body_s00429<context>, &g::body_s00459<context>, &g::body_s00463<context>})
        run(f.x);
    for (int32_t r = 1; r <= 2; ++r) {
        EXPECT_TRUE(same_bits(c(301, {r}), (c(156, {r}) - c(63, {r})) * c(65, {r}) + (c(285, {r}) - c(287, {r})))) << r;
        EXPECT_TRUE(same_bits(c(365, {r}), c(110, {r}) - c(364, {r})));
        for (int32_t e = 1; e <= 2; ++e)
            EXPECT_TRUE(same_bits(c(369, {f.a.c.map(212, e), r}), v(257, {e, r}) + v(255, {e, r})));
        for (int32_t i = 1; i <= 3; ++i) {
            double s = 0.0;
            for (int32_t m = 1; m <= 2; ++m)
                if (f.a.c.map(1, m) == i) s += d(c(45, {m, r}));
            const float t = c(71, {i, r}) * c(297, {i, r}) + c(283, {i, r});
            EXPECT_TRUE(same_bits(c(298, {i, r}), static_cast<float>(s + d(t)))) << i << " " << r;
            double s3 = 0.0, sk = 0.0;
            for (int32_t m = 1; m <= 2; ++m)
                if (f.a.c.map(1, m) == i) s3 += d(c(340, {m, r}));
            for (int32_t k = 1; k <= 2; ++k) sk += d(c(334, {i, r, k}));
            EXPECT_TRUE(same_bits(c(341, {i, r}), static_cast<float>(s3 + (sk + d(c(339, {i, r}))))));
            double ms = 0.0, mf = 0.0;
            for (int32_t k = 1; k <= 2; ++k) ms += d(c(44, {i, k, r}));
            for (int32_t a = 1; a <= 2; ++a) mf += d(c(11, {i, a, r}));
            EXPECT_TRUE(same_bits(c(414, {i, r}),
                                  static_cast<float>(ms - mf - d(c(28, {i, r})) - d(c(22, {i, r})) - d(c(34, {i, r})))));
            for (int32_t j = 1; j <= 2; ++j) {
                EXPECT_TRUE(same_bits(c(412, {i, j, r}), c(43, {i, j, r}) - (c(236, {i, j, r}) + c(42, {i, j, r}))));
                EXPECT_TRUE(same_bits(c(395, {i, j, r}), v(39, {i, j, r}) / 100.0f * c(334, {i, j, r})));
            }
            for (int32_t a = 1; a <= 2; ++a) {
                const std::initializer_list<int32_t> at = {i, a, r};
                const double q = d(c(20, at) - c(19, at)) / d(c(19, at));
                EXPECT_TRUE(same_bits(c(344, at), static_cast<float>(100.0 * q)));
                EXPECT_TRUE(same_bits(c(373, {i, a, r, 2}), c(343, at) * v(77, {a, r}) / 100.0f));
                EXPECT_TRUE(same_bits(c(377, {i, a, r, 1, 3}), static_cast<float>(d((c(332, at) - c(337, at)) * 100.0f) / d(c(337, at)))));
                EXPECT_TRUE(same_bits(c(377, {i, a, r, 1, 4}), static_cast<float>(d((c(12, at) - c(10, at)) * 100.0f) / d(c(10, at)))));
            }
        }
        for (int32_t k = 1; k <= 2; ++k) {
            double dd = 0.0, tt = 0.0, ss = 0.0;
            for (int32_t m = 1; m <= 2; ++m) {
                dd += d(c(115, {m, r}) * c(317, {m, r}));
                tt += d(c(317, {m, r}) * c(115, {m, r}) * c(169, {m, r}));
                ss += d(c(169, {m, r}) * c(317, {m, r}));
            }
            const float h = c(169, {k, r}), x = (1.0f - h) * c(115, {k, r});
            EXPECT_TRUE(same_bits(c(318, {k, r}), static_cast<float>((d(h) + (tt + d(x)) * (1.0 / dd)) - ss))) << k << " " << r;
        }
    }
}

}  // namespace
}  // namespace statements_2_test
