// The backsolves of m00081 against their formulas evaluated in double, in call order over one
// store (CNTqfd reads the qfd just stored, CNTqfr the CNTqfm), and the CNT totals whose position
// selects their terms: formed as 0 times their variable where the position does not select them
// (CNTalleffr, CNTqfr), or not formed at all (CNTtechr).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "backsolves_generated.h"
#include "backsolves_rows.h"

namespace {

using namespace backsolves_test;
#define JI {d[0], d[1]}
#define KJI {d[0], d[1], d[2]}

// d is (i, j), and j is a position from 1 to 9 that selects which variables count. The selected
// terms carry a minus that the final -t removes: at j = 7 the element is the sum over set 2 of
// V265 + V266, less C421(7, i) * V56(i). Position 5 draws on two places, a3 and V263. Terms of the
// other positions are still multiplied by zero and added, so an infinite value in one of them
// gives NaN.
term cnt_alleffr(store& s, const ix& d) {
    const int32_t i = d[0], j = d[1], n1 = s.size(1), n2 = s.size(2), n5 = s.size(5), n6 = s.size(6);
    const term f = s.C(328, {i}) * K001;
    auto D = [&](int32_t n) { return when(j == n, -K1); };
    const term a1 = sum(n5, [&](int32_t x) {
        return sum(n2, [&](int32_t t) { return when(j == 4, -(f * (s.C(97, {t, x, i}) + s.C(99, {t, x, i})))) * s.V(2, {t, x, i}); });
    });
    const term a2 = sum(n5, [&](int32_t x) {
        return sum(n2, [&](int32_t t) { return when(j == 4, -(f * (s.C(98, {t, x, i}) + s.C(100, {t, x, i})))) * s.V(4, {t, x, i}); });
    });
    const term a3 = sum(n2, [&](int32_t t) { return when(j == 5, -((s.C(88, {t, i}) + s.C(90, {t, i})) * f)) * s.V(24, {t, i}); });
    // Mode 0 keeps i as the last index of the variable. Mode 1 puts it in the middle, which V271
    // needs because the index summed over is its last one.
    auto nested = [&](int32_t outer, int32_t inner, int32_t n, int32_t vcno, int mode) {
        return sum(outer, [&](int32_t x) {
            return sum(inner, [&](int32_t t) {
                const term v = mode == 0 ? s.V(vcno, {x, t, i}) : s.V(vcno, {x, i, t});
                return D(n) * v;
            });
        });
    };
    auto single = [&](int32_t n, int32_t vcno) { return sum(n2, [&](int32_t t) { return D(n) * s.V(vcno, {t, i}); }); };
    // in this order, each added to the total so far
    term t = a1 + a2;
    t = t + a3;
    // The one term without a test on j. At position 1 with set 5 empty it is all that remains,
    // giving -C421(1, i) * V56(i).
    t = t + s.C(421, {j, i}) * s.V(56, {i});
    t = t + nested(n2, n5, 1, 251, 0);
    t = t + nested(n6, n5, 3, 254, 0);
    t = t + nested(n6, n5, 2, 256, 0);
    t = t + single(5, 263);
    t = t + single(7, 265);
    t = t + single(7, 266);
    t = t + single(6, 268);
    t = t + single(6, 269);
    t = t + nested(n2, n1, 8, 271, 1);
    t = t + nested(n2, n1, 9, 273, 0);
    return -t;
}

// The position comes first in d here, the reverse of cnt_alleffr. The switch reads just the
// variable its case names, so values in the others cannot reach the result. At i = 4 with set 2 of
// size 3 and set 5 of size 2, six values of V279 are added; an empty set in a case's loops gives
// 0.
term cnt_techr(store& s, const ix& d) {
    const int32_t i = d[0], j = d[1];
    switch (i) {
        case 1: return sum(s.size(5), [&](int32_t x) { return s.V(277, {x, j}); });
        case 2:
            return sum(s.size(6), [&](int32_t x) { return sum(s.size(5), [&](int32_t t) { return s.V(278, {x, t, j}); }); });
        case 4:
            return sum(s.size(2), [&](int32_t x) { return sum(s.size(5), [&](int32_t t) { return s.V(279, {x, t, j}); }); });
        case 6:
            return sum(s.size(3), [&](int32_t x) {
                return sum(s.size(2), [&](int32_t t) {
                    return sum(s.size(1), [&](int32_t u) { return s.V(280, {x, t, u, j}); });
                });
            });
        case 7:
            return sum(s.size(2), [&](int32_t x) { return sum(s.size(1), [&](int32_t t) { return s.V(281, {x, t, j}); }); });
        default: return term(0.0);
    }
}

// Position 1 gives the scaled sum of V2 and position 2 the plain sum of V259, each less C418(j, i)
// * V56(i). Both sums are formed at either position, with the one not selected weighted by zero.
term cnt_qfr(store& s, const ix& d) {
    const int32_t i = d[0], j = d[1];
    const term s1 = sum(s.size(5), [&](int32_t x) {
        return sum(s.size(2), [&](int32_t t) {
            return when(j == 1, -((s.C(328, {i}) * K001) * (s.C(97, {t, x, i}) + s.C(99, {t, x, i})))) * s.V(2, {t, x, i});
        });
    });
    const term s2 = sum(s.size(2), [&](int32_t x) {
        return sum(s.size(5), [&](int32_t t) { return when(j == 2, -K1) * s.V(259, {x, t, i}); });
    });
    return -((s1 + s.C(418, {j, i}) * s.V(56, {i})) + s2);
}

// Serves rows with two and with three indices. i is the last index in both, so V56 and C328 are
// read at d.back(). The length of d has to match the arrays, since a d of any length but 3 is read
// as (d[0], d[1]).
term scaled_cnt(store& s, const ix& d, int32_t vcno, int32_t ca, int32_t cb) {
    const int32_t i = d.back();
    auto at = [&](int32_t n) { return d.size() == 3 ? s.C(n, KJI) : s.C(n, JI); };
    const term v = d.size() == 3 ? s.V(vcno, KJI) : s.V(vcno, JI);
    return (v - s.V(56, {i})) * ((at(ca) + at(cb)) * (s.C(328, {i}) * K001));
}

// s02015 stores the V2 that s02019, s02023 and s02024 read, and s02018 the V268 that s02019 reads,
// so those sources have to stay ahead of their readers.
const std::vector<row>& m00081_rows() {
    static const std::vector<row> r = {
        {"s02015", 2, B(s02015),
         [](store& s, const ix& d) {
             // Equal, apart from rounding, to V71 - C117 * (V5 - V70), with V5 as s02017 computes
             // it. That row runs later, so the two terms of V5 are written out. V1 and C117 have
             // no middle index and are shared by all j.
             const int32_t k = d[0], i = d[2];
             return s.V(71, KJI) - (((s.C(256, KJI) * s.C(117, {k, i})) * s.V(1, {k, i}) +
                                     ((s.C(117, {k, i}) * K100) * s.C(258, KJI)) * s.V(54, {s.ci(8, {i})})) -
                                    s.C(117, {k, i}) * s.V(70, KJI));
         }},
        {"s02016", 123, B(s02016),
         [](store& s, const ix& d) { return s.V(39, {d[1], d[2], d[3]}) - s.V(126, {d[0], d[1], d[2], d[3]}); }},
        {"s02017", 5, B(s02017),
         [](store& s, const ix& d) {
             return s.C(256, KJI) * s.V(1, {d[0], d[2]}) + (s.C(258, KJI) * K100) * s.V(54, {s.ci(8, {d[2]})});
         }},
        {"s02018", 268, B(s02018), [](store& s, const ix& d) { return scaled_cnt(s, d, 30, 93, 95); }},
        {"s02019", 285, B(s02019), cnt_alleffr},
        {"s02020", 12, B(s02020), [](store& s, const ix& d) { return s.V(73, {s.map(52, d[0]), d[1], d[2]}); }},
        {"s02021", 259, B(s02021), [](store& s, const ix& d) { return scaled_cnt(s, d, 4, 98, 100); }},
        {"s02022", 287, B(s02022), cnt_techr},
        {"s02023", 261, B(s02023), cnt_qfr},
        {"s02024", 260, B(s02024), [](store& s, const ix& d) { return scaled_cnt(s, d, 2, 97, 99); }},
        {"s02025", 262, B(s02025), [](store& s, const ix& d) { return scaled_cnt(s, d, 24, 88, 90); }},
        {"s02026", 184, B(s02026), [](store& s, const ix& d) { return s.V(9, KJI) - s.V(60, {d[2]}); }},
    };
    return r;
}

const std::map<int32_t, std::pair<int32_t, int32_t>> subsets = {{52, {6, 36}}};

// sets 105, 106 and 107 as the storage holds them
const std::map<int32_t, int32_t> base = {{1, 2}, {2, 3}, {3, 2}, {5, 2}, {6, 3}, {36, 4}, {78, 3}, {105, 2}, {106, 9}, {107, 7}};
// Sets 105, 106 and 107 keep their sizes in each case, so the position-selected totals still have
// elements when set 2 or set 5 is empty. Position 4 of cnt_techr loops over both sets and is 0 in
// either case.
const std::vector<sizes_case> size_cases = {
    {"small", base},
    {"unequal", with(base, {{1, 3}, {2, 4}, {3, 3}, {5, 1}, {6, 2}})},
    {"set 2 empty", with(base, {{2, 0}, {3, 0}})},
    {"set 5 empty", with(base, {{5, 0}})},
};

TEST(BacksolveFormulas, EveryElementOfM00081MatchesTheFormulaInDouble) {
    check_for_sizes(m00081_rows(), size_cases, subsets);
}

// An infinite CNTqca (selected at position 1 only) makes every position of CNTalleffr NaN but
// position 1, which it makes infinite; CNTtechr at positions 3 and 5 is 0 whatever the arrays
// hold, and an infinite CNTtech_ao reaches position 1 only.
TEST(BacksolveFormulas, CntTotalsFormOrSkipTheTermsTheirPositionDoesNotSelect) {
    const float inf = std::numeric_limits<float>::infinity();
    store s;
    s.sizes = base;
    s.fill(4, subsets);
    s.v(251, {1, 1, 1}) = inf;
    ormasim::body_s02019(s);
    EXPECT_TRUE(std::isinf(s.v(285, {1, 1})));
    for (int32_t j = 2; j <= 9; ++j) EXPECT_TRUE(std::isnan(s.v(285, {1, j}))) << j;
    // The infinite V251 has last index 1, so it enters only the elements with i = 1.
    EXPECT_TRUE(std::isfinite(s.v(285, {2, 1})));
    s.v(277, {1, 1}) = inf;
    ormasim::body_s02022(s);
    EXPECT_TRUE(std::isinf(s.v(287, {1, 1})));
    // Were V277 weighted by zero at these positions instead of left unread, they would be NaN.
    for (int32_t i = 2; i <= 7; ++i) EXPECT_TRUE(std::isfinite(s.v(287, {i, 1}))) << i;
    EXPECT_EQ(s.v(287, {3, 1}), 0.0f);
    EXPECT_EQ(s.v(287, {5, 1}), 0.0f);
}

}  // namespace
