// The generated backsolve bodies against the backsolve formulas evaluated here in double: each
// routine runs in its sequencer's order over one store of small random data (subset maps out of
// order, repeated positions), and every element it stores is checked at once against the
// formula evaluated from the store as it then is (later routines read earlier results). Also the
// IF terms that still take part in the arithmetic (0 times Inf is NaN), empty sets, and a
// repeated sweep giving identical values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "backsolves_generated.h"
#include "backsolves_rows.h"

namespace {

using namespace backsolves_test;

// gco2pm and gco2pd: d = (j, i)
term co2_private(store& s, const ix& d, int32_t cv, int32_t cco2, int32_t vp) {
    const int32_t j = d[0], i = d[1];
    const term p = s.C(cv, {j, i}) * s.C(117, {j, i});
    return -(p * s.V(141, {i}) + (((s.C(117, {j, i}) * K100) * s.C(cco2, {j, i})) * s.V(54, {s.ci(8, {i})}) +
                                  s.V(vp, {j, i}) * p - s.V(107, {s.map(86, j), i}) - s.C(117, {j, i}) * s.V(109, {j, i})));
}
// gco2im/id/gm/gd: d = (j, i)
term co2_other(store& s, const ix& d, int32_t cv, int32_t cco2, int32_t vp, int32_t vq, int32_t ssno, int32_t vpr) {
    const int32_t j = d[0], i = d[1];
    return -(((s.C(117, {j, i}) * K100) * s.C(cco2, {j, i})) * s.V(54, {s.ci(8, {i})}) +
             (s.C(cv, {j, i}) * s.C(117, {j, i})) * s.V(vp, {j, i}) - s.V(vq, {s.map(ssno, j), i}) -
             s.C(117, {j, i}) * s.V(vpr, {j, i}));
}

const std::vector<row>& m00076_rows() {
    static const std::vector<row> r = {
        {"s01930", 254, B(s01930),
         [](store& s, const ix& d) {
             const int32_t k = d[0], j = d[1], i = d[2];
             return (s.C(104, {k, j, i}) * (s.C(328, {i}) * K001)) * (s.V(10, {k, j, i}) - s.V(56, {i}));
         }},
        {"s01931", 50, B(s01931), [](store& s, const ix& d) { return co2_private(s, d, 262, 263, 3); }},
        {"s01932", 49, B(s01932), [](store& s, const ix& d) { return co2_private(s, d, 260, 261, 1); }},
        {"s01933", 52, B(s01933), [](store& s, const ix& d) { return co2_other(s, d, 210, 212, 3, 118, 127, 119); }},
        {"s01934", 51, B(s01934), [](store& s, const ix& d) { return co2_other(s, d, 209, 211, 1, 118, 127, 119); }},
        {"s01935", 48, B(s01935), [](store& s, const ix& d) { return co2_other(s, d, 188, 190, 3, 112, 107, 113); }},
        {"s01936", 47, B(s01936), [](store& s, const ix& d) { return co2_other(s, d, 187, 189, 1, 112, 107, 113); }},
        {"s01937", 46, B(s01937),
         [](store& s, const ix& d) {
             const int32_t j = d[0], sx = d[1], i = d[2];
             const term q = s.C(117, {j, i}) - s.C(117, {j, i}) * s.C(118, {j, sx, i});
             const term r = (K1 - s.C(118, {j, sx, i})) * s.C(117, {j, i});
             return -((((q * K100) * s.C(259, {j, sx, i})) - ((r * K100) * s.C(258, {j, sx, i}))) *
                          s.V(54, {s.ci(8, {i})}) +
                      ((s.C(257, {j, sx, i}) * q) * s.V(3, {j, i}) - (s.C(256, {j, sx, i}) * r) * s.V(1, {j, i})) -
                      s.V(73, {s.map(49, j), sx, i}));
         }},
        {"s01938", 45, B(s01938),
         [](store& s, const ix& d) {
             const int32_t j = d[0], sx = d[1], i = d[2];
             const term r = (K1 - s.C(118, {j, sx, i})) * s.C(117, {j, i});
             const term c117 = s.C(117, {j, i});
             return -((c117 * s.C(256, {j, sx, i}) - s.C(256, {j, sx, i}) * r) * s.V(1, {j, i}) -
                      ((c117 * s.C(118, {j, sx, i})) * s.C(257, {j, sx, i})) * s.V(3, {j, i}) +
                      ((c117 * K100) * s.C(258, {j, sx, i}) - ((c117 * s.C(118, {j, sx, i})) * K100) * s.C(259, {j, sx, i}) -
                       s.C(258, {j, sx, i}) * (r * K100)) *
                          s.V(54, {s.ci(8, {i})}) -
                      s.V(73, {s.map(49, j), sx, i}));
         }},
        {"s01939", 169, B(s01939),
         [](store& s, const ix& d) {
             const int32_t i = d[0], m = d[1], n = s.map(28, m);
             const term t = sum(s.size(5), [&](int32_t j) {
                 return s.C(49, {n, j, i}) * s.V(46, {n, j, i}) + s.C(47, {n, j, i}) * s.V(45, {n, j, i});
             });
             return -((t + s.C(51, {n, i}) * s.V(47, {n, i}) + s.C(53, {n, i}) * s.V(48, {n, i}) +
                       s.C(55, {n, i}) * s.V(49, {n, i}) + s.C(57, {n, i}) * s.V(50, {n, i}) +
                       s.C(59, {n, i}) * s.V(51, {n, i}) + s.C(61, {n, i}) * s.V(52, {n, i})) *
                      s.C(739, {i, m}));
         }},
        {"s01940", 197, B(s01940),
         [](store& s, const ix& d) {
             const int32_t c = d[0], i = d[1];
             const term sj = sum(s.size(1), [&](int32_t j) { return -(s.C(42, {c, i, j}) * s.V(133, {c, i, j})); });
             const term sm = sum(s.size(3), [&](int32_t m) {
                 return when(s.map(1, m) == c, -s.C(45, {m, i})) * s.V(1, {s.map(1, m), i});
             });
             return (sj + (sm + s.V(1, {c, i}) * s.C(665, {c, i}) + s.C(665, {c, i}) * s.V(132, {c, i}))) * s.C(690, {c, i});
         }},
        {"s01941", 136, B(s01941), [](store& s, const ix& d) { return s.V(1, {d[0], d[1]}) - s.V(3, {d[0], d[1]}); }},
        {"s01942", 78, B(s01942),
         [](store& s, const ix& d) { return (s.V(81, {d[1]}) + s.V(80, {d[0]})) + s.V(82, {d[0], d[1]}); }},
        {"s01943", 28, B(s01943), [](store& s, const ix& d) { return s.V(141, {d[1]}); }},
        {"s01944", 27, B(s01944), [](store& s, const ix& d) { return s.V(141, {d[1]}); }},
        {"s01945", 43, B(s01945),
         [](store& s, const ix& d) {
             const int32_t m = d[0], r = d[1];
             return s.V(125, {m}) - (s.V(1, {s.map(1, m), r}) - s.V(124, {m})) * s.C(244, {m});
         }},
        {"s01946", 76, B(s01946),
         [](store& s, const ix& d) {
             const int32_t j = d[0], i = d[1], n2 = s.size(2);
             auto pos = [&](int32_t k) { return s.c(20, {k, j, i}) > 0.0f; };
             const term a = sum(n2, [&](int32_t k) { return -(when(pos(k), s.C(150, {k, j, i})) * s.V(1, {k, i})); });
             const term b = sum(n2, [&](int32_t k) {
                 return -(when(pos(k), -(s.C(150, {k, j, i}) * s.C(152, {k, i}))) * s.V(15, {k, j, i}));
             });
             const term c = sum(n2, [&](int32_t k) { return s.C(150, {k, j, i}) * s.V(64, {k, j, i}); });
             const term dd = sum(n2, [&](int32_t k) {
                 return -(when(pos(k), s.C(150, {k, j, i}) * s.C(152, {k, i})) * s.V(92, {k, i}));
             });
             return -(dd + (c + (b + a)));
         }},
    };
    return r;
}

const std::map<int32_t, std::pair<int32_t, int32_t>> subsets = {
    {86, {2, 53}}, {127, {2, 73}}, {107, {2, 63}}, {49, {2, 36}}, {28, {16, 2}}, {1, {3, 2}},
};

const std::vector<sizes_case> size_cases = {
    {"small", {{1, 2}, {2, 3}, {3, 2}, {5, 2}, {6, 2}, {16, 2}, {36, 4}, {53, 4}, {63, 4}, {73, 4}, {78, 3}}},
    {"unequal", {{1, 3}, {2, 4}, {3, 3}, {5, 1}, {6, 3}, {16, 3}, {36, 5}, {53, 5}, {63, 6}, {73, 5}, {78, 2}}},
    {"set 5 empty", {{1, 2}, {2, 3}, {3, 2}, {5, 0}, {6, 2}, {16, 2}, {36, 4}, {53, 4}, {63, 4}, {73, 4}, {78, 3}}},
    {"set 3 empty", {{1, 2}, {2, 3}, {3, 0}, {5, 2}, {6, 1}, {16, 1}, {36, 4}, {53, 4}, {63, 4}, {73, 4}, {78, 3}}},
};

TEST(BacksolveFormulas, EveryElementOfM00076MatchesTheFormulaInDouble) {
    check_for_sizes(m00076_rows(), size_cases, subsets);
}

TEST(BacksolveFormulas, ARepeatedSweepGivesIdenticalValues) {
    store s;
    s.sizes = size_cases[1].sizes;
    s.fill(8, subsets);
    for (const row& r : m00076_rows()) r.body(s);
    const auto first = s.vr;
    for (const row& r : m00076_rows()) r.body(s);
    EXPECT_TRUE(s.vr == first);
}

// gco2 and afa take each summand's terms into the one accumulator one after the other: 1, then
// 2^-24, then 2^-53 twice (each lost to the accumulator's rounding) leave 1 + 2^-24, a tie that
// single precision rounds to 1; a summand's terms added to each other first (2^-52) would survive
// and round the result up.
TEST(BacksolveFormulas, RunningSumsTakeEachTermOnItsOwn) {
    const float small = std::ldexp(1.0f, -24), tiny = std::ldexp(1.0f, -53);
    const double one_by_one = ((1.0 + small) + tiny) + tiny;
    const double pairs_first = (1.0 + small) + (static_cast<double>(tiny) + tiny);
    ASSERT_NE(static_cast<float>(one_by_one), static_cast<float>(pairs_first));
    {
        // gco2(i, m) = -((sum over j of CO2MF v46 then CO2DF v45) + the six other terms) * c00739
        store s;
        s.sizes = {{1, 1}, {2, 1}, {5, 2}, {16, 1}};
        s.fill(3, {});
        s.maps[28] = {1};
        const float p[2][2] = {{1.0f, small}, {tiny, tiny}};
        for (int32_t j = 1; j <= 2; ++j) {
            s.c(49, {1, j, 1}) = 1.0f, s.v(46, {1, j, 1}) = p[j - 1][0];
            s.c(47, {1, j, 1}) = 1.0f, s.v(45, {1, j, 1}) = p[j - 1][1];
        }
        for (const int32_t c : {51, 53, 55, 57, 59, 61}) s.c(c, {1, 1}) = 0.0f;
        s.c(739, {1, 1}) = 1.0f;
        ormasim::body_s01939(s);
        EXPECT_EQ(s.v(169, {1, 1}), -static_cast<float>(one_by_one));
    }
    {
        // afa(i, j, k) = the four single terms + the sum over the s of set 6 mapped to i of
        // v87(k), v88(s), v89(j), v90(s, j, k) one after the other
        store s;
        s.sizes = {{1, 1}, {5, 1}, {6, 2}, {36, 1}};
        s.fill(3, {});
        s.maps[52] = {1, 1};
        for (const int32_t v : {83, 84, 85, 87, 89}) s.v(v, {1}) = 0.0f;
        s.v(86, {1, 1, 1}) = 0.0f;
        s.v(88, {1}) = 1.0f, s.v(90, {1, 1, 1}) = small;
        s.v(88, {2}) = tiny, s.v(90, {2, 1, 1}) = tiny;
        ormasim::body_s02009(s);
        EXPECT_EQ(s.v(74, {1, 1, 1}), static_cast<float>(one_by_one));
    }
}

// With set 2 empty the sums of po are empty and their negated total is minus zero.
TEST(BacksolveFormulas, PoOverAnEmptySet2IsMinusZero) {
    store s;
    s.sizes = {{1, 2}, {2, 0}, {5, 2}};
    s.fill(4, subsets);
    ormasim::body_s01946(s);
    for (int32_t i = 1; i <= 2; ++i)
        for (int32_t j = 1; j <= 2; ++j) {
            EXPECT_EQ(s.v(76, {j, i}), 0.0f);
            EXPECT_TRUE(std::signbit(s.v(76, {j, i})));
        }
}

// IF terms whose test fails are 0 times their variable: an infinite variable there makes the
// result NaN; a finite one leaves the term out.
TEST(BacksolveFormulas, FailedIfTermsStillTakePartInTheArithmetic) {
    const float inf = std::numeric_limits<float>::infinity();
    struct probe {
        const char* what;
        float value;
        bool nan;
    };
    for (const probe& p : {probe{"infinite", inf, true}, probe{"not a number", std::nanf(""), true},
                           probe{"finite", 3.0f, false}}) {
        // po: c00020 <= 0 at k = 2 for every j, i; pds infinite there
        store s;
        s.sizes = {{1, 2}, {2, 2}, {5, 2}};
        s.fill(6, subsets);
        for (int32_t i = 1; i <= 2; ++i)
            for (int32_t j = 1; j <= 2; ++j) s.c(20, {2, j, i}) = -1.0f;
        for (int32_t i = 1; i <= 2; ++i) s.v(1, {2, i}) = p.value;
        ormasim::body_s01946(s);
        for (int32_t i = 1; i <= 2; ++i)
            for (int32_t j = 1; j <= 2; ++j) {
                const float got = s.v(76, {j, i});
                EXPECT_EQ(std::isnan(got), p.nan) << p.what << " po " << got;
                if (!p.nan) {
                    EXPECT_TRUE(backsolves_test::close(got, m00076_rows()[16].ref(s, {j, i})));
                }
            }
        // pxw: set 3 maps only to position 1 of set 2; pds at position 1 infinite enters the
        // sum over m of every c, also c = 2 where the test fails
        store t;
        t.sizes = {{1, 1}, {2, 2}, {3, 2}};
        t.fill(7, subsets);
        t.maps[1] = {1, 1};
        t.v(1, {1, 1}) = p.value;
        ormasim::body_s01940(t);
        EXPECT_EQ(std::isnan(t.v(197, {2, 1})), p.nan) << p.what << " pxw " << t.v(197, {2, 1});
    }
}

}  // namespace
