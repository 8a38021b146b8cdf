// The generated submatrix bodies of E_qo, E_qfa13 (m00052), of E_qca and E_y (m00053) and of the
// utility, private top-level and agent-price equations (m00054) against a reference written from
// the equations' entry tables in double; the division and logarithm failures of E_u.
#include "equations_1_context.h"

namespace {

using namespace equations_1;
using namespace ormasim;

// Each generated routine is checked by rebuilding its rows in double from the same numbered
// coefficient arrays and comparing the two. The three case lists pair a routine body with its
// variable number, its row sets and a lambda that lists the candidate entries of one row. layout
// supplies the set sizes, special_values plants the awkward coefficients, and run_cases drives the
// lists over both. Two hand-built tests then pin down merged columns and the division and
// logarithm failures. The failure test picks routines by their position in the m00054 list, so the
// order in which that list is filled matters.
#define BODY(n) EQ1_BODY(n)

// These numbers are passed as the variable of a case and, where a variable has several indices, to
// col, which turns the indices into a column.
constexpr int32_t pds = 1, pms = 3, qca = 15, del_nctaxb = 54, y = 55, pop = 56, yp = 61, to = 64, pfa = 72,
                  qfa = 73, qo = 77, aosec = 80, aoreg = 81, aoall = 82, afcom = 83, afsec = 84, afreg = 85,
                  afall = 86, afecom = 88, afeall = 90, qc = 92, del_indtaxr = 95, gco2q = 96, dpsave = 98,
                  dpgov = 99, dppriv = 100, p = 102, ppa = 106, qpa = 107, tpreg = 141;

// A NaN compares false, so it counts as "condition fails", just like zero and negative values.
bool positive(plain_data& x, int32_t csno, std::initializer_list<int32_t> at) { return x.c(csno, at) > 0.0f; }

std::vector<routine_case> m00052_cases() {
    std::vector<routine_case> v;
    // E_qo, rows (k, j): MAKEB-conditioned sums over set 2, FSHOUT-weighted sums over set 46.
    const auto B = [](plain_data& x, int32_t n, int32_t k, int32_t j) { return positive(x, 20, {n, k, j}); };
    // A member whose condition fails is still offered, with the value 0, because a run with kept
    // zeros expects an entry there. Skipping the member would lose it.
    v.push_back(per_2("s01039", pds, BODY(s01039), 5, 1, [=](plain_data& x, reference_rows& w, int32_t k, int32_t j) {
        for (int32_t n = 1; n <= x.size(2); ++n) w.term(col(x, pds, {n, j}), B(x, n, k, j) ? x.r(150, {n, k, j}) : 0.0);
    }));
    v.push_back(per_2("s01040", qca, BODY(s01040), 5, 1, [=](plain_data& x, reference_rows& w, int32_t k, int32_t j) {
        for (int32_t n = 1; n <= x.size(2); ++n)
            w.term(col(x, qca, {n, k, j}), B(x, n, k, j) ? -(x.r(150, {n, k, j}) * x.r(152, {n, j})) : 0.0);
    }));
    // The three routines share the coefficient array c00147 and the loop over set 46; they differ
    // in the sign and in how the column is found.
    for (const auto& [name, vc, body, sign] : std::vector<std::tuple<const char*, int32_t, body_fn, double>>{
             {"s01042", pfa, BODY(s01042), -1.0}, {"s01047", afcom, BODY(s01047), 1.0}, {"s01050", afall, BODY(s01050), 1.0}}) {
        // A C++17 lambda cannot capture a structured binding, so plain copies are made and
        // captured by value. They also have to outlive this loop, since the lambda runs later.
        const int32_t var = vc;
        const double sg = sign;
        v.push_back(per_2(name, var, body, 5, 1, [=](plain_data& x, reference_rows& w, int32_t k, int32_t j) {
            for (int32_t i = 1; i <= x.size(46); ++i) {
                // afcom is indexed by the good alone, so the position in set 36 is already the
                // column; the other two also vary with k and j.
                const int32_t at = var == afcom ? x.map(85, i) : col(x, var, {x.map(85, i), k, j});
                w.term(at, sg * x.r(147, {i, k, j}));
            }
        }));
    }
    v.push_back(per_2("s01055", qc, BODY(s01055), 5, 1, [=](plain_data& x, reference_rows& w, int32_t k, int32_t j) {
        for (int32_t n = 1; n <= x.size(2); ++n)
            w.term(col(x, qc, {n, j}), B(x, n, k, j) ? x.r(150, {n, k, j}) * x.r(152, {n, j}) : 0.0);
    }));
    // E_qfa13, rows (i in set 46, k, j); c = c00145(k, j).
    const auto c = [](plain_data& x, int32_t k, int32_t j) { return x.r(145, {k, j}); };
    using cand3 = std::function<void(plain_data&, reference_rows&, int32_t, int32_t, int32_t)>;
    // The helper fixes the row sets of this equation (46, 5, 1) and appends to v, so the order of
    // the calls below is the order of the cases.
    const auto row3 = [&v](const char* name, int32_t vc, body_fn body, cand3 f) {
        v.push_back(per_3(name, vc, body, 46, 5, 1, std::move(f)));
    };
    // The row index i is left unnamed because neither columns nor values depend on it: the rows of
    // one (k, j) repeat the same entries for each i.
    row3("s01056", pds, BODY(s01056), [=](plain_data& x, reference_rows& w, int32_t, int32_t k, int32_t j) {
        for (int32_t n = 1; n <= x.size(2); ++n)
            w.term(col(x, pds, {n, j}), B(x, n, k, j) ? -(c(x, k, j) * x.r(150, {n, k, j})) : 0.0);
    });
    row3("s01057", qca, BODY(s01057), [=](plain_data& x, reference_rows& w, int32_t, int32_t k, int32_t j) {
        for (int32_t n = 1; n <= x.size(2); ++n)
            w.term(col(x, qca, {n, k, j}), B(x, n, k, j) ? c(x, k, j) * x.r(150, {n, k, j}) * x.r(152, {n, j}) : 0.0);
    });
    // Unlike pds, qca and qc, this entry has no condition on c00020, so a member that fails it
    // still contributes its share.
    row3("s01058", to, BODY(s01058), [=](plain_data& x, reference_rows& w, int32_t, int32_t k, int32_t j) {
        for (int32_t n = 1; n <= x.size(2); ++n) w.term(col(x, to, {n, k, j}), x.r(150, {n, k, j}) * c(x, k, j));
    });
    row3("s01059", pfa, BODY(s01059), [=](plain_data& x, reference_rows& w, int32_t i, int32_t k, int32_t j) {
        w.term(col(x, pfa, {x.map(85, i), k, j}), c(x, k, j));
    });
    row3("s01060", qfa, BODY(s01060), [=](plain_data& x, reference_rows& w, int32_t i, int32_t k, int32_t j) {
        w.constant(col(x, qfa, {x.map(85, i), k, j}), 1.0);
    });
    // These seven variables carry the same coefficient, -(c - 1), and differ in the column alone,
    // so one lambda serves them all.
    const struct {
        const char* name;
        int32_t vcno;
        body_fn body;
    } ones[] = {{"s01062", aosec, BODY(s01062)}, {"s01063", aoreg, BODY(s01063)}, {"s01064", aoall, BODY(s01064)},
                {"s01065", afcom, BODY(s01065)}, {"s01066", afsec, BODY(s01066)}, {"s01067", afreg, BODY(s01067)},
                {"s01068", afall, BODY(s01068)}};
    for (const auto& o : ones) {
        const int32_t vc = o.vcno;
        row3(o.name, vc, o.body, [=](plain_data& x, reference_rows& w, int32_t i, int32_t k, int32_t j) {
            // The column follows the indices the variable has: k for the two indexed by activity,
            // j for the two indexed by region, the good's position in set 36 for afcom, and a
            // combined position for the rest.
            const int32_t at = vc == aosec || vc == afsec ? k
                               : vc == aoreg || vc == afreg ? j
                               : vc == aoall             ? col(x, aoall, {k, j})
                               : vc == afcom             ? x.map(85, i)
                                                         : col(x, afall, {x.map(85, i), k, j});
            // With c = 0 the entry is 1, with c = 0.25 it is 0.75, and with c = 1 it vanishes.
            w.term(at, -(c(x, k, j) - 1.0));
        });
    }
    // Both variables run over the endowments (set 6) while the row's good comes from set 46. The
    // two meet through their positions in set 36: an endowment gets -(c - 1) where the positions
    // agree and 0 elsewhere, so a good that is no endowment has nothing but zeros in its row.
    for (const int32_t vc : {afecom, afeall})
        row3(vc == afecom ? "s01070" : "s01072", vc, vc == afecom ? BODY(s01070) : BODY(s01072),
             [=](plain_data& x, reference_rows& w, int32_t i, int32_t k, int32_t j) {
                 for (int32_t m = 1; m <= x.size(6); ++m)
                     w.term(vc == afecom ? m : col(x, afeall, {m, k, j}),
                            x.map(52, m) == x.map(85, i) ? -(c(x, k, j) - 1.0) : 0.0);
             });
    // The values are those of s01057 with the opposite sign, but the column has no activity index.
    row3("s01073", qc, BODY(s01073), [=](plain_data& x, reference_rows& w, int32_t, int32_t k, int32_t j) {
        for (int32_t n = 1; n <= x.size(2); ++n)
            w.term(col(x, qc, {n, j}),
                   B(x, n, k, j) ? -(c(x, k, j) * x.r(150, {n, k, j}) * x.r(152, {n, j})) : 0.0);
    });
    return v;
}

// Several routines here give the row's own good a in one term and then again as member k = a of
// the sum. Those contributions share a column, so they go through merge, which adds them up, and
// not through term.
std::vector<routine_case> m00053_cases() {
    std::vector<routine_case> v;
    // E_qca, rows (x1 in set 2, x2 in set 5, x3 in set 1); members k over set 2.
    const auto made = [](plain_data& x, int32_t a, int32_t b, int32_t c) { return positive(x, 19, {a, b, c}); };
    // The row's good a decides made, while bought is asked for each member k. The two must not be
    // tested with the same index inside the sums.
    const auto bought = [](plain_data& x, int32_t a, int32_t b, int32_t c) { return positive(x, 20, {a, b, c}); };
    using cand3 = std::function<void(plain_data&, reference_rows&, int32_t, int32_t, int32_t)>;
    const auto row3 = [&v](const char* name, int32_t vc, body_fn body, cand3 f) {
        v.push_back(per_3(name, vc, body, 2, 5, 1, std::move(f)));
    };
    row3("s01074", pds, BODY(s01074), [=](plain_data& x, reference_rows& w, int32_t a, int32_t b, int32_t c) {
        const bool own = made(x, a, b, c) && bought(x, a, b, c);
        // For k = a the loop below hits this same column, so the result there is c00148 * (1 -
        // c00150 of a). With 0.5 and 0.25 that is 0.5 - 0.125 = 0.375.
        w.merge(col(x, pds, {a, c}), own ? x.r(148, {b, c}) : 0.0);
        for (int32_t k = 1; k <= x.size(2); ++k)
            w.merge(col(x, pds, {k, c}),
                    made(x, a, b, c) && bought(x, k, b, c) ? -(x.r(148, {b, c}) * x.r(150, {k, b, c})) : 0.0);
    });
    row3("s01075", qca, BODY(s01075), [=](plain_data& x, reference_rows& w, int32_t a, int32_t b, int32_t c) {
        const bool own = made(x, a, b, c) && bought(x, a, b, c);
        // The own coefficient falls back to 1 and not to 0 when a condition fails, because the
        // row's own variable stays in the equation whether or not the share terms apply.
        w.merge(col(x, qca, {a, b, c}), own ? 1.0 - x.r(148, {b, c}) * x.r(152, {a, c}) : 1.0);
        for (int32_t k = 1; k <= x.size(2); ++k)
            w.merge(col(x, qca, {k, b, c}), made(x, a, b, c) && bought(x, k, b, c)
                                                ? x.r(148, {b, c}) * x.r(150, {k, b, c}) * x.r(152, {k, c})
                                                : 0.0);
    });
    row3("s01076", to, BODY(s01076), [=](plain_data& x, reference_rows& w, int32_t a, int32_t b, int32_t c) {
        const bool m = made(x, a, b, c);
        // Here made alone guards both parts. With c00148 = 0.5 and c00150 = 0.25 the own column
        // ends as -0.5 + 0.125 = -0.375.
        w.merge(col(x, to, {a, b, c}), m ? -x.r(148, {b, c}) : 0.0);
        for (int32_t k = 1; k <= x.size(2); ++k)
            w.merge(col(x, to, {k, b, c}), m ? x.r(148, {b, c}) * x.r(150, {k, b, c}) : 0.0);
    });
    row3("s01077", qo, BODY(s01077), [=](plain_data& x, reference_rows& w, int32_t a, int32_t b, int32_t c) {
        // The column does not depend on a, so the rows of all goods of one activity and region
        // point to the same column.
        w.term(col(x, qo, {b, c}), made(x, a, b, c) ? -1.0 : 0.0);
    });
    // The sum comes first and the own term last, the reverse of the routines above. The order
    // decides where the merged entry stands in the row, so it must not be swapped.
    row3("s01078", qc, BODY(s01078), [=](plain_data& x, reference_rows& w, int32_t a, int32_t b, int32_t c) {
        for (int32_t k = 1; k <= x.size(2); ++k)
            w.merge(col(x, qc, {k, c}), made(x, a, b, c) && bought(x, k, b, c)
                                            ? -(x.r(148, {b, c}) * x.r(150, {k, b, c}) * x.r(152, {k, c}))
                                            : 0.0);
        w.merge(col(x, qc, {a, c}),
                made(x, a, b, c) && bought(x, a, b, c) ? x.r(148, {b, c}) * x.r(152, {a, c}) : 0.0);
    });
    // E_y, rows r.
    v.push_back(per_1("s01086", del_nctaxb, BODY(s01086), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        // The column is the value stored in c00008 for the region, a group number in set 78, so
        // different regions may use the same column in their own rows.
        w.merge(x.ci(8, {r}), -(x.r(156, {r}) * 100.0));
    }));
    v.push_back(per_1("s01087", y, BODY(s01087), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        w.term(r, x.r(79, {r}) - x.r(155, {r}));
    }));
    v.push_back(per_1("s01090", del_indtaxr, BODY(s01090), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        w.term(r, -(x.r(79, {r}) * 100.0));
    }));
    v.push_back(per_1("s01091", gco2q, BODY(s01091), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        w.term(r, -(x.r(156, {r}) * x.r(65, {r})));
    }));
    return v;
}

// Keep the first five cases in this order, the two quotients and then the three logarithms: the
// failure test computes an index into this list.
std::vector<routine_case> m00054_cases() {
    std::vector<routine_case> v;
    // E_u, rows r: quotients by UTILELAS, logarithms of the utility parts.
    for (const auto& [name, vc, body, num] : std::vector<std::tuple<const char*, int32_t, body_fn, double>>{
             {"s01117", y, BODY(s01117), -1.0}, {"s01118", pop, BODY(s01118), 1.0}}) {
        const double n = num;
        v.push_back(per_1(name, vc, body, 1, [n](plain_data& x, reference_rows& w, int32_t r) {
            // quotient stands in for a plain division because the failure test sets the
            // denominator to zero, where a row is expected to hold 1 and not an infinity.
            w.term(r, quotient(n, x.r(161, {r})));
        }));
    }
    for (const auto& [name, vc, body, arg, weight] : std::vector<std::tuple<const char*, int32_t, body_fn, int32_t, int32_t>>{
             {"s01119", dpsave, BODY(s01119), 167, 164},
             {"s01120", dpgov, BODY(s01120), 166, 163},
             {"s01121", dppriv, BODY(s01121), 165, 162}}) {
        const int32_t a = arg, f = weight;
        v.push_back(per_1(name, vc, body, 1, [a, f](plain_data& x, reference_rows& w, int32_t r) {
            // An argument of 1 gives a zero logarithm and thus a zero entry, whatever the weight
            // is.
            w.term(r, -(std::log(x.r(a, {r})) * x.r(f, {r})));
        }));
    }
    v.push_back(per_1("s01122", p, BODY(s01122), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        w.term(r, quotient(1.0, x.r(161, {r})));
    }));
    // E_qpa1, rows (i in set 56, r).
    v.push_back(per_2("s01129", pop, BODY(s01129), 56, 1, [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.term(r, x.r(171, {i, r}) - 1.0);
    }));
    v.push_back(per_2("s01131", ppa, BODY(s01131), 56, 1, [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        // The row index i selects the coefficients, not the columns: each row of a region spans
        // the whole group, with column k placed through the map into set 53.
        for (int32_t k = 1; k <= x.size(56); ++k) w.term(col(x, ppa, {x.map(105, k), r}), -x.r(172, {i, k, r}));
    }));
    v.push_back(per_2("s01132", qpa, BODY(s01132), 56, 1, [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.constant(col(x, qpa, {x.map(105, i), r}), 1.0);
    }));
    // E_uepriv, E_ppriv, E_qpriv, rows r.
    v.push_back(per_1("s01133", yp, BODY(s01133), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        double s = 0.0;
        // The sum starts at 0, so an empty group still offers one candidate, with the value zero,
        // in place of no candidate at all.
        for (int32_t k = 1; k <= x.size(56); ++k) s += x.r(173, {k, r});
        w.term(r, s);
    }));
    // Two variables are combined with two coefficient arrays; the loop and the sign are common to
    // all four routines.
    for (const auto& [name, vc, body, cn] : std::vector<std::tuple<const char*, int32_t, body_fn, int32_t>>{
             {"s01135", ppa, BODY(s01135), 173},
             {"s01136", qpa, BODY(s01136), 173},
             {"s01138", ppa, BODY(s01138), 114},
             {"s01139", qpa, BODY(s01139), 114}}) {
        const int32_t var = vc, csno = cn;
        v.push_back(per_1(name, var, body, 1, [var, csno](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t k = 1; k <= x.size(56); ++k) w.term(col(x, var, {x.map(105, k), r}), -x.r(csno, {k, r}));
        }));
    }
    // E_ppat1, rows (i in set 2, r); g = PMSHR.
    v.push_back(per_2("s01145", pds, BODY(s01145), 2, 1, [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        // The weight 1 - g belongs to pds and g to pms in the next case, so g = 1 empties this
        // entry and g = 0 the other.
        w.term(col(x, pds, {i, r}), -((1.0 - x.r(174, {i, r})) * x.r(260, {i, r})));
    }));
    v.push_back(per_2("s01146", pms, BODY(s01146), 2, 1, [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        w.term(col(x, pms, {i, r}), -(x.r(174, {i, r}) * x.r(262, {i, r})));
    }));
    v.push_back(per_2("s01147", del_nctaxb, BODY(s01147), 2, 1,
                      [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
                          const double g = x.r(174, {i, r});
                          // Both taxes land in one column, so their parts are summed into one
                          // value. With g = 0.25, c00261 = 2 and c00263 = 4 it is -(0.75 * 100 *
                          // 2) - 0.25 * 100 * 4 = -250.
                          w.merge(x.ci(8, {r}), -((1.0 - g) * 100.0 * x.r(261, {i, r})) - g * 100.0 * x.r(263, {i, r}));
                      }));
    v.push_back(per_2("s01149", tpreg, BODY(s01149), 2, 1, [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
        const double g = x.r(174, {i, r});
        // This is the sum of the pds and pms coefficients of the two cases above, since tpreg
        // shifts both parts.
        w.term(r, -(x.r(262, {i, r}) * g) - x.r(260, {i, r}) * (1.0 - g));
    }));
    return v;
}

// Sets: 1 regions, 2 goods, 5 activities, 6 endowments, 36 the firms' nest goods, 44 and 46
// groups in it, 53 the private goods, 56 a group of them, 78 the carbon-tax groups; 99 the
// one-element small set of the composite subset 191.
data_layout layout(int which) {
    // Layout 0 is the ordinary case that the others modify. A subset entry names the map, the
    // small set and the set it points into, so no small set may grow larger than its target.
    data_layout d;
    d.subsets = {{52, 6, 36}, {79, 44, 36}, {85, 46, 36}, {191, 99, 36}, {105, 56, 53}};
    d.value_sets = {{8, 78}};
    d.sizes = {{1, 3}, {2, 3}, {5, 2}, {6, 3}, {36, 7}, {44, 2}, {46, 3}, {53, 5}, {56, 3}, {78, 2}, {99, 1}};
    // The commas keep all four changes under the one if; with semicolons the last three would hit
    // every layout. This layout has a single good and endowment and leaves the groups 46 and 56
    // empty.
    if (which == 1) d.sizes[2] = 1, d.sizes[46] = 0, d.sizes[56] = 0, d.sizes[6] = 1;
    if (which == 2) d.sizes[1] = 0;
    // No goods at all, while sets 46 and 6 are as large as set 36.
    if (which == 3) d.sizes[2] = 0, d.sizes[36] = 4, d.sizes[46] = 4, d.sizes[6] = 4, d.sizes[5] = 3, d.sizes[1] = 2;
    return d;
}

// Conditions on both sides and at NaN, shares and elasticities at 0 and 1, a qca own product of 1.
void special_values(plain_data& x) {
    // Without a region or an activity the element 1 used below does not exist, so nothing may be
    // written.
    if (x.size(1) == 0 || x.size(5) == 0) return;
    if (x.size(2) > 0) {
        x.c(19, {1, 1, 1}) = -0.5f;
        x.c(20, {1, 1, 1}) = 0.0f;
        if (x.size(2) > 1) {
            // Good 2 passes the c00019 test but has a NaN in c00020. A routine that tested for
            // "not <= 0" would let it through, while the reference's "> 0" does not.
            x.c(20, {2, 1, 1}) = std::nanf("");
            x.c(19, {2, 1, 1}) = 0.75f;
            x.c(20, {1, 2 <= x.size(5) ? 2 : 1, 1}) = -1.0f;
            x.c(150, {2, 1, 1}) = 0.0f;
        }
        x.c(152, {1, 1}) = 0.0f;
        x.c(174, {1, 1}) = 0.0f;
        // Goods 1 and 2 take the shares 0 and 1, so the pms entry vanishes in one row and the pds
        // entry in the other.
        if (x.size(2) > 1) x.c(174, {2, 1}) = 1.0f;
        if (x.size(5) > 1) {
            // For good 1 in activity 2 the own coefficient of qca becomes 1 - 0.5 * 2 = 0, with
            // both conditions met by the last two lines of this block.
            x.c(148, {2, 1}) = 0.5f;
            x.c(152, {1, 1}) = 2.0f;
            x.c(19, {1, 2, 1}) = 1.0f;
            x.c(20, {1, 2, 1}) = 1.0f;
        }
    }
    // At 1 the -(c - 1) entries vanish; at 0, set on the next line for region 2, the entries
    // scaled by c vanish and those become 1.
    x.c(145, {1, 1}) = 1.0f;
    if (x.size(1) > 1) x.c(145, {1, 2}) = 0.0f;
    if (x.size(5) > 1) x.c(148, {1, 1}) = 0.0f;
    // Equal values make the difference in the y coefficient of E_y exactly zero.
    x.c(79, {1}) = x.c(155, {1});
    x.c(167, {1}) = 1.0f;  // ln 1 = 0
    if (x.size(56) > 0) {
        x.c(171, {1, 1}) = 1.0f;
        x.c(173, {1, 1}) = 0.0f;
        // The entry is the negated coefficient, so zeros of both signs are offered: the line above
        // leads to -0, this one to +0.
        x.c(114, {1, 1}) = -0.0f;
    }
    if (x.size(46) > 0) x.c(147, {1, 1, 1}) = 0.0f;
}

TEST(Equations1Incomes, EveryRoutineAgreesWithTheReference) {
    std::vector<routine_case> cases = m00052_cases();
    for (auto&& c : m00053_cases()) cases.push_back(std::move(c));
    for (auto&& c : m00054_cases()) cases.push_back(std::move(c));
    // Four layouts with two zero modes, each with and without special values, make 16 runs; each
    // draws different data because the seed advances per run.
    uint32_t seed = 41;
    for (int which = 0; which < 4; ++which)
        for (const bool kzc : {false, true})
            for (const bool special : {false, true}) {
                // The return value maps routine names to recorded failures. Ordinary data must
                // leave it empty, as no denominator is zero and no logarithm gets a non-positive
                // argument.
                const auto failed = run_cases(cases, layout(which), seed++, kzc, [special](plain_data& x) {
                    if (special) special_values(x);
                });
                EXPECT_TRUE(failed.empty()) << "layout " << which;
            }
}

// The own entry of qca and the member k = x1 merge into one entry at the row's own column,
// placed first; where MAKES fails the own value 1 stands alone; the members-then-own qc puts the
// merged entry where member k = x1 stands.
TEST(Equations1Incomes, OwnAndMemberTermsMerge) {
    submatrix_data x;
    x.sizes = {{1, 1}, {2, 2}, {5, 1}};
    x.fill(3, {}, {});
    x.c(19, {1, 1, 1}) = 2.0f, x.c(19, {2, 1, 1}) = -2.0f;
    x.c(20, {1, 1, 1}) = 1.0f, x.c(20, {2, 1, 1}) = 1.0f;
    x.c(148, {1, 1}) = 0.5f;
    x.c(150, {1, 1, 1}) = 0.25f, x.c(150, {2, 1, 1}) = 0.75f;
    x.c(152, {1, 1}) = 3.0f, x.c(152, {2, 1}) = 4.0f;
    x.vcno = qca;
    body_s01075(x);
    ASSERT_EQ(x.out.size(), 2u);
    ASSERT_EQ(x.out[0].size(), 2u);
    EXPECT_EQ(x.out[0][0].col, 1);
    // Own and member part give (1 - 1.5) + 0.375 = -0.125. The inputs are small binary fractions,
    // so the arithmetic is exact and equality can be tested.
    EXPECT_EQ(x.out[0][0].value, static_cast<double>(static_cast<float>(1.0 - 0.5 * 3.0) + 0.5f * 0.25f * 3.0f));
    EXPECT_EQ(x.out[0][1].col, 2);
    EXPECT_EQ(x.out[0][1].value, 0.5 * 0.75 * 4.0);
    ASSERT_EQ(x.out[1].size(), 1u);  // MAKES of good 2 fails: the own 1 only
    EXPECT_EQ(x.out[1][0].col, 2);
    EXPECT_EQ(x.out[1][0].value, 1.0);

    x.out.clear(), x.marks.clear();
    x.vcno = qc;
    // Good 2 now passes the condition that failed before; otherwise its row would have no entries
    // to merge.
    x.c(19, {2, 1, 1}) = 2.0f;
    body_s01078(x);
    ASSERT_EQ(x.out[1].size(), 2u);
    EXPECT_EQ(x.out[1][0].col, 1);
    EXPECT_EQ(x.out[1][1].col, 2);  // member 2 then the own term merged into it
    // The member part is -1.5 and the own part 2, so the merged entry is 0.5.
    EXPECT_EQ(x.out[1][1].value, static_cast<double>(-(0.5f * 0.75f * 4.0f) + 0.5f * 4.0f));

    // an empty group: the sum of XWCONSHR is -0 after its negation, kept only with kept zeros
    submatrix_data z;
    z.sizes = {{1, 1}, {56, 0}};
    z.fill(1, {}, {});
    z.vcno = yp;
    body_s01133(z);
    EXPECT_TRUE(z.out.at(0).empty());
    z.out.clear();
    z.kzc = true;
    body_s01133(z);
    ASSERT_EQ(z.out.at(0).size(), 1u);
    EXPECT_TRUE(std::signbit(z.out[0][0].value));
}

// A zero UTILELAS: the entry 1 in every such row, the first recorded with its division number,
// numerator and region; a non-positive utility part stops the routine at its row.
TEST(Equations1Incomes, DivisionAndLogarithmFailures) {
    const auto cases = m00054_cases();
    const auto failed = run_cases(cases, layout(0), 9, false, [](plain_data& x) {
        // Zeros of both signs are planted, as either must count as a zero denominator. Region 2
        // comes first, so it is the one expected in the record although region 3 fails too.
        x.c(161, {2}) = -0.0f;
        x.c(161, {3}) = 0.0f;
    });
    const struct {
        const char* name;
        int32_t number;
        double numerator;
    } divisions[] = {{"s01117", 1, -1.0}, {"s01118", 3, 1.0}, {"s01122", 5, 1.0}};
    // Exactly the three dividing routines may fail; the logarithm arguments are left as filled.
    ASSERT_EQ(failed.size(), 3u);
    for (const auto& d : divisions) {
        const auto& f = failed.at(d.name);
        EXPECT_EQ(f.code, 2) << d.name;
        EXPECT_EQ(f.number, d.number) << d.name;
        EXPECT_EQ(f.x, d.numerator) << d.name;
        EXPECT_EQ(f.y, 0.0) << d.name;
        EXPECT_EQ(f.where, (std::vector<std::pair<std::string, int32_t>>{{"r", 2}})) << d.name;
    }
    const struct {
        const char* name;
        int32_t csno, number;
        float bad;
    } logs[] = {{"s01119", 167, 1, 0.0f}, {"s01120", 166, 3, -2.0f}, {"s01121", 165, 5, -0.0f}};
    for (const auto& l : logs) {
        submatrix_data x;
        x.sizes = layout(0).sizes;
        x.fill(4, layout(0).subsets, layout(0).value_sets);
        x.c(l.csno, {2}) = l.bad;
        // Region 3 is bad as well, with another value, so the expected region 2 and its value show
        // that the routine stopped at the first bad row.
        x.c(l.csno, {3}) = -1.0f;
        // Numbers 1, 3 and 5 give the positions 2, 3 and 4 by integer division, just past the two
        // quotient cases. The name check catches a list whose order has changed.
        const auto run = cases[static_cast<std::size_t>(l.number / 2 + 2)];
        ASSERT_STREQ(run.name, l.name);
        x.vcno = run.vcno;
        EXPECT_THROW(run.body(x), log_stop);
        EXPECT_EQ(x.out.size(), 1u) << l.name;  // the first row only was handed over
        EXPECT_EQ(x.failed.code, 32);
        EXPECT_EQ(x.failed.number, l.number);
        EXPECT_EQ(x.failed.x, static_cast<double>(l.bad));
        EXPECT_EQ(x.failed.where, (std::vector<std::pair<std::string, int32_t>>{{"r", 2}}));
    }
}

}  // namespace
