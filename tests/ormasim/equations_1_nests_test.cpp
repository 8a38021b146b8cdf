// The generated submatrix bodies of the firms' input-nest equations (m00046-m00051 and E_qfa12)
// against a reference written from the equations' linear forms, in double, over small random
// data: groups whose composite is one of their members, empty groups, shares and elasticities
// at 0, 1 and NaN, with and without kept zeros.
#include "equations_1_context.h"

namespace {

using namespace equations_1;
using namespace ormasim;

// Twelve input nests are checked with one set of formulas: two tables name the sets, maps,
// coefficient arrays and routine bodies of each nest, and nest_cases turns every table row into
// cases with a reference lambda. run_nests fills one data set, plants the special values and then
// runs all cases over it, comparing rows with the double reference. The tables must agree with
// each other, since member maps are taken from one and composite maps from the other. Hand-built
// tests at the end fix the merged columns, the zero tests and the carbon-tax column with exact
// numbers.
#define BODY(n) EQ1_BODY(n)

constexpr int32_t pfa = 72, qfa = 73, afcom = 83, afsec = 84, afreg = 85, afall = 86, afecom = 88, afeall = 90;

// A difference-row equation: rows (i in the group, k, j); P at the member, Q at the composite.
struct pair_eq {
    const char* name;
    // members is the map from the group into set 36, composite the map whose first element gives
    // Q, and elasticity the array read at (k, j). group is the set that i runs over.
    int32_t group, members, composite, elasticity;
    body_fn pfa, qfa, afcom, afsec, afreg, afall, afecom, afeall;
};
// A composite-price equation: rows (k, j); +1 at the composite, shares of the members.
struct price_eq {
    const char* name;
    // shares is read at (i, k, j), so its first extent has to cover the whole group.
    int32_t group, members, composite, shares;
    body_fn pfa, afcom, afall;
};

// Entry n here and entry n of price_eqs describe the same nest and carry the same group, members
// and composite numbers. A change to one table needs the same change in the other.
const pair_eq pair_eqs[] = {
    {"E_qfa1", 25, 62, 179, 121, BODY(s00820), BODY(s00821), BODY(s00822), BODY(s00823), BODY(s00824),
     BODY(s00825), BODY(s00827), BODY(s00829)},
    {"E_qfa2", 27, 64, 180, 123, BODY(s00839), BODY(s00840), BODY(s00841), BODY(s00842), BODY(s00843),
     BODY(s00844), BODY(s00846), BODY(s00848)},
    {"E_qfa3", 26, 63, 181, 125, BODY(s00858), BODY(s00859), BODY(s00860), BODY(s00861), BODY(s00862),
     BODY(s00863), BODY(s00865), BODY(s00867)},
    {"E_qfa4", 37, 72, 182, 127, BODY(s00877), BODY(s00878), BODY(s00879), BODY(s00880), BODY(s00881),
     BODY(s00882), BODY(s00884), BODY(s00886)},
    {"E_qfa5", 38, 73, 76, 129, BODY(s00896), BODY(s00897), BODY(s00898), BODY(s00899), BODY(s00900),
     BODY(s00901), BODY(s00903), BODY(s00905)},
    {"E_qfa6", 30, 155, 75, 131, BODY(s00915), BODY(s00916), BODY(s00917), BODY(s00918), BODY(s00919),
     BODY(s00920), BODY(s00922), BODY(s00924)},
    {"E_qfa7", 32, 156, 188, 133, BODY(s00934), BODY(s00935), BODY(s00936), BODY(s00937), BODY(s00938),
     BODY(s00939), BODY(s00941), BODY(s00943)},
    {"E_qfa8", 33, 157, 184, 135, BODY(s00953), BODY(s00954), BODY(s00955), BODY(s00956), BODY(s00957),
     BODY(s00958), BODY(s00960), BODY(s00962)},
    {"E_qfa9", 34, 158, 186, 137, BODY(s00972), BODY(s00973), BODY(s00974), BODY(s00975), BODY(s00976),
     BODY(s00977), BODY(s00979), BODY(s00981)},
    {"E_qfa10", 40, 74, 78, 140, BODY(s00991), BODY(s00992), BODY(s00993), BODY(s00994), BODY(s00995),
     BODY(s00996), BODY(s00998), BODY(s01000)},
    {"E_qfa11", 42, 77, 80, 142, BODY(s01010), BODY(s01011), BODY(s01012), BODY(s01013), BODY(s01014),
     BODY(s01015), BODY(s01017), BODY(s01019)},
    {"E_qfa12", 44, 79, 191, 144, BODY(s01029), BODY(s01030), BODY(s01031), BODY(s01032), BODY(s01033),
     BODY(s01034), BODY(s01036), BODY(s01038)},
};

// Each body belongs to the variable of its field, so a body in the wrong slot would be run with
// the wrong variable number and compared with the wrong formula.
const price_eq price_eqs[] = {
    {"E_pfa3", 25, 62, 179, 120, BODY(s00811), BODY(s00812), BODY(s00815)},
    {"E_pfa4", 27, 64, 180, 122, BODY(s00830), BODY(s00831), BODY(s00834)},
    {"E_pfa5", 26, 63, 181, 124, BODY(s00849), BODY(s00850), BODY(s00853)},
    {"E_pfa6", 37, 72, 182, 126, BODY(s00868), BODY(s00869), BODY(s00872)},
    {"E_pfa7", 38, 73, 76, 128, BODY(s00887), BODY(s00888), BODY(s00891)},
    {"E_pfa8", 30, 155, 75, 132, BODY(s00906), BODY(s00907), BODY(s00910)},
    {"E_pfa9", 32, 156, 188, 134, BODY(s00925), BODY(s00926), BODY(s00929)},
    {"E_pfa10", 33, 157, 184, 136, BODY(s00944), BODY(s00945), BODY(s00948)},
    {"E_pfa11", 34, 158, 186, 138, BODY(s00963), BODY(s00964), BODY(s00967)},
    {"E_pfa12", 40, 74, 78, 139, BODY(s00982), BODY(s00983), BODY(s00986)},
    {"E_pfa13", 42, 77, 80, 141, BODY(s01001), BODY(s01002), BODY(s01005)},
    {"E_pfa14", 44, 79, 191, 143, BODY(s01020), BODY(s01021), BODY(s01024)},
};

// Rows (k in set 5, j in set 1), k fastest.
routine_case per_kj(std::string name, int32_t vcno, body_fn body,
                    std::function<void(plain_data&, reference_rows&, int32_t, int32_t)> cand) {
    // The name is put together at run time, so keep has to supply text that outlives this call.
    // cand is captured by value for the same reason.
    return {keep(std::move(name)), vcno, body, [cand](plain_data& x, reference_rows& w) {
                for (int32_t j = 1; j <= x.size(1); ++j)
                    for (int32_t k = 1; k <= x.size(5); ++k) {
                        cand(x, w, k, j);
                        // The row is closed even if cand offered nothing, so an empty row still
                        // counts and later rows keep their numbers.
                        w.end_row();
                    }
            }};
}
// Rows (i in set g, k in set 5, j in set 1), i fastest.
routine_case per_ikj(std::string name, int32_t vcno, body_fn body, int32_t g,
                     std::function<void(plain_data&, reference_rows&, int32_t, int32_t, int32_t)> cand) {
    return {keep(std::move(name)), vcno, body, [g, cand](plain_data& x, reference_rows& w) {
                for (int32_t j = 1; j <= x.size(1); ++j)
                    for (int32_t k = 1; k <= x.size(5); ++k)
                        for (int32_t i = 1; i <= x.size(g); ++i) {
                            cand(x, w, i, k, j);
                            w.end_row();
                        }
            }};
}

std::vector<routine_case> nest_cases() {
    std::vector<routine_case> v;
    // E_pfa1, E_pfa2 (rows (i, k, j) over sets 6 and 2).
    v.push_back(per_ikj("s00806", pfa, BODY(s00806), 6, [](plain_data& x, reference_rows& w, int32_t i, int32_t k,
                                                         int32_t j) { w.constant(col(x, pfa, {x.map(52, i), k, j}), 1.0); }));
    v.push_back(per_ikj("s00807", 1, BODY(s00807), 2, [](plain_data& x, reference_rows& w, int32_t i, int32_t k, int32_t j) {
        // The share f = c00118 is split between this entry, weighted 1 - f, and the next one,
        // weighted f, so f = 1 empties this one and f = 0 the other.
        w.term(col(x, 1, {i, j}), -((1.0 - x.r(118, {i, k, j})) * x.r(256, {i, k, j})));
    }));
    v.push_back(per_ikj("s00808", 3, BODY(s00808), 2, [](plain_data& x, reference_rows& w, int32_t i, int32_t k, int32_t j) {
        w.term(col(x, 3, {i, j}), -(x.r(118, {i, k, j}) * x.r(257, {i, k, j})));
    }));
    v.push_back(per_ikj("s00809", 54, BODY(s00809), 2, [](plain_data& x, reference_rows& w, int32_t i, int32_t k, int32_t j) {
        const double f = x.r(118, {i, k, j});
        // The two tax parts fall into the one column given by the region's group. With f = 0.25,
        // c00259 = 2 and c00258 = 4 the value is -(0.25 * 100 * 2) - 0.75 * 100 * 4 = -350.
        w.merge(x.ci(8, {j}), -(f * 100.0 * x.r(259, {i, k, j})) - (1.0 - f) * 100.0 * x.r(258, {i, k, j}));
    }));
    v.push_back(per_ikj("s00810", pfa, BODY(s00810), 2, [](plain_data& x, reference_rows& w, int32_t i, int32_t k,
                                                         int32_t j) { w.constant(col(x, pfa, {x.map(49, i), k, j}), 1.0); }));
    for (const auto& e : price_eqs) {
        const std::string n = e.name;
        // pfa[C] - sum s(i) pfa[T(i)] + sum s(i) afcom[member] + sum s(i) afall[T(i)]
        v.push_back(per_kj(n + " pfa", pfa, e.pfa, [e](plain_data& x, reference_rows& w, int32_t k, int32_t j) {
            // The composite goes in first, so if it is also a member the merged entry stays at the
            // front. A member share of 0.75 then leaves 1 - 0.75 = 0.25.
            w.merge(col(x, pfa, {x.first(e.composite), k, j}), 1.0);
            for (int32_t i = 1; i <= x.size(e.group); ++i)
                w.merge(col(x, pfa, {x.map(e.members, i), k, j}), -x.r(e.shares, {i, k, j}));
        }));
        // Shares enter with a plus sign here and in afall, opposite to the member prices, and the
        // composite has no entry of its own.
        v.push_back(per_kj(n + " afcom", afcom, e.afcom, [e](plain_data& x, reference_rows& w, int32_t k, int32_t j) {
            for (int32_t i = 1; i <= x.size(e.group); ++i)
                w.term(col(x, afcom, {x.map(e.members, i)}), x.r(e.shares, {i, k, j}));
        }));
        v.push_back(per_kj(n + " afall", afall, e.afall, [e](plain_data& x, reference_rows& w, int32_t k, int32_t j) {
            for (int32_t i = 1; i <= x.size(e.group); ++i)
                w.term(col(x, afall, {x.map(e.members, i), k, j}), x.r(e.shares, {i, k, j}));
        }));
    }
    for (const auto& e : pair_eqs) {
        const std::string n = e.name;
        // c pfa[P] - c pfa[Q] + qfa[P] - qfa[Q] - (c - 1)(afcom + afsec + afreg + afall + afecom + afeall)
        const auto c = [e](plain_data& x, int32_t k, int32_t j) { return x.r(e.elasticity, {k, j}); };
        // p gives the column of the row's member and q that of the composite. Both go through set
        // 36, so they coincide exactly when the composite is that member.
        const auto p = [e](plain_data& x, int32_t vc, int32_t i, int32_t k, int32_t j) {
            return col(x, vc, {x.map(e.members, i), k, j});
        };
        const auto q = [e](plain_data& x, int32_t vc, int32_t k, int32_t j) {
            return col(x, vc, {x.first(e.composite), k, j});
        };
        v.push_back(per_ikj(n + " pfa", pfa, e.pfa, e.group,
                            [=](plain_data& x, reference_rows& w, int32_t i, int32_t k, int32_t j) {
                                // The zero test is made on c before anything is merged. Testing
                                // the merged value would be wrong: with the composite on its
                                // member c - c is 0, yet the entry is expected to stay. A NaN is
                                // unequal to 0 and so passes. The cast makes the test in single
                                // precision, and returning early leaves an empty row.
                                if (!(static_cast<float>(c(x, k, j)) != 0.0f || w.kzc)) return;
                                w.merge(p(x, pfa, i, k, j), c(x, k, j));
                                w.merge(q(x, pfa, k, j), -c(x, k, j));
                            }));
        v.push_back(per_ikj(n + " qfa", qfa, e.qfa, e.group,
                            [=](plain_data& x, reference_rows& w, int32_t i, int32_t k, int32_t j) {
                                // No zero test is needed, as the coefficients are constants; if
                                // both columns coincide, one entry of 1 - 1 = 0 remains.
                                w.merge(p(x, qfa, i, k, j), 1.0);
                                w.merge(q(x, qfa, k, j), -1.0);
                            }));
        const struct {
            const char* what;
            int32_t vcno;
            body_fn body;
        } plain[] = {{" afcom", afcom, e.afcom}, {" afsec", afsec, e.afsec}, {" afreg", afreg, e.afreg},
                     {" afall", afall, e.afall}};
        for (const auto& pl : plain) {
            const int32_t vc = pl.vcno;
            v.push_back(per_ikj(n + pl.what, vc, pl.body, e.group,
                                [=](plain_data& x, reference_rows& w, int32_t i, int32_t k, int32_t j) {
                                    // afcom depends on the good, afsec on the activity, afreg on
                                    // the region and afall on all three, so the column is picked
                                    // by the variable.
                                    const int32_t at = vc == afcom   ? x.map(e.members, i)
                                                       : vc == afsec ? k
                                                       : vc == afreg ? j
                                                                     : p(x, afall, i, k, j);
                                    w.term(at, -(c(x, k, j) - 1.0));
                                }));
        }
        for (const int32_t vc : {afecom, afeall}) {
            v.push_back(per_ikj(n + (vc == afecom ? " afecom" : " afeall"), vc, vc == afecom ? e.afecom : e.afeall,
                                e.group, [=](plain_data& x, reference_rows& w, int32_t i, int32_t k, int32_t j) {
                                    // All endowments are visited, not just the matching one,
                                    // because with kept zeros the others leave entries of 0 too.
                                    for (int32_t m = 1; m <= x.size(6); ++m) {
                                        // m and i count in different sets and cannot be compared
                                        // directly; their positions in set 36 can.
                                        const bool same = x.map(52, m) == x.map(e.members, i);
                                        w.term(vc == afecom ? m : col(x, afeall, {m, k, j}),
                                               same ? -(c(x, k, j) - 1.0) : 0.0);
                                    }
                                }));
        }
    }
    return v;
}

std::vector<subset> nest_subsets() {
    std::vector<subset> s = {{49, 2, 36}, {52, 6, 36}};
    // The member maps come from this table and the composites from price_eqs below. A nest present
    // in just one table would be left without one of its two maps.
    for (const auto& e : pair_eqs) s.push_back({e.members, e.group, 36});
    // the composites: one position of set 36 each (set 99 stands for their one-element small set)
    for (const auto& e : price_eqs) s.push_back({e.composite, 99, 36});
    return s;
}

// Sets: 1 regions, 2 goods, 5 activities, 6 endowments, 36 the nests' goods, 78 the carbon-tax
// groups, the groups 25-44; 37, 38, 40 and 42 have at most 2 elements (their share arrays have
// a fixed first extent of 2).
std::vector<std::map<int32_t, int32_t>> nest_sizes() {
    // The base case. No group is larger than set 36, into which its members are mapped; the
    // variants below have to keep that up when they shrink set 36.
    std::map<int32_t, int32_t> a = {{1, 2}, {2, 3}, {5, 2}, {6, 3}, {36, 7}, {78, 2}, {99, 1}, {25, 3}, {26, 2},
                                    {27, 3}, {30, 2}, {32, 3}, {33, 1}, {34, 2}, {37, 2}, {38, 2}, {40, 1},
                                    {42, 2}, {44, 3}};
    std::map<int32_t, int32_t> b = a;
    // Set 36 drops to 4 elements, and the groups 25, 32 and 44 are empty: their difference
    // equations then have no rows, while their price equations keep the composite alone.
    b[1] = 3, b[5] = 1, b[36] = 4, b[6] = 2, b[25] = 0, b[27] = 1, b[32] = 0, b[44] = 0, b[2] = 1;
    std::map<int32_t, int32_t> c = a;
    // No regions, so no routine has a row.
    c[1] = 0;
    std::map<int32_t, int32_t> d = a;
    // Set 6 becomes as large as set 36, and group 26 grows to 4 of its 5 elements.
    d[5] = 3, d[36] = 5, d[6] = 5, d[26] = 4, d[30] = 1, d[38] = 1, d[40] = 2;
    return {a, b, c, d};
}

// Seeds alternate: odd ones put every composite on its group's last member (the merged
// columns), even ones leave the random positions. Then elasticities and shares at 0, 1, NaN.
void special_values(plain_data& x, uint32_t seed, bool nan) {
    // This replaces the composite's map, so it has to come after fill. Empty groups are passed
    // over because they have no last member to point to.
    if (seed % 2 == 1) {
        for (const auto& e : pair_eqs)
            if (x.size(e.group) > 0) x.maps[e.composite] = {x.map(e.members, x.size(e.group))};
    }
    // The checks below write to element (1, 1), which needs at least one activity and one region.
    // The composites are already placed by then.
    if (x.size(5) == 0 || x.size(1) == 0) return;
    for (const auto& e : pair_eqs) {
        x.c(e.elasticity, {1, 1}) = 1.0f;  // the af* entries vanish
        if (x.size(1) > 1) x.c(e.elasticity, {1, 2}) = 0.0f;  // no pfa entry
        // The NaN goes to activity 2 and so leaves the 1 at activity 1 in place.
        if (nan && x.size(5) > 1) x.c(e.elasticity, {2, 1}) = std::nanf("");
    }
    for (const auto& e : price_eqs)
        if (x.size(e.group) > 0) {
            x.c(e.shares, {1, 1, 1}) = 0.0f;
            // Zeros of both signs are planted, since both have to be treated as zero.
            if (x.size(e.group) > 1) x.c(e.shares, {2, 1, 1}) = -0.0f;
        }
    // Set 2 has at least one element in all size tables used here, so good 1 needs no size check;
    // good 2 does.
    x.c(118, {1, 1, 1}) = 1.0f;  // pds product 0
    if (x.size(2) > 1) x.c(118, {2, 1, 1}) = 0.0f;  // pms product 0
    // With both tax coefficients at 0 the carbon entry is zero whatever the share is.
    x.c(258, {1, 1, 1}) = 0.0f, x.c(259, {1, 1, 1}) = 0.0f;
}

void run_nests(const std::map<int32_t, int32_t>& sizes, uint32_t seed, bool kzc, bool nan) {
    submatrix_data x;
    x.sizes = sizes;
    x.fill(seed, nest_subsets(), {{8, 78}});
    // fill would overwrite the special values, so it has to run first. All routines then share
    // this one data set.
    special_values(x, seed, nan);
    for (const auto& rc : nest_cases()) {
        // This has to precede each body, since the routines run one after another on the same x
        // with different variable numbers.
        prepare(x, rc, kzc);
        rc.body(x);
        const reference_rows want = reference_of(x, rc, kzc);
        EXPECT_TRUE(x.current.empty()) << rc.name;
        EXPECT_EQ(x.failed.code, 0) << rc.name;
        // The reference is computed in double, the routines work in single precision, so values
        // are compared with tolerances and not for equality.
        expect_same_rows(x.out, want.out, std::string(rc.name) + " seed " + std::to_string(seed), 1e-5, 2e-6);
    }
}

TEST(Equations1Nests, EveryRoutineAgreesWithTheReference) {
    // nan is the innermost loop, so starting from 11 the odd seeds, with the composite on a
    // member, go with nan off and the even seeds with nan on. Another start value or loop order
    // changes that pairing.
    uint32_t seed = 11;
    for (const auto& sizes : nest_sizes())
        for (const bool kzc : {false, true})
            for (const bool nan : {false, true}) run_nests(sizes, seed++, kzc, nan);
}

// Hand cases: a composite on its member merges to one entry (c - c, 1 - 1, 1 - s); c = 0 keeps
// the qfa +-1 and af* entries of 1 but no pfa; c = 1 drops every af* entry; kept zeros give every
// element of set 6 an afecom candidate.
TEST(Equations1Nests, MergedColumnsAndZeroTests) {
    submatrix_data x;
    x.sizes = {{1, 1}, {5, 1}, {6, 3}, {36, 4}, {27, 2}, {99, 1}};
    x.fill(5, {{52, 6, 36}, {64, 27, 36}, {180, 99, 36}}, {});
    // Endowments 1 to 3 sit at positions 3, 1 and 4 of set 36, and the two members at 2 and 4.
    // Member 1 thus matches no endowment and member 2 matches endowment 3.
    x.maps[52] = {3, 1, 4};
    x.maps[64] = {2, 4};
    x.maps[180] = {4};  // the composite is member 2
    x.c(123, {1, 1}) = 0.5f;
    x.c(122, {1, 1, 1}) = 0.25f;
    x.c(122, {2, 1, 1}) = 0.75f;
    x.vcno = pfa;
    body_s00839(x);
    ASSERT_EQ(x.out.size(), 2u);
    EXPECT_EQ(x.out[0].size(), 2u);
    ASSERT_EQ(x.out[1].size(), 1u);
    EXPECT_EQ(x.out[1][0].col, 4);
    // 0.5 - 0.5 is zero, but the entry stays even without kept zeros, because the elasticity
    // itself is not zero.
    EXPECT_EQ(x.out[1][0].value, 0.0);
    x.out.clear(), x.marks.clear();
    body_s00830(x);
    ASSERT_EQ(x.out.size(), 1u);
    ASSERT_EQ(x.out[0].size(), 2u);
    EXPECT_EQ(x.out[0][0].col, 4);
    // The composite's 1 and member 2's -0.75 merge at column 4; member 1 follows with its own
    // -0.25 at column 2.
    EXPECT_EQ(x.out[0][0].value, 0.25);
    EXPECT_EQ(x.out[0][1].col, 2);
    EXPECT_EQ(x.out[0][1].value, -0.25);
    x.out.clear(), x.marks.clear();
    x.vcno = qfa;
    body_s00840(x);
    ASSERT_EQ(x.out[1].size(), 1u);
    EXPECT_EQ(x.out[1][0].value, 0.0);

    x.c(123, {1, 1}) = 0.0f;
    for (const bool kzc : {false, true}) {
        x.kzc = kzc;
        x.out.clear(), x.marks.clear();
        x.vcno = pfa;
        body_s00839(x);
        // Row 1 has separate member and composite columns, so kept zeros give two entries;
        // otherwise c = 0 gives none.
        EXPECT_EQ(x.out[0].size(), kzc ? 2u : 0u);
        x.out.clear();
        x.vcno = afecom;
        body_s00846(x);
        // member 1 sits at 2, which no endowment occupies; member 2 at 4, endowment 3
        EXPECT_EQ(x.out[0].size(), kzc ? 3u : 0u);
        ASSERT_EQ(x.out[1].size(), kzc ? 3u : 1u);
        // With kept zeros the matching endowment 3 is the last of three entries, index 2; without
        // them it is the sole one.
        const auto& hit = x.out[1][kzc ? 2 : 0];
        EXPECT_EQ(hit.col, 3);
        EXPECT_EQ(hit.value, 1.0);
        if (kzc) {
            // Endowment 1 does not match member 2, and its kept zero has to be +0, not a negated
            // zero.
            EXPECT_FALSE(std::signbit(x.out[1][0].value));
        }
    }
    x.kzc = false;
    // -(1 - 1) is zero, so all six routines must hand over two empty rows.
    x.c(123, {1, 1}) = 1.0f;
    for (const auto& [vc, body] : std::vector<std::pair<int32_t, body_fn>>{
             {afcom, BODY(s00841)}, {afsec, BODY(s00842)}, {afreg, BODY(s00843)}, {afall, BODY(s00844)},
             {afecom, BODY(s00846)}, {afeall, BODY(s00848)}}) {
        x.vcno = vc;
        x.out.clear();
        body(x);
        ASSERT_EQ(x.out.size(), 2u);
        EXPECT_TRUE(x.out[0].empty() && x.out[1].empty()) << vc;
    }
}

// Two regions in one carbon-tax group: each row has its own entry in that column.
TEST(Equations1Nests, CarbonGroupColumnIsNotMergedAcrossRows) {
    submatrix_data x;
    x.sizes = {{1, 2}, {2, 1}, {5, 1}, {78, 2}};
    x.fill(9, {}, {{8, 78}});
    // Both regions are put in group 2, so that a column carried over from the first row would show
    // up in the second.
    x.ci(8, {1}) = 2, x.ci(8, {2}) = 2;
    x.vcno = 54;
    body_s00809(x);
    ASSERT_EQ(x.out.size(), 2u);
    for (const auto& row : x.out) {
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0].col, 2);
    }
    // The value is checked for equality, so the factors have to be multiplied in the same order
    // and in float; regrouping them could change the last bit.
    const float f = x.c(118, {1, 1, 2});
    const float a = -((f * 100.0f) * x.c(259, {1, 1, 2}));
    const float want = a - ((1.0f - f) * 100.0f) * x.c(258, {1, 1, 2});
    EXPECT_EQ(x.out[1][0].value, static_cast<double>(want));  // single precision in the written order
}

}  // namespace
