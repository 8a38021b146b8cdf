// The backsolves of m00078 against their formulas evaluated in double, in call order over one
// store (CNTtech_afe reads the afe just stored; CNTalleffcr reads CNTqxs, ppd and CNTqgm, qgm
// reads pgm), with the reversed loop nests and the terms selected by a subset map.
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

// q carries C105 and C328, and r is q times C232(k, i), so a term with C232 in it builds on r (S,
// V and Z do) and one without it on q. Both sums run over set 3 and are zero when it is empty,
// which leaves the other terms. V127 is read at map 1 of t, a position in set 2, but V124 at t
// itself.
term cnt_qxs(store& s, const ix& d) {
    const int32_t k = d[0], j = d[1], i = d[2];
    const term q = s.C(105, {k, j, i}) * (K001 * s.C(328, {j}));
    const term r = q * s.C(232, {k, i});
    const term S = s.C(247, {k, j, i}) * r;
    const term V = s.C(248, {k, j, i}) * r;
    const term Z = s.C(445, {k, j, i}) * r;
    const term U = ((s.V(1, {k, j}) * S - s.V(3, {k, i}) * r) + q * s.V(56, {j})) - s.V(67, {k, i}) * q;
    // C232 enters less one, so this part vanishes when C232 is 1. It multiplies q because r
    // already holds a factor C232.
    const term W = (q * (s.C(232, {k, i}) - K1)) * s.V(121, {k, j, i});
    const int32_t n3 = s.size(3);
    const term s1 = sum(n3, [&](int32_t t) { return -(s.C(239, {t, k, j, i}) * V) * s.V(127, {s.map(1, t)}); });
    const term s2 = sum(n3, [&](int32_t t) { return (s.C(239, {t, k, j, i}) * V) * s.V(124, {t}); });
    return -(s1 + (s2 + (U - W)) - s.V(128, {k}) * Z - Z * s.V(129, {j}) - Z * s.V(130, {i}) + s.V(132, {k, j}) * S +
             S * s.V(133, {k, j, i}) + s.V(134, {k, i}) * r + r * s.V(135, {k, j, i}));
}

// i runs over set 6 and m is its position in set 36, which indexes V83 and V86. The outer minus
// turns all the gathered signs round: with a single matching t the element is V83 + V84 + V85 +
// V86 + V88 + V90, less C502(i) times V87(k) + V89(j).
term afe(store& s, const ix& d) {
    const int32_t i = d[0], j = d[1], k = d[2], m = s.map(52, i), n6 = s.size(6);
    const term a = (((-s.V(83, {m}) - s.V(84, {j})) - s.V(85, {k})) - s.V(86, {m, j, k})) + s.V(87, {k}) * s.C(502, {i});
    // A t that does not match adds zero times its variable. An if around the term would drop an
    // infinite operand that has to turn the result into NaN.
    const term s1 = sum(n6, [&](int32_t t) { return when(s.map(52, t) == m, -K1) * s.V(90, {t, j, k}); });
    const term s2 = sum(n6, [&](int32_t t) { return when(s.map(52, t) == m, -K1) * s.V(88, {t}); });
    return -(s1 + ((a + s2) + s.V(89, {j}) * s.C(502, {i})));
}

// The terms of afe scaled by p, for an element k of set 2. Two maps meet in set 36: map 49 sends k
// to m, and map 52 selects the t of set 6 that land on the same m. With map49(k) = 2 and map 52
// holding 2, 4, 2, the sums take t = 1 and t = 3. If no t lands on m they add zero. V87 and V89
// take C510 in place of p.
term cnt_tech_af(store& s, const ix& d) {
    const int32_t k = d[0], j = d[1], i = d[2], m = s.map(49, k), n6 = s.size(6);
    const term p = (s.C(13, {k, j, i}) + s.C(12, {k, j, i})) * (K001 * s.C(328, {i}));
    const term a = (-(s.V(83, {m}) * p) - p * s.V(84, {j})) - p * s.V(85, {i});
    const term s1 = sum(n6, [&](int32_t t) { return when(s.map(52, t) == m, -p) * s.V(90, {t, j, i}); });
    const term s2 = sum(n6, [&](int32_t t) { return when(s.map(52, t) == m, -p) * s.V(88, {t}); });
    return -(s1 + ((s2 + ((a - p * s.V(86, {m, j, i})) + s.C(510, {k, j, i}) * s.V(87, {i}))) + s.C(510, {k, j, i}) * s.V(89, {j})));
}

// The total is built from the inside out: x2 contains x1, x3 contains x2 and x4 contains x3, so
// only x4 may appear in the return, or terms would count twice. V25, V29, V265 and V271 are
// results of earlier rows.
term cnt_alleffcr(store& s, const ix& d) {
    const int32_t j = d[0], i = d[1], n1 = s.size(1), n3 = s.size(3), n5 = s.size(5);
    auto c = [&](int32_t n) { return s.C(n, {j, i}); };
    auto v = [&](int32_t n) { return s.V(n, {j, i}); };
    const term sc = K001 * s.C(328, {i});
    const term a1 = (c(82) + c(84)) * sc, a2 = (c(87) + c(89)) * sc, a3 = (c(88) + c(90)) * sc, a4 = (c(93) + c(95)) * sc;
    const term b1 = a1 * c(117), b2 = c(117) * a2, b3 = c(117) * a3, b4 = c(117) * a4;
    // Holds the factor C232(j, i). The V121 term in x3 needs C232 less one, so it starts again
    // from C107 and sc instead of using G.
    auto G = [&](int32_t x) { return (s.C(107, {j, x, i}) * sc) * c(232); };
    const term x1 = sum(n1, [&](int32_t x) { return (G(x) * s.C(247, {j, x, i})) * s.V(1, {j, x}); }) +
                    (c(187) * b1 + c(517)) * v(1) + c(654) * v(3) + v(25) * b2 + (c(262) * b3) * v(28) -
                    ((c(92) + c(94)) * sc) * v(29) + v(32) * b4 + s.V(54, {s.ci(8, {i})}) * c(656);
    // V73 is indexed by a position in set 36, so j goes through map 49 first.
    const term x2 = (c(555) + a1) * s.V(56, {i}) + x1 + c(615) * v(67) +
                    sum(n5, [&](int32_t t) {
                        return (-((s.C(98, {j, t, i}) + s.C(100, {j, t, i})) * sc) - (s.C(97, {j, t, i}) + s.C(99, {j, t, i})) * sc) *
                               s.V(73, {s.map(49, j), t, i});
                    }) +
                    (-b3 - b2) * v(109) + (-a3 - a2) * v(110) - v(113) * b1 - a1 * v(114) - b4 * v(119) - a4 * v(120);
    const term x3 = sum(n3, [&](int32_t r) { return s.V(127, {s.map(1, r)}) * s.C(633, {r, j, i}); }) +
                    (sum(n3, [&](int32_t r) { return s.C(632, {r, j, i}) * s.V(124, {r}); }) +
                     (sum(n1, [&](int32_t x) { return -((s.C(107, {j, x, i}) * sc) * (c(232) - K1)) * s.V(121, {j, x, i}); }) + x2)) +
                    s.V(128, {j}) * c(634);
    const term x4 = sum(n1, [&](int32_t x) { return (G(x) * s.C(247, {j, x, i})) * s.V(133, {j, x, i}); }) +
                    (sum(n1, [&](int32_t x) { return (G(x) * s.C(247, {j, x, i})) * s.V(132, {j, x}); }) +
                     ((sum(n1, [&](int32_t x) { return -(G(x) * s.C(445, {j, x, i})) * s.V(129, {x}); }) + x3) + c(634) * s.V(130, {i}))) +
                    c(623) * v(134);
    // V271 is stored as (k, j, i) and is summed here over its last index, while the other arrays
    // take x in the middle. With the outer minus, V271 and V265 enter the result with a plus.
    return -(sum(n1, [&](int32_t x) { return -s.V(271, {j, i, x}); }) +
             ((sum(n1, [&](int32_t x) { return G(x) * s.V(135, {j, x, i}); }) + x4) - v(265)));
}

// Each row pairs a body with the number of the variable it stores and the formula for one element
// at index d. Order matters: s01966 stores V20 for s01968 and s01971, and s01965, s01967, s01968
// and s01972 store values that s01976 reads. A reader moved ahead of its source would work on the
// older values.
const std::vector<row>& m00078_rows() {
    static const std::vector<row> r = {
        {"s01964", 242, B(s01964),
         [](store& s, const ix& d) {
             // A blend: C318 = 0 gives V56 and 1 gives V240. With C318 = 0.25, V56 = 8 and V240 =
             // 12 the result is 9.
             return -(-s.V(56, {d[1]}) - s.C(318, {d[0], d[1]}) * (s.V(240, {d[1]}) - s.V(56, {d[1]})));
         }},
        {"s01965", 271, B(s01965), cnt_qxs},
        {"s01966", 20, B(s01966),
         [](store& s, const ix& d) {
             return s.C(188, {d[0], d[1]}) * s.V(3, {d[0], d[1]}) + (s.C(190, {d[0], d[1]}) * K100) * s.V(54, {s.ci(8, {d[1]})});
         }},
        {"s01967", 25, B(s01967),
         [](store& s, const ix& d) {
             return (s.V(1, {d[0], d[1]}) + s.V(27, {d[0], d[1]})) * s.C(260, {d[0], d[1]}) +
                    (s.C(261, {d[0], d[1]}) * K100) * s.V(54, {s.ci(8, {d[1]})});
         }},
        {"s01968", 265, B(s01968),
         [](store& s, const ix& d) {
             // Multiplied out, this equals q times (V18 - V56), with V18 as s01971 computes it.
             // That row comes later, so V18 does not yet hold the new value here and its terms are
             // spelled out.
             const int32_t j = d[0], i = d[1];
             const term q = (s.C(85, {j, i}) + s.C(83, {j, i})) * (K001 * s.C(328, {i}));
             const term r = s.C(117, {j, i}) * q;
             return -(((s.V(20, {j, i}) * r + q * s.V(56, {i})) - r * s.V(113, {j, i})) - q * s.V(114, {j, i}));
         }},
        {"s01969", 280, B(s01969),
         [](store& s, const ix& d) {
             const int32_t l = d[0], k = d[1], j = d[2], i = d[3];
             const term p = s.C(235, {l, k, j, i}) * (K001 * s.C(328, {i}));
             return -(((-(s.V(127, {s.map(1, l)}) * p) - p * s.V(128, {k})) - p * s.V(129, {j})) - p * s.V(130, {i}));
         }},
        {"s01970", 252, B(s01970),
         [](store& s, const ix& d) {
             const int32_t j = d[0], i = d[1];
             // V56(i) is subtracted once for each x: with V15 values 5 and 7, V56 = 2 and C80 = 1
             // the sum is 8, not 10.
             return sum(s.size(2), [&](int32_t x) { return (s.V(15, {x, j, i}) - s.V(56, {i})) * s.C(80, {x, j, i}); }) *
                    (K001 * s.C(328, {i}));
         }},
        {"s01971", 18, B(s01971),
         [](store& s, const ix& d) {
             return s.V(114, {d[0], d[1]}) - s.C(117, {d[0], d[1]}) * (s.V(20, {d[0], d[1]}) - s.V(113, {d[0], d[1]}));
         }},
        {"s01972", 29, B(s01972),
         [](store& s, const ix& d) {
             return s.V(120, {d[0], d[1]}) - s.C(117, {d[0], d[1]}) * (s.V(31, {d[0], d[1]}) - s.V(119, {d[0], d[1]}));
         }},
        {"s01973", 75, B(s01973), afe},
        {"s01974", 278, B(s01974),
         [](store& s, const ix& d) {
             return (s.C(66, {s.map(52, d[0]), d[1], d[2]}) * (K001 * s.C(328, {d[2]}))) * s.V(75, {d[0], d[1], d[2]});
         }},
        {"s01975", 279, B(s01975), cnt_tech_af},
        {"s01976", 286, B(s01976), cnt_alleffcr},
        {"s01977", 13, B(s01977), [](store& s, const ix& d) { return s.V(11, {d[0], d[1], d[2]}); }},
        {"s01978", 40, B(s01978),
         [](store& s, const ix& d) {
             return s.V(133, {d[0], d[1], d[2]}) + (s.V(1, {d[0], d[1]}) + s.V(132, {d[0], d[1]}));
         }},
        {"s01979", 6, B(s01979),
         [](store& s, const ix& d) {
             return s.C(257, {d[0], d[1], d[2]}) * s.V(3, {d[0], d[2]}) +
                    (s.C(259, {d[0], d[1], d[2]}) * K100) * s.V(54, {s.ci(8, {d[2]})});
         }},
        {"s01980", 266, B(s01980),
         [](store& s, const ix& d) {
             // The shape of s01968, with two terms, in V1 and V54, standing where that row has
             // V20.
             const int32_t j = d[0], i = d[1];
             const term a = (s.C(84, {j, i}) + s.C(82, {j, i})) * (K001 * s.C(328, {i}));
             const term b = s.C(117, {j, i}) * a;
             return -(((((s.C(187, {j, i}) * b) * s.V(1, {j, i}) + ((b * K100) * s.C(189, {j, i})) * s.V(54, {s.ci(8, {i})})) +
                        a * s.V(56, {i})) -
                       b * s.V(113, {j, i})) -
                      a * s.V(114, {j, i}));
         }},
    };
    return r;
}

// Map number, then the set it runs over and the set its values are positions in.
const std::map<int32_t, std::pair<int32_t, int32_t>> subsets = {{1, {3, 2}}, {49, {2, 36}}, {52, {6, 36}}};

const std::map<int32_t, int32_t> base = {{1, 2}, {2, 3}, {3, 2}, {5, 2}, {6, 3}, {36, 4}, {56, 2}, {78, 3}};
// In the unequal case set 6 has 4 elements for the 3 positions of set 36, so at least two t share
// a position in map 52. With set 6 empty, cnt_tech_af still has elements, but its sums have no
// terms.
const std::vector<sizes_case> size_cases = {
    {"small", base},
    {"unequal", with(base, {{1, 3}, {2, 4}, {3, 3}, {5, 1}, {6, 4}, {36, 3}})},
    {"set 3 empty", with(base, {{3, 0}})},
    {"set 6 empty", with(base, {{6, 0}})},
    {"set 1 empty", with(base, {{1, 0}})},
};

TEST(BacksolveFormulas, EveryElementOfM00078MatchesTheFormulaInDouble) {
    check_for_sizes(m00078_rows(), size_cases, subsets, false);
}

// afe: only the elements t of set 6 that map52 sends to the same position of set 36 as i enter
// its sums; an infinite variable at another t still makes the result NaN (0 times Inf).
TEST(BacksolveFormulas, AfeSumsSelectByTheMapAndStillFormTheOtherTerms) {
    store s;
    s.sizes = base;
    s.fill(9, subsets);
    // Set after fill, which is handed the subsets and could otherwise replace it. The first entry
    // belongs to t = 1, so element i = 1 has m = 2 and takes t = 1 and t = 3.
    s.maps[52] = {2, 4, 2};
    ormasim::body_s01973(s);
    const float before = s.v(75, {1, 1, 1});
    s.v(88, {2}) = 5.0f;  // t = 2 maps to 4, not to map52(1) = 2: no effect
    ormasim::body_s01973(s);
    EXPECT_EQ(s.v(75, {1, 1, 1}), before);
    s.v(88, {3}) += 1.0f;  // t = 3 maps to 2: the value moves by one
    ormasim::body_s01973(s);
    // V88 enters afe with a plus once both minus signs are applied. The sum is rounded to float,
    // hence a tolerance here, while the zero-weighted change above can be compared exactly.
    EXPECT_NEAR(s.v(75, {1, 1, 1}), before + 1.0f, 1e-5);
    s.v(88, {2}) = std::numeric_limits<float>::infinity();
    ormasim::body_s01973(s);
    EXPECT_TRUE(std::isnan(s.v(75, {1, 1, 1})));
}

}  // namespace
