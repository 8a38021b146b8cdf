// A plain reference for the statement routines of the trade, welfare, summary and balance-check
// sequencers, written from their formulas in double: every element is evaluated in double from
// the single-precision operands and narrowed once when stored. Quotients follow the frame's two
// guarded forms (both zero cases take their defaults; or 0/0 is refused, giving 1.0).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "statements_2_context.h"

namespace statements_2_test {

// Evaluates numbered formulas in double as an independent reference for the generated statement
// routines. A routine fetched from `references()` takes a `ref`, reads single-precision elements
// through `c` and `v`, and stores its result through `put`, which narrows it to float. Results go
// back into the same `arrays`, so many routines consume what lower-numbered ones stored and have
// to run after them. Guarded divisions go through `q`, which uses the defaults `zdz` and `ndz` and
// adds to the three counters. The counters are never reset here, so they accumulate over all
// routines run on one `ref`.
struct ref {
    arrays& a;
    double zdz = 0.0, ndz = 0.0;
    int32_t zz = 0, nz = 0, refused = 0;

    int32_t n(int32_t setno) const { return a.c.size(setno); }
    // Set elements and positions both count from 1. With subset map 1 placing S3 in S2 at 3, 1,
    // `p(1, 1)` is 3 and `p(1, 2)` is 1.
    int32_t p(int32_t ssno, int32_t k) const { return a.c.map(ssno, k); }
    // The indices are cast one by one because a braced list of int32_t rejects narrowing from
    // wider integer types.
    template <class... I>
    double c(int32_t no, I... i) {
        return static_cast<double>(a.c.at(no, {static_cast<int32_t>(i)...}));
    }
    template <class... I>
    double v(int32_t no, I... i) {
        return static_cast<double>(a.v.at(no, {static_cast<int32_t>(i)...}));
    }
    // The value stands before the indices because the trailing pack takes everything after it.
    // This cast is the one place where a result loses precision, so a formula must reach it as a
    // complete double expression.
    template <class... I>
    void put(int32_t no, double x, I... i) {
        a.c.at(no, {static_cast<int32_t>(i)...}) = static_cast<float>(x);
    }
    // Elements count from 1 and the stored vector from 0, hence `i - 1`. An `i` of 0 would turn
    // into a huge unsigned index.
    int32_t mapping(int32_t no, int32_t i) { return a.ints.at(no).at(static_cast<std::size_t>(i - 1)); }
    // Adds in ascending element order to a running double that starts at +0, so an empty set gives
    // 0 and a sum of -0 terms comes out as +0. The order is part of the result, because each
    // addition rounds.
    double sum(int32_t setno, const std::function<double(int32_t)>& f) const {
        double t = 0.0;
        for (int32_t k = 1; k <= n(setno); ++k) t += f(k);
        return t;
    }
    // x over y: a zero divisor (either sign) gives the defaults; with zz_forbidden, 0/0 gives 1.0.
    double q(double x, double y, bool zz_forbidden = false) {
        // A NaN divisor passes this test and is divided by, giving NaN with no counter touched. -0
        // compares equal to 0, so it falls through to the defaults like +0.
        if (y != 0.0 || y != y) return x / y;
        // A NaN dividend counts as nonzero here, so NaN over 0 returns `ndz`. This case comes
        // before the look at `zz_forbidden`, so a nonzero over zero takes its default in both
        // forms of the quotient.
        if (x != 0.0 || x != x) {
            ++nz;
            return ndz;
        }
        // A refusal is counted in `refused` and not in `zz`, so the two forms of 0/0 can be
        // checked separately. The 1.0 lets the enclosing formula carry on.
        if (zz_forbidden) {
            ++refused;
            return 1.0;
        }
        ++zz;
        return zdz;
    }
    // 100 (A - B) / B with the defaults scaled as the quotient.
    double rate(double a_, double b) { return 100.0 * q(a_ - b, b); }
    // The components' third and fourth parts: 100 (P - B) / B with the default unscaled.
    double change(double p_, double b) { return q((p_ - b) * 100.0, b); }
};

// Needs a `ref` called `r` in scope, so no loop index may be named `r`. Loops run from 1 to the
// set's size, and an empty set skips the body. Successive FORs nest with the leftmost outermost,
// and the last one governs just the next statement or block.
#define FOR(i, s) for (int32_t i = 1; i <= r.n(s); ++i)

using routine = std::function<void(ref&)>;

// The routines by number.
inline const std::map<int32_t, routine>& references() {
    // The table is built once, on the first call, and is const afterwards. The helper lambdas
    // below are locals of this initializer, so the stored routines capture them and their array
    // numbers by value; a reference capture would dangle after it returns.
    static const std::map<int32_t, routine> m = [] {
        std::map<int32_t, routine> t;
        // world trade, trade balance, shares
        t[298] = [](ref& r) { FOR(i, 2) r.put(293, r.sum(1, [&](int32_t s) { return r.c(284, i, s); }), i); };
        t[299] = [](ref& r) { r.put(294, r.sum(1, [&](int32_t s) { return r.c(285, s); })); };
        t[300] = [](ref& r) { FOR(i, 2) r.put(295, r.sum(1, [&](int32_t s) { return r.c(286, i, s); }), i); };
        t[301] = [](ref& r) { FOR(q, 1) FOR(i, 2) r.put(296, r.sum(1, [&](int32_t s) { return r.c(41, i, q, s); }), i, q); };
        // The index `q` does not clash with the quotient, because `r.q` is looked up as a member
        // of `ref`. This divides by what 301 stored in 296.
        t[302] = [](ref& r) { FOR(q, 1) FOR(i, 2) r.put(297, r.q(r.c(283, i, q), r.c(296, i, q)), i, q); };
        t[303] = [](ref& r) {
            FOR(q, 1) FOR(i, 2) {
                double s = 0.0;
                // Walks the subset map backwards, picking the S3 elements that land on `i`. If S3
                // lies at 3 and 1, then `i` = 2 matches nothing and keeps only the terms of the
                // next line.
                FOR(m, 3) if (r.p(1, m) == i) s += r.c(45, m, q);
                r.put(298, s + r.c(71, i, q) * r.c(297, i, q) + r.c(283, i, q), i, q);
            }
        };
        t[304] = [](ref& r) { FOR(i, 2) r.put(299, r.sum(1, [&](int32_t s) { return r.c(298, i, s); }), i); };
        t[305] = [](ref& r) {
            FOR(i, 2) {
                double s = 0.0;
                FOR(q, 1) {
                    // Each term goes into the running sum by itself. With 1, 2^-24, 2^-53, 2^-53
                    // both small terms are lost to rounding and the float result is 1; adding
                    // terms to each other first would keep 2^-52 and round the result up. The sum
                    // over S5 is the exception: it is formed separately and then added.
                    s += r.c(77, r.p(86, i), q);
                    s += r.c(185, r.p(107, i), q);
                    s += r.c(207, r.p(127, i), q);
                    s += r.sum(5, [&](int32_t k) { return r.c(66, r.p(49, i), k, q); });
                }
                r.put(300, s, i);
            }
        };
        t[306] = [](ref& r) { FOR(q, 1) r.put(301, (r.c(156, q) - r.c(63, q)) * r.c(65, q) + (r.c(285, q) - r.c(287, q)), q); };
        t[307] = [](ref& r) { r.put(302, r.sum(1, [&](int32_t s) { return r.c(79, s); })); };
        t[308] = [](ref& r) { FOR(q, 1) r.put(303, r.c(285, q) - r.c(287, q), q); };
        // Shared by 309 and 310, so that elements reached through either map are divided by the
        // same regional total. It is recomputed for each element, which means a zero total with
        // zero dividends is refused once per element.
        auto share_den = [](ref& r, int32_t q) {
            double d = r.sum(3, [&](int32_t t_) { return r.c(45, t_, q); });
            FOR(k, 1) d += r.sum(2, [&](int32_t j) { return r.c(42, j, q, k); });
            return d;
        };
        t[309] = [share_den](ref& r) {
            FOR(q, 1) FOR(m, 3) {
                // The result is stored at the S2 position `i`, not at `m`. Elements of 304 outside
                // the image of S3 keep their old value here, and 310 writes those reached through
                // map 2.
                const int32_t i = r.p(1, m);
                r.put(304, r.q(r.sum(1, [&](int32_t s) { return r.c(42, i, q, s); }) + r.c(45, m, q), share_den(r, q), true), i, q);
            }
        };
        t[310] = [share_den](ref& r) {
            FOR(q, 1) FOR(nn, 4) {
                const int32_t i = r.p(2, nn);
                r.put(304, r.q(r.sum(1, [&](int32_t s) { return r.c(42, i, q, s); }), share_den(r, q), true), i, q);
            }
        };
        t[311] = [](ref& r) {
            FOR(d, 1) FOR(m, 3) {
                double s = 0.0;
                FOR(src, 1) FOR(i, 2) s += r.c(235, m, i, src, d);
                r.put(305, s, m, d);
            }
        };
        // Start of a chain in which order matters: this needs 305 from 311, 313 sums the 306
        // stored here into 307, and 314 to 316 divide by 306 or 307.
        t[312] = [](ref& r) {
            FOR(d, 1) FOR(i, 2) {
                double a_ = r.sum(1, [&](int32_t s) { return r.c(42, i, s, d); }), b = 0.0;
                FOR(m, 3) if (r.p(1, m) == i) b += r.c(305, m, d);
                r.put(306, a_ + b, i, d);
            }
        };
        t[313] = [](ref& r) { FOR(d, 1) r.put(307, r.sum(2, [&](int32_t i) { return r.c(306, i, d); }), d); };
        t[314] = [](ref& r) { FOR(q, 1) FOR(c, 2) r.put(308, r.q(r.c(306, c, q), r.c(307, q), true), c, q); };
        t[315] = [](ref& r) { FOR(d, 1) FOR(s, 1) FOR(c, 2) r.put(309, r.q(r.c(42, c, s, d), r.c(306, c, d), true), c, s, d); };
        t[316] = [](ref& r) { FOR(d, 1) FOR(m, 3) r.put(310, r.q(r.c(305, m, d), r.c(306, r.p(1, m), d), true), m, d); };
        // The dividend is indexed by the S3 element, but the divisor is read at that element's S2
        // position.
        t[317] = [](ref& r) { FOR(q, 1) r.put(311, r.c(79, q), q); };
        t[318] = [](ref& r) { FOR(q, 1) r.put(312, r.c(165, q), q); };
        t[319] = [](ref& r) { FOR(q, 1) r.put(313, r.c(166, q), q); };
        t[320] = [](ref& r) { FOR(q, 1) r.put(314, r.c(167, q), q); };
        t[321] = [](ref& r) { FOR(q, 1) FOR(pp, 56) r.put(315, r.c(77, r.p(105, pp), q), pp, q); };
        t[322] = [](ref& r) { FOR(q, 1) r.put(316, r.sum(56, [&](int32_t pp) { return r.c(315, pp, q); }), q); };
        // equivalent-variation coefficients and base values
        t[323] = [](ref& r) { FOR(q, 1) FOR(c, 56) r.put(317, r.q(r.c(315, c, q), r.c(316, q), true), c, q); };
        t[324] = [](ref& r) {
            FOR(q, 1) FOR(c, 56) {
                const double d = r.sum(56, [&](int32_t k) { return r.c(115, k, q) * r.c(317, k, q); });
                // Taking the reciprocal through `q` makes a zero sum yield `ndz` instead of
                // infinity. It sits inside the loop over `c`, so `nz` rises once per element. With
                // all shares 0, `tt` and `ss` are 0 too and the result is h + (1 - h) * e * `ndz`,
                // where e is the 115 element.
                const double qq = r.q(1.0, d);
                const double tt = r.sum(56, [&](int32_t k) { return r.c(317, k, q) * r.c(115, k, q) * r.c(169, k, q); });
                const double ss = r.sum(56, [&](int32_t k) { return r.c(169, k, q) * r.c(317, k, q); });
                const double h = r.c(169, c, q);
                r.put(318, (h + (tt + (1.0 - h) * r.c(115, c, q)) * qq) - ss, c, q);
            }
        };
        t[325] = [](ref& r) { FOR(q, 1) r.put(319, r.sum(56, [&](int32_t c) { return r.c(317, c, q) * r.c(115, c, q); }), q); };
        t[326] = [](ref& r) { FOR(q, 1) FOR(c, 56) r.put(320, r.q(r.c(317, c, q) * r.c(115, c, q), r.c(319, q), true), c, q); };
        t[327] = [](ref& r) { FOR(q, 1) r.put(321, r.c(76, q), q); };
        t[328] = [](ref& r) { FOR(q, 1) r.put(322, r.c(74, q), q); };
        t[329] = [](ref& r) { FOR(q, 1) r.put(323, r.c(39, q), q); };
        t[330] = [](ref& r) { FOR(q, 1) r.put(324, r.q(r.c(321, q), r.c(311, q), true), q); };
        t[331] = [](ref& r) { FOR(q, 1) r.put(325, r.q(r.c(322, q), r.c(311, q), true), q); };
        t[332] = [](ref& r) { FOR(q, 1) r.put(326, r.q(r.c(323, q), r.c(311, q), true), q); };
        t[333] = [](ref& r) { FOR(q, 1) r.put(327, r.c(161, q), q); };
        t[334] = [](ref& r) {
            // The two quotients are refused independently. 0/0 times 2/4 gives 0.5 with one
            // refusal, and 0/0 twice gives 1 with two.
            FOR(q, 1) r.put(328, r.q(r.c(327, q), r.c(161, q), true) * r.q(r.c(311, q), r.c(79, q), true), q);
        };
        t[335] = [](ref& r) {
            FOR(q, 1) FOR(m, 3) {
                double s = 0.0;
                FOR(src, 1) FOR(c, 2) s += r.c(235, m, c, src, q);
                r.put(329, s, m, q);
            }
        };
        // `s1` and `s2` are the set numbers of the first two indices; the third always runs over
        // set 1. Widening a float to double and narrowing it again leaves its numeric value
        // unchanged.
        auto copy3 = [](int32_t to, int32_t from, int32_t s1, int32_t s2) {
            return [=](ref& r) { FOR(k, 1) FOR(j, s2) FOR(i, s1) r.put(to, r.c(from, i, j, k), i, j, k); };
        };
        auto copy2 = [](int32_t to, int32_t from, int32_t s1) {
            return [=](ref& r) { FOR(j, 1) FOR(i, s1) r.put(to, r.c(from, i, j), i, j); };
        };
        auto rate3 = [](int32_t to, int32_t a_, int32_t b, int32_t s1, int32_t s2) {
            return [=](ref& r) { FOR(k, 1) FOR(j, s2) FOR(i, s1) r.put(to, r.rate(r.c(a_, i, j, k), r.c(b, i, j, k)), i, j, k); };
        };
        t[336] = copy3(330, 18, 6, 5);
        t[337] = copy3(331, 13, 2, 5);
        t[338] = copy3(332, 12, 2, 5);
        t[339] = [](ref& r) {
            FOR(q, 1) FOR(a_, 5) {
                double s2 = 0.0;
                FOR(c, 2) {
                    s2 += r.c(331, c, a_, q);
                    s2 += r.c(332, c, a_, q);
                }
                // The S6 sum is accumulated by itself and added last, while the terms of 331 and
                // 332 above enter `s2` one at a time.
                r.put(333, s2 + r.sum(6, [&](int32_t e) { return r.c(330, e, a_, q); }), a_, q);
            }
        };
        t[340] = copy3(334, 41, 2, 1);
        t[341] = copy2(335, 27, 2);
        t[342] = copy2(336, 21, 2);
        t[343] = copy3(337, 10, 2, 5);
        t[344] = copy3(338, 17, 6, 5);
        t[345] = copy2(339, 71, 2);
        // base values of the decomposition
        t[346] = copy2(340, 45, 3);
        t[347] = copy2(341, 72, 2);
        // Writes the same elements of 341 that 347 fills with a copy of 72, so the later of the
        // two decides what 439 reads as its base. It also needs 334, 339 and 340 already copied.
        t[348] = [](ref& r) {
            FOR(j, 1) FOR(i, 2) {
                double s3 = 0.0;
                FOR(m, 3) if (r.p(1, m) == i) s3 += r.c(340, m, j);
                r.put(341, r.sum(1, [&](int32_t k) { return r.c(334, i, j, k); }) + r.c(339, i, j) + s3, i, j);
            }
        };
        t[349] = copy3(342, 17, 6, 5);
        t[350] = copy3(343, 20, 2, 5);
        t[351] = rate3(344, 20, 19, 2, 5);
        t[352] = copy3(345, 16, 6, 5);
        t[353] = rate3(346, 342, 345, 6, 5);
        t[354] = copy3(347, 11, 2, 5);
        const int32_t pairs[10][2] = {{348, 28}, {349, 30}, {350, 29}, {351, 22}, {352, 24},
                                      {353, 23}, {354, 34}, {355, 36}, {356, 35}, {357, 33}};
        // Each pair is target, then source. `k` = 0 makes routine 355 copy 28 into 348, and `k` =
        // 9 makes routine 364 copy 33 into 357.
        for (int32_t k = 0; k < 10; ++k) t[355 + k] = copy2(pairs[k][0], pairs[k][1], 2);
        t[365] = copy3(358, 44, 2, 1);
        t[366] = copy3(359, 43, 2, 1);
        t[367] = rate3(360, 358, 359, 2, 1);
        t[368] = copy3(361, 42, 2, 1);
        t[369] = rate3(362, 361, 334, 2, 1);
        t[370] = rate3(363, 330, 338, 6, 5);
        // savings balance and welfare table
        t[371] = [](ref& r) { FOR(i, 1) r.put(364, r.c(39, i), i); };
        t[372] = [](ref& r) { FOR(i, 1) r.put(365, r.c(110, i) - r.c(364, i), i); };
        // Each routine from 373 to 380 fills one column of 366 and leaves the others alone.
        auto welfare = [](int32_t col, int32_t var) { return [=](ref& r) { FOR(i, 1) r.put(366, r.v(var, i), i, col); }; };
        t[373] = welfare(1, 249);
        t[374] = [](ref& r) { FOR(i, 1) r.put(366, r.sum(106, [&](int32_t j) { return r.v(285, i, j); }), i, 2); };
        t[375] = welfare(3, 275);
        t[376] = [](ref& r) { FOR(i, 1) r.put(366, r.sum(107, [&](int32_t j) { return r.v(287, j, i); }), i, 4); };
        t[377] = welfare(5, 284);
        t[378] = welfare(6, 282);
        // welfare decomposition I
        t[379] = welfare(7, 283);
        t[380] = welfare(8, 250);
        // Stores the identity 1, 2, ... up to the set's size. 384 reads its source elements
        // through this mapping and 385 through the one from 382, so both fills have to come first.
        t[381] = [](ref& r) { FOR(i, 112) r.a.ints.at(367).at(static_cast<std::size_t>(i - 1)) = i; };
        t[382] = [](ref& r) { FOR(i, 111) r.a.ints.at(368).at(static_cast<std::size_t>(i - 1)) = i; };
        t[383] = [](ref& r) { FOR(q, 1) FOR(e, 6) r.put(369, r.v(257, e, q) + r.v(255, e, q), r.p(212, e), q); };
        t[384] = [](ref& r) { FOR(q, 1) FOR(j, 112) r.put(369, r.v(286, r.mapping(367, j), q), r.p(214, j), q); };
        // 383, 384 and 385 fill different rows of 369, placed by maps 212, 214 and 213. For
        // instance, where map 214 puts S112 element 1 at position 4, 384 writes row 4.
        t[385] = [](ref& r) {
            FOR(q, 1) FOR(j, 111) r.put(369, r.sum(2, [&](int32_t i) { return r.v(251, i, r.mapping(368, j), q); }), r.p(213, j), q);
        };
        t[386] = [](ref& r) { FOR(k, 106) FOR(q, 1) r.put(370, r.v(285, q, k), q, k); };
        t[387] = [](ref& r) { FOR(q, 1) FOR(a_, 5) r.put(371, r.v(252, a_, q), a_, q); };
        t[388] = rate3(372, 20, 19, 2, 5);
        // four parts: C, B X / 100, R, N by the element of S119
        auto four = [](int32_t k, double C, double Bv, double X, double R_, double N) {
            switch (k) {
            case 1: return C;
            // X is in percent of the base: 200 with X = 5 gives 10.
            case 2: return Bv * X / 100.0;
            case 3: return R_;
            case 4: return N;
            default: return 0.0;
            }
        };
        t[389] = [four](ref& r) {
            FOR(k, 119) FOR(q, 1) FOR(a_, 5) FOR(i, 2)
                r.put(373, four(k, r.v(251, i, a_, q), r.c(343, i, a_, q), r.v(77, a_, q), r.c(344, i, a_, q), r.c(372, i, a_, q)), i, a_, q, k);
        };
        auto user = [](int32_t m, int32_t F, int32_t G2, int32_t G3, int32_t G4) {
            return [=](ref& r) {
                FOR(q, 1) FOR(u, 118) FOR(i, 2) {
                    // `u` picks the source: 1 is a total over S5, 2 to 4 are single variables, and
                    // further elements of S118 get 0. `m` is fixed per routine, so 390 and 391
                    // each fill their own half of 374.
                    const double x = u == 1 ? r.sum(5, [&](int32_t a_) { return r.v(F, i, a_, q); })
                                   : u == 2 ? r.v(G2, i, q) : u == 3 ? r.v(G3, i, q) : u == 4 ? r.v(G4, i, q) : 0.0;
                    r.put(374, x, i, u, q, m);
                }
            };
        };
        t[390] = user(1, 260, 263, 269, 266);
        t[391] = user(2, 259, 262, 268, 265);
        t[392] = [](ref& r) { FOR(m, 105) FOR(q, 1) FOR(a_, 5) FOR(i, 2) r.put(375, m == 1 ? r.v(260, i, a_, q) : m == 2 ? r.v(259, i, a_, q) : 0.0, i, a_, q, m); };
        t[393] = [](ref& r) { FOR(m, 105) FOR(q, 1) FOR(i, 2) r.put(376, m == 1 ? r.v(269, i, q) : m == 2 ? r.v(268, i, q) : 0.0, i, q, m); };
        // components: 0, B X / 100, change of P over B, change of U over W
        auto comp = [](ref& r, int32_t k, double Bv, double X, double P, double W, double U) {
            // Only the chosen part is evaluated, so a zero base is counted once per element and
            // not once for every `k`. B = 200, X = 5, P = 220, W = 50, U = 40 give 0, 10, 10, -20.
            switch (k) {
            case 2: return Bv * X / 100.0;
            case 3: return r.change(P, Bv);
            case 4: return r.change(U, W);
            default: return 0.0;
            }
        };
        auto comp3 = [comp](int32_t to, int32_t m, int32_t Bc, int32_t Xv, int32_t Pc, int32_t Wc, int32_t Uc) {
            return [=](ref& r) {
                FOR(k, 119) FOR(q, 1) FOR(a_, 5) FOR(i, 2)
                    r.put(to, comp(r, k, r.c(Bc, i, a_, q), r.v(Xv, i, a_, q), r.c(Pc, i, a_, q), r.c(Wc, i, a_, q), r.c(Uc, i, a_, q)), i, a_, q, m, k);
            };
        };
        auto comp2 = [comp](int32_t to, int32_t m, int32_t Bc, int32_t Xv, int32_t Pc, int32_t Wc, int32_t Uc) {
            return [=](ref& r) {
                FOR(k, 119) FOR(q, 1) FOR(i, 2)
                    r.put(to, comp(r, k, r.c(Bc, i, q), r.v(Xv, i, q), r.c(Pc, i, q), r.c(Wc, i, q), r.c(Uc, i, q)), i, q, m, k);
            };
        };
        t[394] = comp3(377, 1, 337, 2, 332, 10, 12);
        t[395] = comp3(377, 2, 347, 4, 331, 11, 13);
        // 394 and 395 store 0 in component 1, and this replaces it with the value from 375. Run
        // before them, its result would be wiped out. 399, 402 and 405 do the same for 378, 379
        // and 380, taking `u` = 2, 4 and 3 of 374.
        t[396] = [](ref& r) { FOR(m, 105) FOR(q, 1) FOR(a_, 5) FOR(i, 2) r.put(377, r.c(375, i, a_, q, m), i, a_, q, m, 1); };
        t[397] = comp2(378, 1, 335, 23, 350, 27, 29);
        t[398] = comp2(378, 2, 348, 24, 349, 28, 30);
        t[399] = [](ref& r) { FOR(m, 105) FOR(q, 1) FOR(i, 2) r.put(378, r.c(374, i, 2, q, m), i, q, m, 1); };
        // welfare decomposition II
        t[400] = comp2(379, 1, 336, 17, 353, 21, 23);
        t[401] = comp2(379, 2, 351, 18, 352, 22, 24);
        t[402] = [](ref& r) { FOR(m, 105) FOR(j, 1) FOR(i, 2) r.put(379, r.c(374, i, 4, j, m), i, j, m, 1); };
        t[403] = comp2(380, 1, 357, 29, 356, 33, 35);
        t[404] = comp2(380, 2, 354, 30, 355, 34, 36);
        t[405] = [](ref& r) { FOR(m, 105) FOR(j, 1) FOR(i, 2) r.put(380, r.c(374, i, 3, j, m), i, j, m, 1); };
        t[406] = [](ref& r) { FOR(m, 1) FOR(j, 1) FOR(i, 2) r.put(381, r.v(271, i, j, m), i, j, m, 1); };
        t[407] = [](ref& r) { FOR(m, 1) FOR(j, 1) FOR(i, 2) r.put(381, r.v(273, i, j, m), i, j, m, 2); };
        t[408] = rate3(382, 44, 43, 2, 1);
        t[409] = rate3(383, 42, 41, 2, 1);
        // `level` is the last index of the target and `ttax` the last index of 381, and the two
        // calls pair them crosswise: level 2 takes `ttax` 1 from 406, and level 1 takes `ttax` 2
        // from 407.
        auto trade = [four](int32_t level, int32_t ttax, int32_t Rc, int32_t Nc) {
            return [=](ref& r) {
                FOR(k, 119) FOR(m, 1) FOR(j, 1) FOR(i, 2)
                    r.put(384, four(k, r.c(381, i, j, m, ttax), r.c(334, i, j, m), r.v(39, i, j, m), r.c(Rc, i, j, m), r.c(Nc, i, j, m)), i, j, m, k, level);
            };
        };
        t[410] = trade(2, 1, 362, 383);
        t[411] = trade(1, 2, 360, 382);
        t[412] = [](ref& r) { FOR(q, 1) FOR(e, 6) r.put(385, r.sum(5, [&](int32_t j) { return r.v(256, e, j, q); }), e, q); };
        t[413] = rate3(386, 18, 17, 6, 5);
        auto four6 = [four](int32_t to, int32_t Cv, int32_t Bc, int32_t Xv, int32_t Rc, int32_t Nc) {
            return [=](ref& r) {
                FOR(k, 119) FOR(q, 1) FOR(j, 5) FOR(e, 6)
                    r.put(to, four(k, r.v(Cv, e, j, q), r.c(Bc, e, j, q), r.v(Xv, e, j, q), r.c(Rc, e, j, q), r.c(Nc, e, j, q)), e, j, q, k);
            };
        };
        t[414] = four6(387, 256, 338, 12, 363, 386);
        t[415] = [](ref& r) { FOR(q, 1) FOR(e, 6) r.put(388, r.sum(5, [&](int32_t j) { return r.v(254, e, j, q); }), e, q); };
        t[416] = rate3(389, 17, 16, 6, 5);
        t[417] = four6(390, 254, 342, 10, 346, 389);
        t[418] = [](ref& r) { FOR(e, 6) FOR(q, 1) r.put(391, r.v(276, e, q), q, e); };
        t[419] = [](ref& r) { FOR(tt, 107) FOR(q, 1) r.put(392, r.v(287, tt, q), q, tt); };
        // decomposition results
        t[420] = [](ref& r) { FOR(q, 1) FOR(i, 2) r.put(393, r.v(227, i, q), i, q, 1, 1); };
        t[421] = [](ref& r) { FOR(q, 1) FOR(i, 2) r.put(393, r.v(228, i, q), i, q, 2, 1); };
        // Negating a zero stores -0, and the sign survives the narrowing.
        t[422] = [](ref& r) { FOR(q, 1) FOR(i, 2) r.put(393, -r.v(229, i, q), i, q, 3, 1); };
        // The divisor adds all level 1 parts over both `k` and `j`, so 420 to 422 must have run.
        // Parts 2, 3 and -1 add up to 4; a welfare term of 8 rescales them to 4, 6 and -2, which
        // add up to 8 again.
        auto level2 = [](int32_t k3, int32_t var, double sign) {
            return [=](ref& r) {
                FOR(q, 1) FOR(i, 2) {
                    double d = 0.0;
                    FOR(k, 117) d += r.sum(2, [&](int32_t j) { return r.c(393, j, q, k, 1); });
                    // The sign belongs to the dividend, so when the parts cancel to 0 the default
                    // comes back without being negated: with `ndz` = 7 the third part is 7, not
                    // -7.
                    r.put(393, r.q(sign * (r.v(282, q) * r.v(var, i, q)), d), i, q, k3, 2);
                }
            };
        };
        t[423] = level2(1, 227, 1.0);
        t[424] = level2(2, 228, 1.0);
        t[425] = level2(3, 229, -1.0);
        t[426] = [](ref& r) { FOR(q, 1) r.put(394, r.c(365, q), q, 1); };
        t[427] = [](ref& r) { FOR(q, 1) r.put(394, r.v(37, q), q, 2); };
        t[428] = [](ref& r) { FOR(q, 1) r.put(394, r.v(35, q), q, 3); };
        t[429] = [](ref& r) { FOR(s, 1) FOR(q, 1) FOR(i, 2) r.put(395, r.v(39, i, q, s) / 100.0 * r.c(334, i, q, s), i, q, s); };
        // Turns a percentage change into a change in the base's own units: 5 on a base of 200
        // gives 10. The base arrays are the copies and sums stored by earlier routines.
        auto dq2 = [](int32_t to, int32_t var, int32_t base, int32_t s1) {
            return [=](ref& r) { FOR(q, 1) FOR(i, s1) r.put(to, r.v(var, i, q) / 100.0 * r.c(base, i, q), i, q); };
        };
        auto dq3 = [](int32_t to, int32_t var, int32_t base, int32_t s1) {
            return [=](ref& r) { FOR(q, 1) FOR(a_, 5) FOR(i, s1) r.put(to, r.v(var, i, a_, q) / 100.0 * r.c(base, i, a_, q), i, a_, q); };
        };
        t[430] = dq2(396, 137, 339, 2);
        t[431] = dq3(397, 12, 338, 6);
        t[432] = dq3(398, 4, 347, 2);
        t[433] = dq3(399, 2, 337, 2);
        t[434] = dq2(400, 24, 348, 2);
        t[435] = dq2(401, 23, 335, 2);
        t[436] = dq2(402, 18, 351, 2);
        t[437] = dq2(403, 17, 336, 2);
        t[438] = dq2(404, 77, 333, 5);
        t[439] = dq2(405, 92, 341, 2);
        t[440] = [](ref& r) { FOR(s, 1) FOR(q, 1) r.put(406, r.sum(2, [&](int32_t i) { return r.c(395, i, q, s); }), q, s); };
        // total demand and cost summary
        t[441] = [](ref& r) {
            FOR(j, 1) FOR(i, 17) {
                // `i` runs over S17, but the demand arrays are indexed by the position map 30
                // gives it. Only the target 407 uses `i` itself.
                const int32_t c = r.p(30, i);
                double s = 0.0;
                FOR(k, 5) {
                    s += r.c(12, c, k, j);
                    s += r.c(13, c, k, j);
                }
                for (const int32_t no : {29, 30, 35, 36, 23, 24}) s += r.c(no, c, j);
                r.put(407, s, i, j);
            }
        };
        auto costsum = [](int32_t subset, int32_t from) {
            return [=](ref& r) { FOR(j, 1) FOR(i, 5) r.put(408, r.sum(2, [&](int32_t m) { return r.c(from, m, i, j); }), i, j, r.p(subset, 1)); };
        };
        // Serves both 444 and 446, as `costsum(250, 80)` serves 445 and 447. None of these four
        // writes 18 or 80, so the second pass computes the same values again.
        auto evfp = [](ref& r) { FOR(i, 5) FOR(j, 1) FOR(f, 6) r.put(408, r.c(18, f, i, j), i, j, r.p(232, f)); };
        t[442] = costsum(248, 12);
        t[443] = costsum(249, 13);
        t[444] = evfp;
        t[445] = costsum(250, 80);
        t[446] = evfp;
        t[447] = costsum(250, 80);
        // income and sales summaries, balance checks
        t[448] = [](ref& r) { FOR(i, 1) FOR(m, 6) r.put(409, r.sum(5, [&](int32_t a_) { return r.c(18, m, a_, i); }), i, r.p(240, m)); };
        t[449] = [](ref& r) { FOR(i, 1) r.put(409, r.c(155, i) - r.c(103, i), i, r.p(251, 1)); };
        t[450] = [](ref& r) { FOR(j, 1) FOR(i, 2) r.put(410, r.sum(5, [&](int32_t a_) { return r.c(10, i, a_, j); }), i, j, 1); };
        const int32_t sales[4] = {27, 33, 21, 296};
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t from = sales[k], pos = k + 2;
            // `k` = 0 makes routine 451 store 27 at position 2, and `k` = 3 makes routine 454
            // store 296 at position 5. The last one relies on 301 having filled 296.
            t[451 + k] = [=](ref& r) { FOR(j, 1) FOR(i, 2) r.put(410, r.c(from, i, j), i, j, pos); };
        }
        t[455] = [](ref& r) { FOR(j, 1) FOR(m, 3) r.put(410, r.c(45, m, j), r.p(1, m), j, 6); };
        // Together with 455 this fills position 6: images of S3 take 45 and images of S4 take 0. A
        // row that neither map reaches keeps its previous value.
        t[456] = [](ref& r) { FOR(j, 1) FOR(m, 4) r.put(410, 0.0, r.p(2, m), j, 6); };
        t[457] = [](ref& r) { FOR(j, 1) FOR(i, 2) r.put(411, r.c(72, i, j) - r.c(70, i, j), i, j); };
        // Overwrites the difference from 457 with its percentage of the reference, so it must run
        // exactly once after 457; a second run would scale the percentage again. 100 against 99
        // gives 1, then 1 percent. A zero reference gives an unscaled default. The pairs 459/460,
        // 461/462, 463/464 and 465/466 work the same way.
        t[458] = [](ref& r) { FOR(j, 1) FOR(i, 2) r.put(411, r.q(100.0 * r.c(411, i, j), r.c(72, i, j)), i, j); };
        t[459] = [](ref& r) { FOR(k, 1) FOR(j, 1) FOR(i, 2) r.put(412, r.c(43, i, j, k) - (r.c(236, i, j, k) + r.c(42, i, j, k)), i, j, k); };
        t[460] = [](ref& r) { FOR(k, 1) FOR(j, 1) FOR(i, 2) r.put(412, r.q(100.0 * r.c(412, i, j, k), r.c(43, i, j, k)), i, j, k); };
        t[461] = [](ref& r) { FOR(i, 3) r.put(413, r.c(238, i) - r.c(240, i), i); };
        t[462] = [](ref& r) { FOR(i, 3) r.put(413, r.q(100.0 * r.c(413, i), r.c(238, i)), i); };
        t[463] = [](ref& r) {
            FOR(j, 1) FOR(i, 2) {
                const double vmsb = r.sum(1, [&](int32_t s) { return r.c(44, i, s, j); });
                const double vmfb = r.sum(5, [&](int32_t a_) { return r.c(11, i, a_, j); });
                r.put(414, vmsb - vmfb - r.c(28, i, j) - r.c(22, i, j) - r.c(34, i, j), i, j);
            }
        };
        t[464] = [](ref& r) {
            // The divisor is the same sum over 44 that 463 starts from, formed afresh because only
            // the difference was stored. A difference of 1 on a sum of 9 gives about 11.1.
            FOR(j, 1) FOR(i, 2) r.put(414, r.q(100.0 * r.c(414, i, j), r.sum(1, [&](int32_t s) { return r.c(44, i, s, j); })), i, j);
        };
        t[465] = [](ref& r) { FOR(k, 1) FOR(j, 5) FOR(i, 2) r.put(415, r.c(20, i, j, k) - (r.c(80, i, j, k) + r.c(19, i, j, k)), i, j, k); };
        t[466] = [](ref& r) { FOR(k, 1) FOR(j, 5) FOR(i, 2) r.put(415, r.q(100.0 * r.c(415, i, j, k), r.c(20, i, j, k)), i, j, k); };
        return t;
    }();
    return m;
}

#undef FOR

}  // namespace statements_2_test
