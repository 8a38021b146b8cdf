// The generated submatrix bodies of the endowment-price, capital and investment equations against
// a reference written from the equations' term tables; the closure switch N, zero divisors.
#include "equations_2_generated.h"

namespace {

using namespace equations_2;
using namespace ormasim;

// Sets: 1 regions, 5 activities, 6 endowments, 7 capital endowments, 10 sluggish endowments,
// 11 endowment goods, 12 endowments of the third kind, 36 the goods of the firms' nests.
const std::vector<subset> capital_subsets = {{3, 7, 6}, {6, 10, 6}, {9, 10, 11}, {11, 7, 11}, {12, 12, 6}, {52, 6, 36}};

// Each subset is kept no larger than the set it maps into, for instance 2 of set 10 within 4 of
// set 6. The second entry has no activities, so rows summed over set 5 are still closed but stay
// empty. The third has no regions, so per-region routines give no rows while the single-row ones
// still give one.
std::vector<std::map<int32_t, int32_t>> capital_sizes() {
    return {
        {{1, 3}, {5, 2}, {6, 4}, {7, 2}, {10, 2}, {11, 3}, {12, 2}, {36, 5}},
        {{1, 2}, {5, 0}, {6, 3}, {7, 1}, {10, 3}, {11, 4}, {12, 1}, {36, 4}},
        {{1, 0}, {5, 2}, {6, 2}, {7, 2}, {10, 1}, {11, 2}, {12, 1}, {36, 3}},
    };
}

// Each case pairs a generated body with a builder that forms the same rows from the equation. The
// builders are stored and run after this function has returned, so they hold the local helpers and
// loop values by copy; a capture by reference would dangle.
std::vector<routine_case> m00060_cases() {
    std::vector<routine_case> v;
    const auto ear = [](plain_data& x, int32_t e, int32_t a, int32_t r) {
        return column({{e, x.size(6)}, {a, x.size(5)}, {r, x.size(1)}});
    };
    // E_pe2, rows (e, r), e in set 10.
    for (const int32_t sign : {-1, 1}) {
        // Both routines take the same coefficient 266 with opposite signs: -1 goes with s01312 and
        // variable 11, +1 with s01313 and variable 65.
        v.push_back({sign < 0 ? "s01312" : "s01313", sign < 0 ? 11 : 65,
                     sign < 0 ? std::function<void(submatrix_data&)>([](submatrix_data& x) { body_s01312(x); })
                              : std::function<void(submatrix_data&)>([](submatrix_data& x) { body_s01313(x); }),
                     [=](plain_data& x, reference_rows& w) {
                         for (int32_t r = 1; r <= x.size(1); ++r)
                             for (int32_t e = 1; e <= x.size(10); ++e) {
                                 // The position in set 10 is turned into the position in set 6
                                 // once, because both the column and the coefficient are indexed
                                 // by the larger set.
                                 const int32_t m = x.map(6, e);
                                 for (int32_t a = 1; a <= x.size(5); ++a) w.term(ear(x, m, a, r), sign * x.r(266, {m, a, r}));
                                 // The row is closed outside the activity loop, so it exists even
                                 // when set 5 is empty and the row count stays size(10) times
                                 // size(1).
                                 w.end_row();
                             }
                     }});
    }
    v.push_back({"s01314", 142, [](submatrix_data& x) { body_s01314(x); },
                 [](plain_data& x, reference_rows& w) {
                     for (int32_t r = 1; r <= x.size(1); ++r)
                         for (int32_t e = 1; e <= x.size(10); ++e) {
                             // The goods price lies over set 11, so this row needs map 9 rather
                             // than the map 6 used for the two bodies above.
                             w.constant(column({{x.map(9, e), x.size(11)}, {r, x.size(1)}}), 1.0);
                             w.end_row();
                         }
                 }});
    // E_qes3 over (e, a, r), e in set 12; E_peb over (e, a, r), e in set 6.
    v.push_back({"s01315", 10, [](submatrix_data& x) { body_s01315(x); },
                 [=](plain_data& x, reference_rows& w) {
                     for (int32_t r = 1; r <= x.size(1); ++r)
                         for (int32_t a = 1; a <= x.size(5); ++a)
                             for (int32_t e = 1; e <= x.size(12); ++e) {
                                 w.constant(ear(x, x.map(12, e), a, r), 1.0);
                                 w.end_row();
                             }
                 }});
    v.push_back({"s01318", 73, [](submatrix_data& x) { body_s01318(x); },
                 [](plain_data& x, reference_rows& w) {
                     for (int32_t r = 1; r <= x.size(1); ++r)
                         for (int32_t a = 1; a <= x.size(5); ++a)
                             for (int32_t e = 1; e <= x.size(6); ++e) {
                                 // Every endowment has a row here, so e needs no map for the row;
                                 // only the column does, since variable 73 runs over the larger
                                 // set 36.
                                 w.constant(column({{x.map(52, e), x.size(36)}, {a, x.size(5)}, {r, x.size(1)}}), 1.0);
                                 w.end_row();
                             }
                 }});
    // Rows r of set 1.
    auto per_r = [](const char* name, int32_t vcno, void (*body)(submatrix_data&), candidates cand) {
        // The builders handed in add the entries of one region and do not close the row
        // themselves, unlike the builders above.
        return rows_over(name, vcno, body, 1, std::move(cand));
    };
    v.push_back(per_r("s01319", 38, [](submatrix_data& x) { body_s01319(x); },
                      [](plain_data& x, reference_rows& w, int32_t r) { w.term(r, -(1.0 - x.r(268, {r}))); }));
    // minus the VES-weighted average over set 7, of pe and of qe
    for (const int32_t vcno : {142, 143}) {
        // Neither lambda captures anything, so the conditional can settle on the plain function
        // pointer that per_r takes. Giving either one a capture would stop this from compiling.
        v.push_back(per_r(vcno == 142 ? "s01322" : "s01328", vcno,
                          vcno == 142 ? [](submatrix_data& x) { body_s01322(x); }
                                      : [](submatrix_data& x) { body_s01328(x); },
                          [](plain_data& x, reference_rows& w, int32_t r) {
                              // One e is mapped twice: map 11 gives its column among the endowment
                              // goods, map 3 its place in set 6 for the weight. The minus belongs
                              // inside the numerator, because a zero divisor makes the whole
                              // quotient 1; negating afterwards would give -1.
                              for (int32_t e = 1; e <= x.size(7); ++e)
                                  w.term(column({{x.map(11, e), x.size(11)}, {r, x.size(1)}}),
                                         quotient(-x.r(68, {x.map(3, e), r}), x.r(269, {r})));
                          }));
    }
    // E_qinv: N (rore - rorg) + (1 - N) ((REGINV/NETINV) qinv - (VDEP/NETINV) kb - globalcgds)
    const auto n = [](plain_data& x) { return static_cast<double>(x.ci(272)); };
    // N is converted to double before it is subtracted, so the reference forms 1 - N without
    // integer overflow. With N = 3 the factor is -2 and the entry turns positive, 2 VDEP/NETINV.
    v.push_back(per_r("s01333", 38, [](submatrix_data& x) { body_s01333(x); },
                      [=](plain_data& x, reference_rows& w, int32_t r) {
                          w.term(r, quotient(-((1.0 - n(x)) * x.r(40, {r})), x.r(110, {r})));
                      }));
    // globalcgds is a single variable, so every region's row puts its entry in column 1 and the
    // row index goes unused.
    v.push_back(per_r("s01334", 68, [](submatrix_data& x) { body_s01334(x); },
                      [=](plain_data& x, reference_rows& w, int32_t) { w.term(1, -(1.0 - n(x))); }));
    v.push_back(per_r("s01335", 116, [](submatrix_data& x) { body_s01335(x); },
                      [=](plain_data& x, reference_rows& w, int32_t r) {
                          w.term(r, quotient((1.0 - n(x)) * x.r(109, {r}), x.r(110, {r})));
                      }));
    v.push_back(per_r("s01336", 147, [](submatrix_data& x) { body_s01336(x); },
                      [=](plain_data& x, reference_rows& w, int32_t r) { w.term(r, n(x)); }));
    v.push_back(per_r("s01337", 150, [](submatrix_data& x) { body_s01337(x); },
                      [=](plain_data& x, reference_rows& w, int32_t) { w.term(1, -n(x)); }));
    // E_globalcgds, one row: N (globalcgds - sum (REGINV/GLOBINV) qinv + sum (VDEP/GLOBINV) kb)
    //                        + (1 - N) (rorg - sum (NETINV/GLOBINV) rore)
    auto one_row = [](const char* name, int32_t vcno, void (*body)(submatrix_data&),
                      std::function<void(plain_data&, reference_rows&)> cand) {
        // The row is closed once after the builder has gone through all regions, so one row
        // results even with no regions. The builder is captured by value because the case outlives
        // this call.
        return routine_case{name, vcno, body, [cand](plain_data& x, reference_rows& w) {
                                cand(x, w);
                                w.end_row();
                            }};
    };
    v.push_back(one_row("s01339", 38, [](submatrix_data& x) { body_s01339(x); },
                        [=](plain_data& x, reference_rows& w) {
                            // N multiplies VDEP before the division. With a zero GLOBINV the entry
                            // is therefore 1 and not N, and the recorded numerator contains the
                            // factor N.
                            for (int32_t r = 1; r <= x.size(1); ++r) w.term(r, quotient(x.r(40, {r}) * n(x), x.r(111)));
                        }));
    v.push_back(one_row("s01340", 68, [](submatrix_data& x) { body_s01340(x); },
                        [=](plain_data& x, reference_rows& w) { w.term(1, n(x)); }));
    v.push_back(one_row("s01341", 116, [](submatrix_data& x) { body_s01341(x); },
                        [=](plain_data& x, reference_rows& w) {
                            for (int32_t r = 1; r <= x.size(1); ++r)
                                w.term(r, quotient(-(x.r(109, {r}) * n(x)), x.r(111)));
                        }));
    v.push_back(one_row("s01342", 147, [](submatrix_data& x) { body_s01342(x); },
                        [=](plain_data& x, reference_rows& w) {
                            // For N = 3 the numerator is -((1 - 3) NETINV) = 2 NETINV, so the
                            // weights change sign once N exceeds 1.
                            for (int32_t r = 1; r <= x.size(1); ++r)
                                w.term(r, quotient(-((1.0 - n(x)) * x.r(110, {r})), x.r(111)));
                        }));
    v.push_back(one_row("s01343", 150, [](submatrix_data& x) { body_s01343(x); },
                        [=](plain_data& x, reference_rows& w) { w.term(1, 1.0 - n(x)); }));
    return v;
}

// Runs every routine over data the adjust function changes; returns the failures by routine.
std::map<std::string, failure> run_all(const std::map<int32_t, int32_t>& sizes, uint32_t seed, bool kzc,
                                       const std::function<void(plain_data&)>& adjust) {
    submatrix_data x;
    x.sizes = sizes;
    x.fill(seed, capital_subsets, {});
    // The adjustment comes after the fill and before the loop, so the generated body and the
    // reference both work from the changed values.
    adjust(x);
    std::map<std::string, failure> failed;
    for (const auto& rc : m00060_cases()) {
        prepare(x, rc, kzc);
        rc.body(x);
        const reference_rows want = reference_of(x, rc, kzc);
        expect_same_rows(x.out, want.out, std::string(rc.name) + " seed " + std::to_string(seed));
        // Only routines with a nonzero failure code enter the map, so an empty result means that
        // no routine recorded a failed division.
        if (x.failed.code != 0) failed[rc.name] = x.failed;
    }
    return failed;
}

TEST(Equations2Capital, EveryRoutineAgreesWithTheReferenceForEachSwitch) {
    uint32_t seed = 41;
    for (const auto& sizes : capital_sizes()) {
        // N is used as a factor and not only as a flag: 3 gives the pair 3 and -2, and -2 gives
        // the pair -2 and 3, so both groups of terms are present together. 0 and 1 each remove one
        // group.
        for (const int32_t n : {0, 1, 3, -2}) {
            for (const bool kzc : {false, true}) {
                const auto failed = run_all(sizes, seed++, kzc, [n](plain_data& x) { x.ci(272) = n; });
                EXPECT_TRUE(failed.empty());
            }
        }
    }
}

// N = 1 drops the (1 - N) terms, N = 0 the N terms: the rows as the equations state them.
TEST(Equations2Capital, SwitchSelectsTheTerms) {
    submatrix_data x;
    x.sizes = capital_sizes()[0];
    x.fill(7, capital_subsets, {});
    struct expect_row {
        int32_t n;
        void (*body)(submatrix_data&);
        int32_t vcno;
        // The count applies to each row of the result. The last case expects 3 because the single
        // row of s01342 has one entry for each of the three regions.
        std::size_t entries_per_row;
    };
    const expect_row cases[] = {
        {1, [](submatrix_data& s) { body_s01333(s); }, 38, 0},  {1, [](submatrix_data& s) { body_s01334(s); }, 68, 0},
        {1, [](submatrix_data& s) { body_s01336(s); }, 147, 1}, {0, [](submatrix_data& s) { body_s01336(s); }, 147, 0},
        {0, [](submatrix_data& s) { body_s01337(s); }, 150, 0}, {0, [](submatrix_data& s) { body_s01334(s); }, 68, 1},
        {0, [](submatrix_data& s) { body_s01340(s); }, 68, 0},  {1, [](submatrix_data& s) { body_s01343(s); }, 150, 0},
        {1, [](submatrix_data& s) { body_s01342(s); }, 147, 0}, {0, [](submatrix_data& s) { body_s01342(s); }, 147, 3},
    };
    for (const auto& c : cases) {
        x.ci(272) = c.n;
        x.vcno = c.vcno;
        // The same data object serves all cases, so the rows of the previous body are removed
        // before the next one runs.
        x.out.clear();
        c.body(x);
        // Without this check, a body that produced no rows at all would pass the cases that expect
        // zero entries, since the loop below would never run.
        ASSERT_FALSE(x.out.empty());
        for (const auto& row : x.out) EXPECT_EQ(row.size(), c.entries_per_row) << "N " << c.n << " vcno " << c.vcno;
    }
    x.ci(272) = 0;
    x.vcno = 68;
    x.out.clear();
    body_s01334(x);
    EXPECT_EQ(x.out[0][0].value, -1.0);
}

// 1 - N in integer arithmetic: a large N stays exact, one whose difference leaves the integer
// range gives the factor 1 and the overflow flag.
TEST(Equations2Capital, OneMinusNInIntegerArithmetic) {
    struct n_case {
        int32_t n;
        double one_minus_n;
        bool overflow;
    };
    // For N = -2147483647 the difference would be 2147483648, one above the largest 32-bit
    // integer, so the factor falls back to 1. For N = 2000000000 it is -1999999999, which still
    // fits.
    const n_case cases[] = {{1000000000, -999999999.0, false},
                            {2000000000, -1999999999.0, false},
                            {-2147483647, 1.0, true},
                            {-5, 6.0, false}};
    for (const auto& c : cases) {
        // A new data object for each case keeps an overflow flag from one N out of the check for
        // the next.
        submatrix_data x;
        x.sizes = capital_sizes()[0];
        x.fill(9, capital_subsets, {});
        x.ci(272) = c.n;
        x.vcno = 150;
        body_s01343(x);
        ASSERT_EQ(x.out.size(), 1u);
        ASSERT_EQ(x.out[0].size(), 1u);
        // The expected value is rounded to single precision first: -999999999 has no exact float
        // and compares as -1000000000.
        EXPECT_EQ(x.out[0][0].value, static_cast<float>(c.one_minus_n)) << c.n;
        EXPECT_EQ(x.integer_overflow, c.overflow) << c.n;
        x.out.clear();
        x.vcno = 68;
        body_s01334(x);
        ASSERT_EQ(x.out.size(), static_cast<std::size_t>(x.size(1)));
        // This entry is the negated factor, so the fallback 1 appears as -1 here; for N = -5 it is
        // -6.
        EXPECT_EQ(x.out[0][0].value, static_cast<float>(c.overflow ? -1.0 : -c.one_minus_n)) << c.n;
    }
}

// rorg's entry -N negates the integer through the checked difference 0 - N: the smallest
// integer, whose negation has no value, gives 1 with the overflow flag instead of wrapping.
TEST(Equations2Capital, NegatedIntegerIsChecked) {
    struct n_case {
        int32_t n;
        float entry;
        bool overflow;
    };
    // Here -2147483647 does not overflow, although it does in 1 - N, because 0 - N is exactly the
    // largest integer. In the overflowing case the entry is +1, since the fallback replaces the
    // negation itself.
    const n_case cases[] = {{5, -5.0f, false},
                            {-2147483647, 2147483647.0f, false},
                            {std::numeric_limits<int32_t>::min(), 1.0f, true},
                            {1000000001, -1000000001.0f, false}};
    for (const auto& c : cases) {
        submatrix_data x;
        x.sizes = capital_sizes()[0];
        x.fill(9, capital_subsets, {});
        x.ci(272) = c.n;
        x.vcno = 150;
        body_s01337(x);
        ASSERT_EQ(x.out.size(), static_cast<std::size_t>(x.size(1)));
        for (const auto& row : x.out) {
            ASSERT_EQ(row.size(), 1u);
            EXPECT_EQ(row[0].value, c.entry) << c.n;
        }
        EXPECT_EQ(x.integer_overflow, c.overflow) << c.n;
    }
}

// A zero divisor: the value 1 in every affected column, the first one recorded with its number,
// numerator and the active indices; a NaN divisor is divided by and records nothing.
TEST(Equations2Capital, ZeroDivisorsGiveOneAndRecordTheFirst) {
    const auto sizes = capital_sizes()[0];
    {
        const auto failed = run_all(sizes, 3, false, [](plain_data& x) {
            x.c(269, {2}) = 0.0f;
            // Negative zero must count as a zero divisor too. The expected record still names
            // region 2, as that region is reached first.
            x.c(269, {3}) = -0.0f;
        });
        ASSERT_EQ(failed.count("s01322"), 1u);
        ASSERT_EQ(failed.count("s01328"), 1u);
        for (const char* name : {"s01322", "s01328"}) {
            const auto& f = failed.at(name);
            EXPECT_EQ(f.code, 2);
            EXPECT_EQ(f.number, 1);
            EXPECT_EQ(f.y, 0.0);
            ASSERT_EQ(f.where.size(), 2u);
            // The indices are listed from the outer loop inwards, region before endowment.
            EXPECT_EQ(f.where[0], (std::pair<std::string, int32_t>("r", 2)));
            EXPECT_EQ(f.where[1], (std::pair<std::string, int32_t>("e", 1)));
        }
        // No other routine divides by coefficient 269, so exactly these two may fail.
        EXPECT_EQ(failed.size(), 2u);
    }
    {
        // N = 1 and a zero NETINV: the numerators are 0, the divisor still stops the run
        const auto failed = run_all(sizes, 4, false, [](plain_data& x) {
            x.ci(272) = 1;
            x.c(110, {3}) = 0.0f;
        });
        ASSERT_EQ(failed.count("s01333"), 1u);
        ASSERT_EQ(failed.count("s01335"), 1u);
        // The number identifies the division and is neither the region nor a count of failures:
        // both routines fail at region 3 alone, yet one reports 3 and the other 1.
        EXPECT_EQ(failed.at("s01335").number, 3);
        EXPECT_EQ(failed.at("s01333").number, 1);
        EXPECT_EQ(failed.at("s01333").x, 0.0);
        ASSERT_EQ(failed.at("s01333").where.size(), 1u);
        EXPECT_EQ(failed.at("s01333").where[0].second, 3);
        EXPECT_EQ(failed.count("s01335"), 1u);
    }
    {
        const auto failed = run_all(sizes, 5, false, [](plain_data& x) {
            // N = 2 makes both N and 1 - N nonzero, so the numerators of all three routines that
            // divide by GLOBINV can be told from zero.
            x.ci(272) = 2;
            x.c(111) = 0.0f;
        });
        ASSERT_EQ(failed.count("s01339"), 1u);
        EXPECT_EQ(failed.at("s01339").number, 1);
        EXPECT_GT(failed.at("s01339").x, 0.0);  // VDEP(1) N
        ASSERT_EQ(failed.at("s01339").where.size(), 1u);
        // GLOBINV has no index, so every region's division fails and the first region is the one
        // recorded.
        EXPECT_EQ(failed.at("s01339").where[0], (std::pair<std::string, int32_t>("r", 1)));
        ASSERT_EQ(failed.count("s01341"), 1u);
        ASSERT_EQ(failed.count("s01342"), 1u);
        EXPECT_EQ(failed.at("s01341").number, 3);
        EXPECT_EQ(failed.at("s01342").number, 5);
        EXPECT_GT(failed.at("s01342").x, 0.0);  // -((1 - N) NETINV(1)) with N = 2
    }
    {
        // NaN does not compare equal to zero, so the division goes ahead and no failure is
        // recorded.
        const auto failed = run_all(sizes, 6, false, [](plain_data& x) { x.c(111) = std::nanf(""); });
        EXPECT_TRUE(failed.empty());
    }
}

}  // namespace
