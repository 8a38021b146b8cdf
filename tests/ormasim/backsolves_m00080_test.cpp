// The backsolves of m00080 against their formulas evaluated in double, in call order over one
// store (CNTqe reads CNTqea of the first sequencer, qgd reads the pgd just stored, qfm the pfat),
// and the two forms of IF: ps forms its failed terms (0 times Inf is NaN), pca and CNTqgr set
// the element to 0 without evaluating it.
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

const std::vector<row>& m00080_rows() {
    static const std::vector<row> r = {
        {"s01998", 255, B(s01998),
         [](store& s, const ix& d) { return sum(s.size(5), [&](int32_t x) { return s.V(254, {d[0], x, d[1]}); }); }},
        {"s01999", 276, B(s01999),
         [](store& s, const ix& d) {
             const int32_t j = d[0], i = d[1];
             return (s.C(328, {i}) * K001) *
                    sum(s.size(5), [&](int32_t x) { return (s.V(10, {j, x, i}) - s.V(56, {i})) * s.C(16, {j, x, i}); });
         }},
        {"s02000", 14, B(s02000),
         [](store& s, const ix& d) {
             const int32_t k = d[0], j = d[1], i = d[2];
             const bool g = s.c(20, KJI) > 0.0f;
             const term a = when(g, s.C(152, {k, i})), b = when(g, -s.C(152, {k, i})), c = when(g, K1);
             return s.V(92, {k, i}) * a + ((s.V(15, KJI) * b + s.V(1, {k, i}) * c) - s.V(64, {k, j, i}));
         }},
        {"s02001", 19, B(s02001),
         [](store& s, const ix& d) {
             return s.C(187, JI) * s.V(1, JI) + (s.C(189, JI) * K100) * s.V(54, {s.ci(8, {d[1]})});
         }},
        {"s02002", 9, B(s02002), [](store& s, const ix& d) { return s.V(11, KJI) - s.V(65, KJI); }},
        {"s02003", 70, B(s02003),
         [](store& s, const ix& d) {
             const int32_t k = d[0], i = d[2];
             const term f = K1 - s.C(118, KJI);
             return ((s.C(256, KJI) * f) * s.V(1, {k, i}) + s.C(118, KJI) * s.V(6, KJI)) +
                    ((f * K100) * s.C(258, KJI)) * s.V(54, {s.ci(8, {i})});
         }},
        {"s02004", 17, B(s02004),
         [](store& s, const ix& d) { return s.V(114, JI) - s.C(117, JI) * (s.V(19, JI) - s.V(113, JI)); }},
        {"s02005", 196, B(s02005), [](store& s, const ix& d) { return s.V(77, JI) - s.V(192, {d[1]}); }},
        {"s02006", 4, B(s02006),
         [](store& s, const ix& d) {
             const int32_t j = d[0], k = d[1], i = d[2];
             return s.V(73, {s.map(49, j), k, i}) - (s.C(117, {j, i}) * s.V(6, KJI) - s.C(117, {j, i}) * s.V(70, KJI));
         }},
        {"s02007", 16, B(s02007),
         [](store& s, const ix& d) {
             const int32_t k = d[0], i = d[2];
             if (!(s.c(20, KJI) > 0.0f)) return term(0.0);
             return s.V(1, {k, i}) - s.C(152, {k, i}) * (s.V(15, KJI) - s.V(92, {k, i}));
         }},
        {"s02008", 71, B(s02008), [](store& s, const ix& d) { return s.V(73, {s.map(49, d[0]), d[1], d[2]}); }},
        {"s02009", 74, B(s02009),
         [](store& s, const ix& d) {
             const int32_t i = d[0], j = d[1], k = d[2];
             term t = ((s.V(83, {i}) + s.V(84, {j})) + s.V(85, {k})) + s.V(86, KJI);
             for (int32_t x = 1; x <= s.size(6); ++x)
                 if (s.map(52, x) == i) t = t + s.V(87, {k}) + s.V(88, {x}) + s.V(89, {j}) + s.V(90, {x, j, k});
             return t;
         }},
        {"s02010", 126, B(s02010),
         [](store& s, const ix& d) {
             return ((s.V(127, {s.map(1, d[0])}) + s.V(128, {d[1]})) + s.V(129, {d[2]})) + s.V(130, {d[3]});
         }},
        {"s02011", 122, B(s02011),
         [](store& s, const ix& d) {
             return sum(s.size(3), [&](int32_t x) {
                 return (s.V(124, {x}) - s.V(126, {x, d[0], d[1], d[2]})) * s.C(239, {x, d[0], d[1], d[2]});
             });
         }},
        {"s02012", 228, B(s02012), [](store& s, const ix& d) { return (s.V(197, JI) - s.V(204, {d[0]})) * s.C(304, JI); }},
        {"s02013", 267, B(s02013),
         [](store& s, const ix& d) {
             const int32_t i = d[0], j = d[1];
             if (j == 1) return sum(s.size(2), [&](int32_t x) { return s.V(266, {x, i}); });
             if (j == 2) return sum(s.size(2), [&](int32_t x) { return s.V(265, {x, i}); });
             return term(0.0);
         }},
        {"s02014", 256, B(s02014),
         [](store& s, const ix& d) {
             const int32_t k = d[0], j = d[1], i = d[2];
             const term p = s.C(102, KJI) * (s.C(328, {i}) * K001);
             return p * s.V(73, {s.map(52, k), j, i}) - p * s.V(56, {i});
         }},
    };
    return r;
}

const std::map<int32_t, std::pair<int32_t, int32_t>> subsets = {{1, {3, 2}}, {49, {2, 36}}, {52, {6, 36}}};

const std::map<int32_t, int32_t> base = {{1, 2}, {2, 3}, {3, 2}, {5, 2}, {6, 3}, {36, 4}, {78, 3}, {105, 2}};
const std::vector<sizes_case> size_cases = {
    {"small", base},
    {"unequal", with(base, {{1, 3}, {2, 4}, {3, 3}, {5, 1}, {6, 5}, {36, 3}})},
    {"set 3 empty", with(base, {{3, 0}})},
    {"set 5 empty", with(base, {{5, 0}})},
    {"set 6 empty", with(base, {{6, 0}})},
};

TEST(BacksolveFormulas, EveryElementOfM00080MatchesTheFormulaInDouble) {
    check_for_sizes(m00080_rows(), size_cases, subsets, true, [](store& s) {
        // some non-positive MAKEB elements, so that both branches of the tests are taken
        auto& makeb = s.cr[20];
        for (std::size_t n = 0; n < makeb.size(); n += 3) makeb[n] = n % 2 ? 0.0f : -0.5f;
    });
}

// Where MAKEB is not positive (0, negative, NaN): ps still forms 0 times its operands (an
// infinite qc makes it NaN, a finite one leaves -to), while pca is set to 0 without evaluating
// (an infinite qc leaves it 0).
TEST(BacksolveFormulas, PsFormsItsFailedTermsAndPcaDoesNotEvaluateThem) {
    const float inf = std::numeric_limits<float>::infinity();
    for (const float makeb : {0.0f, -1.0f, std::nanf("")}) {
        store s;
        s.sizes = base;
        s.fill(12, subsets);
        s.c(20, {1, 1, 1}) = makeb;
        ormasim::body_s02000(s);
        ormasim::body_s02007(s);
        EXPECT_EQ(s.v(14, {1, 1, 1}), -s.v(64, {1, 1, 1})) << makeb;
        EXPECT_EQ(s.v(16, {1, 1, 1}), 0.0f) << makeb;
        s.v(92, {1, 1}) = inf;
        ormasim::body_s02000(s);
        ormasim::body_s02007(s);
        EXPECT_TRUE(std::isnan(s.v(14, {1, 1, 1}))) << makeb;
        EXPECT_EQ(s.v(16, {1, 1, 1}), 0.0f) << makeb;
        EXPECT_FALSE(std::signbit(s.v(16, {1, 1, 1})));
    }
}

// CNTqgr forms only the sum its position selects: an infinite value in the other sum's
// variable leaves it finite.
TEST(BacksolveFormulas, CntQgrFormsOnlyTheSelectedSum) {
    store s;
    s.sizes = base;
    s.fill(13, subsets);
    s.v(265, {2, 1}) = std::numeric_limits<float>::infinity();
    ormasim::body_s02013(s);
    EXPECT_TRUE(std::isfinite(s.v(267, {1, 1})));
    EXPECT_TRUE(std::isinf(s.v(267, {1, 2})));
}

}  // namespace
