// The statement routines of the reads-and-formulas sequencers m00012-m00020 (energy nests of
// firms, households, government and investment, make and expenditure shares, demand
// parameters, import sourcing and margins, supply and endowment shares, price indices, trade
// values, GDP): their generated bodies against a plain reference over small random stores, in
// call order with the zero-divide resets, and the error paths (the forbidden 0/0, a failing
// assertion, the conditional shares that leave elements alone).
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ormasim/generated/sequencers.h"
#include "statements_1_reference.h"

namespace statements_1_nests_copy::ormasim {
namespace gen = ::ormasim::gen;
}
namespace statements_1_nests_copy {
#include "ormasim/generated/m00012-m00020.cpp"  // NOLINT(bugprone-suspicious-include)
}  // namespace statements_1_nests_copy

namespace statements_1_test {
namespace {

// Pastes the digits as written onto body_s00, so B(115) is the address of body_s00115 instantiated
// for this test's context. A loop counter can't be pasted this way, which is why the loops below
// take their bodies from tables of B(...) kept beside the tables of numbers.
#define B(n) &statements_1_nests_copy::ormasim::body_s00##n<context>

using where_t = std::vector<std::pair<std::string, int32_t>>;
using idx_fn = std::function<double(reference&, int32_t, int32_t, int32_t)>;

// Returns the stored single-precision value: R.c widened it to double, which is exact, so the cast
// loses nothing. Arithmetic on f(...) rounds to float after each operation, while arithmetic on
// R.c(...) stays in double, so the choice between them decides where a reference formula rounds.
float f(reference& R, int32_t c, std::initializer_list<int32_t> idx = {}) { return static_cast<float>(R.c(c, idx)); }

// k over set 1, j over set 5 (or the given set), i innermost over `iset`: the stored value.
ref_fn each3(int32_t w, int32_t iset, idx_fn v, int32_t jset = 5) {
    // Captures by value because the closure runs after the builder has returned. The element is
    // written at {i, j, k}, the reverse of the loop nesting, so the first index varies fastest.
    return [=](reference& R, ref_state&) {
        for1(R.sz(1), [&](int32_t k) {
            for1(R.sz(jset), [&](int32_t j) { for1(R.sz(iset), [&](int32_t i) { R.put(w, {i, j, k}, v(R, i, j, k)); }); });
        });
    };
}
// The same with a guarded quotient; `names` are the loops' index names, outermost first, and the
// first record names them in the coefficient's index order (innermost loop first).
ref_fn ratio3(int32_t w, int32_t iset, idx_fn num, idx_fn den, allow rule, int32_t jset = 5,
              std::vector<std::string> names = {"k", "j", "i"}) {
    // The quotient is stored whatever quotient() decided, so an element with a zero divisor is
    // written too. The conditional steps further down, which must leave some elements alone,
    // therefore can't be built with this helper.
    return [=](reference& R, ref_state& st) {
        for1(R.sz(1), [&](int32_t k) {
            for1(R.sz(jset), [&](int32_t j) {
                for1(R.sz(iset), [&](int32_t i) {
                    double q = 0;
                    // Pairs each index with its loop name. With the default names the record reads
                    // i, j, k, although names lists k first; a caller that passes its own names
                    // must give three, outermost loop first.
                    quotient(st, num(R, i, j, k), den(R, i, j, k), rule, q, {{names[2], i}, {names[1], j}, {names[0], k}});
                    R.put(w, {i, j, k}, q);
                });
            });
        });
    };
}
// j over set 1, i over `iset`.
ref_fn each2(int32_t w, int32_t iset, idx_fn v) {
    // The accessor gets 0 as its last argument, because a two-index coefficient has no k.
    // Positions are 1-based, so an accessor passed here must not use that argument as an index.
    // Note that j is now the index over set 1, a role that k has in the three-index helpers.
    return [=](reference& R, ref_state&) {
        for1(R.sz(1), [&](int32_t j) { for1(R.sz(iset), [&](int32_t i) { R.put(w, {i, j}, v(R, i, j, 0)); }); });
    };
}
// Here names holds two entries, outermost loop first. Callers that pass {"r", "c"} have accessors
// declared as (c, r), since the accessors follow the index order and not the loop order.
ref_fn ratio2(int32_t w, int32_t iset, idx_fn num, idx_fn den, allow rule, std::vector<std::string> names = {"j", "i"}) {
    return [=](reference& R, ref_state& st) {
        for1(R.sz(1), [&](int32_t j) {
            for1(R.sz(iset), [&](int32_t i) {
                double q = 0;
                quotient(st, num(R, i, j, 0), den(R, i, j, 0), rule, q, {{names[1], i}, {names[0], j}});
                R.put(w, {i, j}, q);
            });
        });
    };
}
// One element per j (over set 1): w at (first index given by `at`, j).
ref_fn node(int32_t w, std::function<int32_t(reference&)> at, idx_fn v) {
    // The position is looked up by at(R) when the step runs, since it may depend on the store's
    // mapping tables. Elements of w at other positions keep their values. The accessor gets 0 for
    // i and k and must use j alone.
    return [=](reference& R, ref_state&) { for1(R.sz(1), [&](int32_t j) { R.put(w, {at(R), j}, v(R, 0, j, 0)); }); };
}
// One element per (j over set 5, k over set 1).
ref_fn node3(int32_t w, std::function<int32_t(reference&)> at, idx_fn v) {
    // Same idea as node with one more index: the accessor gets 0 for i and may use j and k. The
    // position is again found from the store at run time.
    return [=](reference& R, ref_state&) {
        for1(R.sz(1), [&](int32_t k) { for1(R.sz(5), [&](int32_t j) { R.put(w, {at(R), j, k}, v(R, 0, j, k)); }); });
    };
}
// Elementwise over set 1.
ref_fn each1(int32_t w, int32_t set, std::function<double(reference&, int32_t)> v) {
    // The loop runs over the set passed in, which need not be set 1: the block totals below pass
    // 78 and the margin totals pass 3.
    return [=](reference& R, ref_state&) { for1(R.sz(set), [&](int32_t i) { R.put(w, {i}, v(R, i)); }); };
}
// One index, hence one loop name. The name ends up in the record of the first refused division,
// where a case test below expects "r" for regions and "b" for blocks.
ref_fn ratio1(int32_t w, int32_t set, std::function<double(reference&, int32_t)> num,
              std::function<double(reference&, int32_t)> den, allow rule, std::string name) {
    return [=](reference& R, ref_state& st) {
        for1(R.sz(set), [&](int32_t i) {
            double q = 0;
            quotient(st, num(R, i), den(R, i), rule, q, {{name, i}});
            R.put(w, {i}, q);
        });
    };
}
// Records a failure as (element, set) pairs, the element of iset first and then the one of set 1,
// matching the shape of context::failures. Writing the test as !holds(v) makes a NaN fail both v
// >= 0 and v < 0.
ref_fn assert2(int32_t c, int32_t iset, std::function<bool(float)> holds, int32_t map_by = 0) {
    return [=](reference& R, ref_state& st) {
        for1(R.sz(1), [&](int32_t j) {
            for1(R.sz(iset), [&](int32_t i) {
                // A map_by of 0 means no mapping. With one, the value is read at the mapped
                // position, but the failure still names the loop's own element: if mapping 6 sends
                // 1 to 5, a bad value at position 5 is reported as element 1 of set 10.
                const int32_t at = map_by ? R.p(map_by, i) : i;
                if (!holds(f(R, c, {at, j}))) st.failures.push_back({{i, iset}, {j, 1}});
            });
        });
    };
}
// Defers the lookup: just the mapping's number is captured, and the position is read from
// whichever store the step runs on. Reading it while the list is built is impossible, since
// nest_steps() has no store.
std::function<int32_t(reference&)> first(int32_t ssno) {
    return [ssno](reference& R) { return R.p(ssno, 1); };
}
// A constant position in the same form as first(), so that node and node3 accept either. Used for
// the numbered totals, such as positions 1 to 3 of coefficient 119 and 1 and 2 of 186 and 208.
std::function<int32_t(reference&)> fixed(int32_t pos) {
    return [pos](reference&) { return pos; };
}
// Clears a coefficient before node steps fill some of its positions. Without the clearing, a
// position that no node step writes would keep the store's starting value.
idx_fn zero() {
    return [](reference&, int32_t, int32_t, int32_t) { return 0.0; };
}

// Builds the steps in call order, each with its number, its generated body and its reference. The
// order is part of the test: many steps read what earlier ones stored, for example step 118 copies
// the total that step 117 has just summed. The zero-divide resets are steps of their own, placed
// between the numbered ones.
std::vector<step> nest_steps() {
    std::vector<step> s;
    // A accepts a default for both x/0 and 0/0; VB accepts one for a nonzero x over zero, so that
    // 0/0 under VB is refused and recorded. The rule passed to a ratio thus decides whether a zero
    // over zero counts as a default or as a refusal.
    const allow A = allow::both, VB = allow::nonzero_by_zero;
    // m00012: the firms' electricity nodes and shares.
    s.push_back(zd_zz_rnreg());
    // The members of set 38 are found in coefficient 66 through mapping 73 and divided by position
    // 4 of coefficient 119. No step in this list writes that position, so its value comes from the
    // starting store.
    s.push_back({115, B(115), ratio3(128, 38, [](reference& R, int32_t i, int32_t j, int32_t k) { return R.c(66, {R.p(73, i), j, k}); },
                                     [](reference& R, int32_t, int32_t j, int32_t k) { return R.c(119, {4, j, k}); }, A)});
    s.push_back({116, B(116), each3(130, 31, zero())});
    // One row per node: the number of the summing step, the mapping that gives the node's place in
    // 130, the member set, the members' mapping into 66, and the mapping that gives the total's
    // place in 66. Row one: step 117 sums set 33 through mapping 157 into 130 at first(183), and
    // step 118 copies it to 66 at first(184).
    const int32_t vfpe[4][5] = {{117, 183, 33, 157, 184}, {119, 185, 34, 158, 186}, {121, 187, 32, 156, 188}, {123, 189, 30, 155, 75}};
    // Row n must hold the bodies of the steps numbered vfpe[n][0] and vfpe[n][0] + 1. Nothing in
    // the loop ties the two tables together, so a change to one row needs the same change in the
    // other.
    const body vfpe_bodies[4][2] = {{B(117), B(118)}, {B(119), B(120)}, {B(121), B(122)}, {B(123), B(124)}};
    for (int32_t n = 0; n < 4; ++n) {
        // Unpacks the row into locals that the [=] closures copy. The references run after this
        // loop has ended, so they can't refer to its variables.
        const int32_t at = vfpe[n][1], set = vfpe[n][2], sub = vfpe[n][3], to = vfpe[n][4];
        s.push_back({vfpe[n][0], vfpe_bodies[n][0], node3(130, first(at), [=](reference& R, int32_t, int32_t j, int32_t k) {
                         return sum1(R.sz(set), [&](int32_t e) { return R.c(66, {R.p(sub, e), j, k}); });
                     })});
        // Puts the node's total back among the values of 66. Later rows sum 66 again and may pick
        // this total up as one of their members, so the rows can't be reordered freely.
        s.push_back({vfpe[n][0] + 1, vfpe_bodies[n][1], node3(66, first(to), [=](reference& R, int32_t, int32_t j, int32_t k) {
                         return R.c(130, {R.p(at, 1), j, k});
                     })});
    }
    // Each row gives the share's coefficient, the member set, the members' mapping and the node's
    // mapping. The set and mappings repeat those of a summing row above, so each share is divided
    // by the total of its own group: 132 takes set 30 through 155 over node 189, which step 123
    // summed.
    const int32_t eshares[4][4] = {{132, 30, 155, 189}, {134, 32, 156, 187}, {136, 33, 157, 183}, {138, 34, 158, 185}};
    const body eshare_bodies[4] = {B(125), B(126), B(127), B(128)};
    for (int32_t n = 0; n < 4; ++n) {
        const int32_t w = eshares[n][0], set = eshares[n][1], sub = eshares[n][2], at = eshares[n][3];
        // A reset stands before each of the four shares, not once before the loop, so the list
        // follows the call order with a reset ahead of steps 125, 126, 127 and 128.
        s.push_back(zd_zz_rnreg());
        s.push_back({125 + n, eshare_bodies[n],
                     ratio3(w, set, [=](reference& R, int32_t i, int32_t j, int32_t k) { return R.c(66, {R.p(sub, i), j, k}); },
                            [=](reference& R, int32_t, int32_t j, int32_t k) { return R.c(130, {R.p(at, 1), j, k}); }, A)});
    }
    // Group total of VFP members into VFPS(n), its copy into VFP, and the members' shares.
    auto total = [](int32_t n, int32_t set, int32_t sub) {
        // Writes one numbered position of 119 for each j and k. The sum of an empty member set is
        // the total of no terms, and the share helper below then has no elements to divide.
        return node3(119, fixed(n), [=](reference& R, int32_t, int32_t j, int32_t k) {
            return sum1(R.sz(set), [&](int32_t e) { return R.c(66, {R.p(sub, e), j, k}); });
        });
    };
    // Takes the total from 119 and stores it in 66 at the place that mapping `to` gives, so that a
    // group summed afterwards can include it as a single member.
    auto copy = [](int32_t n, int32_t to) {
        return node3(66, first(to), [=](reference& R, int32_t, int32_t j, int32_t k) { return R.c(119, {n, j, k}); });
    };
    // Must be given the same n, set and sub as the matching total, or the members are divided by
    // another group's sum. The rule is A, so a group whose total is zero gets defaults and no
    // refusal.
    auto share = [A](int32_t w, int32_t n, int32_t set, int32_t sub) {
        return ratio3(w, set, [=](reference& R, int32_t i, int32_t j, int32_t k) { return R.c(66, {R.p(sub, i), j, k}); },
                      [=](reference& R, int32_t, int32_t j, int32_t k) { return R.c(119, {n, j, k}); }, A);
    };
    // Totals are formed in the order 3, 2, 1, and each is copied into 66 before the next is
    // summed. A group can therefore contain the total of a group formed earlier, which is what
    // makes these steps depend on their order.
    s.push_back({129, B(129), total(3, 40, 74)});
    s.push_back({130, B(130), copy(3, 78)});
    s.push_back(zd_zz_rnreg());
    s.push_back({131, B(131), share(139, 3, 40, 74)});
    // m00013: capital-energy and value-added nests, output shares, make shares, expenditure shares.
    s.push_back({132, B(132), total(2, 42, 77)});
    s.push_back({133, B(133), copy(2, 80)});
    s.push_back(zd_zz_rnreg());
    s.push_back({134, B(134), share(141, 2, 42, 77)});
    s.push_back({135, B(135), total(1, 44, 79)});
    // The last of the three totals goes back into 66 through mapping 191. Step 137 takes its
    // shares after this copy, as steps 131 and 134 did for their own totals.
    s.push_back({136, B(136), copy(1, 191)});
    s.push_back(zd_zz_rnreg());
    s.push_back({137, B(137), share(143, 1, 44, 79)});
    // No step of the list writes coefficient 145, so the outcome depends on the starting store. A
    // failing assertion doesn't stop the run: both sides record it and the records are compared.
    s.push_back({138, B(138), assert2(145, 5, [](float v) { return v >= 0; })});
    // Here i runs over set 5 and j over set 1, so the total is stored as {i, j}. Step 140 reads
    // the same coefficient as {j, k}: the letters shift with the helper, but the index order in
    // storage is the same.
    s.push_back({139, B(139), each2(146, 5, [](reference& R, int32_t i, int32_t j, int32_t) {
                     return sum1(R.sz(46), [&](int32_t e) { return R.c(66, {R.p(85, e), i, j}); });
                 })});
    s.push_back(zd_zz_rnreg());
    s.push_back({140, B(140), ratio3(147, 46, [](reference& R, int32_t i, int32_t j, int32_t k) { return R.c(66, {R.p(85, i), j, k}); },
                                     [](reference& R, int32_t, int32_t j, int32_t k) { return R.c(146, {j, k}); }, A)});
    s.push_back({141, B(141), assert2(148, 5, [](float v) { return v < 0; })});
    // Sums the first index of coefficient 19 away. Step 143 then divides each member of set 2 by
    // this sum, so this total has to be stored first.
    s.push_back({142, B(142), each2(149, 5, [](reference& R, int32_t i, int32_t j, int32_t) {
                     return sum1(R.sz(2), [&](int32_t e) { return R.c(19, {e, i, j}); });
                 })});
    s.push_back(zd_zz_rnreg());
    s.push_back({143, B(143), ratio3(150, 2, [](reference& R, int32_t i, int32_t j, int32_t k) { return R.c(19, {i, j, k}); },
                                     [](reference& R, int32_t, int32_t j, int32_t k) { return R.c(149, {j, k}); }, A)});
    s.push_back(zd_zz_rnreg());
    s.push_back({144, B(144), ratio3(151, 2, [](reference& R, int32_t i, int32_t j, int32_t k) { return R.c(20, {i, j, k}); },
                                     [](reference& R, int32_t, int32_t j, int32_t k) { return R.c(69, {j, k}); }, A)});
    // Fills 152 with zeros just before step 146 asserts that it is not negative, so that assertion
    // holds whatever the starting store contained.
    s.push_back({145, B(145), each2(152, 2, [](reference&, int32_t, int32_t, int32_t) { return 0.0; })});
    s.push_back({146, B(146), assert2(152, 2, [](float v) { return v >= 0; })});
    s.push_back(zd_zz_rnreg());
    // The divisor is indexed by i and k, so it stays the same along j. Step 144 before it does the
    // opposite: its divisor is indexed by j and k and stays the same along i.
    s.push_back({147, B(147), ratio3(153, 2, [](reference& R, int32_t i, int32_t j, int32_t k) { return R.c(20, {i, j, k}); },
                                     [](reference& R, int32_t i, int32_t, int32_t k) { return R.c(70, {i, k}); }, A)});
    // Sums over set 6 into u for each a and adds that to t, so the total is built from subtotals
    // in the same nesting as two sums. Coefficient 40 is taken off once, at the end.
    s.push_back({148, B(148), each1(154, 1, [](reference& R, int32_t i) {
                     double t = 0;
                     for1(R.sz(5), [&](int32_t a) {
                         double u = 0;
                         for1(R.sz(6), [&](int32_t e) { u += R.c(17, {e, a, i}); });
                         t += u;
                     });
                     return t - R.c(40, {i});
                 })});
    // The sum runs in float and in the order listed, where 81 comes after 103 and not by number.
    // Sorting the list would change the rounding: with large terms of opposite sign a small term
    // may survive or vanish depending on when it is added.
    s.push_back({149, B(149), each1(155, 1, [](reference& R, int32_t i) {
                     float t = f(R, 86, {i});
                     for (int32_t c : {91, 96, 101, 103, 81, 106, 108}) t = t + f(R, c, {i});
                     return static_cast<double>(t);
                 })});
    // Pairs of written coefficient and numerator, all three divided by coefficient 79. The rule is
    // VB, so a region with a zero divisor and a zero numerator is refused rather than given a
    // default.
    const int32_t xshr[3][2] = {{157, 76}, {158, 74}, {159, 39}};
    const body xshr_bodies[3] = {B(150), B(151), B(152)};
    for (int32_t n = 0; n < 3; ++n) {
        const int32_t w = xshr[n][0], num = xshr[n][1];
        s.push_back({150 + n, xshr_bodies[n],
                     ratio1(w, 1, [=](reference& R, int32_t r) { return R.c(num, {r}); }, [](reference& R, int32_t r) { return R.c(79, {r}); },
                            VB, "r")});
    }
    // m00014: demand parameters, elasticities, private energy shares.
    s.push_back({153, B(153), ratio1(161, 1, [](reference& R, int32_t r) {
                                        // Multiplies and adds in float and widens afterwards. It
                                        // reads 157, 158 and 159, the three shares stored by steps
                                        // 150 to 152, so it must come after them.
                                        return static_cast<double>(f(R, 116, {r}) * f(R, 157, {r}) + f(R, 158, {r}) + f(R, 159, {r}));
                                    }, [](reference& R, int32_t r) { return R.c(160, {r}); }, VB, "r")});
    // Steps 154 to 156 divide the three terms of step 153's numerator by its result, coefficient
    // 161. The three quotients therefore add up to the numerator over 161, which is coefficient
    // 160, apart from rounding.
    s.push_back({154, B(154), ratio1(162, 1, [](reference& R, int32_t r) { return static_cast<double>(f(R, 116, {r}) * f(R, 157, {r})); },
                                    [](reference& R, int32_t r) { return R.c(161, {r}); }, VB, "r")});
    s.push_back({155, B(155), ratio1(163, 1, [](reference& R, int32_t r) { return R.c(158, {r}); },
                                    [](reference& R, int32_t r) { return R.c(161, {r}); }, VB, "r")});
    s.push_back({156, B(156), ratio1(164, 1, [](reference& R, int32_t r) { return R.c(159, {r}); },
                                    [](reference& R, int32_t r) { return R.c(161, {r}); }, VB, "r")});
    s.push_back({157, B(157), each1(165, 1, [](reference&, int32_t) { return 1.0; })});
    s.push_back({158, B(158), each1(166, 1, [](reference&, int32_t) { return 1.0; })});
    s.push_back({159, B(159), each1(167, 1, [](reference&, int32_t) { return 1.0; })});
    // The literal 1.0f keeps the subtraction in single precision, and the float result is widened
    // only when returned. Steps 161 to 163 read the result from 169.
    s.push_back({160, B(160), each2(169, 56, [](reference& R, int32_t i, int32_t j, int32_t) { return 1.0f - f(R, 168, {i, j}); })});
    // Sums over set 56 for one region. Each product is rounded to float before it is widened and
    // added. Steps 161 and 162 share this term, so a change here moves both the off-diagonal and
    // the diagonal elements.
    auto alpha_sum = [](reference& R, int32_t k) {
        return sum1(R.sz(56), [&](int32_t e) { return static_cast<double>(f(R, 114, {e, k}) * f(R, 169, {e, k})); });
    };
    // Both i and j run over set 56, so this step writes the diagonal as well. Step 162 then
    // replaces the elements with i equal to j, which works only in this order.
    s.push_back({161, B(161), each3(170, 56, [=](reference& R, int32_t i, int32_t j, int32_t k) {
                                       return static_cast<double>(f(R, 169, {i, k}) + f(R, 169, {j, k})) - alpha_sum(R, k);
                                   }, 56)});
    // Written out by hand because the quotient is one term of a larger expression, whereas the
    // ratio helpers store the quotient itself.
    s.push_back({162, B(162), [=](reference& R, ref_state& st) {
                     for1(R.sz(1), [&](int32_t r) {
                         for1(R.sz(56), [&](int32_t c) {
                             double q = 0;
                             // a refused 0/0 is recorded and its quotient 1 goes on into the element
                             quotient(st, R.c(169, {c, r}), R.c(114, {c, r}), allow::nonzero_by_zero, q, {{"c", c}, {"r", r}});
                             // The first two terms are added in float, then alpha_sum and q are
                             // subtracted in double. With values 2 and 0.5 at c and a sum of 1,
                             // this gives 4 - 1 - 4 = -1.
                             const double v = static_cast<double>(f(R, 169, {c, r}) + f(R, 169, {c, r})) - alpha_sum(R, r) - q;
                             // Uses c for both of the first two indices, so just the diagonal is
                             // touched and the elements from step 161 beside it stay.
                             R.put(170, {c, c, r}, v);
                         });
                     });
                 }});
    // The three sums do not depend on i, yet they are formed inside the i loop together with the
    // division. A zero divisor is therefore met once for each i, and that is how often it is
    // counted.
    s.push_back({163, B(163), [](reference& R, ref_state& st) {
                     for1(R.sz(1), [&](int32_t j) {
                         for1(R.sz(56), [&](int32_t i) {
                             const double n = sum1(R.sz(56), [&](int32_t e) {
                                 return static_cast<double>(f(R, 114, {e, j}) * f(R, 115, {e, j}) * f(R, 169, {e, j}));
                             });
                             const double d = sum1(R.sz(56), [&](int32_t e) { return static_cast<double>(f(R, 115, {e, j}) * f(R, 114, {e, j})); });
                             double rec = 0;
                             // The numerator is the constant 1, so a zero d is a case of nonzero
                             // over zero and never 0/0. It takes a default and cannot be refused
                             // here.
                             quotient(st, 1.0, d, allow::both, rec, {{"j", j}, {"i", i}});
                             const double s3 = sum1(R.sz(56), [&](int32_t e) { return static_cast<double>(f(R, 169, {e, j}) * f(R, 114, {e, j})); });
                             const double t = static_cast<double>((1.0f - f(R, 169, {i, j})) * f(R, 115, {i, j}));
                             // The reciprocal is multiplied in, not replaced by a division by d:
                             // rounding, and the default used when d is zero, both act on 1/d
                             // before n + t is applied.
                             R.put(171, {i, j}, R.c(169, {i, j}) + (n + t) * rec - s3);
                         });
                     });
                 }});
    s.push_back({164, B(164), each3(172, 56, zero(), 56)});
    // Covers the same range as step 161, both leading indices over set 56. The difference of 170
    // and 171 and the product with 114 are formed in float.
    s.push_back({165, B(165), each3(172, 56, [](reference& R, int32_t i, int32_t j, int32_t k) {
                                       return static_cast<double>((f(R, 170, {i, j, k}) - f(R, 171, {i, k})) * f(R, 114, {j, k}));
                                   }, 56)});
    // The rule is VB although step 163 uses both, so a zero product over a zero total is refused.
    // The names are r then c by loop nesting, and the record comes out as c, r.
    s.push_back({166, B(166), ratio2(173, 56, [](reference& R, int32_t c, int32_t r, int32_t) {
                                        return static_cast<double>(f(R, 114, {c, r}) * f(R, 115, {c, r}));
                                    }, [](reference& R, int32_t, int32_t r, int32_t) { return R.c(116, {r}); }, VB, {"r", "c"})});
    // Elementwise quotient of two coefficients with the same two indices, with rule A fixed. Steps
    // that need VB, or a divisor with other indices, call ratio2 directly.
    auto r2 = [A](int32_t w, int32_t iset, int32_t num, int32_t den) {
        return ratio2(w, iset, [=](reference& R, int32_t i, int32_t j, int32_t) { return R.c(num, {i, j}); },
                      [=](reference& R, int32_t i, int32_t j, int32_t) { return R.c(den, {i, j}); }, A);
    };
    s.push_back(zd_zz_rnreg());
    s.push_back({167, B(167), r2(174, 2, 30, 75)});
    // Spreads the values of 75 over the positions of 77 that mapping 86 gives. Positions the
    // mapping does not reach keep what they had, and step 169 and the four shares after it read 77
    // through other mappings.
    s.push_back({168, B(168), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) { for1(R.sz(2), [&](int32_t i) { R.put(77, {R.p(86, i), j}, R.c(75, {i, j})); }); });
                 }});
    s.push_back(zd_zz_rnreg());
    s.push_back({169, B(169), ratio2(175, 54, [](reference& R, int32_t i, int32_t j, int32_t) { return R.c(77, {R.p(98, i), j}); },
                                     [](reference& R, int32_t, int32_t j, int32_t) { return R.c(113, {1, j}); }, A)});
    // Columns are the share's coefficient, the member set, the members' mapping into 77 and the
    // node's mapping into 112. No step in this list writes 112 or 113, so these divisors come from
    // the starting store and the quotients need not add up to one.
    const int32_t pe[4][4] = {{178, 48, 159, 177}, {180, 50, 160, 175}, {182, 51, 161, 173}, {184, 52, 162, 171}};
    const body pe_bodies[4] = {B(170), B(171), B(172), B(173)};
    for (int32_t n = 0; n < 4; ++n) {
        const int32_t w = pe[n][0], set = pe[n][1], sub = pe[n][2], at = pe[n][3];
        s.push_back(zd_zz_rnreg());
        s.push_back({170 + n, pe_bodies[n],
                     ratio2(w, set, [=](reference& R, int32_t i, int32_t j, int32_t) { return R.c(77, {R.p(sub, i), j}); },
                            [=](reference& R, int32_t, int32_t j, int32_t) { return R.c(112, {R.p(at, 1), j}); }, A)});
    }
    s.push_back(zd_zz_rnreg());
    s.push_back({174, B(174), r2(187, 2, 25, 23)});
    // m00015: government ratios and nest values.
    s.push_back({175, B(175), r2(188, 2, 26, 24)});
    s.push_back({176, B(176), r2(189, 2, 51, 23)});
    s.push_back({177, B(177), r2(190, 2, 53, 24)});
    // Checks a coefficient with a single index, so the failure holds one pair. assert2 records two
    // pairs and would not match.
    s.push_back({178, B(178), [](reference& R, ref_state& st) {
                     for1(R.sz(1), [&](int32_t i) {
                         if (!(f(R, 191, {i}) >= 0)) st.failures.push_back({{i, 1}});
                     });
                 }});
    s.push_back(zd_zz_rnreg());
    s.push_back({179, B(179), r2(192, 2, 24, 73)});
    // Clears 185 before step 181 places the values of 73 in it and the node steps add their
    // totals. Without this, the sums below could take in starting values at positions that nothing
    // has written yet.
    s.push_back({180, B(180), each2(185, 63, [](reference&, int32_t, int32_t, int32_t) { return 0.0; })});
    s.push_back({181, B(181), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) { for1(R.sz(2), [&](int32_t i) { R.put(185, {R.p(107, i), j}, R.c(73, {i, j})); }); });
                 }});
    // Sums members of `from`, found through `sub`, into one position of w for each j. The position
    // is a function and not a number, so first(...) and fixed(...) can both be used.
    auto node_sum = [](int32_t w, std::function<int32_t(reference&)> at, int32_t set, int32_t from, int32_t sub) {
        return node(w, at, [=](reference& R, int32_t, int32_t j, int32_t) {
            return sum1(R.sz(set), [&](int32_t e) { return R.c(from, {R.p(sub, e), j}); });
        });
    };
    // Copies one position of `from` to one position of w for each j, with both places looked up
    // when the step runs. It usually follows a node_sum, to make that total available as a member
    // of a later group.
    auto node_copy = [](int32_t w, std::function<int32_t(reference&)> to, int32_t from, std::function<int32_t(reference&)> at) {
        return node(w, to, [=](reference& R, int32_t, int32_t j, int32_t) { return R.c(from, {at(R), j}); });
    };
    // Two groups are summed before either total is copied back, so neither sum can see the other's
    // total. The copies then follow in reverse order: the node of 194 first, the node of 192
    // second.
    s.push_back({182, B(182), node_sum(193, first(192), 62, 185, 166)});
    s.push_back({183, B(183), node_sum(193, first(194), 61, 185, 165)});
    s.push_back({184, B(184), node_copy(185, first(195), 193, first(194))});
    s.push_back({185, B(185), node_copy(185, first(193), 193, first(192))});
    // Summed after the two copies above, so set 60 can include their totals if its mapping points
    // at them. The same holds for set 58 after the next copy.
    s.push_back({186, B(186), node_sum(193, first(196), 60, 185, 164)});
    s.push_back({187, B(187), node_copy(185, first(197), 193, first(196))});
    s.push_back({188, B(188), node_sum(193, first(198), 58, 185, 163)});
    s.push_back({189, B(189), node_copy(185, first(199), 193, first(198))});
    // Set 57 is given the fixed size 2, so this clears the two positions that fixed(1) and
    // fixed(2) use. Position 1 is filled by the next step and position 2 by step 198.
    s.push_back({190, B(190), each2(186, 57, [](reference&, int32_t, int32_t, int32_t) { return 0.0; })});
    s.push_back({191, B(191), node_sum(186, fixed(1), 64, 185, 120)});
    // m00016: government energy nest, investment ratios and nodes.
    s.push_back({192, B(192), node_copy(185, first(200), 186, fixed(1))});
    s.push_back(zd_zz_rnreg());
    // Divides the members of set 64 by the total that step 191 summed over the same set and
    // mapping. Step 192 lies between them and copies that total into 185.
    s.push_back({193, B(193), ratio2(195, 64, [](reference& R, int32_t i, int32_t j, int32_t) { return R.c(185, {R.p(120, i), j}); },
                                     [](reference& R, int32_t, int32_t j, int32_t) { return R.c(186, {1, j}); }, A)});
    // Same layout as the earlier share tables. Set and mappings match those of the sums into 193,
    // so each row divides by its own group's node: set 58 through 163 goes with node 198 from step
    // 188.
    const int32_t ge[4][4] = {{197, 58, 163, 198}, {199, 60, 164, 196}, {201, 61, 165, 194}, {203, 62, 166, 192}};
    const body ge_bodies[4] = {B(194), B(195), B(196), B(197)};
    for (int32_t n = 0; n < 4; ++n) {
        const int32_t w = ge[n][0], set = ge[n][1], sub = ge[n][2], at = ge[n][3];
        s.push_back(zd_zz_rnreg());
        s.push_back({194 + n, ge_bodies[n],
                     ratio2(w, set, [=](reference& R, int32_t i, int32_t j, int32_t) { return R.c(185, {R.p(sub, i), j}); },
                            [=](reference& R, int32_t, int32_t j, int32_t) { return R.c(193, {R.p(at, 1), j}); }, A)});
    }
    s.push_back({198, B(198), node_sum(186, fixed(2), 65, 185, 125)});
    s.push_back({199, B(199), node_copy(185, first(201), 186, fixed(2))});
    // Divides by position 2 of 186, which step 198 summed over the same members. Unlike the other
    // government shares this one uses VB, so a zero member of a zero total is refused.
    s.push_back({200, B(200), ratio2(205, 65, [](reference& R, int32_t c, int32_t r, int32_t) { return R.c(185, {R.p(125, c), r}); },
                                     [](reference& R, int32_t, int32_t r, int32_t) { return R.c(186, {2, r}); }, VB, {"r", "c"})});
    s.push_back(zd_zz_rnreg());
    s.push_back({201, B(201), r2(209, 2, 37, 35)});
    s.push_back({202, B(202), r2(210, 2, 38, 36)});
    s.push_back({203, B(203), r2(211, 2, 59, 35)});
    s.push_back({204, B(204), r2(212, 2, 61, 36)});
    s.push_back(zd_zz_rnreg());
    s.push_back({205, B(205), r2(213, 2, 36, 78)});
    // Starts the investment values the way step 180 starts the government ones: clear 207, place
    // 78 through mapping 127, then sum the nodes and copy their totals back.
    s.push_back({206, B(206), each2(207, 73, [](reference&, int32_t, int32_t, int32_t) { return 0.0; })});
    s.push_back({207, B(207), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) { for1(R.sz(2), [&](int32_t i) { R.put(207, {R.p(127, i), j}, R.c(78, {i, j})); }); });
                 }});
    s.push_back({208, B(208), node_sum(214, first(202), 72, 207, 170)});
    s.push_back({209, B(209), node_sum(214, first(204), 71, 207, 169)});
    // m00017: investment energy nest.
    s.push_back({210, B(210), node_copy(207, first(205), 214, first(204))});
    s.push_back({211, B(211), node_copy(207, first(203), 214, first(202))});
    s.push_back({212, B(212), node_sum(214, first(206), 70, 207, 168)});
    s.push_back({213, B(213), node_copy(207, first(207), 214, first(206))});
    s.push_back({214, B(214), node_sum(214, first(208), 68, 207, 167)});
    s.push_back({215, B(215), node_copy(207, first(209), 214, first(208))});
    s.push_back({216, B(216), each1(215, 1, [](reference&, int32_t) { return 0.0; })});
    // Clears positions 1 and 2 of 208, the whole of set 67 at its fixed size. Step 218 fills the
    // first and step 226 the second.
    s.push_back({217, B(217), each2(208, 67, [](reference&, int32_t, int32_t, int32_t) { return 0.0; })});
    s.push_back({218, B(218), node_sum(208, fixed(1), 74, 207, 141)});
    s.push_back({219, B(219), node_copy(207, first(210), 208, fixed(1))});
    s.push_back(zd_zz_rnreg());
    s.push_back({220, B(220), ratio2(216, 74, [](reference& R, int32_t i, int32_t j, int32_t) { return R.c(207, {R.p(141, i), j}); },
                                     [](reference& R, int32_t, int32_t j, int32_t) { return R.c(208, {1, j}); }, A)});
    // Each row repeats the set and mapping of one sum into 214, for example set 68 through 167
    // with node 208 from step 214. The members are read from 207 after the totals have been copied
    // into it.
    const int32_t ie[4][4] = {{218, 68, 167, 208}, {220, 70, 168, 206}, {222, 71, 169, 204}, {224, 72, 170, 202}};
    const body ie_bodies[4] = {B(221), B(222), B(223), B(224)};
    for (int32_t n = 0; n < 4; ++n) {
        const int32_t w = ie[n][0], set = ie[n][1], sub = ie[n][2], at = ie[n][3];
        s.push_back(zd_zz_rnreg());
        s.push_back({221 + n, ie_bodies[n],
                     ratio2(w, set, [=](reference& R, int32_t i, int32_t j, int32_t) { return R.c(207, {R.p(sub, i), j}); },
                            [=](reference& R, int32_t, int32_t j, int32_t) { return R.c(214, {R.p(at, 1), j}); }, A)});
    }
    s.push_back({225, B(225), each1(225, 1, [](reference&, int32_t) { return 0.0; })});
    s.push_back({226, B(226), node_sum(208, fixed(2), 75, 207, 147)});
    // m00018: import sourcing and margins.
    s.push_back({227, B(227), node_copy(207, first(211), 208, fixed(2))});
    s.push_back({228, B(228), ratio2(226, 75, [](reference& R, int32_t c, int32_t r, int32_t) { return R.c(207, {R.p(147, c), r}); },
                                     [](reference& R, int32_t, int32_t r, int32_t) { return R.c(208, {2, r}); }, VB, {"r", "c"})});
    // Adds the sum over set 5 of coefficient 11 to coefficients 34, 28 and 22. Steps 230 to 233
    // divide these same four parts by the result, so it has to be stored before them.
    s.push_back({229, B(229), each2(227, 2, [](reference& R, int32_t i, int32_t j, int32_t) {
                     return sum1(R.sz(5), [&](int32_t a) { return R.c(11, {i, a, j}); }) + R.c(34, {i, j}) + R.c(28, {i, j}) + R.c(22, {i, j});
                 })});
    s.push_back(zd_zz_rnreg());
    s.push_back({230, B(230), ratio3(228, 2, [](reference& R, int32_t i, int32_t j, int32_t k) { return R.c(11, {i, j, k}); },
                                     [](reference& R, int32_t i, int32_t, int32_t k) { return R.c(227, {i, k}); }, A)});
    s.push_back({231, B(231), r2(229, 2, 28, 227)});
    s.push_back({232, B(232), r2(230, 2, 22, 227)});
    s.push_back({233, B(233), r2(231, 2, 34, 227)});
    s.push_back({234, B(234), assert2(232, 2, [](float v) { return v >= 0; })});
    s.push_back({235, B(235), each2(233, 2, [](reference& R, int32_t i, int32_t j, int32_t) {
                     return sum1(R.sz(1), [&](int32_t e) { return R.c(44, {i, e, j}); });
                 })});
    // Passes set 1 for the middle index in place of the default set 5, and names the loops d, s,
    // c. The divisor from step 235 has the middle index summed away, so one divisor serves all
    // sources of a commodity and destination.
    s.push_back({236, B(236), ratio3(234, 2, [](reference& R, int32_t c, int32_t s2, int32_t d) { return R.c(44, {c, s2, d}); },
                                     [](reference& R, int32_t c, int32_t, int32_t d) { return R.c(233, {c, d}); }, VB, 1, {"d", "s", "c"})});
    s.push_back({237, B(237), each3(236, 2, [](reference& R, int32_t i, int32_t j, int32_t k) {
                                       return sum1(R.sz(3), [&](int32_t m) { return R.c(235, {m, i, j, k}); });
                                   }, 1)});
    // The empty index list addresses a coefficient without dimensions. The four nested sums run
    // over the same elements that steps 237 and 239 sum in part.
    s.push_back({238, B(238), [](reference& R, ref_state&) {
                     R.put(237, {}, sum1(R.sz(1), [&](int32_t a) {
                               return sum1(R.sz(1), [&](int32_t b) {
                                   return sum1(R.sz(2), [&](int32_t c) { return sum1(R.sz(3), [&](int32_t m) { return R.c(235, {m, c, b, a}); }); });
                               });
                           }));
                 }});
    s.push_back({239, B(239), each1(238, 3, [](reference& R, int32_t i) {
                     return sum1(R.sz(1), [&](int32_t a) {
                         return sum1(R.sz(1), [&](int32_t b) { return sum1(R.sz(2), [&](int32_t c) { return R.c(235, {i, c, b, a}); }); });
                     });
                 })});
    // l > k > j > i over (3, 2, 1, 1), with a condition that leaves the element alone.
    auto each4 = [](const std::function<void(int32_t, int32_t, int32_t, int32_t)>& g) {
        // Keeps a copy of g and runs it for each element when called with a store. The callers
        // below pass lambdas that capture by reference, which works because they apply the result
        // to R in the same expression.
        return [g](reference& R) {
            for1(R.sz(1), [&](int32_t l) {
                for1(R.sz(1), [&](int32_t k) { for1(R.sz(2), [&](int32_t j) { for1(R.sz(3), [&](int32_t i) { g(i, j, k, l); }); }); });
            });
        };
    };
    // Writes 239 just where the total is above zero. Together with step 241, which handles totals
    // equal to zero, it leaves elements with a negative or NaN total as they were.
    s.push_back({240, B(240), [=](reference& R, ref_state&) {
                     each4([&](int32_t i, int32_t j, int32_t k, int32_t l) {
                         if (f(R, 236, {j, k, l}) > 0) R.put(239, {i, j, k, l}, R.c(235, {i, j, k, l}) / R.c(236, {j, k, l}));
                     })(R);
                 }});
    s.push_back({241, B(241), [=](reference& R, ref_state& st) {
                     each4([&](int32_t i, int32_t j, int32_t k, int32_t l) {
                         // Returns before the division, so a skipped element adds nothing to the
                         // default counts or refusals. A NaN total also returns here, since NaN !=
                         // 0 is true.
                         if (f(R, 236, {j, k, l}) != 0) return;
                         double q = 0;
                         // The fallback quotient depends on the margin alone: its total over the
                         // grand total. With 3 over 4, each element with a zero total becomes
                         // 0.75.
                         quotient(st, R.c(238, {i}), R.c(237, {}), allow::nonzero_by_zero, q, {{"d", l}, {"s", k}, {"c", j}, {"m", i}});
                         R.put(239, {i, j, k, l}, q);
                     })(R);
                 }});
    s.push_back({242, B(242), each1(240, 3, [](reference& R, int32_t i) { return sum1(R.sz(1), [&](int32_t e) { return R.c(45, {i, e}); }); })});
    s.push_back({243, B(243), each1(241, 1, [](reference& R, int32_t i) { return sum1(R.sz(3), [&](int32_t m) { return R.c(45, {m, i}); }); })});
    s.push_back({244, B(244), [](reference& R, ref_state&) {
                     R.put(242, {}, sum1(R.sz(1), [&](int32_t e) { return sum1(R.sz(3), [&](int32_t m) { return R.c(45, {m, e}); }); }));
                 }});
    // Writes each element of 243 without a condition. Step 246 then replaces those whose margin
    // total is not zero, so this step gives the fallback and must run first.
    s.push_back({245, B(245), [=](reference& R, ref_state& st) {
                     each4([&](int32_t i, int32_t j, int32_t k, int32_t l) {
                         double q = 0;
                         quotient(st, R.c(236, {j, k, l}), R.c(242, {}), allow::nonzero_by_zero, q, {{"d", l}, {"s", k}, {"c", j}, {"m", i}});
                         R.put(243, {i, j, k, l}, q);
                     })(R);
                 }});
    // The condition depends on i alone, so a margin with a zero total keeps the fallback from step
    // 245 in its whole block. A NaN total passes the != 0 test and is divided by.
    s.push_back({246, B(246), [](reference& R, ref_state&) {
                     for1(R.sz(3), [&](int32_t i) {
                         for1(R.sz(1), [&](int32_t l) {
                             for1(R.sz(1), [&](int32_t k) {
                                 for1(R.sz(2), [&](int32_t j) {
                                     if (f(R, 238, {i}) != 0) R.put(243, {i, j, k, l}, R.c(235, {i, j, k, l}) / R.c(238, {i}));
                                 });
                             });
                         });
                     });
                 }});
    s.push_back({247, B(247), [](reference& R, ref_state& st) {
                     for1(R.sz(3), [&](int32_t i) {
                         if (!(f(R, 244, {i}) >= 0)) st.failures.push_back({{i, 3}});
                     });
                 }});
    // Same pattern as steps 245 and 246: this fills 245 with a quotient that is the same for each
    // margin, and step 249 replaces the rows whose total in 240 is not zero.
    s.push_back({248, B(248), ratio2(245, 3, [](reference& R, int32_t, int32_t r, int32_t) { return R.c(241, {r}); },
                                     [](reference& R, int32_t, int32_t, int32_t) { return R.c(242, {}); }, VB, {"r", "m"})});
    s.push_back({249, B(249), [](reference& R, ref_state&) {
                     for1(R.sz(3), [&](int32_t i) {
                         for1(R.sz(1), [&](int32_t j) {
                             if (f(R, 240, {i}) != 0) R.put(245, {i, j}, R.c(45, {i, j}) / R.c(240, {i}));
                         });
                     });
                 }});
    s.push_back({250, B(250), each3(246, 2, [](reference& R, int32_t i, int32_t j, int32_t k) {
                                       return static_cast<double>(f(R, 42, {i, j, k}) + f(R, 236, {i, j, k}));
                                   }, 1)});
    // m00019: sourcing, supply, CO2 and endowment shares.
    auto r3 = [A](int32_t w, int32_t jset, int32_t num, int32_t den, bool den2) {
        // The flag den2 says that the divisor lacks the middle index and is read as {i, k}. Step
        // 253 needs that, while step 251 divides by a coefficient with the same three indices.
        return ratio3(w, 2, [=](reference& R, int32_t i, int32_t j, int32_t k) { return R.c(num, {i, j, k}); },
                      [=](reference& R, int32_t i, int32_t j, int32_t k) { return den2 ? R.c(den, {i, k}) : R.c(den, {i, j, k}); }, A, jset);
    };
    s.push_back(zd_zz_rnreg());
    s.push_back({251, B(251), r3(247, 1, 42, 246, false)});
    s.push_back({252, B(252), each3(248, 2, [](reference& R, int32_t i, int32_t j, int32_t k) { return 1.0f - f(R, 247, {i, j, k}); }, 1)});
    s.push_back(zd_zz_rnreg());
    s.push_back({253, B(253), r3(249, 5, 10, 71, true)});
    s.push_back({254, B(254), r2(250, 2, 27, 71)});
    s.push_back({255, B(255), r2(251, 2, 21, 71)});
    s.push_back({256, B(256), r2(252, 2, 33, 71)});
    s.push_back(zd_zz_rnreg());
    s.push_back({257, B(257), r2(253, 2, 71, 72)});
    // The divisor is read at the commodity that mapping 1 gives for margin i, since 45 is indexed
    // by set 3 and 72 by set 2.
    s.push_back({258, B(258), ratio2(254, 3, [](reference& R, int32_t i, int32_t j, int32_t) { return R.c(45, {i, j}); },
                                     [](reference& R, int32_t i, int32_t j, int32_t) { return R.c(72, {R.p(1, i), j}); }, A)});
    // The divisor is indexed by {i, j}, neither of the two forms r3 offers, so the ratio is
    // spelled out.
    s.push_back({259, B(259), ratio3(255, 2, [](reference& R, int32_t i, int32_t j, int32_t k) { return R.c(41, {i, j, k}); },
                                     [](reference& R, int32_t i, int32_t j, int32_t) { return R.c(72, {i, j}); }, A, 1)});
    s.push_back(zd_zz_rnreg());
    s.push_back({260, B(260), r3(256, 5, 14, 12, false)});
    s.push_back({261, B(261), r3(257, 5, 15, 13, false)});
    s.push_back({262, B(262), r3(258, 5, 47, 12, false)});
    s.push_back({263, B(263), r3(259, 5, 49, 13, false)});
    s.push_back(zd_zz_rnreg());
    s.push_back({264, B(264), r2(260, 2, 31, 29)});
    s.push_back({265, B(265), r2(261, 2, 55, 29)});
    s.push_back({266, B(266), r2(262, 2, 32, 30)});
    s.push_back({267, B(267), r2(263, 2, 57, 30)});
    // Numerator and divisor both go through mapping 4, so element e of set 9 is compared with
    // itself in set 6. Step 270 forms the same quotient for set 6 directly.
    s.push_back({268, B(268), ratio3(264, 9, [](reference& R, int32_t e, int32_t a, int32_t r) { return R.c(16, {R.p(4, e), a, r}); },
                                     [](reference& R, int32_t e, int32_t, int32_t r) { return R.c(68, {R.p(4, e), r}); }, VB, 5, {"r", "a", "e"})});
    // The one use of the mapped form: the loop runs over set 10, the values of 265 are read
    // through mapping 6, and a failure names the element of set 10.
    s.push_back({269, B(269), assert2(265, 10, [](float v) { return v < 0; }, 6)});
    s.push_back({270, B(270), ratio3(266, 6, [](reference& R, int32_t e, int32_t a, int32_t r) { return R.c(16, {e, a, r}); },
                                     [](reference& R, int32_t e, int32_t, int32_t r) { return R.c(68, {e, r}); }, VB, 5, {"r", "a", "e"})});
    s.push_back({271, B(271), ratio1(268, 1, [](reference& R, int32_t r) { return R.c(109, {r}); },
                                    [](reference& R, int32_t r) { return static_cast<double>(f(R, 267, {r}) + f(R, 110, {r})); }, VB, "r")});
    s.push_back({272, B(272), each1(269, 1, [](reference& R, int32_t i) { return sum1(R.sz(7), [&](int32_t e) { return R.c(68, {R.p(3, e), i}); }); })});
    // The divisor is a difference formed in float, so it can be zero or negative even for positive
    // inputs. Equal values in 269 and 40 give a zero divisor with a nonzero numerator, which takes
    // the default.
    s.push_back({273, B(273), ratio1(270, 1, [](reference& R, int32_t r) { return R.c(269, {r}); },
                                    [](reference& R, int32_t r) { return static_cast<double>(f(R, 269, {r}) - f(R, 40, {r})); }, VB, "r")});
    // m00020: regional blocks, price indices, trade values, GDP.
    auto by_block = [](int32_t w, std::function<double(reference&, int32_t)> term) {
        // For each block, goes through all regions and adds the term of those whose integer
        // coefficient 8 equals the block's number, and 0 for the others. A block without regions
        // gets 0.
        return each1(w, 78, [=](reference& R, int32_t b) {
            return sum1(R.sz(1), [&](int32_t e) { return R.ci(8, e) == b ? term(R, e) : 0.0; });
        });
    };
    auto double_sum_6_5 = [](int32_t w, int32_t from) {
        return each1(w, 1, [=](reference& R, int32_t i) {
            return sum1(R.sz(5), [&](int32_t a) { return sum1(R.sz(6), [&](int32_t e) { return R.c(from, {e, a, i}); }); });
        });
    };
    s.push_back({274, B(274), by_block(273, [](reference& R, int32_t e) { return R.c(156, {e}); })});
    s.push_back({275, B(275), double_sum_6_5(274, 104)});
    s.push_back({276, B(276), [](reference& R, ref_state&) { R.put(275, {}, sum1(R.sz(1), [&](int32_t e) { return R.c(63, {e}); })); }});
    s.push_back({277, B(277), each1(276, 1, [](reference&, int32_t) { return 1.0; })});
    s.push_back({278, B(278), by_block(277, [](reference& R, int32_t e) { return R.c(79, {e}); })});
    s.push_back({279, B(279), each1(278, 78, [](reference&, int32_t) { return 1.0; })});
    // The product is formed in float before it is added. For a block without regions the numerator
    // is 0, so a zero in coefficient 64 makes a 0/0, which VB refuses.
    s.push_back({280, B(280), ratio1(279, 78, [](reference& R, int32_t b) {
                                        return sum1(R.sz(1), [&](int32_t e) {
                                            return R.ci(8, e) == b ? static_cast<double>(f(R, 65, {e}) * f(R, 63, {e})) : 0.0;
                                        });
                                    }, [](reference& R, int32_t b) { return R.c(64, {b}); }, VB, "b")});
    s.push_back({281, B(281), double_sum_6_5(281, 17)});
    s.push_back({282, B(282), [](reference& R, ref_state&) { R.put(282, {}, sum1(R.sz(1), [&](int32_t e) { return R.c(281, {e}); })); }});
    s.push_back({283, B(283), each2(283, 2, [](reference& R, int32_t i, int32_t j, int32_t) {
                     return sum1(R.sz(1), [&](int32_t e) { return R.c(42, {i, j, e}); });
                 })});
    // Adds coefficient 45 for those margins whose mapped commodity is i. A commodity that no
    // margin maps to gets just the value of 283.
    s.push_back({284, B(284), each2(284, 2, [](reference& R, int32_t i, int32_t j, int32_t) {
                     return sum1(R.sz(3), [&](int32_t m) { return R.p(1, m) == i ? R.c(45, {m, j}) : 0.0; }) + R.c(283, {i, j});
                 })});
    s.push_back({285, B(285), each1(285, 1, [](reference& R, int32_t i) { return sum1(R.sz(2), [&](int32_t e) { return R.c(284, {e, i}); }); })});
    s.push_back({286, B(286), each2(286, 2, [](reference& R, int32_t i, int32_t j, int32_t) {
                     return sum1(R.sz(1), [&](int32_t e) { return R.c(43, {i, e, j}); });
                 })});
    s.push_back({287, B(287), each1(287, 1, [](reference& R, int32_t i) { return sum1(R.sz(2), [&](int32_t e) { return R.c(286, {e, i}); }); })});
    s.push_back(zd_zz_rnreg());
    // The reset comes before this sum and not directly before the division in step 289; no other
    // reset stands between them. The sum has to be stored first, as it is the divisor there.
    s.push_back({288, B(288), each2(288, 11, [](reference& R, int32_t i, int32_t j, int32_t) {
                     return sum1(R.sz(5), [&](int32_t a) { return R.c(17, {R.p(10, i), a, j}); });
                 })});
    s.push_back({289, B(289), ratio3(289, 11, [](reference& R, int32_t i, int32_t j, int32_t k) { return R.c(17, {R.p(10, i), j, k}); },
                                     [](reference& R, int32_t i, int32_t, int32_t k) { return R.c(288, {i, k}); }, A)});
    // Writes column t of coefficient 290, one value per region. Six steps fill columns 1 to 6, and
    // step 296 adds the columns up.
    auto gdp_part = [](int32_t t, std::function<double(reference&, int32_t)> v) {
        return [=](reference& R, ref_state&) { for1(R.sz(1), [&](int32_t i) { R.put(290, {i, t}, v(R, i)); }); };
    };
    s.push_back({290, B(290), gdp_part(1, [](reference& R, int32_t i) { return sum1(R.sz(2), [&](int32_t e) { return R.c(77, {R.p(86, e), i}); }); })});
    s.push_back({291, B(291), gdp_part(2, [](reference& R, int32_t i) { return sum1(R.sz(2), [&](int32_t e) { return R.c(207, {R.p(127, e), i}); }); })});
    s.push_back({292, B(292), gdp_part(3, [](reference& R, int32_t i) { return sum1(R.sz(2), [&](int32_t e) { return R.c(185, {R.p(107, e), i}); }); })});
    s.push_back({293, B(293), gdp_part(4, [](reference& R, int32_t i) {
                     return sum1(R.sz(1), [&](int32_t t) { return sum1(R.sz(2), [&](int32_t e) { return R.c(42, {e, i, t}); }); });
                 })});
    s.push_back({294, B(294), gdp_part(5, [](reference& R, int32_t i) { return sum1(R.sz(3), [&](int32_t m) { return R.c(45, {m, i}); }); })});
    // Stored with its sign reversed, so that step 296 can add the columns without treating this
    // one apart. It also sums over the middle index of 43, where step 293 sums over the last index
    // of 42.
    s.push_back({295, B(295), gdp_part(6, [](reference& R, int32_t i) {
                     return -sum1(R.sz(1), [&](int32_t t) { return sum1(R.sz(2), [&](int32_t e) { return R.c(43, {e, t, i}); }); });
                 })});
    // Set 104 has the fixed size 6, matching the six columns written above. A larger size would
    // bring in columns that no step fills.
    s.push_back({296, B(296), each1(291, 1, [](reference& R, int32_t i) { return sum1(R.sz(104), [&](int32_t t) { return R.c(290, {i, t}); }); })});
    s.push_back({297, B(297), [](reference& R, ref_state&) { R.put(292, {}, sum1(R.sz(1), [&](int32_t e) { return R.c(291, {e}); })); }});
    return s;
}
#undef B

// Each entry is a mapping, the set it maps from and the set it maps into. A 0 in the middle marks
// mappings that the steps read at position 1 alone, through first(...) or R.p(..., 1). A step that
// uses a new mapping needs an entry here.
const std::vector<subset_of> subsets = {
    {73, 38, 36},  {74, 40, 36},  {155, 30, 36}, {156, 32, 36}, {157, 33, 36}, {158, 34, 36}, {183, 0, 31}, {185, 0, 31},
    {187, 0, 31},  {189, 0, 31},  {184, 0, 36},  {186, 0, 36},  {188, 0, 36},  {75, 0, 36},   {78, 0, 36},   {77, 42, 36},
    {79, 44, 36},  {85, 46, 36},  {80, 0, 36},   {191, 0, 36},  {86, 2, 53},   {98, 54, 53},  {159, 48, 53}, {160, 50, 53},
    {161, 51, 53}, {162, 52, 53}, {171, 0, 49},  {173, 0, 49},  {175, 0, 49},  {177, 0, 49},  {107, 2, 63},  {166, 62, 63},
    {165, 61, 63}, {164, 60, 63}, {163, 58, 63}, {120, 64, 63}, {192, 0, 59},  {194, 0, 59},  {196, 0, 59},  {198, 0, 59},
    {193, 0, 63},  {195, 0, 63},  {197, 0, 63},  {199, 0, 63},  {200, 0, 63},  {201, 0, 63},  {125, 65, 63}, {127, 2, 73},
    {170, 72, 73}, {169, 71, 73}, {202, 0, 69},  {204, 0, 69},  {206, 0, 69},  {208, 0, 69},  {205, 0, 73},  {203, 0, 73},
    {207, 0, 73},  {209, 0, 73},  {210, 0, 73},  {211, 0, 73},  {168, 70, 73}, {167, 68, 73}, {141, 74, 73}, {147, 75, 73},
    {1, 3, 2},     {4, 9, 6},     {6, 10, 6},    {3, 7, 6},     {10, 11, 6},
};
// Pairs of set and size for sets whose positions the steps name outright. Sets 57 and 67 need two
// positions for fixed(1) and fixed(2), and set 104 needs six.
const std::vector<std::pair<int32_t, int32_t>> fixed_sizes = {{29, 8}, {38, 2}, {40, 2}, {42, 2}, {47, 1},
                                                              {57, 2}, {67, 2}, {104, 6}};
// Each of these sets is the target of a mapping in the table above, so their sizes bound the
// positions a mapping can point to.
const std::vector<std::pair<int32_t, int32_t>> big_sizes = {{36, 8}, {53, 6}, {63, 8}, {73, 8}, {69, 4}, {59, 4}, {31, 3}, {49, 3}, {6, 4}};

// Runs the whole list once for each trial, so a routine sees values produced by the earlier ones
// and not just fresh random input.
class nest_sequencers : public ::testing::TestWithParam<trial> {};

// Every routine of m00012-m00020 agrees with the reference to single-precision accuracy
// (relative 2e-6 plus an absolute floor of 1e-6; inputs are of order 1), with the same
// division counts, refusals and assertion failures. The mixed-sign stores make the
// conditional shares leave elements alone and some assertions fail.
TEST_P(nest_sequencers, agree_with_the_reference_in_call_order) {
    // Builds one random store and copies it, so both sides start from identical values and differ
    // only by what the generated bodies and the references write.
    stores got = random_stores(GetParam(), subsets, fixed_sizes, big_sizes);
    stores want = got;
    run_and_compare(nest_steps(), got, want, 2e-6, 1e-6);
}

// The pairs set sizes for single sets. Several trials make a set empty, such as set 5, set 3 or,
// in the last one, set 1 itself, so that loops run no times and sums have no terms. Trials 18 and
// 19 draw from -1 to 1 and bring in negative totals.
INSTANTIATE_TEST_SUITE_P(stores, nest_sequencers,
                         ::testing::Values(trial{11, {}}, trial{12, {}}, trial{13, {{2, 3}, {3, 3}}}, trial{14, {{5, 0}}},
                                           trial{15, {{3, 0}, {1, 1}}}, trial{16, {{56, 3}, {2, 1}}},
                                           trial{17, {{65, 0}, {30, 0}, {11, 0}}}, trial{18, {}, -1.0f, 1.0f},
                                           trial{19, {{1, 3}, {3, 2}}, -1.0f, 1.0f}, trial{20, {{1, 0}}}));

// XSHRPRIV: x/0 takes the nonzero-by-zero default and is counted; 0/0 is refused: 1.0, only
// the first region recorded.
TEST(nest_sequencers_cases, expenditure_shares_of_a_zero_income) {
    // Four regions: an ordinary quotient, 3/0, 0/-0 and 0/0. The negative zero checks that the
    // sign of a zero divisor makes no difference.
    stores t = small_stores({{1, 4}}, {});
    const float income[4] = {2.0f, 0.0f, -0.0f, 0.0f}, priv[4] = {1.0f, 3.0f, 0.0f, 0.0f};
    for (int32_t r = 1; r <= 4; ++r) {
        t.s.at(79, {r}) = income[r - 1];
        t.s.at(76, {r}) = priv[r - 1];
    }
    context x(t.s, t.n);
    // The two defaults differ from each other and from 1, so the stored value shows which path was
    // taken: 0.75 for x/0, 1 for a refusal, and 0.25 would mean that 0/0 had been given its
    // default.
    x.zdzval = 0.25;
    x.ndzval = 0.75;
    statements_1_nests_copy::ormasim::body_s00150(x);
    const float want[4] = {0.5f, 0.75f, 1.0f, 1.0f};
    for (int32_t r = 1; r <= 4; ++r) EXPECT_EQ(t.s.at(157, {r}), want[r - 1]) << r;
    EXPECT_EQ(x.nonzero_by_zero, 1);
    // Refused divisions are counted apart from defaults. Regions 3 and 4 are both 0/0, yet this
    // count stays 0, refusals is 2, and the record keeps region 3.
    EXPECT_EQ(x.zero_by_zero, 0);
    EXPECT_EQ(x.refusals, 2);
    EXPECT_EQ(x.first_refused.where, (where_t{{"r", 3}}));
    EXPECT_EQ(x.first_refused.x, 0.0);
}

// INDTAX adds in the order written, in single precision: 1e8 - 1e8 + 1 is 1, not 0.
TEST(nest_sequencers_cases, indirect_taxes_keep_their_order) {
    // The order is the one the reference for step 149 uses, so v[n] is the n-th term added.
    stores t = small_stores({{1, 1}}, {});
    const int32_t terms[8] = {86, 91, 96, 101, 103, 81, 106, 108};
    const float v[8] = {1.0e8f, -1.0e8f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t n = 0; n < 8; ++n) t.s.at(terms[n], {1}) = v[n];
    context x(t.s, t.n);
    statements_1_nests_copy::ormasim::body_s00149(x);
    // In order: 1e8 - 1e8 = 0, then 0 + 1 = 1. Adding the 1 to either large term first would lose
    // it, so an exact comparison detects a changed order.
    EXPECT_EQ(t.s.at(155, {1}), 1.0f);
    // The other five terms are still 0 from the first part. Neighbouring floats near 1e8 are 8
    // apart, so the 1 is lost at once; a sum kept in double would give 1 here.
    t.s.at(86, {1}) = 1.0f, t.s.at(91, {1}) = 1.0e8f, t.s.at(96, {1}) = -1.0e8f;
    statements_1_nests_copy::ormasim::body_s00149(x);
    EXPECT_EQ(t.s.at(155, {1}), 0.0f);  // 1 + 1e8 rounds to 1e8 in single precision
}

// VTFSD_MSH: a positive total divides, a zero total takes the usage share, a negative or NaN
// total leaves the element as it was.
TEST(nest_sequencers_cases, margin_shares_leave_negative_totals_alone) {
    // One region, four commodities and one margin, so each commodity tests one sign of the total.
    stores t = small_stores({{1, 1}, {2, 4}, {3, 1}}, {});
    const float vtfsd[4] = {2.0f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
    for (int32_t j = 1; j <= 4; ++j) {
        t.s.at(236, {j, 1, 1}) = vtfsd[j - 1];
        t.s.at(235, {1, j, 1, 1}) = 1.0f;
        // The 7 marks an element that nobody has written. It differs from both possible results,
        // 0.5 and 0.75, so any store to the last two elements would show.
        t.s.at(239, {1, j, 1, 1}) = 7.0f;
    }
    t.s.at(238, {1}) = 3.0f;
    t.s.at(237, {}) = 4.0f;
    context x(t.s, t.n);
    statements_1_nests_copy::ormasim::body_s00240(x);
    statements_1_nests_copy::ormasim::body_s00241(x);
    // Commodity 1 gives 1/2 from step 240 and commodity 2 gives 3/4 from step 241. The negative
    // and the NaN total satisfy neither condition and keep the 7.
    const float want[4] = {0.5f, 0.75f, 7.0f, 7.0f};
    for (int32_t j = 1; j <= 4; ++j) EXPECT_EQ(t.s.at(239, {1, j, 1, 1}), want[j - 1]) << j;
    EXPECT_EQ(x.refusals, 0);
}

// The assertion on coefficient 265 holds only for strictly negative mapped values: 0, -0,
// positive and NaN fail, reported in loop order.
TEST(nest_sequencers_cases, strictly_negative_assertion) {
    // Mapping 6 reverses the five positions, so the test can tell a value read through the mapping
    // from one read directly.
    stores t = small_stores({{1, 1}, {6, 5}, {10, 5}}, {{6, {5, 4, 3, 2, 1}}});
    const float v[5] = {-1.0f, 0.0f, -0.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()};
    for (int32_t e = 1; e <= 5; ++e) t.s.at(265, {e, 1}) = v[e - 1];
    context x(t.s, t.n);
    statements_1_nests_copy::ormasim::body_s00269(x);
    // element i of set 10 reads position 6 - i: values NaN, 2, -0, 0, -1
    const std::vector<std::vector<std::pair<int32_t, int32_t>>> want = {
        {{1, 10}, {1, 1}}, {{2, 10}, {1, 1}}, {{3, 10}, {1, 1}}, {{4, 10}, {1, 1}}};
    // Element 5 reads position 1, the value -1, and is the one that passes. Without the mapping,
    // element 1 would pass and element 5 would fail.
    EXPECT_EQ(x.failures, want);
}

// The conditional stores of the three shares written by two statements each: an element whose
// condition fails is not written at all, so it keeps its earlier value bit for bit (-0 stays -0);
// a NaN condition operand fails both conditions of VTFSD_MSH quietly (no invalid-operation flag).
TEST(nest_sequencers_cases, conditional_stores_leave_other_elements_unwritten) {
    stores t = small_stores({{1, 1}, {2, 3}, {3, 2}}, {});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float vtfsd[3] = {2.0f, -1.0f, nan};  // by j: positive (s00240), negative and NaN (neither)
    for (int32_t j = 1; j <= 3; ++j) {
        t.s.at(236, {j, 1, 1}) = vtfsd[j - 1];
        for (int32_t i = 1; i <= 2; ++i) {
            t.s.at(235, {i, j, 1, 1}) = 1.0f;
            // Starting from -0 makes an unwanted write visible even when it would store a zero: a
            // rewritten +0 compares equal to -0, so the sign bit is what the checks below look at.
            t.s.at(239, {i, j, 1, 1}) = -0.0f;
            t.s.at(243, {i, j, 1, 1}) = -0.0f;
        }
    }
    t.s.at(238, {1}) = 0.0f;  // VTMUSE: zero for i = 1 (s00246 leaves it), 4 for i = 2
    t.s.at(238, {2}) = 4.0f;
    t.s.at(240, {1}) = -0.0f;  // VTMPROV: a zero for i = 1, 2 for i = 2
    t.s.at(240, {2}) = 2.0f;
    for (int32_t i = 1; i <= 2; ++i) {
        t.s.at(45, {i, 1}) = 3.0f;
        t.s.at(245, {i, 1}) = -0.0f;
    }
    context x(t.s, t.n);
    // Clears the flags right before the two routines, so that one left over from the set-up can't
    // be taken for theirs.
    std::feclearexcept(FE_ALL_EXCEPT);
    statements_1_nests_copy::ormasim::body_s00240(x);
    statements_1_nests_copy::ormasim::body_s00241(x);
    // Checked before the next two routines run, so it speaks for steps 240 and 241 alone. An
    // ordinary greater-than on a NaN raises the invalid flag, so the condition has to be evaluated
    // quietly.
    EXPECT_EQ(std::fetestexcept(FE_INVALID), 0);
    statements_1_nests_copy::ormasim::body_s00246(x);
    statements_1_nests_copy::ormasim::body_s00249(x);
    EXPECT_EQ(x.refusals, 0);
    for (int32_t i = 1; i <= 2; ++i) {
        EXPECT_EQ(t.s.at(239, {i, 1, 1, 1}), 0.5f) << i;
        for (int32_t j = 2; j <= 3; ++j) {
            // Equality with 0 accepts either zero, so the next check on the sign bit is needed to
            // show that the element was not written.
            EXPECT_EQ(t.s.at(239, {i, j, 1, 1}), 0.0f) << i << "," << j;
            EXPECT_TRUE(std::signbit(t.s.at(239, {i, j, 1, 1}))) << i << "," << j;
        }
        for (int32_t j = 1; j <= 3; ++j) {
            if (i == 1) {
                EXPECT_TRUE(std::signbit(t.s.at(243, {1, j, 1, 1}))) << j;
            } else {
                // The condition of step 246 is on the margin, so for i = 2 all three commodities
                // are written with 1/4, including those whose total in 236 is negative or NaN.
                EXPECT_EQ(t.s.at(243, {2, j, 1, 1}), 0.25f) << j;
            }
        }
    }
    EXPECT_EQ(t.s.at(245, {1, 1}), 0.0f);
    EXPECT_TRUE(std::signbit(t.s.at(245, {1, 1})));
    // Margin 2 has the total 2, so step 249 stores 3/2. Margin 1 has a zero total and keeps its
    // -0, as the two checks above show.
    EXPECT_EQ(t.s.at(245, {2, 1}), 1.5f);
}

// APE's diagonal: a refused 0/0 of SELF / CONSHR is recorded (in the coefficient's index order
// c, r) and its quotient 1 goes on into the element: 0 + 0 - (0 x 0 + 0.5 x 2) - 1 = -2.
TEST(nest_sequencers_cases, refused_quotient_of_the_diagonal_goes_on) {
    // Two commodities, so the sum over set 56 has a term that is not zero even though the first
    // commodity's share and parameter are both 0.
    stores t = small_stores({{1, 1}, {56, 2}}, {});
    t.s.at(169, {1, 1}) = 0.0f, t.s.at(114, {1, 1}) = 0.0f;
    t.s.at(169, {2, 1}) = 2.0f, t.s.at(114, {2, 1}) = 0.5f;
    context x(t.s, t.n);
    statements_1_nests_copy::ormasim::body_s00162(x);
    EXPECT_EQ(t.s.at(170, {1, 1, 1}), -2.0f);
    EXPECT_EQ(t.s.at(170, {2, 2, 1}), -1.0f);  // (2 + 2) - 1 - 4
    // Just the first commodity is refused. The second divides 2 by 0.5 and gets 4, so the body
    // went on after the refusal.
    EXPECT_EQ(x.refusals, 1);
    EXPECT_EQ(x.first_refused.where, (where_t{{"c", 1}, {"r", 1}}));
    // The sets follow the same order as the names: c over set 56 and r over set 1.
    EXPECT_EQ(x.first_refused.where_sets, (std::vector<int32_t>{56, 1}));
}

// The assertions' ordered comparisons are quiet: a NaN fails them without an invalid-operation flag.
TEST(nest_sequencers_cases, assertions_on_nan_raise_no_invalid_operation) {
    // Mapping 6 swaps the two positions, so the NaN stored at position 1 is met by element 2 of
    // set 10, and element 1 reads the -1 and passes.
    stores t = small_stores({{1, 1}, {6, 2}, {10, 2}}, {{6, {2, 1}}});
    t.s.at(265, {1, 1}) = std::numeric_limits<float>::quiet_NaN();
    t.s.at(265, {2, 1}) = -1.0f;
    context x(t.s, t.n);
    // Cleared after the NaN has been stored, so the check that follows sees the flags of the
    // routine's comparisons and nothing earlier.
    std::feclearexcept(FE_ALL_EXCEPT);
    statements_1_nests_copy::ormasim::body_s00269(x);
    EXPECT_EQ(std::fetestexcept(FE_INVALID), 0);
    // element i of set 10 reads position 3 - i: i = 2 is the NaN
    EXPECT_EQ(x.failures, (std::vector<std::vector<std::pair<int32_t, int32_t>>>{{{2, 10}, {1, 1}}}));
}

// NCTAXLEVB: a block with no region and a zero total is a forbidden 0/0 recorded under "b".
TEST(nest_sequencers_cases, tax_levels_of_an_empty_block) {
    stores t = small_stores({{1, 2}, {78, 3}}, {});
    // Gives both regions block number 1 in integer coefficient 8, which leaves blocks 2 and 3
    // without a region and their numerators at 0.
    t.n.values[8] = {1, 1};
    t.s.at(64, {2}) = 0.0f;
    t.s.at(64, {3}) = 0.0f;
    context x(t.s, t.n);
    statements_1_nests_copy::ormasim::body_s00280(x);
    // Two regions contribute 0.25 each, and the divisor is 0.5, so the block's value is 1. Blocks
    // 2 and 3 also end at 1, but by refusal, which is why the count and the record are checked as
    // well.
    EXPECT_EQ(t.s.at(279, {1}), static_cast<float>((0.25 + 0.25) / 0.5));
    EXPECT_EQ(t.s.at(279, {2}), 1.0f);
    EXPECT_EQ(t.s.at(279, {3}), 1.0f);
    // Blocks 2 and 3 are each refused, and the record keeps the first of them, block 2.
    EXPECT_EQ(x.refusals, 2);
    EXPECT_EQ(x.first_refused.where, (where_t{{"b", 2}}));
}

}  // namespace
}  // namespace statements_1_test

namespace statements_1_test {
namespace {

// Identities of a consistent database: with INCOME = PRIVEXP + GOVEXP + SAVE the three
// expenditure shares sum to one; the three demand parameters sum to DPARSUM; the import
// source shares of each commodity and destination sum to one.
TEST(nest_sequencers_cases, shares_of_a_consistent_database) {
    // Repeats the identities on three random stores, since a single one could satisfy them by
    // chance. The seed is printed with a failure so that the store can be built again.
    for (uint32_t seed : {41u, 42u, 43u}) {
        stores t = random_stores(trial{seed, {{1, 3}, {2, 3}}}, {}, {}, {});
        for (int32_t r = 1; r <= 3; ++r)
            t.s.at(79, {r}) = t.s.at(76, {r}) + t.s.at(74, {r}) + t.s.at(39, {r});
        context x(t.s, t.n);
        using namespace statements_1_nests_copy::ormasim;
        // The order matters: steps 150 to 152 store the shares that 153 reads, 154 to 156 divide
        // by the result of 153, and 236 divides by the sums from 235.
        for (auto* b : {&body_s00150<context>, &body_s00151<context>, &body_s00152<context>, &body_s00153<context>,
                        &body_s00154<context>, &body_s00155<context>, &body_s00156<context>, &body_s00235<context>,
                        &body_s00236<context>})
            b(x);
        // A refusal would store the quotient 1 and spoil the sums below, so this is checked before
        // them.
        EXPECT_EQ(x.refusals, 0);
        for (int32_t r = 1; r <= 3; ++r) {
            EXPECT_NEAR(t.s.at(157, {r}) + t.s.at(158, {r}) + t.s.at(159, {r}), 1.0, 1e-6) << seed << " " << r;
            // The tolerance is relative, because the sum equals coefficient 160 and not 1. The
            // three quotients share the divisor 161, and their numerators add up to 161 times 160.
            EXPECT_NEAR(t.s.at(162, {r}) + t.s.at(163, {r}) + t.s.at(164, {r}), t.s.at(160, {r}), 1e-6 * t.s.at(160, {r}))
                << seed << " " << r;
        }
        for (int32_t d = 1; d <= 3; ++d)
            for (int32_t c = 1; c <= 3; ++c) {
                // Adds the float shares in double, so the check measures the rounding of the
                // shares themselves and hardly that of the sum.
                double total = 0;
                for (int32_t s = 1; s <= 3; ++s) total += t.s.at(234, {c, s, d});
                EXPECT_NEAR(total, 1.0, 1e-6) << seed << " " << c << "," << d;
            }
    }
}

}  // namespace
}  // namespace statements_1_test
