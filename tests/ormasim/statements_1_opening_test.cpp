// The statement routines of the first eleven reads-and-formulas sequencers (sets, unit dummies,
// CO2 data, value flows, taxes, investment, consumption shares, firms' energy nests): their
// generated bodies against a plain reference in double over small random stores, in call order
// with the zero-divide defaults of the call lists, and the error paths (a refused division, a
// failing assertion, set-formula flags of NaN and -0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ormasim/generated/sequencers.h"
#include "statements_1_reference.h"

namespace statements_1_copy::ormasim {
namespace gen = ::ormasim::gen;
}
namespace statements_1_copy {
#include "ormasim/generated/m00001-m00011.cpp"  // NOLINT(bugprone-suspicious-include)
}  // namespace statements_1_copy

namespace statements_1_test {
namespace {

// The argument is pasted as raw digits, so it needs exactly three of them with leading zeros:
// B(008) becomes body_s00008<context>. Since the digits join an identifier, 008 is never read as
// an octal number.
#define B(n) &statements_1_copy::ormasim::body_s00##n<context>

// Elementwise (i over set 2, j over set 1): the stored value of f.
ref_fn over_2_1(int32_t csno, std::function<double(reference&, int32_t, int32_t)> f) {
    // The formula and the coefficient number are captured by value, because the returned function
    // runs long after this helper has returned. The reference state goes unnamed: elementwise
    // formulas raise no flags, failures or divisions.
    return [csno, f](reference& R, ref_state&) {
        // Set 1 is the outer loop although its index comes second in the store, so the traversal
        // is j = 1 with all i, then j = 2, and so on.
        for1(R.sz(1), [&](int32_t j) { for1(R.sz(2), [&](int32_t i) { R.put(csno, {i, j}, f(R, i, j)); }); });
    };
}
// The three-index form keeps the store order {i, k, j}, that is sets 2, 5, 1, and hands f its
// indices in that same order.
ref_fn over_2_5_1(int32_t csno, std::function<double(reference&, int32_t, int32_t, int32_t)> f) {
    return [csno, f](reference& R, ref_state&) {
        for1(R.sz(1), [&](int32_t j) {
            for1(R.sz(5), [&](int32_t k) { for1(R.sz(2), [&](int32_t i) { R.put(csno, {i, k, j}, f(R, i, k, j)); }); });
        });
    };
}
// Single-precision difference of two coefficients, elementwise over the listed sets.
ref_fn gap(int32_t w, int32_t a, int32_t b, std::vector<int32_t> sets) {
    // The sets are listed in the coefficient's index order, and the list must hold two or three of
    // them, since the reads and writes below handle just those two shapes. The same set may appear
    // twice, as in {2, 1, 1}.
    return [=](reference& R, ref_state&) {
        // One-based indices, one slot per listed set. Each slot is overwritten by its loop before
        // a leaf reads it, so the initial 1 only gives the vector its size.
        std::vector<int32_t> idx(sets.size(), 1);
        // The lambda needs a named std::function to call itself. It captures itself and idx by
        // reference, which holds because both live until the outer call ends.
        std::function<void(std::size_t)> rec = [&](std::size_t level) {
            if (level == sets.size()) {
                auto at = [&](int32_t c) -> float {
                    // Each operand is narrowed to float before the subtraction, so the difference
                    // is rounded as a single-precision operation and not as a double one that is
                    // narrowed at the end.
                    if (idx.size() == 2) return static_cast<float>(R.c(c, {idx[0], idx[1]}));
                    return static_cast<float>(R.c(c, {idx[0], idx[1], idx[2]}));
                };
                // With 1e8 and 99999999 as inputs, both narrow to 1e8 and the difference is 0;
                // subtracting in double would give 1.
                const float v = at(a) - at(b);
                if (idx.size() == 2)
                    R.put(w, {idx[0], idx[1]}, v);
                else
                    R.put(w, {idx[0], idx[1], idx[2]}, v);
                // Leaf reached: all indices are set and the value is stored. Without the return,
                // the code below would compute a level past the end of sets.
                return;
            }
            // For sets {2, 5, 1}, level 0 gives d = 2 (set 1), level 1 gives d = 1 (set 5) and
            // level 2 gives d = 0 (set 2), which is the nesting the handwritten loops use. An
            // empty set at any level skips the levels inside it.
            const std::size_t d = sets.size() - 1 - level;  // last index outermost
            for (int32_t v = 1; v <= R.sz(sets[d]); ++v) {
                idx[d] = v;
                rec(level + 1);
            }
        };
        rec(0);
    };
}

// Each step pairs a routine's number and generated body with its reference. The order matters
// because later steps read what earlier ones wrote: step 30 writes coefficient 62, step 31 sums it
// into 63 and step 32 groups 63 into 64. The zd_ entries carry no routine number here; they sit
// where the zero-divide defaults change.
std::vector<step> opening_steps() {
    std::vector<step> s;
    // m00001: factor rows, ENDWM, ENDWS.
    s.push_back({1, B(001), [](reference& R, ref_state& st) {
                     for1(R.sz(6), [&](int32_t i) {
                         // A row passes when exactly one of its entries is nonzero, so both an
                         // all-zero row and a row with two entries fail.
                         int32_t n = 0;
                         for1(R.sz(8), [&](int32_t j) { n += R.c(2, {i, j}) != 0.0 ? 1 : 0; });
                         // A failure is a list of {element, set} pairs, here one pair naming the
                         // row in set 6.
                         if (n != 1) st.failures.push_back({{i, 6}});
                     });
                 }});
    // Column 1 becomes step 2 and column 2 becomes step 3. Each pushes one flag per element of set
    // 6, in element order.
    for (int32_t col : {1, 2})
        s.push_back({col + 1, col == 1 ? B(002) : B(003), [col](reference& R, ref_state& st) {
                         for1(R.sz(6), [&](int32_t k) { st.flags.push_back(R.c(2, {k, col}) != 0.0 ? 1 : 0); });
                     }});
    // m00002: unit dummies and the commodity sets they select.
    s.push_back({4, B(004), [](reference& R, ref_state&) {
                     for1(R.sz(18), [&](int32_t i) {
                         // The value is a count, not a 0/1 mark: if two elements of set 19 map to
                         // the same i, coefficient 4 holds 2 there, and an element that nothing
                         // maps to holds 0.
                         double n = 0;
                         for1(R.sz(19), [&](int32_t j) { n += R.p(32, j) == i ? 1.0 : 0.0; });
                         R.put(4, {i}, n);
                     });
                 }});
    s.push_back({5, B(005), [](reference& R, ref_state&) {
                     // Subset 33 is read at its first entry only, so one element of set 18 gets 1
                     // and the rest get 0.
                     for1(R.sz(18), [&](int32_t i) { R.put(5, {i}, i == R.p(33, 1) ? 1.0 : 0.0); });
                 }});
    s.push_back({6, B(006), [](reference& R, ref_state&) {
                     // The two comparisons are added as integers, so if both entries name the same
                     // element the result is 2 and not 1.
                     for1(R.sz(18), [&](int32_t i) { R.put(6, {i}, (i == R.p(35, 1)) + (i == R.p(34, 1))); });
                 }});
    s.push_back({7, B(007), [](reference& R, ref_state&) {
                     for1(R.sz(18), [&](int32_t i) { R.put(7, {i}, (i == R.p(37, 1)) + (i == R.p(36, 1))); });
                 }});
    // The selecting coefficient for each routine follows the call order 5, 7, 6, 4, not numeric
    // order; swapping two entries would compare a body with the wrong dummy.
    const std::vector<std::pair<body, int32_t>> comm = {{B(008), 5}, {B(009), 7}, {B(010), 6}, {B(011), 4}};
    for (int32_t n = 0; n < 4; ++n) {
        const int32_t d = comm[static_cast<std::size_t>(n)].second;
        s.push_back({8 + n, comm[static_cast<std::size_t>(n)].first, [d](reference& R, ref_state& st) {
                         for1(R.sz(2), [&](int32_t k) {
                             double t = 0;
                             // Mapping 3 sends each element m of set 18 to an element of set 2.
                             // The dummies of all m that land on k are added, so k is selected if
                             // at least one of its m is marked.
                             for1(R.sz(18), [&](int32_t m) { t += R.ci(3, m) == k ? R.c(d, {m}) : 0.0; });
                             // The test is a strict greater-than, so a total of zero, as when no m
                             // maps to k, gives flag 0.
                             st.flags.push_back(t > 0 ? 1 : 0);
                         });
                     }});
    }
    // m00006: RNREG, 1 / number of regions; an empty set 1 is a forbidden x/0.
    s.push_back({12, B(012), [](reference& R, ref_state& st) {
                     // Only 0/0 may take a default here. The numerator is the constant 1, so a
                     // zero denominator can never be 0/0 and ends as a refusal. The result is a
                     // scalar, hence the empty index list.
                     double q = 0;
                     quotient(st, 1.0, R.sz(1), allow::zero_by_zero, q, {});
                     R.put(9, {}, q);
                 }});
    // m00007: VMIPNC, CO2 data placed over set 77 inside set 2 after a zero fill.
    s.push_back({13, B(013), over_2_1(38, [](reference& R, int32_t i, int32_t j) { return R.c(36, {i, j}); })});
    // Each pair is {coefficient written, coefficient read}. Entry n yields steps 14 + 2n and 15 +
    // 2n: n = 0 is steps 14 and 15 with 47 from 46, and n = 6 is steps 26 and 27 with 59 from 58.
    const int32_t co2[7][2] = {{47, 46}, {49, 48}, {51, 50}, {53, 52}, {55, 54}, {57, 56}, {59, 58}};
    const body fills[7][2] = {{B(014), B(015)}, {B(016), B(017)}, {B(018), B(019)}, {B(020), B(021)},
                              {B(022), B(023)}, {B(024), B(025)}, {B(026), B(027)}};
    for (int32_t n = 0; n < 7; ++n) {
        const int32_t w = co2[n][0], r = co2[n][1];
        // The first two pairs carry set 5 as a middle index; the other five have just the sets 77
        // and 1 on the reading side.
        if (n < 2) {
            // The zero fill has to come first. The copy after it writes only the elements of set 2
            // that mapping 149 names, so without the fill the others would keep whatever the store
            // held before.
            s.push_back({14 + 2 * n, fills[n][0], over_2_5_1(w, [](reference&, int32_t, int32_t, int32_t) { return 0.0; })});
            s.push_back({15 + 2 * n, fills[n][1], [w, r](reference& R, ref_state&) {
                             for1(R.sz(1), [&](int32_t j) {
                                 for1(R.sz(5), [&](int32_t k) {
                                     // The source is indexed by the small set and the target by
                                     // its image: with mapping 149 at {3, 1}, source element 1
                                     // goes to target element 3 and source element 2 to target
                                     // element 1. An empty set 77 leaves the zero fill as the
                                     // result.
                                     for1(R.sz(77), [&](int32_t e) { R.put(w, {R.p(149, e), k, j}, R.c(r, {e, k, j})); });
                                 });
                             });
                         }});
        } else {
            s.push_back({14 + 2 * n, fills[n][0], over_2_1(w, [](reference&, int32_t, int32_t) { return 0.0; })});
            s.push_back({15 + 2 * n, fills[n][1], [w, r](reference& R, ref_state&) {
                             for1(R.sz(1), [&](int32_t j) {
                                 for1(R.sz(77), [&](int32_t e) { R.put(w, {R.p(149, e), j}, R.c(r, {e, j})); });
                             });
                         }});
        }
    }
    // m00008: CO2 totals, value flows, incomes.
    s.push_back({28, B(028), over_2_1(61, [](reference&, int32_t, int32_t) { return 0.0; })});
    // The same fill-then-place pattern as steps 14 to 27, for coefficient 61 from 60. It must
    // precede step 30, which reads 61 as its last term.
    s.push_back({29, B(029), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) {
                         for1(R.sz(77), [&](int32_t x) { R.put(61, {R.p(149, x), j}, R.c(60, {x, j})); });
                     });
                 }});
    s.push_back({30, B(030), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) {
                         for1(R.sz(2), [&](int32_t i) {
                             double t = 0;
                             // Written as t + a + b so that each term is added to the running
                             // double on its own. The form t += a + b would round the pair first
                             // and can change the last bits.
                             for1(R.sz(5), [&](int32_t k) { t = t + R.c(47, {i, k, j}) + R.c(49, {i, k, j}); });
                             // These terms have no set 5 index, so they are added once after the
                             // loop; placed inside it they would be counted once per element of
                             // set 5.
                             for (int32_t c : {51, 53, 55, 57, 59, 61}) t += R.c(c, {i, j});
                             // The result is stored with the region first, {j, i}, the reverse of
                             // the coefficients it is summed from. Step 31 relies on that order.
                             R.put(62, {j, i}, t);
                         });
                     });
                 }});
    s.push_back({31, B(031), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) {
                         R.put(63, {j}, sum1(R.sz(16), [&](int32_t x) { return R.c(62, {j, R.p(28, x)}); }));
                     });
                 }});
    s.push_back({32, B(032), [](reference& R, ref_state&) {
                     for1(R.sz(78), [&](int32_t b) {
                         // Mapping 8 assigns each element of set 1 to one element of set 78. An
                         // element b that receives none gets a total of 0 and is still written.
                         R.put(64, {b}, sum1(R.sz(1), [&](int32_t j) { return R.ci(8, j) == b ? R.c(63, {j}) : 0.0; }));
                     });
                 }});
    s.push_back({33, B(033), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) {
                         for1(R.sz(5), [&](int32_t k) {
                             // Steps 33 and 34 fill different parts of coefficient 66 through
                             // mappings 52 and 49. There is no zero fill beforehand, so elements
                             // neither mapping names keep their earlier value in both stores.
                             for1(R.sz(6), [&](int32_t x) { R.put(66, {R.p(52, x), k, j}, R.c(18, {x, k, j})); });
                         });
                     });
                 }});
    s.push_back({34, B(034), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) {
                         for1(R.sz(5), [&](int32_t k) {
                             for1(R.sz(2), [&](int32_t x) {
                                 // The two operands are narrowed and added in float. This sum is
                                 // later the denominator of step 96, so its rounding carries on
                                 // into those shares.
                                 R.put(66, {R.p(49, x), k, j},
                                       static_cast<float>(R.c(12, {x, k, j})) + static_cast<float>(R.c(13, {x, k, j})));
                             });
                         });
                     });
                 }});
    s.push_back({35, B(035), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) {
                         for1(R.sz(5), [&](int32_t k) {
                             // Coefficient 66 is read through mapping 46, after steps 33 and 34
                             // have written it. Group rows that steps 99 to 114 put into 66 come
                             // too late to count here.
                             R.put(67, {k, j}, sum1(R.sz(13), [&](int32_t x) { return R.c(66, {R.p(46, x), k, j}); }));
                         });
                     });
                 }});
    s.push_back({36, B(036), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) {
                         for1(R.sz(6), [&](int32_t e) {
                             R.put(68, {e, j}, sum1(R.sz(5), [&](int32_t k) { return R.c(16, {e, k, j}); }));
                         });
                     });
                 }});
    s.push_back({37, B(037), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) {
                         for1(R.sz(5), [&](int32_t k) {
                             // Steps 37 and 38 add up the same coefficient 20 along different
                             // indices: this one removes set 2 and keeps set 5, the next removes
                             // set 5 and keeps set 2.
                             R.put(69, {k, j}, sum1(R.sz(2), [&](int32_t i) { return R.c(20, {i, k, j}); }));
                         });
                     });
                 }});
    s.push_back({38, B(038), over_2_1(70, [](reference& R, int32_t i, int32_t j) {
                     return sum1(R.sz(5), [&](int32_t k) { return R.c(20, {i, k, j}); });
                 })});
    s.push_back({39, B(039), over_2_1(71, [](reference& R, int32_t i, int32_t j) {
                     // The three plain terms stand before the first sum in the formula, so they
                     // are added in float, left to right. Only the finished value is widened and
                     // joined to the double sum.
                     const float t = static_cast<float>(R.c(27, {i, j})) + static_cast<float>(R.c(21, {i, j})) +
                                     static_cast<float>(R.c(33, {i, j}));
                     return static_cast<double>(t) + sum1(R.sz(5), [&](int32_t k) { return R.c(10, {i, k, j}); });
                 })});
    s.push_back({40, B(040), over_2_1(72, [](reference& R, int32_t i, int32_t j) {
                     // Starts from coefficient 71, which step 39 has just stored, and so from its
                     // already narrowed value. The last sum picks the elements m of set 3 whose
                     // mapping 1 equals i, and adds 0 for an i outside that subset.
                     return R.c(71, {i, j}) + sum1(R.sz(1), [&](int32_t l) { return R.c(41, {i, j, l}); }) +
                            sum1(R.sz(3), [&](int32_t m) { return R.p(1, m) == i ? R.c(45, {m, j}) : 0.0; });
                 })});
    // Both operands are narrowed and added in float. The outer cast to double only fits the return
    // type and adds no precision.
    auto add2 = [](int32_t a, int32_t b) {
        return [a, b](reference& R, int32_t i, int32_t j) {
            return static_cast<double>(static_cast<float>(R.c(a, {i, j})) + static_cast<float>(R.c(b, {i, j})));
        };
    };
    auto total_over_2 = [](int32_t w, int32_t a) {
        return [w, a](reference& R, ref_state&) {
            for1(R.sz(1), [&](int32_t j) { R.put(w, {j}, sum1(R.sz(2), [&](int32_t i) { return R.c(a, {i, j}); })); });
        };
    };
    s.push_back({41, B(041), over_2_1(73, add2(23, 24))});
    s.push_back({42, B(042), total_over_2(74, 73)});
    s.push_back({43, B(043), over_2_1(75, add2(29, 30))});
    s.push_back({44, B(044), total_over_2(76, 75)});
    s.push_back({45, B(045), [](reference& R, ref_state&) {
                     // Clears coefficient 77 over the whole of set 53, since step 46 places values
                     // only where mapping 86 points. Further totals are written into 77 by steps
                     // 83 to 92.
                     for1(R.sz(1), [&](int32_t j) { for1(R.sz(53), [&](int32_t y) { R.put(77, {y, j}, 0.0); }); });
                 }});
    s.push_back({46, B(046), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) {
                         for1(R.sz(2), [&](int32_t x) { R.put(77, {R.p(86, x), j}, R.c(75, {x, j})); });
                     });
                 }});
    s.push_back({47, B(047), over_2_1(78, add2(35, 36))});
    s.push_back({48, B(048), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) {
                         // There is no sum over a set in this formula, so the whole expression
                         // stays in float, in the order 76, 74, 39.
                         R.put(79, {j}, static_cast<float>(R.c(76, {j})) + static_cast<float>(R.c(74, {j})) +
                                            static_cast<float>(R.c(39, {j})));
                     });
                 }});
    s.push_back({49, B(049), gap(80, 20, 19, {2, 5, 1})});
    s.push_back({50, B(050), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) {
                         // The inner sum over set 2 is finished for each k before it joins the
                         // outer total, so each k contributes one subtotal. An empty set 5 gives
                         // 0.
                         R.put(81, {j}, sum1(R.sz(5), [&](int32_t k) {
                                   return sum1(R.sz(2), [&](int32_t i) { return R.c(80, {i, k, j}); });
                               }));
                     });
                 }});
    s.push_back({51, B(051), gap(82, 25, 21, {2, 1})});
    s.push_back({52, B(052), gap(83, 26, 22, {2, 1})});
    // m00009: taxes and their totals.
    auto pair_total = [](int32_t w, int32_t a, int32_t b) {
        // Shared by the tax totals that take two coefficients per element of set 2. The running
        // value starts at 0 for each region and adds a, then b, for i = 1, then a, then b, for i =
        // 2.
        return [w, a, b](reference& R, ref_state&) {
            for1(R.sz(1), [&](int32_t j) {
                double t = 0;
                for1(R.sz(2), [&](int32_t i) { t = t + R.c(a, {i, j}) + R.c(b, {i, j}); });
                R.put(w, {j}, t);
            });
        };
    };
    s.push_back({53, B(053), gap(84, 23, 25, {2, 1})});
    s.push_back({54, B(054), gap(85, 24, 26, {2, 1})});
    s.push_back({55, B(055), pair_total(86, 82, 83)});
    s.push_back({56, B(056), gap(87, 31, 27, {2, 1})});
    s.push_back({57, B(057), gap(88, 32, 28, {2, 1})});
    s.push_back({58, B(058), gap(89, 29, 31, {2, 1})});
    s.push_back({59, B(059), gap(90, 30, 32, {2, 1})});
    s.push_back({60, B(060), pair_total(91, 87, 88)});
    s.push_back({61, B(061), gap(92, 37, 33, {2, 1})});
    s.push_back({62, B(062), gap(93, 38, 34, {2, 1})});
    s.push_back({63, B(063), gap(94, 35, 37, {2, 1})});
    s.push_back({64, B(064), gap(95, 36, 38, {2, 1})});
    s.push_back({65, B(065), pair_total(96, 92, 93)});
    s.push_back({66, B(066), gap(97, 14, 10, {2, 5, 1})});
    s.push_back({67, B(067), gap(98, 15, 11, {2, 5, 1})});
    s.push_back({68, B(068), gap(99, 12, 14, {2, 5, 1})});
    s.push_back({69, B(069), gap(100, 13, 15, {2, 5, 1})});
    s.push_back({70, B(070), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) {
                         double t = 0;
                         for1(R.sz(5), [&](int32_t k) {
                             // The subtotal u restarts for every k and is then added to t as one
                             // value. This nesting differs from one flat running sum and gives the
                             // same rounding as a sum inside a sum.
                             double u = 0;
                             for1(R.sz(2), [&](int32_t i) { u = u + R.c(97, {i, k, j}) + R.c(98, {i, k, j}); });
                             t += u;
                         });
                         R.put(101, {j}, t);
                     });
                 }});
    s.push_back({71, B(071), gap(102, 18, 17, {6, 5, 1})});
    s.push_back({72, B(072), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) {
                         R.put(103, {j}, sum1(R.sz(5), [&](int32_t k) {
                                   return sum1(R.sz(6), [&](int32_t e) { return R.c(102, {e, k, j}); });
                               }));
                     });
                 }});
    s.push_back({73, B(073), gap(104, 17, 16, {6, 5, 1})});
    // Set 1 appears twice, as source and destination index. In the recursion the last one is the
    // outermost loop.
    s.push_back({74, B(074), gap(105, 42, 41, {2, 1, 1})});
    s.push_back({75, B(075), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t j) {
                         // Here the middle index j is kept and the last index l is summed out;
                         // step 77 does the opposite with coefficient 107 and keeps l. Swapping
                         // them would still run, because both indices range over set 1.
                         R.put(106, {j}, sum1(R.sz(1), [&](int32_t l) {
                                   return sum1(R.sz(2), [&](int32_t i) { return R.c(105, {i, j, l}); });
                               }));
                     });
                 }});
    s.push_back({76, B(076), gap(107, 44, 43, {2, 1, 1})});
    s.push_back({77, B(077), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t l) {
                         R.put(108, {l}, sum1(R.sz(1), [&](int32_t j) {
                                   return sum1(R.sz(2), [&](int32_t i) { return R.c(107, {i, j, l}); });
                               }));
                     });
                 }});
    // m00010: investment, VPP aggregates, CONSHR, UELASPRIV, the sign assertion.
    s.push_back({78, B(078), [](reference& R, ref_state&) {
                     // Reads coefficient 78 from step 47. The total is stored narrowed, and step
                     // 79 subtracts from that stored value and not from the double sum.
                     for1(R.sz(1), [&](int32_t r) { R.put(109, {r}, sum1(R.sz(2), [&](int32_t j) { return R.c(78, {j, r}); })); });
                 }});
    s.push_back({79, B(079), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t r) {
                         R.put(110, {r}, static_cast<float>(R.c(109, {r})) - static_cast<float>(R.c(40, {r})));
                     });
                 }});
    s.push_back({80, B(080), [](reference& R, ref_state&) {
                     R.put(111, {}, sum1(R.sz(1), [&](int32_t r) { return R.c(110, {r}); }));
                 }});
    s.push_back({81, B(081), [](reference& R, ref_state&) {
                     // Zero fill over set 49, because steps 82 to 88 each write a single element
                     // of it per region.
                     for1(R.sz(1), [&](int32_t r) { for1(R.sz(49), [&](int32_t e) { R.put(112, {e, r}, 0.0); }); });
                 }});
    // Each row is {mapping to the row of 112, size of the group, mapping of its members into set
    // 53, mapping to the element of 77 that receives the total}. Row 0 makes step 82, which sums
    // 77 over mapping 162 into 112, and step 83, which copies that total to 77 at mapping 172.
    const int32_t vppe[4][4] = {{171, 52, 162, 172}, {173, 51, 161, 174}, {175, 50, 160, 176}, {177, 48, 159, 178}};
    const body vppe_bodies[4][2] = {{B(082), B(083)}, {B(084), B(085)}, {B(086), B(087)}, {B(088), B(089)}};
    for (int32_t n = 0; n < 4; ++n) {
        const int32_t w = vppe[n][0], set = vppe[n][1], sub = vppe[n][2], to = vppe[n][3];
        // Sum and copy alternate instead of running as four sums and then four copies. A group
        // whose members include an element written by an earlier copy must see the new value.
        s.push_back({82 + 2 * n, vppe_bodies[n][0], [=](reference& R, ref_state&) {
                         for1(R.sz(1), [&](int32_t r) {
                             R.put(112, {R.p(w, 1), r}, sum1(R.sz(set), [&](int32_t k) { return R.c(77, {R.p(sub, k), r}); }));
                         });
                     }});
        s.push_back({83 + 2 * n, vppe_bodies[n][1], [=](reference& R, ref_state&) {
                         for1(R.sz(1), [&](int32_t r) { R.put(77, {R.p(to, 1), r}, R.c(112, {R.p(w, 1), r})); });
                     }});
    }
    s.push_back({90, B(090), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t r) { for1(R.sz(47), [&](int32_t e) { R.put(113, {e, r}, 0.0); }); });
                 }});
    s.push_back({91, B(091), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t r) {
                         // The literal index 1 is enough because fixed_sizes holds set 47 at one
                         // element. Step 92 then copies this total into 77, where step 93 can pick
                         // it up as a member.
                         R.put(113, {1, r}, sum1(R.sz(54), [&](int32_t k) { return R.c(77, {R.p(98, k), r}); }));
                     });
                 }});
    s.push_back({92, B(092), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t r) { R.put(77, {R.p(106, 1), r}, R.c(113, {1, r})); });
                 }});
    // Has to stand directly ahead of step 93, whose quotient accepts 0/0 and takes the default in
    // force at that moment.
    s.push_back(zd_zz_rnreg());
    s.push_back({93, B(093), [](reference& R, ref_state& st) {
                     for1(R.sz(1), [&](int32_t r) {
                         for1(R.sz(56), [&](int32_t c) {
                             // The denominator is recomputed for each c, as in the formula, and
                             // depends on the region alone. The total stays in double up to the
                             // division.
                             const double d = sum1(R.sz(56), [&](int32_t k) { return R.c(77, {R.p(105, k), r}); });
                             double q = 0;
                             // A zero member over a zero total takes the default; a nonzero one is
                             // refused. The named indices c and r are what a refusal records, so
                             // they must match the names used by the body.
                             quotient(st, R.c(77, {R.p(105, c), r}), d, allow::zero_by_zero, q, {{"c", c}, {"r", r}});
                             R.put(114, {c, r}, q);
                         });
                     });
                 }});
    s.push_back({94, B(094), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t r) {
                         R.put(116, {r}, sum1(R.sz(56), [&](int32_t k) {
                                   // The product is formed in float and only then enters the sum,
                                   // so each term is rounded once before it is added.
                                   return static_cast<float>(R.c(114, {k, r})) * static_cast<float>(R.c(115, {k, r}));
                               }));
                     });
                 }});
    s.push_back({95, B(095), [](reference& R, ref_state& st) {
                     for1(R.sz(1), [&](int32_t r) {
                         for1(R.sz(2), [&](int32_t j) {
                             // The negated comparison makes NaN fail, which x < 0 would let pass.
                             // The indices are pushed as j then r although r is the outer loop.
                             if (!(R.c(117, {j, r}) >= 0)) st.failures.push_back({{j, 2}, {r, 1}});
                         });
                     });
                 }});
    // m00011: the firms' energy nest: FMSHR, group totals, copies and shares.
    s.push_back(zd_both());
    s.push_back({96, B(096), [](reference& R, ref_state& st) {
                     for1(R.sz(1), [&](int32_t r) {
                         for1(R.sz(5), [&](int32_t a) {
                             for1(R.sz(2), [&](int32_t i) {
                                 double q = 0;
                                 // The denominator is the sum that step 34 stored at the same
                                 // element, so with 12 at 3 and 13 at 1 the share is 0.25. Both
                                 // 0/0 and x/0 take a default here, so no refusal occurs and no
                                 // index names are passed.
                                 quotient(st, R.c(13, {i, a, r}), R.c(66, {R.p(49, i), a, r}), allow::both, q, {});
                                 R.put(118, {i, a, r}, q);
                             });
                         });
                     });
                 }});
    s.push_back({97, B(097), [](reference& R, ref_state&) {
                     for1(R.sz(1), [&](int32_t r) {
                         // Clears every row of coefficient 119. The groups below fill rows 5, 8,
                         // 7, 6 and 4, so rows 1 to 3 stay at zero.
                         for1(R.sz(5), [&](int32_t a) { for1(R.sz(29), [&](int32_t n) { R.put(119, {n, a, r}, 0.0); }); });
                     });
                 }});
    // n is the row of 119 that receives the total, set gives the number of members and sub maps
    // them into coefficient 66. An empty group stores 0.
    auto group_total = [](int32_t n, int32_t set, int32_t sub) {
        return [=](reference& R, ref_state&) {
            for1(R.sz(1), [&](int32_t r) {
                for1(R.sz(5), [&](int32_t a) {
                    R.put(119, {n, a, r}, sum1(R.sz(set), [&](int32_t e) { return R.c(66, {R.p(sub, e), a, r}); }));
                });
            });
        };
    };
    // Writes the group total back into 66 at the single element sub names, so that a group summed
    // later can contain this group as a member.
    auto copy_in = [](int32_t n, int32_t sub) {
        return [=](reference& R, ref_state&) {
            for1(R.sz(1), [&](int32_t r) {
                for1(R.sz(5), [&](int32_t a) { R.put(66, {R.p(sub, 1), a, r}, R.c(119, {n, a, r})); });
            });
        };
    };
    // The denominator is the stored total in row n, not a fresh sum, so the matching group_total
    // step must run first. Both kinds of zero division take defaults.
    auto share = [](int32_t w, int32_t n, int32_t set, int32_t sub) {
        return [=](reference& R, ref_state& st) {
            for1(R.sz(1), [&](int32_t r) {
                for1(R.sz(5), [&](int32_t a) {
                    for1(R.sz(set), [&](int32_t e) {
                        double q = 0;
                        quotient(st, R.c(66, {R.p(sub, e), a, r}), R.c(119, {n, a, r}), allow::both, q, {});
                        R.put(w, {e, a, r}, q);
                    });
                });
            });
        };
    };
    auto zero_5_1 = [](int32_t w) {
        return [=](reference& R, ref_state&) {
            for1(R.sz(1), [&](int32_t r) { for1(R.sz(5), [&](int32_t a) { R.put(w, {a, r}, 0.0); }); });
        };
    };
    // Each group goes through total, copy and shares in that order, and the groups run 5, 8, 7, 6,
    // 4. Each copy is done before the next total is taken, so a later group sees its subgroup's
    // new value in 66.
    s.push_back({98, B(098), group_total(5, 25, 62)});
    s.push_back({99, B(099), copy_in(5, 179)});
    // Changes the 0/0 default for the shares in coefficient 120 alone; the next defaults entry,
    // ahead of step 104, replaces it.
    s.push_back(zd_zz_one());
    s.push_back({100, B(100), share(120, 5, 25, 62)});
    s.push_back({101, B(101), zero_5_1(121)});
    s.push_back({102, B(102), group_total(8, 27, 64)});
    s.push_back({103, B(103), copy_in(8, 180)});
    // Must come before step 104: otherwise the 0/0 default set for step 100 would still be in
    // force and a zero group would give a different share.
    s.push_back(zd_zz_rnreg());
    s.push_back({104, B(104), share(122, 8, 27, 64)});
    s.push_back({105, B(105), zero_5_1(123)});
    s.push_back({106, B(106), group_total(7, 26, 63)});
    s.push_back({107, B(107), copy_in(7, 181)});
    s.push_back(zd_zz_rnreg());
    s.push_back({108, B(108), share(124, 7, 26, 63)});
    s.push_back({109, B(109), zero_5_1(125)});
    s.push_back({110, B(110), group_total(6, 37, 72)});
    s.push_back({111, B(111), copy_in(6, 182)});
    s.push_back(zd_zz_rnreg());
    s.push_back({112, B(112), share(126, 6, 37, 72)});
    // The last group is totalled and copied but has no share step in this list, so no defaults
    // entry goes with it.
    s.push_back({113, B(113), group_total(4, 38, 73)});
    s.push_back({114, B(114), copy_in(4, 76)});
    return s;
}
#undef B

// Subsets the bodies read: (subset, small set, big set); a small set 0 reads the first entry only.
const std::vector<subset_of> subsets = {
    {32, 19, 18}, {33, 0, 18},    {34, 0, 18},    {35, 0, 18},    {36, 0, 18},    {37, 0, 18},
    {149, 77, 2}, {28, 16, 2},    {1, 3, 2},      {46, 13, 36},   {49, 2, 36},    {52, 6, 36},
    {86, 2, 53},  {98, 54, 53},   {105, 56, 53},  {159, 48, 53},  {160, 50, 53},  {161, 51, 53},
    {162, 52, 53}, {106, 0, 53},  {171, 0, 49},   {173, 0, 49},   {175, 0, 49},   {177, 0, 49},
    {172, 0, 53}, {174, 0, 53},   {176, 0, 53},   {178, 0, 53},   {62, 25, 36},   {64, 27, 36},
    {63, 26, 36}, {72, 37, 36},   {73, 38, 36},   {179, 0, 36},   {180, 0, 36},   {181, 0, 36},
    {182, 0, 36}, {76, 0, 36},
};
// Sets whose size the storage fixes, and big sets larger than their subsets.
const std::vector<std::pair<int32_t, int32_t>> fixed_sizes = {{8, 3}, {29, 8}, {37, 2}, {47, 1}};
const std::vector<std::pair<int32_t, int32_t>> big_sizes = {{18, 4}, {36, 6}, {53, 6}, {49, 3}};


// Takes one trial per instance, so each seed and set-size choice below is reported as a test of
// its own.
class opening_sequencers : public ::testing::TestWithParam<trial> {};

// Every routine of m00001-m00011 agrees with the reference to single-precision accuracy
// (relative 2e-6 plus an absolute floor of 1e-6: inputs are of order 1, sums of a few terms),
// with the same flags, assertion failures, division counts and refusals.
TEST_P(opening_sequencers, agree_with_the_reference_in_call_order) {
    stores got = random_stores(GetParam(), subsets, fixed_sizes, big_sizes);
    // The copy is taken before anything runs, so both sides start from identical values, including
    // elements that no step writes. Taking it later would compare the bodies with their own
    // output.
    stores want = got;
    run_and_compare(opening_steps(), got, want, 2e-6, 1e-6);
}

// A trial is a seed and forced {set, size} pairs. The zero sizes reach the empty cases: {5, 0}
// empties the sums over set 5, {77, 0} leaves only the zero fills, {6, 0} gives no factor rows,
// and the last trial empties sets 16, 13 and 25. {1, 1} runs with a single region.
INSTANTIATE_TEST_SUITE_P(stores, opening_sequencers,
                         ::testing::Values(trial{1, {}}, trial{2, {}}, trial{3, {}}, trial{4, {{2, 3}, {5, 3}}},
                                           trial{5, {{5, 0}}}, trial{6, {{77, 0}, {1, 1}}}, trial{7, {{6, 0}, {2, 1}}},
                                           trial{8, {{56, 3}, {53, 6}}}, trial{9, {{16, 0}, {13, 0}, {25, 0}}}));


// RNREG: the reciprocal of the number of regions, narrowed once; no region is a forbidden x/0
// with the numerator 1, the denominator 0, no index, and RNREG 1.
TEST(opening_sequencers_cases, rnreg_of_the_number_of_regions) {
    struct row {
        int32_t regions;
        float rnreg;
        int32_t refusals;
    };
    // The empty set is the row with one refusal. For the others the expected value is the float
    // nearest to 1/n, compared exactly.
    for (const row& c : {row{3, 0.33333334f, 0}, row{1, 1.0f, 0}, row{7, static_cast<float>(1.0 / 7.0), 0}, row{0, 1.0f, 1}}) {
        stores t = small_stores({{1, c.regions}}, {});
        context x(t.s, t.n);
        // The 0/0 default is set to a value none of the rows expects. If the body took it for 1/0,
        // RNREG would be 0.25 and the last row would fail.
        x.zdzval = 0.25;
        statements_1_copy::ormasim::body_s00012(x);
        EXPECT_EQ(t.s.at(9, {}), c.rnreg) << c.regions;
        EXPECT_EQ(x.refusals, c.refusals) << c.regions;
        if (c.refusals) {
            EXPECT_EQ(x.first_refused.x, 1.0);
            EXPECT_EQ(x.first_refused.y, 0.0);
            EXPECT_TRUE(x.first_refused.where.empty());
        }
    }
}

// The factor-row assertion and ENDWM/ENDWS: NaN is not zero, -0 is zero.
TEST(opening_sequencers_cases, factor_rows_and_their_columns) {
    struct row {
        float a, b, c;
        // True when exactly one of a, b and c is nonzero, which is what the assertion asks for.
        bool holds;
        int32_t first_col, second_col;
    };
    const float q = std::numeric_limits<float>::quiet_NaN();
    // The row {q, 0, 0} holds because NaN counts as one nonzero entry, while {0, q, q} has two and
    // fails. In {0, -0, 5} the negative zero does not count, so the 5 stands alone.
    const std::vector<row> rows = {{0, 0, 0, false, 0, 0},  {1, 2, 0, false, 1, 1}, {q, 0, 0, true, 1, 0},
                                   {0, -0.0f, 5, true, 0, 0}, {-0.0f, 3, 0, true, 0, 1}, {0, q, q, false, 0, 1}};
    stores t = small_stores({{6, static_cast<int32_t>(rows.size())}, {8, 3}}, {});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The vector counts from 0 and set elements from 1, hence the shift; the expected failures
        // below apply the same shift.
        const int32_t r = static_cast<int32_t>(i) + 1;
        t.s.at(2, {r, 1}) = rows[i].a;
        t.s.at(2, {r, 2}) = rows[i].b;
        t.s.at(2, {r, 3}) = rows[i].c;
    }
    context x(t.s, t.n);
    statements_1_copy::ormasim::body_s00001(x);
    // One inner list per failing row, in row order, each with a single {row, 6} pair. The
    // comparison therefore checks the order of reports as well as their content.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> fails;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].holds) fails.push_back({{static_cast<int32_t>(i) + 1, 6}});
    EXPECT_EQ(x.failures, fails);
    statements_1_copy::ormasim::body_s00002(x);
    statements_1_copy::ormasim::body_s00003(x);  // overwrites the flags of the first
    std::vector<int32_t> second;
    for (const row& c : rows) second.push_back(c.second_col);
    EXPECT_EQ(x.flags, second);
    // Clearing first means the flags compared below can only come from the rerun of the column 1
    // routine.
    x.flags.clear();
    statements_1_copy::ormasim::body_s00002(x);
    std::vector<int32_t> first;
    for (const row& c : rows) first.push_back(c.first_col);
    EXPECT_EQ(x.flags, first);
}

// CONSHR: a region whose selected total is zero gives the zero-by-zero default to its zero
// members, counted; a nonzero member over a zero total is refused: 1.0, only the first (in
// loop order, region outermost) recorded.
TEST(opening_sequencers_cases, consumption_shares_over_a_zero_total) {
    // Mapping 105 is {3, 1}, so c = 1 reads element 3 and c = 2 reads element 1. A body that
    // skipped the mapping or kept the elements' own order would give different shares in region 3.
    stores t = small_stores({{1, 3}, {56, 2}, {53, 3}}, {{105, {3, 1}}});
    auto vpp = [&](int32_t y, int32_t r) -> float& { return t.s.at(77, {y, r}); };
    vpp(3, 1) = 0.0f, vpp(1, 1) = -0.0f;  // 0 / 0 twice
    vpp(3, 2) = 2.0f, vpp(1, 2) = -2.0f;  // 2 / 0 and -2 / 0
    vpp(3, 3) = 1.0f, vpp(1, 3) = 3.0f;   // 1/4 and 3/4
    context x(t.s, t.n);
    x.zdzval = 0.125;
    statements_1_copy::ormasim::body_s00093(x);
    // One line per region, with the shares for c = 1 and c = 2. Region 1 shows the 0/0 default,
    // region 2 the value 1.0 left by a refusal, and region 3 true shares of the total 4.
    const float want[3][2] = {{0.125f, 0.125f}, {1.0f, 1.0f}, {0.25f, 0.75f}};
    for (int32_t r = 1; r <= 3; ++r)
        for (int32_t c = 1; c <= 2; ++c) EXPECT_EQ(t.s.at(114, {c, r}), want[r - 1][c - 1]) << c << "," << r;
    EXPECT_EQ(x.zero_by_zero, 2);
    EXPECT_EQ(x.refusals, 2);
    // Of the two refusals in region 2, c = 1 comes first, so the numerator kept is 2 and not -2.
    EXPECT_EQ(x.first_refused.x, 2.0);
    EXPECT_EQ(x.first_refused.y, 0.0);
    // Copied into a map so that the comparison depends on the index names and values and not on
    // the order in which they were recorded.
    const std::map<std::string, int32_t> where(x.first_refused.where.begin(), x.first_refused.where.end());
    EXPECT_EQ(where, (std::map<std::string, int32_t>{{"c", 1}, {"r", 2}}));
}

// The sign assertion on coefficient 117: negatives and NaN fail, -0 holds; the failures come in
// loop order (region outermost), each naming its indices in the coefficient's order (j, r).
TEST(opening_sequencers_cases, sign_assertion_reports_in_the_coefficients_index_order) {
    stores t = small_stores({{1, 2}, {2, 3}}, {});
    t.s.at(117, {2, 1}) = -1.0f;
    t.s.at(117, {1, 2}) = std::numeric_limits<float>::quiet_NaN();
    t.s.at(117, {3, 2}) = -0.0f;
    // A tiny negative still fails: the assertion compares with zero exactly and has no tolerance.
    t.s.at(117, {3, 1}) = -1e-30f;
    context x(t.s, t.n);
    statements_1_copy::ormasim::body_s00095(x);
    // Each failure is {{j, 2}, {r, 1}}. Region 1 reports j = 2 and then j = 3, and region 2
    // follows with its NaN at j = 1; the negative zero at j = 3 of region 2 is absent.
    const std::vector<std::vector<std::pair<int32_t, int32_t>>> want = {
        {{2, 2}, {1, 1}}, {{3, 2}, {1, 1}}, {{1, 2}, {2, 1}}};
    EXPECT_EQ(x.failures, want);
}

// The firms' shares of a group whose total is zero take the defaults in force: FCOALSHR the
// constant 1 for 0/0, the others RNREG, and x/0 RNREG everywhere, each counted.
TEST(opening_sequencers_cases, group_shares_over_a_zero_total) {
    // The group has two members, which mapping 62 places at elements 1 and 3 of coefficient 66.
    // Set 29 needs at least five elements, since the total is read from row 5 of 119.
    stores t = small_stores({{1, 1}, {5, 1}, {25, 2}, {36, 3}, {29, 8}}, {{62, {1, 3}}});
    t.s.at(66, {1, 1, 1}) = 0.0f;
    t.s.at(66, {3, 1, 1}) = 0.0f;
    // The routine reads the total from 119 and does not add up the members itself, so the zero has
    // to be stored by hand.
    t.s.at(119, {5, 1, 1}) = 0.0f;
    context x(t.s, t.n);
    // The two defaults differ, so each result tells which one was used: 1 for 0/0 and 0.5 for x/0.
    x.zdzval = 1.0;
    x.ndzval = 0.5;
    statements_1_copy::ormasim::body_s00100(x);
    EXPECT_EQ(t.s.at(120, {1, 1, 1}), 1.0f);
    EXPECT_EQ(t.s.at(120, {2, 1, 1}), 1.0f);
    EXPECT_EQ(x.zero_by_zero, 2);
    // The total in 119 stays zero while the second member becomes 4, which turns its division from
    // 0/0 into 4/0. The first member is still 0/0 on this run.
    t.s.at(66, {3, 1, 1}) = 4.0f;
    statements_1_copy::ormasim::body_s00100(x);
    EXPECT_EQ(t.s.at(120, {2, 1, 1}), 0.5f);
    EXPECT_EQ(x.nonzero_by_zero, 1);
    EXPECT_EQ(x.refusals, 0);
}

}  // namespace
}  // namespace statements_1_test

namespace statements_1_test {
namespace {

// Where the order of operations is fixed: sums run in double with their terms taken one by
// one, terms before the first sum in single precision. Each row: the three values, then the
// routine's result.
TEST(opening_sequencers_cases, order_and_precision_of_the_value_flows) {
    struct row {
        float a, b, c, want;
    };
    // VDB = VDPB + VDGB + VDIB (single) + the sum of VDFB: (1e8 + 1) - 1e8 is 0 in single precision.
    for (const row& r : {row{1.0e8f, 1.0f, -1.0e8f, 0.5f}, row{1.0e8f, -1.0e8f, 1.0f, 1.5f}}) {
        // Coefficient 10 is not set here, and the expected values include 0.5 from it. Row one
        // gives 0 + 0.5; row two cancels the large values first, so the 1 survives and the result
        // is 1 + 0.5.
        stores t = small_stores({{1, 1}, {2, 1}, {5, 1}}, {});
        t.s.at(27, {1, 1}) = r.a, t.s.at(21, {1, 1}) = r.b, t.s.at(33, {1, 1}) = r.c;
        context x(t.s, t.n);
        statements_1_copy::ormasim::body_s00039(x);
        EXPECT_EQ(t.s.at(71, {1, 1}), r.want);
    }
    // TAXRGC sums DGTAX(1), MGTAX(1), DGTAX(2), ... in double: 1e8 + 1 - 1e8 + 0.5 is 1.5.
    {
        stores t = small_stores({{1, 1}, {2, 2}}, {});
        // In single precision the 1 would vanish next to 1e8, where neighbouring floats are 8
        // apart, and the result would be 0.5.
        t.s.at(82, {1, 1}) = 1.0e8f, t.s.at(83, {1, 1}) = 1.0f, t.s.at(82, {2, 1}) = -1.0e8f, t.s.at(83, {2, 1}) = 0.5f;
        context x(t.s, t.n);
        statements_1_copy::ormasim::body_s00055(x);
        EXPECT_EQ(t.s.at(86, {1}), 1.5f);
    }
    // CO2 adds the six two-dimensional terms to the double sum over set 5: nothing is lost.
    {
        stores t = small_stores({{1, 1}, {2, 1}, {5, 1}}, {});
        t.s.at(47, {1, 1, 1}) = 1.0e8f, t.s.at(49, {1, 1, 1}) = 1.0f, t.s.at(51, {1, 1}) = -1.0e8f;
        // The remaining terms are zeroed because the formula adds them too, and any other value
        // would shift the expected 1.
        for (int32_t c : {53, 55, 57, 59, 61}) t.s.at(c, {1, 1}) = 0.0f;
        context x(t.s, t.n);
        statements_1_copy::ormasim::body_s00030(x);
        EXPECT_EQ(t.s.at(62, {1, 1}), 1.0f);
    }
    // INCOME is single precision throughout.
    {
        stores t = small_stores({{1, 1}}, {});
        // The float sum loses the 1 at the first addition, so the result is 0; a double sum would
        // give 1.
        t.s.at(76, {1}) = 1.0e8f, t.s.at(74, {1}) = 1.0f, t.s.at(39, {1}) = -1.0e8f;
        context x(t.s, t.n);
        statements_1_copy::ormasim::body_s00048(x);
        EXPECT_EQ(t.s.at(79, {1}), 0.0f);
    }
}

// The running double sums of the tax and CO2 totals take each summand's two terms one after the
// other: the sum is 1 + 2^-24 (then +2^-53 twice, each lost to the rounding of the running value),
// a tie that single precision rounds to 1; had each pair been added first (2^-53 + 2^-53 = 2^-52),
// the sum would lie above the tie and round up. The oracle adds the terms one by one in double.
double one_by_one(const std::vector<float>& terms) {
    // In double, 1 + 2^-24 has an even last bit, so each following 2^-53 is half a unit and rounds
    // back down. The sum stays at 1 + 2^-24.
    double acc = 0.0;
    for (const float t : terms) acc += static_cast<double>(t);
    return acc;
}
double by_pairs(const std::vector<float>& terms) {
    double acc = 0.0;
    // The cast on the first term makes the pair's own addition run in double. For the test values
    // the result is 1 + 2^-24 + 2^-52, which narrows to 1 + 2^-23. A last unpaired term would be
    // left out, so the list needs an even length.
    for (std::size_t k = 0; k + 1 < terms.size(); k += 2) acc += static_cast<double>(terms[k]) + terms[k + 1];
    return acc;
}

TEST(opening_sequencers_cases, running_sums_take_the_terms_one_by_one) {
    using at = std::pair<int32_t, std::vector<int32_t>>;
    // Describes one summing routine: where its four leading summands live, which other summands
    // must be silenced, and where the result is stored. A location is a coefficient number with
    // its indices.
    struct sum_case {
        const char* name;
        void (*body)(context&);
        std::vector<at> terms;  // in the formula's order
        std::vector<at> zeros;  // the other summands
        at result;
    };
    const float tiny = std::ldexp(1.0f, -53), small = std::ldexp(1.0f, -24);
    // Assigned by position to the terms of each case, so each case must list exactly four terms in
    // the order its formula adds them.
    const std::vector<float> values = {1.0f, small, tiny, tiny};
    // CO2 steps through set 5 with its pair 47 and 49, while the tax totals step through set 2.
    // TAXRIU has both indices, so its four terms share k = 1 and the terms of k = 2 are listed as
    // zeros.
    const std::vector<sum_case> cases = {
        {"CO2", &statements_1_copy::ormasim::body_s00030<context>, {{47, {1, 1, 1}}, {49, {1, 1, 1}}, {47, {1, 2, 1}}, {49, {1, 2, 1}}},
         {{51, {1, 1}}, {53, {1, 1}}, {55, {1, 1}}, {57, {1, 1}}, {59, {1, 1}}, {61, {1, 1}}}, {62, {1, 1}}},
        {"TAXRGC", &statements_1_copy::ormasim::body_s00055<context>, {{82, {1, 1}}, {83, {1, 1}}, {82, {2, 1}}, {83, {2, 1}}}, {}, {86, {1}}},
        {"TAXRPC", &statements_1_copy::ormasim::body_s00060<context>, {{87, {1, 1}}, {88, {1, 1}}, {87, {2, 1}}, {88, {2, 1}}}, {}, {91, {1}}},
        {"TAXRIC", &statements_1_copy::ormasim::body_s00065<context>, {{92, {1, 1}}, {93, {1, 1}}, {92, {2, 1}}, {93, {2, 1}}}, {}, {96, {1}}},
        {"TAXRIU", &statements_1_copy::ormasim::body_s00070<context>, {{97, {1, 1, 1}}, {98, {1, 1, 1}}, {97, {2, 1, 1}}, {98, {2, 1, 1}}},
         {{97, {1, 2, 1}}, {98, {1, 2, 1}}, {97, {2, 2, 1}}, {98, {2, 2, 1}}}, {101, {1}}},
    };
    const float want = static_cast<float>(one_by_one(values));
    // Checks the chosen values before any routine runs: if both orders narrowed to the same float,
    // the comparisons below would pass whatever order a body used.
    ASSERT_NE(want, static_cast<float>(by_pairs(values)));  // the case tells the two orders apart
    for (const auto& c : cases) {
        stores t = small_stores({{1, 1}, {2, 2}, {5, 2}}, {});
        // Turns a location of one, two or three indices into a reference into the store, so the
        // same helper writes the inputs and reads the result.
        auto at_of = [&](const at& a) -> float& {
            const auto& i = a.second;
            if (i.size() == 1) return t.s.at(a.first, {i[0]});
            if (i.size() == 2) return t.s.at(a.first, {i[0], i[1]});
            return t.s.at(a.first, {i[0], i[1], i[2]});
        };
        for (std::size_t k = 0; k < c.terms.size(); ++k) at_of(c.terms[k]) = values[k];
        // The silenced summands must be exactly zero: with differences as small as 2^-53 in play,
        // any other value would hide the effect.
        for (const auto& z : c.zeros) at_of(z) = 0.0f;
        context x(t.s, t.n);
        c.body(x);
        // Exact equality is needed, as the two orders differ by a single float step, 1 against 1 +
        // 2^-23.
        EXPECT_EQ(at_of(c.result), want) << c.name;
    }
}

// On random positive data the consumption shares of each region sum to one.
TEST(opening_sequencers_cases, consumption_shares_sum_to_one) {
    for (uint32_t seed : {31u, 32u, 33u}) {
        // The trial fixes set 56 at three elements and set 53 gets six, so the shares cover a part
        // of the bigger set and the total must run over the mapped members alone.
        stores t = random_stores(trial{seed, {{56, 3}}}, {{105, 56, 53}}, {}, {{53, 6}});
        context x(t.s, t.n);
        statements_1_copy::ormasim::body_s00093(x);
        for (int32_t r = 1; r <= t.s.size(1); ++r) {
            double total = 0;
            // The bound 3 matches the size forced on set 56 above. The floats are added in double
            // so that this check adds almost no rounding of its own.
            for (int32_t c = 1; c <= 3; ++c) total += t.s.at(114, {c, r});
            // Each share was narrowed to float on storing, so the sum can miss 1 by a few float
            // roundings; the tolerance covers that.
            EXPECT_NEAR(total, 1.0, 1e-6) << seed << " region " << r;
        }
    }
}

}  // namespace
}  // namespace statements_1_test
