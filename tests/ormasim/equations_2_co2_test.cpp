// The generated submatrix bodies of the savings-price, CO2-account and production-tax equations
// against a reference written from the equations' term tables; the zero GLOBINV.
#include "equations_2_generated.h"

namespace {

using namespace equations_2;
using namespace ormasim;

// Sets: 1 regions, 2 goods, 5 activities, 6 endowments, 36 the goods of the firms' nests,
// 78 the carbon-tax groups (the values of coefficient 8).
const std::vector<subset> co2_subsets = {{49, 2, 36}, {52, 6, 36}};
const std::map<int32_t, int32_t> co2_values = {{8, 78}};

std::vector<std::map<int32_t, int32_t>> co2_sizes() {
    return {
        {{1, 4}, {2, 3}, {5, 2}, {6, 2}, {36, 6}, {78, 2}},
        {{1, 2}, {2, 1}, {5, 3}, {6, 3}, {36, 4}, {78, 3}},
        {{1, 0}, {2, 2}, {5, 1}, {6, 1}, {36, 3}, {78, 2}},
        // no carbon groups: no region either, coefficient 8 maps every region into set 78
        {{1, 0}, {2, 2}, {5, 2}, {6, 2}, {36, 4}, {78, 0}},
    };
}

std::vector<routine_case> m00061_cases() {
    std::vector<routine_case> v;
    auto per_r = [](const char* name, int32_t vcno, void (*body)(submatrix_data&), candidates cand) {
        return rows_over(name, vcno, body, 1, std::move(cand));
    };
    // E_psave row r: -pinv(r) + sum_s ((SAVE(s) - NETINV(s)) / GLOBINV) pinv(s)
    v.push_back(per_r("s01345", 37, [](submatrix_data& x) { body_s01345(x); },
                      [](plain_data& x, reference_rows& w, int32_t r) {
                          w.constant(r, -1.0);
                          for (int32_t s = 1; s <= x.size(1); ++s) {
                              const double q = quotient(-(x.r(110, {s}) - x.r(39, {s})), x.r(111));
                              w.merge(s, q);
                          }
                      }));
    // E_pcgdswld: minus the NETINV-weighted average of pinv
    v.push_back({"s01347", 37, [](submatrix_data& x) { body_s01347(x); },
                 [](plain_data& x, reference_rows& w) {
                     for (int32_t r = 1; r <= x.size(1); ++r) w.term(r, quotient(-x.r(110, {r}), x.r(111)));
                     w.end_row();
                 }});
    // E_del_dvco2tra row r: minus the change of NCTAXLEV (CO2Q - CO2T)
    v.push_back(per_r("s01352", 44, [](submatrix_data& x) { body_s01352(x); },
                      [](plain_data& x, reference_rows& w, int32_t r) {
                          w.term(r, 0.01 * x.r(63, {r}) * x.r(65, {r}));
                      }));
    v.push_back(per_r("s01354", 54, [](submatrix_data& x) { body_s01354(x); },
                      [](plain_data& x, reference_rows& w, int32_t r) {
                          w.merge(x.ci(8, {r}), -(x.r(156, {r}) - x.r(63, {r})));
                      }));
    v.push_back(per_r("s01355", 96, [](submatrix_data& x) { body_s01355(x); },
                      [](plain_data& x, reference_rows& w, int32_t r) {
                          w.term(r, -0.01 * x.r(156, {r}) * x.r(65, {r}));
                      }));
    // E_gco2tb, E_gco2qb row b: minus the sum over the r that coefficient 8 maps to b
    for (const int32_t csno : {63, 156}) {
        v.push_back({csno == 63 ? "s01356" : "s01358", csno == 63 ? 44 : 96,
                     csno == 63 ? std::function<void(submatrix_data&)>([](submatrix_data& x) { body_s01356(x); })
                                : std::function<void(submatrix_data&)>([](submatrix_data& x) { body_s01358(x); }),
                     [csno](plain_data& x, reference_rows& w) {
                         for (int32_t b = 1; b <= x.size(78); ++b) {
                             for (int32_t r = 1; r <= x.size(1); ++r)
                                 w.term(r, x.ci(8, {r}) == b ? -x.r(csno, {r}) : 0.0);
                             w.end_row();
                         }
                     }});
    }
    // The tax revenues, rows r.
    const auto jar = [](plain_data& x, int32_t j, int32_t a, int32_t r) {
        return column({{j, x.size(2)}, {a, x.size(5)}, {r, x.size(1)}});
    };
    v.push_back(per_r("s01364", 15, [](submatrix_data& x) { body_s01364(x); },
                      [=](plain_data& x, reference_rows& w, int32_t r) {
                          for (int32_t a = 1; a <= x.size(5); ++a)
                              for (int32_t j = 1; j <= x.size(2); ++j) {
                                  const double f = x.r(20, {j, a, r}) > 0.0 ? 1.0 - x.r(152, {j, r}) : 1.0;
                                  w.term(jar(x, j, a, r), -(f * x.r(80, {j, a, r})));
                              }
                      }));
    v.push_back(per_r("s01366", 64, [](submatrix_data& x) { body_s01366(x); },
                      [=](plain_data& x, reference_rows& w, int32_t r) {
                          for (int32_t a = 1; a <= x.size(5); ++a)
                              for (int32_t j = 1; j <= x.size(2); ++j)
                                  w.term(jar(x, j, a, r), -(x.r(20, {j, a, r}) - x.r(80, {j, a, r})));
                      }));
    const struct {
        const char* name;
        int32_t vcno;
        void (*body)(submatrix_data&);
    } revenues[] = {{"s01368", 158, [](submatrix_data& x) { body_s01368(x); }},
                    {"s01372", 159, [](submatrix_data& x) { body_s01372(x); }},
                    {"s01378", 160, [](submatrix_data& x) { body_s01378(x); }}};
    for (const auto& rv : revenues)
        v.push_back(per_r(rv.name, rv.vcno, rv.body,
                          [](plain_data& x, reference_rows& w, int32_t r) { w.term(r, 100.0 * x.r(79, {r})); }));
    v.push_back(per_r("s01371", 73, [](submatrix_data& x) { body_s01371(x); },
                      [](plain_data& x, reference_rows& w, int32_t r) {
                          for (int32_t a = 1; a <= x.size(5); ++a)
                              for (int32_t e = 1; e <= x.size(6); ++e)
                                  w.term(column({{x.map(52, e), x.size(36)}, {a, x.size(5)}, {r, x.size(1)}}),
                                         -x.r(102, {e, a, r}));
                      }));
    v.push_back(per_r("s01375", 54, [](submatrix_data& x) { body_s01375(x); },
                      [](plain_data& x, reference_rows& w, int32_t r) { w.merge(x.ci(8, {r}), x.r(653, {r})); }));
    v.push_back(per_r("s01377", 73, [](submatrix_data& x) { body_s01377(x); },
                      [](plain_data& x, reference_rows& w, int32_t r) {
                          for (int32_t a = 1; a <= x.size(5); ++a)
                              for (int32_t j = 1; j <= x.size(2); ++j)
                                  w.term(column({{x.map(49, j), x.size(36)}, {a, x.size(5)}, {r, x.size(1)}}),
                                         -(x.r(98, {j, a, r}) + x.r(97, {j, a, r})));
                      }));
    return v;
}

std::map<std::string, failure> run_all(const std::map<int32_t, int32_t>& sizes, uint32_t seed, bool kzc,
                                       const std::function<void(plain_data&)>& adjust) {
    submatrix_data x;
    x.sizes = sizes;
    x.fill(seed, co2_subsets, co2_values, -1.5f, 1.5f);
    adjust(x);
    std::map<std::string, failure> failed;
    for (const auto& rc : m00061_cases()) {
        prepare(x, rc, kzc);
        rc.body(x);
        const reference_rows want = reference_of(x, rc, kzc);
        expect_same_rows(x.out, want.out, std::string(rc.name) + " seed " + std::to_string(seed), 1e-5, 2e-6);
        if (x.failed.code != 0) failed[rc.name] = x.failed;
    }
    return failed;
}

// Values of both signs: MAKEB at or below zero selects f = 1.
TEST(Equations2Co2, EveryRoutineAgreesWithTheReference) {
    uint32_t seed = 71;
    for (const auto& sizes : co2_sizes()) {
        for (const bool kzc : {false, true}) {
            const auto failed = run_all(sizes, seed++, kzc, [](plain_data& x) {
                if (x.size(1) > 0) x.c(111) = 2.5f;
            });
            EXPECT_TRUE(failed.empty());
        }
    }
}

// SAVE equal to NETINV leaves the own -1 alone; a zero MAKEB and PTAX drop the qca entry.
TEST(Equations2Co2, ZerosOfTheFormulas) {
    const auto failed = run_all(co2_sizes()[0], 3, false, [](plain_data& x) {
        for (int32_t r = 1; r <= x.size(1); ++r) x.c(39, {r}) = x.c(110, {r});
        x.c(20, {1, 1, 1}) = 0.0f;
        x.c(80, {1, 1, 1}) = 0.0f;
        x.c(79, {2}) = 0.0f;
    });
    EXPECT_TRUE(failed.empty());
    submatrix_data x;
    x.sizes = co2_sizes()[0];
    x.fill(3, co2_subsets, co2_values);
    for (int32_t r = 1; r <= x.size(1); ++r) x.c(39, {r}) = x.c(110, {r});
    x.vcno = 37;
    body_s01345(x);
    ASSERT_EQ(x.out.size(), 4u);
    for (const auto& row : x.out) {
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0].value, -1.0);
    }
}

// GLOBINV zero: every quotient is 1 (merged into the -1 of the own column: 0), the first one
// recorded with its indices; a NaN GLOBINV is divided by.
TEST(Equations2Co2, ZeroGlobalInvestment) {
    const auto failed = run_all(co2_sizes()[0], 5, false, [](plain_data& x) { x.c(111) = -0.0f; });
    ASSERT_EQ(failed.size(), 2u);
    const auto& f = failed.at("s01345");
    EXPECT_EQ(f.code, 2);
    EXPECT_EQ(f.number, 1);
    EXPECT_EQ(f.where, (std::vector<std::pair<std::string, int32_t>>{{"r", 1}, {"s", 1}}));
    const auto& g = failed.at("s01347");
    EXPECT_EQ(g.where, (std::vector<std::pair<std::string, int32_t>>{{"r", 1}}));

    submatrix_data x;
    x.sizes = co2_sizes()[0];
    x.fill(5, co2_subsets, co2_values);
    x.c(111) = 0.0f;
    x.vcno = 37;
    body_s01345(x);
    for (std::size_t r = 0; r < x.out.size(); ++r) {
        ASSERT_EQ(x.out[r].size(), 4u);
        for (const auto& e : x.out[r]) EXPECT_EQ(e.value, e.col == static_cast<int32_t>(r + 1) ? 0.0 : 1.0);
    }
    EXPECT_TRUE(run_all(co2_sizes()[0], 6, false, [](plain_data& x) { x.c(111) = std::nanf(""); }).empty());
}

}  // namespace

namespace {

// A value that a condition selects away is 0 without being formed: an infinite or NaN coefficient
// of another group, or an infinite ESUBQ where MAKEB is not positive, leaves no trace.
TEST(Equations2Co2, ConditionsDoNotFormTheValueTheyDrop) {
    submatrix_data x;
    x.sizes = {{1, 3}, {2, 2}, {5, 1}, {78, 2}};
    x.fill(12, co2_subsets, co2_values);
    x.ci(8, {1}) = 1;
    x.ci(8, {2}) = 2;
    x.ci(8, {3}) = 2;
    x.c(63, {2}) = std::numeric_limits<float>::infinity();
    x.c(63, {3}) = std::nanf("");
    x.vcno = 44;
    body_s01356(x);
    ASSERT_EQ(x.out.size(), 2u);
    ASSERT_EQ(x.out[0].size(), 1u);  // group 1: region 1 alone
    EXPECT_EQ(x.out[0][0].col, 1);
    EXPECT_EQ(x.out[0][0].value, -static_cast<double>(x.c(63, {1})));
    ASSERT_EQ(x.out[1].size(), 2u);  // group 2: the infinite and the NaN value themselves
    EXPECT_EQ(x.out[1][0].value, -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(x.out[1][1].value));
    // with zeros kept, group 1's row holds exact zeros for regions 2 and 3, not NaN
    x.out.clear();
    x.kzc = true;
    body_s01356(x);
    ASSERT_EQ(x.out[0].size(), 3u);
    EXPECT_EQ(x.out[0][1].value, 0.0);
    EXPECT_EQ(x.out[0][2].value, 0.0);

    submatrix_data y;
    y.sizes = {{1, 1}, {2, 1}, {5, 1}};
    y.fill(13, co2_subsets, co2_values);
    y.c(20, {1, 1, 1}) = -1.0f;
    y.c(152, {1, 1}) = std::numeric_limits<float>::infinity();
    y.vcno = 15;
    body_s01364(y);
    ASSERT_EQ(y.out[0].size(), 1u);
    EXPECT_EQ(y.out[0][0].value, -static_cast<double>(y.c(80, {1, 1, 1})));
    y.out.clear();
    y.c(20, {1, 1, 1}) = std::nanf("");  // not above 0: f = 1
    body_s01364(y);
    EXPECT_EQ(y.out[0][0].value, -static_cast<double>(y.c(80, {1, 1, 1})));
}

}  // namespace
