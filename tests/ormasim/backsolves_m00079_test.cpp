// The backsolves of m00079 against their formulas evaluated in double, in call order over one
// store (CNTqms reads the qxs just stored, pmds the pcif).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "backsolves_generated.h"
#include "backsolves_rows.h"

namespace {

using namespace backsolves_test;

// C636 scales the finished sum, so a new term belongs inside t. G(x) already includes C232(j, i);
// the V121 term uses C43 times (C232 - 1) instead and vanishes when C232 is 1. The set 3 sums read
// V124 at m but V127 at map 1 of m, and both are zero when set 3 is empty.
term qmw(store& s, const ix& d) {
    const int32_t j = d[0], i = d[1], n1 = s.size(1), n3 = s.size(3);
    auto G = [&](int32_t x) { return s.C(43, {j, x, i}) * s.C(232, {j, i}); };
    const term t = sum(n1, [&](int32_t x) { return (G(x) * s.C(247, {j, x, i})) * s.V(40, {j, x, i}); }) +
                   s.C(608, {j, i}) * s.V(3, {j, i}) + s.C(609, {j, i}) * s.V(67, {j, i}) +
                   sum(n1, [&](int32_t x) { return -(s.C(43, {j, x, i}) * (s.C(232, {j, i}) - K1)) * s.V(121, {j, x, i}); }) +
                   sum(n3, [&](int32_t m) { return s.C(610, {m, j, i}) * s.V(124, {m}); }) +
                   sum(n3, [&](int32_t m) { return s.V(127, {s.map(1, m)}) * s.C(611, {m, j, i}); }) +
                   s.V(128, {j}) * s.C(612, {j, i}) +
                   sum(n1, [&](int32_t x) { return -(G(x) * s.C(445, {j, x, i})) * s.V(129, {x}); }) +
                   s.C(612, {j, i}) * s.V(130, {i}) + s.C(613, {j, i}) * s.V(134, {j, i}) +
                   sum(n1, [&](int32_t x) { return G(x) * s.V(135, {j, x, i}); });
    return t * s.C(636, {j, i});
}

// C232 multiplies every term except V67, which enters unscaled, and V121, which takes C232 less
// one. The outer minus flips the signs: with C232 = 1, V3 = 2, V67 = 3 and the other variables
// zero, e is -5 and the element is 5.
term qxs(store& s, const ix& d) {
    const int32_t k = d[0], j = d[1], i = d[2], n3 = s.size(3);
    const term c232 = s.C(232, {k, i});
    const term a = s.C(248, {k, j, i}) * c232;
    const term b = s.C(445, {k, j, i}) * c232;
    const term e = (((s.C(247, {k, j, i}) * c232) * s.V(40, {k, j, i}) - s.V(3, {k, i}) * c232) - s.V(67, {k, i})) -
                   (c232 - K1) * s.V(121, {k, j, i});
    return -(sum(n3, [&](int32_t m) { return (s.C(239, {m, k, j, i}) * a) * s.V(124, {m}); }) + e +
             sum(n3, [&](int32_t m) { return -(s.C(239, {m, k, j, i}) * a) * s.V(127, {s.map(1, m)}); }) -
             s.V(128, {k}) * b - b * s.V(129, {j}) - b * s.V(130, {i}) + s.V(134, {k, i}) * c232 + c232 * s.V(135, {k, j, i}));
}

// These terms, multiplied by C232(k, i), appear in qxs with the opposite sign, so a sign changed
// in one has to be matched in the other. C232 itself does not occur here.
term pcif(store& s, const ix& d) {
    const int32_t k = d[0], j = d[1], i = d[2], n3 = s.size(3);
    auto C = [&](int32_t m) { return s.C(239, {m, k, j, i}) * s.C(248, {k, j, i}); };
    return -(sum(n3, [&](int32_t m) { return -C(m) * s.V(124, {m}); }) - s.C(247, {k, j, i}) * s.V(40, {k, j, i}) +
             sum(n3, [&](int32_t m) { return C(m) * s.V(127, {s.map(1, m)}); }) + s.V(128, {k}) * s.C(445, {k, j, i}) +
             s.C(445, {k, j, i}) * s.V(129, {j}) + s.C(445, {k, j, i}) * s.V(130, {i}));
}

// d = (j, i) over (set 2, set 1) unless stated
#define JI {d[0], d[1]}
// The braces belong to the macro: s.V(41, KJI) becomes s.V(41, {d[0], d[1], d[2]}), so an index
// named d must be in scope. Rows that drop an index write the list out, as s01997 does with {d[0],
// d[2]}.
#define KJI {d[0], d[1], d[2]}
const std::vector<row>& m00079_rows() {
    static const std::vector<row> r = {
        {"s01981", 281, B(s01981),
         [](store& s, const ix& d) { return (s.C(44, KJI) * (K001 * s.C(328, {d[1]}))) * s.V(121, KJI); }},
        {"s01982", 24, B(s01982),
         [](store& s, const ix& d) {
             // Equal, apart from rounding, to V110 - C117 * (V26 - V109), with V26 as the next row
             // computes it. V26 is not stored yet at this point, so its terms are written out
             // here. C117 = 0 leaves just V110.
             const term x = s.C(262, JI) * s.C(117, JI);
             const term p = x * s.V(3, JI) + s.V(28, JI) * x;
             const term q = ((s.C(117, JI) * K100) * s.C(263, JI)) * s.V(54, {s.ci(8, {d[1]})});
             return -(((p + q) - s.C(117, JI) * s.V(109, JI)) - s.V(110, JI));
         }},
        {"s01983", 26, B(s01983),
         [](store& s, const ix& d) {
             return (s.V(28, JI) + s.V(3, JI)) * s.C(262, JI) + (s.C(263, JI) * K100) * s.V(54, {s.ci(8, {d[1]})});
         }},
        {"s01984", 215, B(s01984), qmw},
        {"s01985", 257, B(s01985),
         [](store& s, const ix& d) {
             // Here j runs over set 6, the set map 52 starts from, and the mapped position indexes
             // V73. The V56 term stands outside the sum with its own coefficient C439, so an empty
             // set 5 leaves -C439 * V56.
             const int32_t j = d[0], i = d[1];
             return -(sum(s.size(5), [&](int32_t x) {
                          return -(s.C(102, {j, x, i}) * (K001 * s.C(328, {i}))) * s.V(73, {s.map(52, j), x, i});
                      }) +
                      s.C(439, {j, i}) * s.V(56, {i}));
         }},
        {"s01986", 227, B(s01986),
         [](store& s, const ix& d) { return (s.C(304, JI) - s.C(308, JI)) * (s.V(204, {d[0]}) - s.V(205)); }},
        {"s01987", 39, B(s01987), qxs},
        {"s01988", 251, B(s01988),
         [](store& s, const ix& d) { return (s.C(80, KJI) * (K001 * s.C(328, {d[2]}))) * (s.V(15, KJI) - s.V(56, {d[2]})); }},
        {"s01989", 277, B(s01989), [](store& s, const ix& d) { return (s.C(67, JI) * (K001 * s.C(328, {d[1]}))) * s.V(78, JI); }},
        {"s01990", 30, B(s01990),
         [](store& s, const ix& d) { return s.V(120, JI) - (s.V(32, JI) - s.V(119, JI)) * s.C(117, JI); }},
        {"s01991", 273, B(s01991),
         [](store& s, const ix& d) { return (s.C(107, KJI) * (K001 * s.C(328, {d[2]}))) * (s.V(39, KJI) - s.V(56, {d[2]})); }},
        {"s01992", 229, B(s01992), [](store& s, const ix& d) { return (s.V(226, JI) - s.V(204, {d[0]})) * s.C(308, JI); }},
        {"s01993", 269, B(s01993),
         [](store& s, const ix& d) {
             return ((s.C(94, JI) + s.C(92, JI)) * (K001 * s.C(328, {d[1]}))) * (s.V(29, JI) - s.V(56, {d[1]}));
         }},
        {"s01994", 263, B(s01994),
         [](store& s, const ix& d) {
             // Equal, apart from rounding, to a * (V23 - V56), with V23 as s01995 computes it.
             // That row comes later, so the formula goes back to V25, V109 and V110.
             const term a = (s.C(89, JI) + s.C(87, JI)) * (K001 * s.C(328, {d[1]}));
             const term b = s.C(117, JI) * a;
             return -(((a * s.V(56, {d[1]}) + s.V(25, JI) * b) - b * s.V(109, JI)) - a * s.V(110, JI));
         }},
        {"s01995", 23, B(s01995),
         [](store& s, const ix& d) { return s.V(110, JI) - (s.V(25, JI) - s.V(109, JI)) * s.C(117, JI); }},
        {"s01996", 41, B(s01996), pcif},
        {"s01997", 42, B(s01997),
         [](store& s, const ix& d) { return (s.V(41, KJI) + s.V(134, {d[0], d[2]})) + s.V(135, KJI); }},
    };
    return r;
}

const std::map<int32_t, std::pair<int32_t, int32_t>> subsets = {{1, {3, 2}}, {52, {6, 36}}};

const std::map<int32_t, int32_t> base = {{1, 2}, {2, 3}, {3, 2}, {5, 2}, {6, 3}, {36, 4}, {78, 3}};
// With set 3 empty, the elements of qmw, qxs and pcif remain and only their sums over m lose all
// terms; with set 5 empty the same holds for s01985.
const std::vector<sizes_case> size_cases = {
    {"small", base},
    {"unequal", with(base, {{1, 3}, {2, 4}, {3, 3}, {5, 1}, {6, 2}})},
    {"set 3 empty", with(base, {{3, 0}})},
    {"set 5 empty", with(base, {{5, 0}})},
};

TEST(BacksolveFormulas, EveryElementOfM00079MatchesTheFormulaInDouble) {
    check_for_sizes(m00079_rows(), size_cases, subsets);
}

}  // namespace
