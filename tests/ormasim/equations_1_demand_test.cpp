// The generated submatrix bodies of the private, government and investment demand nests and of
// the agent-price, government-total, investment-price and import-sourcing equations (m00055 to
// m00057) against a reference written from the equations' entry tables in double; composites
// that are members, empty groups, zero shares and elasticities; the zero divisors of E_pgov,
// E_qgov and E_pinv.
#include "equations_1_context.h"

namespace {

using namespace equations_1;
using namespace ormasim;

// The lambda behind this macro captures nothing, so it converts to the plain function pointer
// body_fn and can stand in the constant tables below. BODY(s01152) ends as a call of
// ormasim::body_s01152.
#define BODY(n) EQ1_BODY(n)

// Variable numbers. A case hands one over as its vcno, and a test that calls a body directly must
// set x.vcno to it first. The same numbers also go to col() to find a column.
constexpr int32_t pds = 1, pms = 3, del_nctaxb = 54, pgov = 57, qfa = 73, ppa = 106, qpa = 107, ppat = 109,
                  pga = 111, qga = 112, pgat = 113, pia = 117, qia = 118, piat = 119, tpreg = 141;

// One level of a nest: the composite's price row, the members' demand rows on prices and on
// quantities.
struct nest {
    const char* name;
    // Sets, maps and coefficients are numbered apart from each other, so equal numbers mean no
    // link: in E_ppa2, 178 is both the composite's map and the shares' coefficient. member_map
    // gives each member's place in the big set of its variable; composite is a one-element map
    // read through x.first.
    int32_t price_var, quantity_var, members, member_map, composite, shares, elasticity;
    body_fn price, demand_price, demand_quantity;
};

// Each line must name the numbers its three bodies use, or the reference describes another
// equation. E_pga2, for instance, reads: members are set 58, placed in set 63 by map 163,
// composite by map 199, shares in coefficient 197, elasticity in 196.
const nest nests[] = {
    {"E_ppa", ppa, qpa, 54, 98, 106, 175, 176, BODY(s01152), BODY(s01153), BODY(s01154)},
    {"E_ppa2", ppa, qpa, 48, 159, 178, 178, 177, BODY(s01155), BODY(s01156), BODY(s01157)},
    {"E_ppa3", ppa, qpa, 50, 160, 176, 180, 179, BODY(s01158), BODY(s01159), BODY(s01160)},
    {"E_ppa4", ppa, qpa, 51, 161, 174, 182, 181, BODY(s01161), BODY(s01162), BODY(s01163)},
    {"E_ppa5", ppa, qpa, 52, 162, 172, 184, 183, BODY(s01164), BODY(s01165), BODY(s01166)},
    {"E_pga1", pga, qga, 64, 120, 200, 195, 194, BODY(s01177), BODY(s01178), BODY(s01179)},
    {"E_pga2", pga, qga, 58, 163, 199, 197, 196, BODY(s01180), BODY(s01181), BODY(s01182)},
    {"E_pga3", pga, qga, 60, 164, 197, 199, 198, BODY(s01183), BODY(s01184), BODY(s01185)},
    {"E_pga4", pga, qga, 61, 165, 195, 201, 200, BODY(s01186), BODY(s01187), BODY(s01188)},
    {"E_pga5", pga, qga, 62, 166, 193, 203, 202, BODY(s01189), BODY(s01190), BODY(s01191)},
    {"E_pga6", pga, qga, 65, 125, 201, 205, 204, BODY(s01192), BODY(s01193), BODY(s01194)},
    {"E_pia1", pia, qia, 74, 141, 210, 216, 215, BODY(s01209), BODY(s01210), BODY(s01211)},
    {"E_pia2", pia, qia, 68, 167, 209, 218, 217, BODY(s01212), BODY(s01213), BODY(s01214)},
    {"E_pia3", pia, qia, 70, 168, 207, 220, 219, BODY(s01215), BODY(s01216), BODY(s01217)},
    {"E_pia4", pia, qia, 71, 169, 205, 222, 221, BODY(s01218), BODY(s01219), BODY(s01220)},
    {"E_pia5", pia, qia, 72, 170, 203, 224, 223, BODY(s01221), BODY(s01222), BODY(s01223)},
    {"E_pia6", pia, qia, 75, 147, 211, 226, 225, BODY(s01224), BODY(s01225), BODY(s01226)},
};

// Gives the set that both the member map and the composite map point into. A variable outside the
// first two pairs falls through to 73, so a nest on a new variable needs its own branch here.
int32_t big_of(int32_t var) { return var == ppa || var == qpa ? 53 : var == pga || var == qga ? 63 : 73; }

std::vector<routine_case> nest_cases() {
    std::vector<routine_case> v;
    for (const auto& n : nests) {
        const std::string name = n.name;
        // price row r: p[composite] - sum_k S(k, r) p[member k]
        v.push_back(per_1(name + " price", n.price_var, n.price, 1, [n](plain_data& x, reference_rows& w, int32_t r) {
            // The composite comes first so that, when it is also a member, its share is taken from
            // this same entry, which keeps the first place. With no members the row holds this 1
            // alone.
            w.merge(col(x, n.price_var, {x.first(n.composite), r}), 1.0);
            for (int32_t k = 1; k <= x.size(n.members); ++k)
                w.merge(col(x, n.price_var, {x.map(n.member_map, k), r}), -x.r(n.shares, {k, r}));
        }));
        // demand row (i, r): q[member] - q[composite] + e(r) (p[member] - p[composite])
        v.push_back(per_2(name + " demand on prices", n.price_var, n.demand_price, n.members, 1,
                          [n](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
                              // The elasticity depends on the region only, so a zero empties the
                              // rows of all members in that region. The early return skips just
                              // the entries: per_2 still ends the row, so later rows keep their
                              // numbers. With kzc set, the zero entries are written all the same.
                              const double e = x.r(n.elasticity, {r});
                              if (!(static_cast<float>(e) != 0.0f || w.kzc)) return;
                              w.merge(col(x, n.price_var, {x.map(n.member_map, i), r}), e);
                              w.merge(col(x, n.price_var, {x.first(n.composite), r}), -e);
                          }));
        // These rows do not look at the elasticity: their coefficients are 1 and -1 even where the
        // matching price rows are empty.
        v.push_back(per_2(name + " demand on quantities", n.quantity_var, n.demand_quantity, n.members, 1,
                          [n](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
                              w.merge(col(x, n.quantity_var, {x.map(n.member_map, i), r}), 1.0);
                              w.merge(col(x, n.quantity_var, {x.first(n.composite), r}), -1.0);
                          }));
    }
    return v;
}

std::vector<routine_case> single_cases() {
    std::vector<routine_case> v;
    using cand2 = std::function<void(plain_data&, reference_rows&, int32_t, int32_t)>;
    // Rows run over goods fastest, then regions: with 3 goods and 2 regions, row 4 is good 1 in
    // region 2.
    const auto goods = [&v](const char* name, int32_t vc, body_fn body, cand2 f) {
        v.push_back(per_2(name, vc, body, 2, 1, std::move(f)));
    };
    goods("s01150", ppa, BODY(s01150), [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.constant(col(x, ppa, {x.map(86, i), r}), -1.0);
    });
    // E_pgat1: g = GMSHR
    goods("s01171", pds, BODY(s01171), [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.term(col(x, pds, {i, r}), -((1.0 - x.r(192, {i, r})) * x.r(187, {i, r})));
    });
    goods("s01172", pms, BODY(s01172), [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.term(col(x, pms, {i, r}), -(x.r(192, {i, r}) * x.r(188, {i, r})));
    });
    goods("s01173", del_nctaxb, BODY(s01173), [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        const double g = x.r(192, {i, r});
        // Both parts fall on the one column of the region's carbon-tax group, so they form a
        // single entry. With g = 0.25, c190 = 2 and c189 = 4 it is -50 - 300 = -350.
        w.merge(x.ci(8, {r}), -(100.0 * g * x.r(190, {i, r})) - 100.0 * (1.0 - g) * x.r(189, {i, r}));
    });
    goods("s01175", pga, BODY(s01175), [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.constant(col(x, pga, {x.map(107, i), r}), -1.0);
    });
    // E_pgov, E_qgov: - sum_c VGP(c, r) / GOVEXP(r) on the elements of set 66
    for (const auto& [name, vc, body] : std::vector<std::tuple<const char*, int32_t, body_fn>>{
             {"s01196", pga, BODY(s01196)}, {"s01197", qga, BODY(s01197)}}) {
        // A structured binding cannot be captured by a lambda before C++20, hence the copy.
        const int32_t var = vc;
        v.push_back(per_1(name, var, body, 1, [var](plain_data& x, reference_rows& w, int32_t r) {
            // The minus belongs to the numerator, not to the result, because a zero divisor makes
            // the quotient 1. With VGP = 3, GOVEXP = 12 gives -0.25 but GOVEXP = 0 gives +1;
            // negating afterwards would give -1.
            for (int32_t c = 1; c <= x.size(66); ++c)
                w.term(col(x, var, {x.map(126, c), r}), quotient(-x.r(185, {x.map(126, c), r}), x.r(74, {r})));
        }));
    }
    // E_qga7 row (i, r): qga + c206 pga + (1 - c206) pgov
    v.push_back(per_2("s01199", pgov, BODY(s01199), 66, 1, [](plain_data& x, reference_rows& w, int32_t, int32_t r) {
        // pgov has one column per region, so the region number is itself the column and all rows
        // of a region share it. c206 = 0.25 gives 0.75 here and 0.25 on pga in s01201.
        w.term(r, -(x.r(206, {r}) - 1.0));
    }));
    v.push_back(per_2("s01201", pga, BODY(s01201), 66, 1, [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.term(col(x, pga, {x.map(126, i), r}), x.r(206, {r}));
    }));
    v.push_back(per_2("s01202", qga, BODY(s01202), 66, 1, [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.constant(col(x, qga, {x.map(126, i), r}), 1.0);
    }));
    // E_piat1: t = IMSHR
    goods("s01203", pds, BODY(s01203), [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.term(col(x, pds, {i, r}), -((1.0 - x.r(213, {i, r})) * x.r(209, {i, r})));
    });
    goods("s01204", pms, BODY(s01204), [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.term(col(x, pms, {i, r}), -(x.r(213, {i, r}) * x.r(210, {i, r})));
    });
    goods("s01205", del_nctaxb, BODY(s01205), [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        const double t = x.r(213, {i, r});
        // t weights c212 and 1 - t weights c211: t = 0.5, c212 = 0.2 and c211 = 0.4 give -(100 *
        // 0.3) = -30.
        w.merge(x.ci(8, {r}), -(100.0 * (t * x.r(212, {i, r}) + (1.0 - t) * x.r(211, {i, r}))));
    });
    goods("s01207", pia, BODY(s01207), [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.constant(col(x, pia, {x.map(127, i), r}), -1.0);
    });
    // E_pinv row r: - sum_c VIP(c, r) / REGINV(r) pia(c, r) over the elements of set 76
    v.push_back(per_1("s01228", pia, BODY(s01228), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        // The sign again goes in before the division. With set 76 empty the row has no entries and
        // no division takes place, so a zero REGINV goes unrecorded.
        for (int32_t c = 1; c <= x.size(76); ++c)
            w.term(col(x, pia, {x.map(148, c), r}), quotient(-x.r(207, {x.map(148, c), r}), x.r(109, {r})));
    }));
    v.push_back(per_2("s01230", qia, BODY(s01230), 76, 1, [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.constant(col(x, qia, {x.map(148, i), r}), 1.0);
    }));
    // E_qms row (i, r); a coefficient without indices at (i, r)
    const auto at = [](plain_data& x, int32_t csno, int32_t i, int32_t r) { return x.r(csno, {i, r}); };
    goods("s01232", pms, BODY(s01232), [=](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        // The three parts add up to one coefficient on the row's own (i, r) column.
        w.term(col(x, pms, {i, r}), at(x, 117, i, r) * at(x, 231, i, r) * at(x, 210, i, r) +
                                        (at(x, 117, i, r) * at(x, 230, i, r) * at(x, 188, i, r) + at(x, 648, i, r)));
    });
    goods("s01233", del_nctaxb, BODY(s01233), [=](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.merge(x.ci(8, {r}), at(x, 117, i, r) * at(x, 230, i, r) * 100.0 * at(x, 190, i, r) +
                                  at(x, 117, i, r) * at(x, 231, i, r) * 100.0 * at(x, 212, i, r) + at(x, 649, i, r));
    });
    goods("s01235", qfa, BODY(s01235), [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        // One entry per activity, each with its own coefficient: nothing is summed, and the
        // activity is the middle index of the column.
        for (int32_t k = 1; k <= x.size(5); ++k) w.term(col(x, qfa, {x.map(49, i), k, r}), -x.r(228, {i, k, r}));
    });
    const struct {
        const char* name;
        int32_t vcno, share, map;  // map 0: the column is the row's own (i, r)
        body_fn body;
    } shares[] = {{"s01236", qpa, 229, 86, BODY(s01236)},  {"s01237", ppat, 229, 0, BODY(s01237)},
                  {"s01238", qga, 230, 107, BODY(s01238)}, {"s01239", pgat, 230, 0, BODY(s01239)},
                  {"s01240", qia, 231, 127, BODY(s01240)}, {"s01241", piat, 231, 0, BODY(s01241)}};
    for (const auto& s : shares) {
        const int32_t vc = s.vcno, sh = s.share, mp = s.map;
        // The lambda must capture by value, the helper at included: the cases are run after this
        // function has returned, when references to its locals would dangle.
        goods(s.name, vc, s.body, [=](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
            // Mapped columns take the bare share, the row's own column the share times c117: a
            // share of 0.5 with c117 = 0.8 gives -0.5 and -0.4.
            if (mp != 0)
                w.term(col(x, vc, {x.map(mp, i), r}), -at(x, sh, i, r));
            else
                w.term(col(x, vc, {i, r}), -(at(x, sh, i, r) * at(x, 117, i, r)));
        });
    }
    // The column is the region alone, so the rows of all goods in a region meet in it.
    goods("s01242", tpreg, BODY(s01242), [=](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.term(r, at(x, 229, i, r) * at(x, 117, i, r) * at(x, 262, i, r));
    });
    return v;
}

// Sets: 1 regions, 2 goods, 5 activities, 36 the firms' nest goods, 53, 63 and 73 the private,
// government and investment goods with their nest groups, 66 and 76 the groups of the totals,
// 78 the carbon-tax groups; 99 the one-element small set of the composite subsets.
data_layout layout(int which) {
    data_layout d;
    d.value_sets = {{8, 78}};
    d.sizes = {{1, 2}, {2, 3}, {5, 2}, {36, 5}, {53, 6}, {63, 6}, {73, 6}, {66, 3}, {76, 2}, {78, 2}, {99, 1}};
    // Each entry is the map's number, its small set and the big set it points into. The sizes
    // above keep every small set no larger than its big set, which a changed size has to respect.
    d.subsets = {{49, 2, 36}, {86, 2, 53}, {107, 2, 63}, {127, 2, 73}, {126, 66, 63}, {148, 76, 73}};
    int32_t size = 1;
    for (const auto& n : nests) {
        // Member counts cycle through 2, 3, 4, 1 along the table, all within the 6 elements of the
        // big sets.
        d.sizes[n.members] = 1 + size++ % 4;
        d.subsets.push_back({n.member_map, n.members, big_of(n.price_var)});
        d.subsets.push_back({n.composite, 99, big_of(n.price_var)});
    }
    // These changes must follow the loop, which would otherwise overwrite the sizes of 54, 58 and
    // 74. Three nests lose their members but keep their price rows, and the group totals become
    // empty rows.
    if (which == 1) d.sizes[54] = 0, d.sizes[58] = 0, d.sizes[74] = 0, d.sizes[66] = 0, d.sizes[76] = 0, d.sizes[2] = 1;
    // Every case runs over set 1, so without regions no routine has a row.
    if (which == 2) d.sizes[1] = 0;
    // Without goods the cases over goods have no rows, while the nests and totals still run, now
    // over three regions.
    if (which == 3) d.sizes[2] = 0, d.sizes[1] = 3, d.sizes[5] = 1;
    return d;
}

// Odd seeds put every composite on its level's last member; zero shares and elasticities, GMSHR
// and IMSHR at 0 and 1, c00206 at 1 and 0.
void special_values(plain_data& x, uint32_t seed) {
    if (seed % 2 == 1)
        for (const auto& n : nests)
            if (x.size(n.members) > 0) x.maps[n.composite] = {x.map(n.member_map, x.size(n.members))};
    // The writes below address region 1, which layout 2 does not have.
    if (x.size(1) == 0) return;
    for (const auto& n : nests) {
        x.c(n.elasticity, {1}) = 0.0f;
        if (x.size(n.members) > 0) x.c(n.shares, {1, 1}) = 0.0f;
    }
    // Region 1 puts all the weight on pga and none on pgov; region 2, where it exists, does the
    // reverse.
    x.c(206, {1}) = 1.0f;
    if (x.size(1) > 1) x.c(206, {2}) = 0.0f;
    if (x.size(2) > 0) {
        // Good 1 takes one end of each share and good 2 the other, so each factor, the share and
        // its complement, is zero in some row.
        x.c(192, {1, 1}) = 0.0f, x.c(213, {1, 1}) = 1.0f;
        x.c(189, {1, 1}) = 0.0f, x.c(190, {1, 1}) = 0.0f;
        if (x.size(2) > 1) x.c(192, {2, 1}) = 1.0f, x.c(213, {2, 1}) = 0.0f;
    }
}

TEST(Equations1Demand, EveryRoutineAgreesWithTheReference) {
    std::vector<routine_case> cases = single_cases();
    for (auto&& c : nest_cases()) cases.push_back(std::move(c));
    uint32_t seed = 23;
    for (int which = 0; which < 4; ++which)
        for (const bool kzc : {false, true})
            for (const bool special : {false, true}) {
                // The seed appears in the message of a mismatch and identifies the run: it is 23 +
                // 4 * layout + 2 * kzc + special, so 34 means layout 2 with kzc and special
                // values.
                const uint32_t s = seed++;
                const auto failed = run_cases(cases, layout(which), s, kzc, [special, s](plain_data& x) {
                    if (special) special_values(x, s);
                });
                // special_values leaves the divisors c74 and c109 alone, so a recorded failure
                // here is an error.
                EXPECT_TRUE(failed.empty()) << "layout " << which;
            }
}

// A composite that is a member: one entry 1 - S in the price row, +e - e and 1 - 1 in that
// member's demand rows, each in the place of the first term; a zero elasticity empties only the
// price-column rows.
TEST(Equations1Demand, CompositeOnAMember) {
    submatrix_data x;
    x.sizes = {{1, 1}, {58, 2}, {63, 4}, {99, 1}};
    x.fill(2, {{163, 58, 63}, {199, 99, 63}}, {});
    // The maps are set after fill so that the chosen places hold: member 1 sits at 3 and member 2
    // at 2, where the composite is too.
    x.maps[163] = {3, 2};
    x.maps[199] = {2};
    // Shares and elasticity are binary fractions, so the sums are exact and can be compared
    // without tolerance: column 2 gets 1 - 0.375 = 0.625, column 3 gets -0.25.
    x.c(197, {1, 1}) = 0.25f, x.c(197, {2, 1}) = 0.375f;
    x.c(196, {1}) = 0.5f;
    x.vcno = pga;
    body_s01180(x);
    ASSERT_EQ(x.out.size(), 1u);
    ASSERT_EQ(x.out[0].size(), 2u);
    EXPECT_EQ(x.out[0][0].col, 2);
    EXPECT_EQ(x.out[0][0].value, 0.625);
    EXPECT_EQ(x.out[0][1].col, 3);
    EXPECT_EQ(x.out[0][1].value, -0.25);
    for (const auto& [vc, body] : std::vector<std::pair<int32_t, body_fn>>{{pga, BODY(s01181)}, {qga, BODY(s01182)}}) {
        // No prepare runs here, so the rows of the previous body must be cleared by hand before
        // rows are counted from 0 again.
        x.out.clear(), x.marks.clear();
        x.vcno = vc;
        body(x);
        ASSERT_EQ(x.out.size(), 2u);
        ASSERT_EQ(x.out[0].size(), 2u);
        EXPECT_EQ(x.out[0][0].col, 3);
        EXPECT_EQ(x.out[0][1].col, 2);
        ASSERT_EQ(x.out[1].size(), 1u);
        EXPECT_EQ(x.out[1][0].col, 2);
        // The cancelled entry stays in the row with value 0 (0.5 - 0.5 on prices, 1 - 1 on
        // quantities); it is not dropped.
        EXPECT_EQ(x.out[1][0].value, 0.0);
    }
    // Negative zero compares equal to zero, so it has to empty the rows just as +0 does.
    x.c(196, {1}) = -0.0f;
    x.out.clear(), x.marks.clear();
    x.vcno = pga;
    body_s01181(x);
    // at() throws if a row is missing, so this also checks that the empty rows were still ended.
    EXPECT_TRUE(x.out.at(0).empty() && x.out.at(1).empty());
    x.out.clear(), x.marks.clear();
    x.vcno = qga;
    body_s01182(x);
    EXPECT_EQ(x.out.at(0).size(), 2u);
}

// A zero GOVEXP or REGINV: every quotient of the row is 1, the first is recorded with r and c,
// the numerator already negated.
TEST(Equations1Demand, ZeroDivisors) {
    const auto cases = single_cases();
    // The data lives inside run_cases, so the numerators are copied out by the adjusting lambda,
    // the one place where the test sees them. They belong to the first group element in the first
    // region with a zero divisor: region 2 for GOVEXP, region 1 for REGINV.
    float vgp = 0.0f, vip = 0.0f;
    const auto failed = run_cases(cases, layout(0), 5, false, [&](plain_data& x) {
        x.c(74, {2}) = 0.0f;
        x.c(109, {1}) = -0.0f;
        x.c(109, {2}) = 0.0f;
        vgp = x.c(185, {x.map(126, 1), 2});
        vip = x.c(207, {x.map(148, 1), 1});
    });
    // Only the three routines that divide may record a failure; the other cases run on the same
    // data and are still compared.
    ASSERT_EQ(failed.size(), 3u);
    for (const char* name : {"s01196", "s01197"}) {
        const auto& f = failed.at(name);
        EXPECT_EQ(f.code, 2);
        EXPECT_EQ(f.number, 1);
        EXPECT_EQ(f.x, -static_cast<double>(vgp));
        EXPECT_EQ(f.where, (std::vector<std::pair<std::string, int32_t>>{{"r", 2}, {"c", 1}})) << name;
    }
    const auto& g = failed.at("s01228");
    EXPECT_EQ(g.x, -static_cast<double>(vip));
    // -0.0 == 0.0 holds, so only the sign bit shows that the divisor was recorded as stored, and
    // that it is region 1's rather than the +0 of region 2.
    EXPECT_TRUE(std::signbit(g.y));
    EXPECT_EQ(g.where, (std::vector<std::pair<std::string, int32_t>>{{"r", 1}, {"c", 1}}));
}

}  // namespace
