/*
 * Builds lists of (number, formula) pairs for sequencers 39 to 45, covering numbers 591 to 753. A
 * formula is a closure that, given a reference R, walks one to three index sets, works out one
 * double per index tuple from values read through R.c, and hands it to R.put under its own number.
 * The m functions only build closures, so no arithmetic happens until a formula is run. A formula
 * reads only numbers lower than its own, and many of these are put by earlier entries or earlier
 * lists, so ascending order keeps inputs ahead of their users.
 */
#include "condensation_reference.h"

#include <algorithm>

namespace condensation_test {
namespace {

using V = const std::vector<int32_t>&;

using F1 = std::function<double(reference&, int32_t)>;
using F2 = std::function<double(reference&, int32_t, int32_t)>;
using F3 = std::function<double(reference&, int32_t, int32_t, int32_t)>;

// The outer closure copies cs and v because it outlives this call; capturing them by reference
// would leave it dangling. The inner lambda may capture by reference since it is used only while
// R.each runs. The set is fixed to 1, so rows over another single set need their own R.each call.
formula over1(int32_t cs, F1 v) {
    return [=](reference& R) { R.each({1}, [&](V x) { R.put(cs, {x[0]}, v(R, x[0])); }); };
}
// Here a and b are set numbers, not indices: x[0] runs over a and x[1] over b, and v receives them
// in that order. Swapping a and b therefore changes both the walk and the index order of the
// stored tuple.
formula over2(int32_t cs, int32_t a, int32_t b, F2 v) {
    return [=](reference& R) { R.each({a, b}, [&](V x) { R.put(cs, {x[0], x[1]}, v(R, x[0], x[1])); }); };
}
formula over3(int32_t cs, int32_t a, int32_t b, int32_t c, F3 v) {
    return [=](reference& R) { R.each({a, b, c}, [&](V x) { R.put(cs, {x[0], x[1], x[2]}, v(R, x[0], x[1], x[2])); }); };
}
// A sum over a set whose terms are subtracted (a term written -(t)).
double minus_sum(reference& R, int32_t set, const std::function<double(int32_t)>& t) {
    // Starting from +0.0 and subtracting gives the negated total: terms 2 and 3 give 0 - 2 - 3 =
    // -5. Callers that write -minus_sum(...) therefore get the plain positive total, here 5. An
    // empty set gives 0.0.
    double a = 0.0;
    // Positions count from 1 up to and including R.n(set), so t is never called with 0.
    for (int32_t k = 1; k <= R.n(set); ++k) a -= t(k);
    return a;
}
// Sum over k1 in set 1 of the sum over k2 in set 2, each plain or subtracting.
double sum12(reference& R, bool subtract, const std::function<double(int32_t, int32_t)>& t) {
    // Only the inner sum changes sign; the outer one still adds the inner results, so the whole
    // result is negated once. With inner terms 1, 2 for the first k1 and 3, 4 for the second,
    // subtract gives -3 + -7 = -10 instead of 10. The callback takes (k1, k2), set 1 first,
    // although most terms use k2 as the leading index.
    return R.sum(1, [&](int32_t k1) {
        return subtract ? minus_sum(R, 2, [&](int32_t k2) { return t(k1, k2); }) : R.sum(2, [&](int32_t k2) { return t(k1, k2); });
    });
}

std::vector<std::pair<int32_t, formula>> m39() {
    std::vector<std::pair<int32_t, formula>> f;
    // The sets follow from the position: i1 is in set 3, k2 in set 2, i2 and k1 in set 1. R.c(232)
    // takes the first and last index of the 42 tuple, so here it varies with the summed k1.
    auto t42 = [](reference& R, int32_t i1, int32_t i2, int32_t k1, int32_t k2) {
        return R.c(42, {k2, i2, k1}) * R.c(232, {k2, k1}) * R.c(248, {k2, i2, k1}) * R.c(239, {i1, k2, i2, k1});
    };
    // Mirror of t42 with the two set-1 indices exchanged: the fixed i2 is now last, so R.c(232) is
    // read at {k2, i2} and stays the same while k1 runs. Copying the 232 index from t42 would pick
    // the wrong entry.
    auto t43 = [](reference& R, int32_t i1, int32_t i2, int32_t k1, int32_t k2) {
        return R.c(43, {k2, k1, i2}) * R.c(232, {k2, i2}) * R.c(248, {k2, k1, i2}) * R.c(239, {i1, k2, k1, i2});
    };
    // Parameter order is (i1, k1, i2), matching the tuple of 43 rather than the (i1, i2, k1) order
    // of f4 and g4. All are int32_t, so a mixed-up call still compiles.
    auto p43 = [](reference& R, int32_t i1, int32_t k1, int32_t i2) { return R.c(43, {i1, k1, i2}) * R.c(232, {i1, i2}); };
    // The t43 product with the set-2 index i2 held fixed instead of summed, which is why its users
    // are three-index rows over sets 3, 2 and 1. The summed k1 sits in the middle of the 43 tuple.
    auto f4 = [](reference& R, int32_t i1, int32_t i2, int32_t i3, int32_t k1) {
        return R.c(43, {i2, k1, i3}) * R.c(232, {i2, i3}) * R.c(248, {i2, k1, i3}) * R.c(239, {i1, i2, k1, i3});
    };
    // Counterpart of f4 for 42: the summed k1 is the last index, so R.c(232) is read at {i2, k1}
    // and changes with each term.
    auto g4 = [](reference& R, int32_t i1, int32_t i2, int32_t i3, int32_t k1) {
        return R.c(42, {i2, i3, k1}) * R.c(232, {i2, k1}) * R.c(248, {i2, i3, k1}) * R.c(239, {i1, i2, i3, k1});
    };
    // The number is written twice: once as the key of the pair and once as the id the closure
    // passes to R.put. The two must agree, or the result is filed under a number other than the
    // one the entry is listed by. The helper lambdas are captured by copy because they die when
    // this function returns.
    f.emplace_back(591, over2(591, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return p43(R, i1, k1, i2); }); }));
    // The flag and cs are copied into each closure, so the two rows keep their own sign after the
    // loop ends. Iterating true first keeps 592 ahead of 593.
    for (const bool inner_minus : {true, false}) {
        const int32_t cs = inner_minus ? 592 : 593;
        f.emplace_back(cs, over2(cs, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
            const double a = sum12(R, inner_minus, [&](int32_t k1, int32_t k2) { return t42(R, i1, i2, k1, k2); });
            const double b = sum12(R, inner_minus, [&](int32_t k1, int32_t k2) { return t43(R, i1, i2, k1, k2); });
            // With inner_minus set, a and b are already negated totals. For plain totals 5 and 3,
            // row 592 gives -(-5 - -3) = 2, while row 593 gives -(5 - 3) = -2, so the rows are
            // each other's negative.
            return -(a - b);
        }));
    }
    // The 42 part sums over its last index and the 43 part over its middle one, so both are
    // indexed by the same (i1, i2). Plain totals 5 and 3 give -2.
    f.emplace_back(594, over2(594, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        const double a = R.sum(1, [&](int32_t k1) { return R.c(42, {i1, i2, k1}) * R.c(232, {i1, k1}) * R.c(445, {i1, i2, k1}); });
        const double b = R.sum(1, [&](int32_t k1) { return R.c(43, {i1, k1, i2}) * R.c(232, {i1, i2}) * R.c(445, {i1, k1, i2}); });
        return -(a - b);
    }));
    f.emplace_back(595, over1(595, [](reference& R, int32_t i1) {
        return -sum12(R, false, [&](int32_t k1, int32_t k2) { return R.c(42, {k2, i1, k1}) * R.c(232, {k2, k1}) * R.c(445, {k2, i1, k1}); });
    }));
    // Here the two set-1 indices stay free and set 2 is summed away, so k1 is the leading index in
    // all three factors. Row 597 has the same shape with 42 in place of 43 and the opposite sign.
    f.emplace_back(596, over2(596, 1, 1, [](reference& R, int32_t i1, int32_t i2) {
        return R.sum(2, [&](int32_t k1) { return R.c(43, {k1, i1, i2}) * R.c(232, {k1, i2}) * R.c(445, {k1, i1, i2}); }); }));
    f.emplace_back(597, over2(597, 1, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(2, [&](int32_t k1) { return R.c(42, {k1, i1, i2}) * R.c(232, {k1, i2}) * R.c(445, {k1, i1, i2}); }); }));
    f.emplace_back(598, over1(598, [](reference& R, int32_t i1) {
        return sum12(R, false, [&](int32_t k1, int32_t k2) { return R.c(43, {k2, k1, i1}) * R.c(232, {k2, i1}) * R.c(445, {k2, k1, i1}); });
    }));
    // A minus in front of minus_sum cancels out, so 599 is the plain sum of g4 and 600 its
    // negative. Rows 692, 693, 698 and 699 read these two, so their signs matter further down.
    f.emplace_back(599, over3(599, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return -minus_sum(R, 1, [&](int32_t k1) { return g4(R, i1, i2, i3, k1); }); }));
    f.emplace_back(600, over3(600, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return -R.sum(1, [&](int32_t k1) { return g4(R, i1, i2, i3, k1); }); }));
    f.emplace_back(601, over2(601, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(1, [&](int32_t k1) { return R.c(42, {i1, i2, k1}) * R.c(232, {i1, k1}) * R.c(445, {i1, i2, k1}); }); }));
    f.emplace_back(602, over2(602, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return p43(R, i1, k1, i2); }); }));
    f.emplace_back(603, over2(603, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return R.c(43, {i1, k1, i2}); }); }));
    // The addends 549, 550 and 551 in rows 604 to 606 are read once per tuple, outside the sum.
    // Moving one inside the lambda would count it R.n(1) times.
    f.emplace_back(604, over3(604, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return R.sum(1, [&](int32_t k1) { return f4(R, i1, i2, i3, k1); }) + R.c(549, {i1, i2, i3}); }));
    f.emplace_back(605, over3(605, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return minus_sum(R, 1, [&](int32_t k1) { return f4(R, i1, i2, i3, k1); }) + R.c(550, {i1, i2, i3}); }));
    f.emplace_back(606, over2(606, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return p43(R, i1, k1, i2) * R.c(445, {i1, k1, i2}); }) + R.c(551, {i1, i2}); }));
    f.emplace_back(607, over2(607, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return R.sum(1, [&](int32_t k1) { return p43(R, i1, k1, i2); }); }));
    f.emplace_back(608, over2(608, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(1, [&](int32_t k1) { return p43(R, i1, k1, i2); }); }));
    f.emplace_back(609, over2(609, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(1, [&](int32_t k1) { return R.c(43, {i1, k1, i2}); }); }));
    // Signs again: 610 is plus the sum of f4 and 611 minus it. They match the sums in 604 and 605
    // without the 549 and 550 addends, and are read by rows 637, 638, 641 and 642.
    f.emplace_back(610, over3(610, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return -minus_sum(R, 1, [&](int32_t k1) { return f4(R, i1, i2, i3, k1); }); }));
    f.emplace_back(611, over3(611, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return -R.sum(1, [&](int32_t k1) { return f4(R, i1, i2, i3, k1); }); }));
    f.emplace_back(612, over2(612, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(1, [&](int32_t k1) { return p43(R, i1, k1, i2) * R.c(445, {i1, k1, i2}); }); }));
    f.emplace_back(613, over2(613, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return -minus_sum(R, 1, [&](int32_t k1) { return p43(R, i1, k1, i2); }); }));
    // The factor 0.01 is applied to 328 first and the product then multiplies 107; the brackets
    // fix that rounding order. Row 615 is the same sum without the 232 factor.
    f.emplace_back(614, over2(614, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return R.c(107, {i1, k1, i2}) * (R.c(328, {i2}) * 0.01) * R.c(232, {i1, i2}); }); }));
    f.emplace_back(615, over2(615, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return R.c(107, {i1, k1, i2}) * (R.c(328, {i2}) * 0.01); }); }));
    return f;
}

std::vector<std::pair<int32_t, formula>> m40() {
    std::vector<std::pair<int32_t, formula>> f;
    // A value of 18 becomes 0.18. The closures below capture q by copy, and helpers that use it
    // must be declared with [=] themselves.
    auto q = [](reference& R, int32_t r) { return R.c(328, {r}) * 0.01; };
    // Same index pattern as t42 in m39, with an extra q factor. Both this and t107 take q at the
    // free index i2, never at the summed k1, so q is constant over the sum.
    auto t105 = [=](reference& R, int32_t i1, int32_t i2, int32_t k1, int32_t k2) {
        return R.c(105, {k2, i2, k1}) * q(R, i2) * R.c(232, {k2, k1}) * R.c(248, {k2, i2, k1}) * R.c(239, {i1, k2, i2, k1});
    };
    auto t107 = [=](reference& R, int32_t i1, int32_t i2, int32_t k1, int32_t k2) {
        return R.c(107, {k2, k1, i2}) * q(R, i2) * R.c(232, {k2, i2}) * R.c(248, {k2, k1, i2}) * R.c(239, {i1, k2, k1, i2});
    };
    // The addends differ between this pair: 616 adds both sums and then 329 x q, while 617
    // subtracts both sums and adds 446 with no q factor.
    f.emplace_back(616, over2(616, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return sum12(R, false, [&](int32_t k1, int32_t k2) { return t105(R, i1, i2, k1, k2); }) +
               sum12(R, false, [&](int32_t k1, int32_t k2) { return t107(R, i1, i2, k1, k2); }) + R.c(329, {i1, i2}) * q(R, i2);
    }));
    f.emplace_back(617, over2(617, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return sum12(R, true, [&](int32_t k1, int32_t k2) { return t105(R, i1, i2, k1, k2); }) +
               sum12(R, true, [&](int32_t k1, int32_t k2) { return t107(R, i1, i2, k1, k2); }) + R.c(446, {i1, i2});
    }));
    // The lambdas a107, b107 and c107 hold the same product but take their arguments in the order
    // of their rows: here the middle index is summed, in b107 the leading one, and in c107 both
    // the leading and the middle one. In each, q and 232 use the last index of the 107 tuple.
    auto a107 = [=](reference& R, int32_t i1, int32_t k1, int32_t i2) {
        return R.c(107, {i1, k1, i2}) * q(R, i2) * R.c(232, {i1, i2}) * R.c(445, {i1, k1, i2});
    };
    f.emplace_back(618, over2(618, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return a107(R, i1, k1, i2); }) +
               minus_sum(R, 1, [&](int32_t k1) { return R.c(105, {i1, i2, k1}) * q(R, i2) * R.c(232, {i1, k1}) * R.c(445, {i1, i2, k1}); }) +
               R.c(447, {i1, i2});
    }));
    f.emplace_back(619, over1(619, [=](reference& R, int32_t i1) {
        return sum12(R, true, [&](int32_t k1, int32_t k2) { return R.c(105, {k2, i1, k1}) * q(R, i1) * R.c(232, {k2, k1}) * R.c(445, {k2, i1, k1}); });
    }));
    auto b107 = [=](reference& R, int32_t k1, int32_t i1, int32_t i2) {
        return R.c(107, {k1, i1, i2}) * q(R, i2) * R.c(232, {k1, i2}) * R.c(445, {k1, i1, i2});
    };
    f.emplace_back(620, over2(620, 1, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 2, [&](int32_t k1) { return b107(R, k1, i1, i2); }) + R.c(448, {i1, i2}); }));
    // The fixed indices are the leading and middle-tuple partners here: q follows i1, the middle
    // index of 105, while 232 follows i2, the last. In row 620 q and 232 both follow i2.
    f.emplace_back(621, over2(621, 1, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 2, [&](int32_t k1) { return R.c(105, {k1, i1, i2}) * q(R, i1) * R.c(232, {k1, i2}) * R.c(445, {k1, i1, i2}); }); }));
    auto c107 = [=](reference& R, int32_t k2, int32_t k1, int32_t i1) {
        return R.c(107, {k2, k1, i1}) * q(R, i1) * R.c(232, {k2, i1}) * R.c(445, {k2, k1, i1});
    };
    f.emplace_back(622, over1(622, [=](reference& R, int32_t i1) {
        return sum12(R, true, [&](int32_t k1, int32_t k2) { return c107(R, k2, k1, i1); }) + R.c(449, {i1}); }));
    auto d107 = [=](reference& R, int32_t i1, int32_t k1, int32_t i2) { return R.c(107, {i1, k1, i2}) * q(R, i2) * R.c(232, {i1, i2}); };
    f.emplace_back(623, over2(623, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return R.sum(1, [&](int32_t k1) { return d107(R, i1, k1, i2); }); }));
    f.emplace_back(624, over2(624, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return d107(R, i1, k1, i2); }); }));
    f.emplace_back(625, over2(625, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return R.c(107, {i1, k1, i2}) * q(R, i2); }); }));
    f.emplace_back(626, over2(626, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return sum12(R, false, [&](int32_t k1, int32_t k2) { return t107(R, i1, i2, k1, k2); }); }));
    f.emplace_back(627, over2(627, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return sum12(R, true, [&](int32_t k1, int32_t k2) { return t107(R, i1, i2, k1, k2); }); }));
    // Rows 628 to 630 repeat the 107 sums of 618, 620 and 622 but leave out the 447, 448 and 449
    // addends, and 628 also drops the 105 part of 618.
    f.emplace_back(628, over2(628, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return a107(R, i1, k1, i2); }); }));
    f.emplace_back(629, over2(629, 1, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 2, [&](int32_t k1) { return b107(R, k1, i1, i2); }); }));
    f.emplace_back(630, over1(630, [=](reference& R, int32_t i1) {
        return sum12(R, true, [&](int32_t k1, int32_t k2) { return c107(R, k2, k1, i1); }); }));
    f.emplace_back(631, over2(631, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return R.sum(1, [&](int32_t k1) { return d107(R, i1, k1, i2); }); }));
    auto e107 = [=](reference& R, int32_t i1, int32_t i2, int32_t i3, int32_t k1) {
        return R.c(107, {i2, k1, i3}) * q(R, i3) * R.c(232, {i2, i3}) * R.c(248, {i2, k1, i3}) * R.c(239, {i1, i2, k1, i3});
    };
    f.emplace_back(632, over3(632, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return R.sum(1, [&](int32_t k1) { return e107(R, i1, i2, i3, k1); }); }));
    f.emplace_back(633, over3(633, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return minus_sum(R, 1, [&](int32_t k1) { return e107(R, i1, i2, i3, k1); }); }));
    f.emplace_back(634, over2(634, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return a107(R, i1, k1, i2); }); }));
    // The two minus signs cancel, leaving the sum over set 2 of 304 - 308. With differences 3 and
    // -1 the row is 2.
    f.emplace_back(635, over1(635, [](reference& R, int32_t i1) {
        return -minus_sum(R, 2, [&](int32_t k1) { return R.c(304, {k1, i1}) - R.c(308, {k1, i1}); }); }));
    f.emplace_back(636, over2(636, 2, 1, [](reference& R, int32_t c, int32_t d) {
        const double y = R.c(286, {c, d});
        // The zero test avoids a division by zero and yields 1.0, not -1.0. With 286 = 4 the
        // result is -0.25, so a later product 286 x 636 is -1; with 286 = 0 that product is 0.
        // Rows that use the pair thus take a term with its sign flipped where 286 is nonzero and
        // drop it where it is zero.
        return y == 0.0 ? 1.0 : -1.0 / y;
    }));
    // The variable third is fixed per row and copied into the closure. Since 286 x 636 is -1 or 0,
    // the leading minus restores the sign: with 286 = 4 and 0 and third values 7 and 9, the row is
    // -(-7 + 0) = 7.
    for (const int32_t cs : {637, 638}) {
        const int32_t third = cs == 637 ? 610 : 611;
        f.emplace_back(cs, over2(cs, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
            return -R.sum(2, [&](int32_t k1) { return R.c(286, {k1, i2}) * R.c(636, {k1, i2}) * R.c(third, {i1, k1, i2}); }); }));
    }
    // Here -minus_sum leaves a plain sum, so the -1 from 286 x 636 is not undone and the row
    // carries the opposite sign of its 43 x 232 x 445 terms. Row 640 uses -R.sum on 612, which is
    // itself already negated.
    f.emplace_back(639, over2(639, 1, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -minus_sum(R, 2, [&](int32_t k1) {
            return R.c(286, {k1, i2}) * R.c(636, {k1, i2}) * R.c(43, {k1, i1, i2}) * R.c(232, {k1, i2}) * R.c(445, {k1, i1, i2});
        });
    }));
    f.emplace_back(640, over1(640, [](reference& R, int32_t i1) {
        return -R.sum(2, [&](int32_t k1) { return R.c(286, {k1, i1}) * R.c(636, {k1, i1}) * R.c(612, {k1, i1}); }); }));
    return f;
}

std::vector<std::pair<int32_t, formula>> m41() {
    std::vector<std::pair<int32_t, formula>> f;
    auto q = [](reference& R, int32_t r) { return R.c(328, {r}) * 0.01; };
    for (const int32_t cs : {641, 642}) {
        const int32_t third = cs == 641 ? 610 : 611;
        // Walks sets 3 and 2 and sums over set 1, the reverse of 637 and 638: 286 and 636 are read
        // at {i2, k1}, so they change with each term along the last index.
        f.emplace_back(cs, over2(cs, 3, 2, [=](reference& R, int32_t i1, int32_t i2) {
            return -R.sum(1, [&](int32_t k1) { return R.c(286, {i2, k1}) * R.c(636, {i2, k1}) * R.c(third, {i1, i2, k1}); }); }));
    }
    // Written with R.each directly because the free index is in set 2, while over1 is tied to set
    // 1. The number 643 must match in the key and in R.put.
    f.emplace_back(643, [](reference& R) {
        R.each({2}, [&](V x) {
            const int32_t i1 = x[0];
            R.put(643, {i1}, -R.sum(1, [&](int32_t k1) { return R.c(286, {i1, k1}) * R.c(636, {i1, k1}) * R.c(612, {i1, k1}); }));
        });
    });
    f.emplace_back(644, over2(644, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -minus_sum(R, 1, [&](int32_t k1) {
            return R.c(286, {i1, k1}) * R.c(636, {i1, k1}) * R.c(43, {i1, i2, k1}) * R.c(232, {i1, k1}) * R.c(445, {i1, i2, k1});
        });
    }));
    f.emplace_back(645, over1(645, [](reference& R, int32_t i1) {
        return R.sum(2, [&](int32_t k1) { return R.c(88, {k1, i1}) * R.c(117, {k1, i1}) * 100.0 * R.c(263, {k1, i1}); }); }));
    // Row 645 has no q factor and no addend; this one scales the sum of 88 and 90 by q and adds
    // 525 once per i1. Row 655 adds this result, and 677, 680, 725 and 727 carry it on.
    f.emplace_back(646, over1(646, [=](reference& R, int32_t i1) {
        return R.sum(2, [&](int32_t k1) {
            return (R.c(88, {k1, i1}) + R.c(90, {k1, i1})) * q(R, i1) * R.c(117, {k1, i1}) * 100.0 * R.c(263, {k1, i1});
        }) + R.c(525, {i1});
    }));
    // Only position 2 of set 105 gets a value; the other positions are put as 0.0 rather than left
    // out. Row 678 fills position 1 in the same way and adds this row, so together they hold both
    // entries.
    f.emplace_back(647, over2(647, 105, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return R.sum(2, [&](int32_t k1) {
            return i1 == 2 ? q(R, i2) * (R.c(88, {k1, i2}) + R.c(90, {k1, i2})) * R.c(117, {k1, i2}) * 100.0 * R.c(263, {k1, i2}) : 0.0;
        });
    }));
    f.emplace_back(648, over2(648, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return R.sum(5, [&](int32_t k1) {
            // The part a is reduced by its 118 share: with a = 8 and 118 = 0.25 the term is (8 -
            // 2) x 257 = 6 x 257. It is written as a difference rather than a x (1 - s), which can
            // round differently.
            const double a = R.c(228, {i1, k1, i2}) * R.c(117, {i1, i2});
            return (a - R.c(118, {i1, k1, i2}) * a) * R.c(257, {i1, k1, i2});
        }) + R.c(117, {i1, i2}) * R.c(229, {i1, i2}) * R.c(262, {i1, i2});
    }));
    f.emplace_back(649, over2(649, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return R.sum(5, [&](int32_t k1) {
            const double a = R.c(228, {i1, k1, i2}) * R.c(117, {i1, i2});
            return (a - R.c(118, {i1, k1, i2}) * a) * 100.0 * R.c(259, {i1, k1, i2});
        }) + R.c(117, {i1, i2}) * R.c(229, {i1, i2}) * 100.0 * R.c(263, {i1, i2}) + R.c(512, {i1, i2});
    }));
    // Subtracts the share that 648 takes out, but built on 249 instead of 228. Row 651 weights the
    // same product by 100 x 259 and adds two terms that lie outside the set-5 sum.
    f.emplace_back(650, over2(650, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 5, [&](int32_t k1) {
            return R.c(249, {i1, k1, i2}) * R.c(117, {i1, i2}) * R.c(118, {i1, k1, i2}) * R.c(257, {i1, k1, i2}); });
    }));
    f.emplace_back(651, over2(651, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 5, [&](int32_t k1) {
            return R.c(249, {i1, k1, i2}) * R.c(117, {i1, i2}) * R.c(118, {i1, k1, i2}) * 100.0 * R.c(259, {i1, k1, i2}); }) +
               R.c(117, {i1, i2}) * R.c(251, {i1, i2}) * 100.0 * R.c(189, {i1, i2}) + R.c(514, {i1, i2});
    }));
    // (a + (-a - b) x s) x w
    auto mix = [](double a, double b, double s, double w) { return (a + (-a - b) * s) * w; };
    f.emplace_back(652, over2(652, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return R.sum(5, [&](int32_t k1) {
            return mix(R.c(98, {i1, k1, i2}) * R.c(117, {i1, i2}), R.c(97, {i1, k1, i2}) * R.c(117, {i1, i2}), R.c(118, {i1, k1, i2}),
                       R.c(257, {i1, k1, i2}));
        }) + R.c(430, {i1, i2});
    }));
    f.emplace_back(653, over1(653, [=](reference& R, int32_t i1) {
        // Set 5 is the outer sum and set 2 the inner one, so each set-2 subtotal is formed first
        // and then added. Interchanging them keeps the algebra but can alter the last bits.
        return R.sum(5, [&](int32_t k1) {
            return R.sum(2, [&](int32_t k2) {
                return mix(R.c(98, {k2, k1, i1}) * R.c(117, {k2, i1}), R.c(117, {k2, i1}) * R.c(97, {k2, k1, i1}),
                           R.c(118, {k2, k1, i1}), 100.0 * R.c(259, {k2, k1, i1}));
            });
        }) + R.c(516, {i1});
    }));
    // Together with b54 this feeds mix in rows 654 and 656. The pairs 98 + 100 and 97 + 99 are
    // added before q is applied, and the argument order is (i1, k1, i2) with the set-5 index in
    // the middle.
    auto a54 = [=](reference& R, int32_t i1, int32_t k1, int32_t i2) {
        return (R.c(98, {i1, k1, i2}) + R.c(100, {i1, k1, i2})) * q(R, i2) * R.c(117, {i1, i2});
    };
    auto b54 = [=](reference& R, int32_t i1, int32_t k1, int32_t i2) {
        return (R.c(97, {i1, k1, i2}) + R.c(99, {i1, k1, i2})) * q(R, i2) * R.c(117, {i1, i2});
    };
    f.emplace_back(654, over2(654, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        // The product and 614 are added first and the total is rounded to single precision once,
        // then widened again for the final addition. Adding the parts straight to the set-5 sum
        // would skip that rounding.
        const double bracket = static_cast<float>(
            R.c(117, {i1, i2}) * ((R.c(88, {i1, i2}) + R.c(90, {i1, i2})) * q(R, i2)) * R.c(262, {i1, i2}) + R.c(614, {i1, i2}));
        return R.sum(5, [&](int32_t k1) {
            return mix(a54(R, i1, k1, i2), b54(R, i1, k1, i2), R.c(118, {i1, k1, i2}), R.c(257, {i1, k1, i2}));
        }) + bracket;
    }));
    f.emplace_back(655, over1(655, [=](reference& R, int32_t i1) {
        return R.sum(5, [&](int32_t k1) {
            return R.sum(2, [&](int32_t k2) {
                const double a = (R.c(98, {k2, k1, i1}) + R.c(100, {k2, k1, i1})) * q(R, i1) * R.c(117, {k2, i1});
                const double b = R.c(117, {k2, i1}) * ((R.c(97, {k2, k1, i1}) + R.c(99, {k2, k1, i1})) * q(R, i1));
                return mix(a, b, R.c(118, {k2, k1, i1}), 100.0 * R.c(259, {k2, k1, i1}));
            });
        }) + R.c(646, {i1});
    }));
    // Uses the same a54 and b54 as row 654 but weights them by 100 x 259 instead of 257. The three
    // parts after the sum are added in written order, in double, with no rounding to single
    // precision.
    f.emplace_back(656, over2(656, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return R.sum(5, [&](int32_t k1) {
                   return mix(a54(R, i1, k1, i2), b54(R, i1, k1, i2), R.c(118, {i1, k1, i2}), 100.0 * R.c(259, {i1, k1, i2}));
               }) +
               (R.c(88, {i1, i2}) + R.c(90, {i1, i2})) * q(R, i2) * R.c(117, {i1, i2}) * 100.0 * R.c(263, {i1, i2}) + R.c(519, {i1, i2}) +
               R.c(117, {i1, i2}) * ((R.c(82, {i1, i2}) + R.c(84, {i1, i2})) * q(R, i2)) * 100.0 * R.c(189, {i1, i2});
    }));
    // Over set 17 with the set-2 inputs at the subset-30 position.
    auto s17 = [](int32_t cs, std::function<double(reference&, int32_t, int32_t, int32_t)> v) {
        return [=](reference& R) {
            R.each({17, 1}, [&](V x) { R.put(cs, {x[0], x[1]}, v(R, x[0], R.p(30, x[0]), x[1])); });
        };
    };
    // With 13 = 4, 12 = 2, 117 = 0.5 and 118 = 0.25, a is 2 and b is 1. Without minus13 the factor
    // is 2 - 3 x 0.25 = 1.25; with it, 4 is taken off as well and the factor is -2.75. Only the
    // plain value of 13 is removed, before the 118 part is added.
    auto term57 = [=](reference& R, int32_t p, int32_t k1, int32_t i2, bool minus13, double w) {
        const double a = R.c(13, {p, k1, i2}) * R.c(117, {p, i2});
        const double b = R.c(12, {p, k1, i2}) * R.c(117, {p, i2});
        return (a - (minus13 ? R.c(13, {p, k1, i2}) : 0.0) + (-a - b) * R.c(118, {p, k1, i2})) * w;
    };
    f.emplace_back(657, s17(657, [=](reference& R, int32_t, int32_t p, int32_t i2) {
        // Both products are rounded to single precision before they are subtracted, and the
        // difference is rounded again. When 117 is close to 1 the two nearly cancel, so these
        // roundings can dominate the result.
        const double bracket = static_cast<float>(
            static_cast<float>(R.c(117, {p, i2}) * R.c(30, {p, i2}) * R.c(262, {p, i2})) - static_cast<float>(R.c(262, {p, i2}) * R.c(30, {p, i2})));
        return R.sum(5, [&](int32_t k1) { return term57(R, p, k1, i2, true, R.c(257, {p, k1, i2})); }) + bracket;
    }));
    // Evaluated left to right. The terms without 117 are subtracted one by one, so with 117 = 1
    // the 30 pair and the 23 pair each cancel, up to rounding. Row 660 has the same layout without
    // those subtractions.
    f.emplace_back(658, s17(658, [=](reference& R, int32_t i1, int32_t p, int32_t i2) {
        return R.c(30, {p, i2}) * R.c(117, {p, i2}) * 100.0 * R.c(263, {p, i2}) +
               R.sum(5, [&](int32_t k1) { return term57(R, p, k1, i2, true, 100.0 * R.c(259, {p, k1, i2})); }) -
               R.c(263, {p, i2}) * (R.c(30, {p, i2}) * 100.0) +
               (R.c(117, {p, i2}) * R.c(23, {p, i2}) - R.c(23, {p, i2})) * 100.0 * R.c(189, {p, i2}) + R.c(521, {i1, i2});
    }));
    f.emplace_back(659, s17(659, [=](reference& R, int32_t, int32_t p, int32_t i2) {
        return R.sum(5, [&](int32_t k1) { return term57(R, p, k1, i2, false, R.c(257, {p, k1, i2})); }) +
               R.c(117, {p, i2}) * R.c(30, {p, i2}) * R.c(262, {p, i2});
    }));
    f.emplace_back(660, s17(660, [=](reference& R, int32_t i1, int32_t p, int32_t i2) {
        return R.c(30, {p, i2}) * R.c(117, {p, i2}) * 100.0 * R.c(263, {p, i2}) +
               R.sum(5, [&](int32_t k1) { return term57(R, p, k1, i2, false, 100.0 * R.c(259, {p, k1, i2})); }) +
               R.c(23, {p, i2}) * R.c(117, {p, i2}) * 100.0 * R.c(189, {p, i2}) + R.c(523, {i1, i2});
    }));
    // The 243 tuple has four indices and only the last is summed; 232 and 247 are read without i1,
    // so for a given (i2, i3) they are the same for each set-3 position.
    f.emplace_back(661, over3(661, 3, 2, 1, [](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return R.sum(1, [&](int32_t k1) { return R.c(243, {i1, i2, i3, k1}) * R.c(232, {i2, k1}) * R.c(247, {i2, i3, k1}); }); }));
    // X is the number of the table to read, passed at run time, so one lambda serves 255 and 105.
    // Rows 663 and 664 have the same sum and differ only in the addend.
    auto t247 = [](reference& R, int32_t X, int32_t i1, int32_t i2) {
        return R.sum(1, [&](int32_t k1) { return R.c(X, {i1, i2, k1}) * R.c(232, {i1, k1}) * R.c(247, {i1, i2, k1}); });
    };
    f.emplace_back(662, over2(662, 2, 1, [=](reference& R, int32_t i1, int32_t i2) { return t247(R, 255, i1, i2); }));
    f.emplace_back(663, over2(663, 2, 1, [=](reference& R, int32_t i1, int32_t i2) { return t247(R, 105, i1, i2) + R.c(567, {i1, i2}); }));
    f.emplace_back(664, over2(664, 2, 1, [=](reference& R, int32_t i1, int32_t i2) { return t247(R, 105, i1, i2) + R.c(573, {i1, i2}); }));
    f.emplace_back(665, over2(665, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(1, [&](int32_t k1) { return R.c(42, {i1, i2, k1}); }); }));
    return f;
}

std::vector<std::pair<int32_t, formula>> m42() {
    std::vector<std::pair<int32_t, formula>> f;
    auto q = [](reference& R, int32_t r) { return R.c(328, {r}) * 0.01; };
    // A summand of two signed terms: the first added, then the second subtracted.
    auto two_terms = [](reference& R, int32_t set, const std::function<double(int32_t)>& a, const std::function<double(int32_t)>& b) {
        double acc = 0.0;
        for (int32_t k = 1; k <= R.n(set); ++k) {
            acc += a(k);
            acc -= b(k);
        }
        return acc;
    };
    auto g247 = [](reference& R, int32_t X, int32_t i1, int32_t i2, int32_t k1) {
        return R.c(X, {i1, i2, k1}) * R.c(232, {i1, k1}) * R.c(247, {i1, i2, k1});
    };
    // Algebraically this is 668 plus 667: the weighted sum of 42 minus its plain sum. Row 669 is
    // the same quantity factored as -42 x (1 - 232 x 247), so these rows agree only up to rounding
    // and should not be merged into one expression.
    f.emplace_back(666, over2(666, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return two_terms(R, 1, [&](int32_t k1) { return g247(R, 42, i1, i2, k1); }, [&](int32_t k1) { return R.c(42, {i1, i2, k1}); }); }));
    f.emplace_back(667, over2(667, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return R.c(42, {i1, i2, k1}); }); }));
    f.emplace_back(668, over2(668, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return R.sum(1, [&](int32_t k1) { return g247(R, 42, i1, i2, k1); }); }));
    f.emplace_back(669, over2(669, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return R.c(42, {i1, i2, k1}) * (1.0 - R.c(232, {i1, k1}) * R.c(247, {i1, i2, k1})); }); }));
    // Because 286 x 636 is -1 where 286 is nonzero, subtracting the terms gives a positive
    // contribution for positive 43, 232 and 247.
    f.emplace_back(670, over2(670, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) {
            return R.c(286, {i1, k1}) * R.c(636, {i1, k1}) * R.c(43, {i1, i2, k1}) * R.c(232, {i1, k1}) * R.c(247, {i1, i2, k1}); });
    }));
    // The two halves read different tables: the added term uses 105 with 232 and 247, the
    // subtracted one the bare 42. Row 672 stores the lambda as it is, and 671 calls its own copy,
    // so a change here affects both.
    auto pair672 = [=](reference& R, int32_t i1, int32_t i2) {
        return two_terms(
            R, 1, [&](int32_t k1) { return q(R, i2) * R.c(105, {i1, i2, k1}) * R.c(232, {i1, k1}) * R.c(247, {i1, i2, k1}); },
            [&](int32_t k1) { return q(R, i2) * R.c(42, {i1, i2, k1}); });
    };
    f.emplace_back(671, over2(671, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        // Each part is rounded to single precision before they are added, and the total is kept as
        // a float. The double sum from pair672 is added only afterwards.
        const float last = static_cast<float>(
            static_cast<float>(q(R, i2) * (R.c(82, {i1, i2}) + R.c(84, {i1, i2})) * R.c(117, {i1, i2}) * R.c(187, {i1, i2})) +
            static_cast<float>(R.c(517, {i1, i2})));
        return pair672(R, i1, i2) + last;
    }));
    f.emplace_back(672, over2(672, 2, 1, pair672));
    f.emplace_back(673, over2(673, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return -(R.sum(1, [&](int32_t k1) { return R.c(42, {i1, i2, k1}); }) * q(R, i2)); }));
    // The four parts are already negated totals, so the outer minus turns them back. For plain
    // totals 5, 2, 3 and 1: -5 - 2 + 3 + 1 = -3, and -(-3 x q) = 3q. Parts a and c read the same
    // 42 table, with i1 as the middle index in a and as the last in c.
    f.emplace_back(674, over1(674, [=](reference& R, int32_t i1) {
        const double a = sum12(R, true, [&](int32_t k1, int32_t k2) { return R.c(42, {k2, i1, k1}); });
        const double b = minus_sum(R, 3, [&](int32_t k1) { return R.c(45, {k1, i1}); });
        const double c = sum12(R, true, [&](int32_t k1, int32_t k2) { return R.c(42, {k2, k1, i1}); });
        const double d = minus_sum(R, 3, [&](int32_t k1) { return R.c(329, {k1, i1}); });
        return -((a + b - c - d) * q(R, i1));
    }));
    // The inner minus_sum and the outer minus cancel, so the row is the positive total of 80 times
    // q. The q factor is applied to each set-5 subtotal rather than once at the end.
    f.emplace_back(675, over1(675, [=](reference& R, int32_t i1) {
        return -R.sum(5, [&](int32_t k1) { return minus_sum(R, 2, [&](int32_t k2) { return R.c(80, {k2, k1, i1}); }) * q(R, i1); }); }));
    // The three numbers after cs are tables: a is the quantity, w its weight, and added a row with
    // a set-1 index only. The added value is always read, so 0 cannot be passed here to mean none,
    // unlike in s2sum, pb and link.
    auto shape76 = [](int32_t cs, int32_t a, int32_t w, int32_t added) {
        return over1(cs, [=](reference& R, int32_t i1) {
            return R.sum(2, [&](int32_t k1) { return R.c(a, {k1, i1}) * R.c(117, {k1, i1}) * 100.0 * R.c(w, {k1, i1}); }) + R.c(added, {i1});
        });
    };
    // As shape76 but with two quantity tables and the q factor. The calls chain: 677 adds 655, and
    // 680 adds 677.
    auto shape77 = [=](int32_t cs, int32_t a, int32_t b, int32_t w, int32_t added) {
        return over1(cs, [=](reference& R, int32_t i1) {
            return R.sum(2, [&](int32_t k1) {
                return q(R, i1) * (R.c(a, {k1, i1}) + R.c(b, {k1, i1})) * R.c(117, {k1, i1}) * 100.0 * R.c(w, {k1, i1});
            }) + R.c(added, {i1});
        });
    };
    f.emplace_back(676, shape76(676, 87, 261, 645));
    f.emplace_back(677, shape77(677, 87, 89, 261, 655));
    f.emplace_back(678, over2(678, 105, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return R.sum(2, [&](int32_t k1) {
            // Position 1 of set 105 gets its sum here and 0.0 comes from 647; position 2 gets 0.0
            // here and its value from 647. Other positions end up as 0.
            return i1 == 1 ? q(R, i2) * (R.c(87, {k1, i2}) + R.c(89, {k1, i2})) * R.c(117, {k1, i2}) * 100.0 * R.c(261, {k1, i2}) : 0.0;
        }) + R.c(647, {i1, i2});
    }));
    f.emplace_back(679, shape76(679, 83, 190, 524));
    f.emplace_back(680, shape77(680, 83, 85, 190, 677));
    f.emplace_back(681, over2(681, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return -minus_sum(R, 1, [&](int32_t k1) { return q(R, i2) * g247(R, 105, i1, i2, k1); }); }));
    f.emplace_back(682, over1(682, [=](reference& R, int32_t i1) {
        return -sum12(R, true, [&](int32_t k1, int32_t k2) { return q(R, i1) * R.c(105, {k2, i1, k1}); }); }));
    auto t683 = [=](reference& R, int32_t i1, int32_t i2, int32_t k1, int32_t k2) {
        return q(R, i2) * R.c(105, {k2, i2, k1}) * R.c(232, {k2, k1}) * R.c(248, {k2, i2, k1}) * R.c(239, {i1, k2, i2, k1});
    };
    // The two minus signs cancel in 683 and leave a plain sum; 684 uses the plain sum12, so its
    // leading minus stays. The pair is thus equal in size and opposite in sign.
    f.emplace_back(683, over2(683, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return -sum12(R, true, [&](int32_t k1, int32_t k2) { return t683(R, i1, i2, k1, k2); }); }));
    f.emplace_back(684, over2(684, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return -sum12(R, false, [&](int32_t k1, int32_t k2) { return t683(R, i1, i2, k1, k2); }); }));
    f.emplace_back(685, over2(685, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(1, [&](int32_t k1) { return q(R, i2) * R.c(105, {i1, i2, k1}) * R.c(232, {i1, k1}) * R.c(445, {i1, i2, k1}); }); }));
    f.emplace_back(686, over1(686, [=](reference& R, int32_t i1) {
        return -sum12(R, false, [&](int32_t k1, int32_t k2) {
            return q(R, i1) * R.c(105, {k2, i1, k1}) * R.c(232, {k2, k1}) * R.c(445, {k2, i1, k1}); });
    }));
    f.emplace_back(687, over2(687, 1, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(2, [&](int32_t k1) { return q(R, i1) * R.c(105, {k1, i1, i2}) * R.c(232, {k1, i2}) * R.c(445, {k1, i1, i2}); }); }));
    // The -1.0 applies to 318 before 320 multiplies it: 318 = 1.5 and 320 = 4 give 2. Row 688 adds
    // these terms and 689 is its negative.
    f.emplace_back(688, over1(688, [](reference& R, int32_t i1) {
        return -minus_sum(R, 56, [&](int32_t k1) { return (R.c(318, {k1, i1}) - 1.0) * R.c(320, {k1, i1}); }); }));
    f.emplace_back(689, over1(689, [](reference& R, int32_t i1) {
        return -R.sum(56, [&](int32_t k1) { return (R.c(318, {k1, i1}) - 1.0) * R.c(320, {k1, i1}); }); }));
    f.emplace_back(690, over2(690, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        const double y = R.c(284, {i1, i2});
        // The zero case differs from 636: y is replaced by 1 before the division, so the result is
        // -1.0 instead of 1.0. For 284 = 4 it is -0.25. The product 284 x 690 is then -1 for
        // nonzero 284 and zero otherwise.
        return -1.0 / (y == 0.0 ? 1.0 : y);
    }));
    return f;
}

std::vector<std::pair<int32_t, formula>> m43() {
    std::vector<std::pair<int32_t, formula>> f;
    // The IF rows: the IF value (-c00045 widened, or 0) times the widened single product, in double.
    auto if_row = [](int32_t cs) {
        return over2(cs, 3, 1, [](reference& R, int32_t i1, int32_t i2) {
            const int32_t p = R.p(1, i1);
            return -R.sum(2, [&](int32_t k1) {
                const double v = k1 == p ? -R.c(45, {i1, i2}) : 0.0;
                return v * static_cast<double>(static_cast<float>(R.c(284, {k1, i2}) * R.c(690, {k1, i2})));
            });
        });
    };
    // -sum over set 2 (first index) of a x b x X(i1, k1, i2), or over set 1 (last index).
    auto over_s2 = [](int32_t cs, int32_t a, int32_t b, int32_t X) {
        return over2(cs, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
            return -R.sum(2, [&](int32_t k1) { return R.c(a, {k1, i2}) * R.c(b, {k1, i2}) * R.c(X, {i1, k1, i2}); }); });
    };
    // Sums along the last index instead, so the free indices are in sets 3 and 2, and a and b are
    // read at {i2, k1}. The lambda i2 means a set-2 position here but a set-1 position in over_s2.
    auto over_s1 = [](int32_t cs, int32_t a, int32_t b, int32_t X) {
        return over2(cs, 3, 2, [=](reference& R, int32_t i1, int32_t i2) {
            return -R.sum(1, [&](int32_t k1) { return R.c(a, {i2, k1}) * R.c(b, {i2, k1}) * R.c(X, {i1, i2, k1}); }); });
    };
    f.emplace_back(691, if_row(691));
    f.emplace_back(692, over_s2(692, 284, 690, 599));
    f.emplace_back(693, over_s2(693, 284, 690, 600));
    f.emplace_back(694, over1(694, [](reference& R, int32_t i1) {
        return -R.sum(2, [&](int32_t k1) { return R.c(284, {k1, i1}) * R.c(690, {k1, i1}) * R.c(601, {k1, i1}); }); }));
    // 284 and 690 follow i1, the middle index of 42, while 232 follows i2, the last. Both i1 and
    // i2 are in set 1, so an exchange would compile and stay in range.
    f.emplace_back(695, over2(695, 1, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -minus_sum(R, 2, [&](int32_t k1) {
            return R.c(284, {k1, i1}) * R.c(690, {k1, i1}) * R.c(42, {k1, i1, i2}) * R.c(232, {k1, i2}) * R.c(445, {k1, i1, i2}); });
    }));
    // The reciprocal pair follows the summed k1 and 232 the fixed i2. Row 702 has the same terms
    // with -R.sum, so it is the negative of this one; 697 leaves out 232.
    f.emplace_back(696, over2(696, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -minus_sum(R, 1, [&](int32_t k1) { return R.c(284, {i1, k1}) * R.c(690, {i1, k1}) * R.c(42, {i1, k1, i2}) * R.c(232, {i1, i2}); });
    }));
    f.emplace_back(697, over2(697, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -minus_sum(R, 1, [&](int32_t k1) { return R.c(284, {i1, k1}) * R.c(690, {i1, k1}) * R.c(42, {i1, k1, i2}); }); }));
    f.emplace_back(698, over_s1(698, 284, 690, 599));
    f.emplace_back(699, over_s1(699, 284, 690, 600));
    // Needed because the single free index is in set 2, which over1 does not cover. The sum runs
    // along set 1, and a, b and X are all read at {i1, k1}.
    auto one_index = [](int32_t cs, int32_t a, int32_t b, int32_t X) {
        return [=](reference& R) {
            R.each({2}, [&](V x) {
                const int32_t i1 = x[0];
                R.put(cs, {i1}, -R.sum(1, [&](int32_t k1) { return R.c(a, {i1, k1}) * R.c(b, {i1, k1}) * R.c(X, {i1, k1}); }));
            });
        };
    };
    f.emplace_back(700, one_index(700, 284, 690, 601));
    f.emplace_back(701, over2(701, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -minus_sum(R, 1, [&](int32_t k1) {
            return R.c(284, {i1, k1}) * R.c(690, {i1, k1}) * R.c(42, {i1, k1, i2}) * R.c(232, {i1, i2}) * R.c(445, {i1, k1, i2}); });
    }));
    f.emplace_back(702, over2(702, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(1, [&](int32_t k1) { return R.c(284, {i1, k1}) * R.c(690, {i1, k1}) * R.c(42, {i1, k1, i2}) * R.c(232, {i1, i2}); });
    }));
    f.emplace_back(703, over_s2(703, 286, 636, 604));
    f.emplace_back(704, over_s2(704, 286, 636, 605));
    f.emplace_back(705, over2(705, 1, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(2, [&](int32_t k1) {
            // The difference equals 43 x 445 x (1 - 232). For 43 = 2, 445 = 3, 232 = 0.25: 6 - 1.5
            // = 4.5, and with 286 x 636 = -1 the row gets +4.5. It is formed from two full
            // products before the reciprocal pair multiplies it.
            const double d = R.c(43, {k1, i1, i2}) * R.c(445, {k1, i1, i2}) - R.c(43, {k1, i1, i2}) * R.c(232, {k1, i2}) * R.c(445, {k1, i1, i2});
            return d * (R.c(286, {k1, i2}) * R.c(636, {k1, i2}));
        });
    }));
    f.emplace_back(706, over1(706, [](reference& R, int32_t i1) {
        return -R.sum(2, [&](int32_t k1) { return R.c(286, {k1, i1}) * R.c(636, {k1, i1}) * R.c(606, {k1, i1}); }); }));
    f.emplace_back(707, over2(707, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(1, [&](int32_t k1) {
            // Order reversed compared with 705 and 711: the term with 232 comes first, so d is
            // negative for positive inputs and 232 below 1.
            const double d = R.c(43, {i1, i2, k1}) * R.c(232, {i1, k1}) * R.c(247, {i1, i2, k1}) - R.c(43, {i1, i2, k1}) * R.c(247, {i1, i2, k1});
            return d * (R.c(286, {i1, k1}) * R.c(636, {i1, k1}));
        });
    }));
    f.emplace_back(708, over_s1(708, 286, 636, 604));
    f.emplace_back(709, over_s1(709, 286, 636, 605));
    f.emplace_back(710, one_index(710, 286, 636, 606));
    f.emplace_back(711, over2(711, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(1, [&](int32_t k1) {
            const double d = R.c(43, {i1, i2, k1}) * R.c(445, {i1, i2, k1}) - R.c(43, {i1, i2, k1}) * R.c(232, {i1, k1}) * R.c(445, {i1, i2, k1});
            return d * (R.c(286, {i1, k1}) * R.c(636, {i1, k1}));
        });
    }));
    f.emplace_back(712, if_row(712));
    f.emplace_back(713, over_s2(713, 286, 636, 549));
    f.emplace_back(714, over_s2(714, 286, 636, 550));
    f.emplace_back(715, over2(715, 1, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(2, [&](int32_t k1) { return R.c(286, {k1, i2}) * R.c(636, {k1, i2}) * R.c(43, {k1, i1, i2}) * R.c(445, {k1, i1, i2}); });
    }));
    return f;
}

std::vector<std::pair<int32_t, formula>> m44() {
    std::vector<std::pair<int32_t, formula>> f;
    auto q = [](reference& R, int32_t r) { return R.c(328, {r}) * 0.01; };
    // Rounds to single precision and widens back, so that later arithmetic is still done in
    // double. Where it is placed decides which intermediate products lose bits.
    auto as_float = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    f.emplace_back(716, over1(716, [](reference& R, int32_t i1) {
        return -R.sum(2, [&](int32_t k1) { return R.c(286, {k1, i1}) * R.c(636, {k1, i1}) * R.c(551, {k1, i1}); }); }));
    f.emplace_back(717, over2(717, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -minus_sum(R, 1, [&](int32_t k1) { return R.c(286, {i1, k1}) * R.c(636, {i1, k1}) * R.c(43, {i1, i2, k1}) * R.c(247, {i1, i2, k1}); });
    }));
    // X selects the table, 549 for 718 and 550 for 719. The rows have the over_s1 shape from m43,
    // which is local to that function.
    for (const int32_t cs : {718, 719}) {
        const int32_t X = cs == 718 ? 549 : 550;
        f.emplace_back(cs, over2(cs, 3, 2, [=](reference& R, int32_t i1, int32_t i2) {
            return -R.sum(1, [&](int32_t k1) { return R.c(286, {i2, k1}) * R.c(636, {i2, k1}) * R.c(X, {i1, i2, k1}); }); }));
    }
    f.emplace_back(720, [](reference& R) {
        R.each({2}, [&](V x) {
            const int32_t i1 = x[0];
            R.put(720, {i1}, -R.sum(1, [&](int32_t k1) { return R.c(286, {i1, k1}) * R.c(636, {i1, k1}) * R.c(551, {i1, k1}); }));
        });
    });
    f.emplace_back(721, over2(721, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(1, [&](int32_t k1) { return R.c(286, {i1, k1}) * R.c(636, {i1, k1}) * R.c(43, {i1, i2, k1}) * R.c(445, {i1, i2, k1}); });
    }));
    f.emplace_back(722, over2(722, 3, 1, [](reference& R, int32_t i1, int32_t i2) {
        const int32_t p = R.p(1, i1);
        // At most the term at k1 == p is nonzero, so the row comes to -310 at (i1, i2) times 308
        // at (p, i2).
        return R.sum(2, [&](int32_t k1) { return (k1 == p ? -R.c(310, {i1, i2}) : 0.0) * R.c(308, {k1, i2}); });
    }));
    f.emplace_back(723, over2(723, 17, 1, [](reference& R, int32_t c, int32_t r) {
        const double y = R.c(407, {c, r});
        // Zero gives 1.0, the same choice as in 636 and 739 but not as in 690, where zero gives
        // -1.0.
        return y == 0.0 ? 1.0 : -1.0 / y;
    }));
    // An added value of 0 means no addend, and the test skips the R.c call altogether. The
    // callback receives (k1, i1), set 2 first. Links run in steps of two: 726 adds 724, 727 adds
    // 725, and 725 continues from 680.
    auto s2sum = [](int32_t cs, std::function<double(reference&, int32_t, int32_t)> t, int32_t added) {
        return over1(cs, [=](reference& R, int32_t i1) {
            return R.sum(2, [&](int32_t k1) { return t(R, k1, i1); }) + (added ? R.c(added, {i1}) : 0.0);
        });
    };
    f.emplace_back(724, s2sum(724, [](reference& R, int32_t k1, int32_t i1) {
        return R.c(92, {k1, i1}) * R.c(117, {k1, i1}) * 100.0 * R.c(211, {k1, i1}); }, 0));
    f.emplace_back(725, s2sum(725, [=](reference& R, int32_t k1, int32_t i1) {
        return (R.c(92, {k1, i1}) + R.c(94, {k1, i1})) * q(R, i1) * R.c(117, {k1, i1}) * 100.0 * R.c(211, {k1, i1}); }, 680));
    f.emplace_back(726, s2sum(726, [](reference& R, int32_t k1, int32_t i1) {
        return R.c(93, {k1, i1}) * R.c(117, {k1, i1}) * 100.0 * R.c(212, {k1, i1}); }, 724));
    f.emplace_back(727, s2sum(727, [=](reference& R, int32_t k1, int32_t i1) {
        return (R.c(93, {k1, i1}) + R.c(95, {k1, i1})) * q(R, i1) * R.c(117, {k1, i1}) * 100.0 * R.c(212, {k1, i1}); }, 725));
    // The sum is formed only where i2 equals R.p(1, i1); elsewhere acc stays 0.0 and the row is
    // just 698. The 244 factor depends on i1 alone. Numbers 728 and 730 get the same formula.
    for (const int32_t cs : {728, 730}) {
        f.emplace_back(cs, over2(cs, 3, 2, [=](reference& R, int32_t i1, int32_t i2) {
            double acc = 0.0;
            if (i2 == R.p(1, i1))
                acc = R.sum(1, [&](int32_t k1) { return R.c(284, {i2, k1}) * R.c(690, {i2, k1}) * R.c(45, {i1, k1}) * R.c(244, {i1}); });
            return acc + R.c(698, {i1, i2});
        }));
    }
    // The same condition as in 728, tested inside the sum, without the 244 factor and the 698
    // addend.
    for (const int32_t cs : {729, 731}) {
        f.emplace_back(cs, over2(cs, 3, 2, [=](reference& R, int32_t i1, int32_t i2) {
            return R.sum(1, [&](int32_t k1) {
                return i2 == R.p(1, i1) ? R.c(284, {i2, k1}) * R.c(690, {i2, k1}) * R.c(45, {i1, k1}) : 0.0; });
        }));
    }
    // Sorted so that 729 comes before 730.
    std::sort(f.begin(), f.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each step adds a product rounded to single precision, then subtracts the table value in
    // double, before moving on. Products 3 and 5 with minus values 1 and 2 give 3, 2, 7, 5. Zero
    // for added means no addend; 734 passes 732.
    auto two_steps = [=](int32_t cs, int32_t a, int32_t w, int32_t minus, int32_t added) {
        return over1(cs, [=](reference& R, int32_t i1) {
            double acc = 0.0;
            for (int32_t k1 = 1; k1 <= R.n(2); ++k1) {
                acc += as_float(R.c(a, {k1, i1}) * R.c(117, {k1, i1}) * R.c(w, {k1, i1}));
                acc -= R.c(minus, {k1, i1});
            }
            return acc + (added ? R.c(added, {i1}) : 0.0);
        });
    };
    f.emplace_back(732, two_steps(732, 87, 260, 31, 0));
    f.emplace_back(733, s2sum(733, [=](reference& R, int32_t k1, int32_t i1) {
        return (R.c(87, {k1, i1}) + R.c(89, {k1, i1})) * q(R, i1) * R.c(117, {k1, i1}) * R.c(260, {k1, i1}); }, 0));
    f.emplace_back(734, two_steps(734, 88, 262, 32, 732));
    f.emplace_back(735, s2sum(735, [=](reference& R, int32_t k1, int32_t i1) {
        return (R.c(88, {k1, i1}) + R.c(90, {k1, i1})) * q(R, i1) * R.c(117, {k1, i1}) * R.c(262, {k1, i1}); }, 733));
    f.emplace_back(736, over1(736, [=](reference& R, int32_t i1) {
        return minus_sum(R, 5, [&](int32_t k1) { return R.c(67, {k1, i1}) * q(R, i1); }); }));
    f.emplace_back(737, over2(737, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
        const int32_t p = R.p(1, i1);
        return -R.sum(2, [&](int32_t k1) {
            return (k1 == p ? -R.c(45, {i1, i2}) : 0.0) * as_float(R.c(284, {k1, i2}) * R.c(690, {k1, i2})); });
    }));
    // Like 737 but with 304 in place of 284. Since 690 is the negative reciprocal of 284, the
    // product is not simply -1 here; it scales with 304 / 284.
    f.emplace_back(738, over2(738, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
        const int32_t p = R.p(1, i1);
        return minus_sum(R, 2, [&](int32_t k1) {
            return (k1 == p ? -R.c(45, {i1, i2}) : 0.0) * as_float(R.c(304, {k1, i2}) * R.c(690, {k1, i2})); });
    }));
    // The result is stored at (r, c) with c a set-16 position, while 62 is read at R.p(28, c).
    // Users must therefore pair 62 at {i2, j} with 739 at {i2, i1}, where j = R.p(28, i1).
    f.emplace_back(739, over2(739, 1, 16, [](reference& R, int32_t r, int32_t c) {
        const double y = R.c(62, {r, R.p(28, c)});
        return y == 0.0 ? 1.0 : -1.0 / y;
    }));
    f.emplace_back(740, over2(740, 16, 1, [=](reference& R, int32_t i1, int32_t i2) {
        const int32_t j = R.p(28, i1);
        return minus_sum(R, 5, [&](int32_t k1) {
            // The difference comes to 256 x 117 x 118, reached through rounded steps. With 256 =
            // 2, 117 = 1, 118 = 0.25: 2 - 2 x 0.75 = 0.5. Then 47 = 3 and 62 x 739 = -1 give 0.5 x
            // -3 = -1.5, which minus_sum turns into +1.5.
            const double d = as_float(R.c(256, {j, k1, i2}) * R.c(117, {j, i2})) -
                             as_float(R.c(256, {j, k1, i2}) * as_float((1.0 - R.c(118, {j, k1, i2})) * R.c(117, {j, i2})));
            return d * as_float(R.c(47, {j, k1, i2}) * as_float(R.c(62, {i2, j}) * R.c(739, {i2, i1})));
        });
    }));
    return f;
}

std::vector<std::pair<int32_t, formula>> m45() {
    std::vector<std::pair<int32_t, formula>> f;
    auto sp = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    // Over (S16, S1) with j = p28(i1); the group [X x (c00062 x c00739)] first.
    auto g = [=](reference& R, int32_t X, int32_t j, int32_t k1, int32_t i1, int32_t i2) {
        return sp(R.c(X, {j, k1, i2}) * sp(R.c(62, {i2, j}) * R.c(739, {i2, i1})));
    };
    f.emplace_back(741, over2(741, 16, 1, [=](reference& R, int32_t i1, int32_t i2) {
        const int32_t j = R.p(28, i1);
        return R.sum(5, [&](int32_t k1) {
            return g(R, 47, j, k1, i1, i2) * R.c(117, {j, i2}) * R.c(118, {j, k1, i2}) * R.c(257, {j, k1, i2}); });
    }));
    // The double sums: P and B in single precision, their product in double, subtracted.
    auto pb = [=](int32_t cs, int32_t X, bool first, int32_t added) {
        return over1(cs, [=](reference& R, int32_t i1) {
            double outer = 0.0;
            for (int32_t k1 = 1; k1 <= R.n(5); ++k1) {
                // The subtotal restarts for each k1 and joins outer as one number. Subtracting
                // directly from outer would change the order of the double additions and so the
                // rounding.
                double inner = 0.0;
                for (int32_t k2 = 1; k2 <= R.n(16); ++k2) {
                    const int32_t j = R.p(28, k2);
                    // With 62 nonzero the inner product is -1 and P is about -X, so subtracting P
                    // x B below adds X x B.
                    const double P = sp(sp(R.c(62, {i1, j}) * R.c(739, {i1, k2})) * R.c(X, {j, k1, i1}));
                    const double u = R.c(117, {j, i1}), s = R.c(118, {j, k1, i1});
                    double B = 0.0;
                    if (first) {
                        // Works out to 100 x u x s x (258 - 259) through single-precision steps.
                        // For u = 1, s = 0.25, 258 = 3, 259 = 2: 300 - 50 = 250, then 250 - 225 =
                        // 25. Because large terms cancel, simplifying the expression would change
                        // the result.
                        B = sp(sp(sp(u * 100.0) * R.c(258, {j, k1, i1})) - sp(sp(sp(u * s) * 100.0) * R.c(259, {j, k1, i1})));
                        B = sp(B - sp(R.c(258, {j, k1, i1}) * sp(sp(u * sp(1.0 - s)) * 100.0)));
                    } else {
                        // Comes to 100 x u x (1 - s) x (259 - 258). With the same numbers, 75 x 2
                        // - 75 x 3 = -75. The factor 1 - s is formed as u - u x s in the first
                        // product and as u x (1 - s) in the second, each with its own rounding.
                        B = sp(sp(sp(sp(u - sp(u * s)) * 100.0) * R.c(259, {j, k1, i1})) -
                               sp(sp(sp(u * sp(1.0 - s)) * 100.0) * R.c(258, {j, k1, i1})));
                    }
                    inner -= P * B;
                }
                outer += inner;
            }
            return outer + (added ? R.c(added, {i1}) : 0.0);
        });
    };
    f.emplace_back(742, pb(742, 47, true, 0));
    // Uses plain R.sum, so for nonzero 62 the -1 inside g makes the sum negative for positive
    // inputs. Row 744 uses minus_sum and comes out positive; it also writes the 1 - 118 share as a
    // difference.
    f.emplace_back(743, over2(743, 16, 1, [=](reference& R, int32_t i1, int32_t i2) {
        const int32_t j = R.p(28, i1);
        return R.sum(5, [&](int32_t k1) {
            return g(R, 49, j, k1, i1, i2) * R.c(117, {j, i2}) * (1.0 - R.c(118, {j, k1, i2})) * R.c(256, {j, k1, i2}); }) +
               R.c(740, {i1, i2});
    }));
    f.emplace_back(744, over2(744, 16, 1, [=](reference& R, int32_t i1, int32_t i2) {
        const int32_t j = R.p(28, i1);
        return minus_sum(R, 5, [&](int32_t k1) {
            return g(R, 49, j, k1, i1, i2) * (R.c(117, {j, i2}) - R.c(118, {j, k1, i2}) * R.c(117, {j, i2})) * R.c(257, {j, k1, i2}); }) +
               R.c(741, {i1, i2});
    }));
    f.emplace_back(745, pb(745, 49, false, 742));
    // The sum runs over set 16, with 739 read at k1 and the other tables at j = R.p(28, k1).
    // Because 62 x 739 is -1 for nonzero 62, minus_sum yields a positive total. The hundred
    // argument is 100.0 or 1.0, and added = 0 means no addend.
    auto link = [](int32_t cs, int32_t a, int32_t w, double hundred, int32_t added) {
        return over1(cs, [=](reference& R, int32_t i1) {
            return minus_sum(R, 16, [&](int32_t k1) {
                const int32_t j = R.p(28, k1);
                return R.c(62, {i1, j}) * R.c(739, {i1, k1}) * R.c(a, {j, i1}) * R.c(117, {j, i1}) * hundred * R.c(w, {j, i1});
            }) + (added ? R.c(added, {i1}) : 0.0);
        });
    };
    // Two separate chains are interleaved by number. The 100.0 rows run 745, 746, 747, 748, 749,
    // 750, 752; the 1.0 rows start fresh at 751 and continue in 753. The added argument is
    // therefore not simply the previous number.
    f.emplace_back(746, link(746, 51, 189, 100.0, 745));
    f.emplace_back(747, link(747, 53, 190, 100.0, 746));
    f.emplace_back(748, link(748, 59, 211, 100.0, 747));
    f.emplace_back(749, link(749, 61, 212, 100.0, 748));
    f.emplace_back(750, link(750, 55, 261, 100.0, 749));
    f.emplace_back(751, link(751, 55, 260, 1.0, 0));
    f.emplace_back(752, link(752, 57, 263, 100.0, 750));
    f.emplace_back(753, link(753, 57, 262, 1.0, 751));
    return f;
}

}  // namespace

// Each call builds a new list. A sequencer outside 39 to 45 gets an empty list rather than an
// error, so a caller that must have formulas has to check for that itself.
std::vector<std::pair<int32_t, formula>> reference_formulas_second(int32_t sequencer) {
    switch (sequencer) {
        case 39: return m39();
        case 40: return m40();
        case 41: return m41();
        case 42: return m42();
        case 43: return m43();
        case 44: return m44();
        case 45: return m45();
        default: return {};
    }
}

}  // namespace condensation_test
