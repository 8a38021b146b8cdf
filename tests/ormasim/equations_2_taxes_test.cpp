// The generated submatrix bodies of the tax-revenue, CO2-total, carbon-tax and real-factor-price
// equations against a reference written from the equations' term tables; zero price indices.
#include "equations_2_generated.h"

// The ## pastes the argument onto body_, so BODY(s01379) calls body_s01379. The lambda captures
// nothing, which lets it convert to the plain void (*)(submatrix_data&) pointers held in the
// arrays and structs below; with a capture that conversion would no longer compile.
#define BODY(n) [](submatrix_data& x) { body_##n(x); }

namespace {

using namespace equations_2;
using namespace ormasim;

// Each triple is a subset number, the set it runs over and the set its images lie in: {28, 16, 2}
// lets x.map(28, k) take k from set 16 to a position in set 2. In each table of tax_sizes the
// middle set is no larger than the last one, and a new table has to keep that.
const std::vector<subset> tax_subsets = {{86, 2, 53},  {107, 2, 63}, {127, 2, 73}, {1, 3, 2},    {52, 6, 36},
                                         {28, 16, 2},  {60, 16, 36}, {91, 16, 53}, {112, 16, 63}, {132, 16, 73},
                                         {10, 11, 6}};
// Coefficient 8 holds element numbers of set 78, which the equations use as columns of variable 54
// and compare with row b in s01466, so its values must stay within the size of set 78.
const std::map<int32_t, int32_t> tax_values = {{8, 78}};

// The second table makes sets 3 and 16 as large as set 2. The third empties sets 1, 16 and 78
// together: with no element in set 1 there is no coefficient 8 that would need a group in the
// empty set 78.
std::vector<std::map<int32_t, int32_t>> tax_sizes() {
    return {
        {{1, 3}, {2, 4}, {3, 2}, {5, 2}, {6, 3}, {11, 2}, {16, 2}, {36, 6}, {53, 5}, {63, 4}, {73, 5}, {78, 2}},
        {{1, 2}, {2, 3}, {3, 3}, {5, 1}, {6, 2}, {11, 1}, {16, 3}, {36, 4}, {53, 3}, {63, 3}, {73, 4}, {78, 1}},
        {{1, 0}, {2, 2}, {3, 1}, {5, 2}, {6, 2}, {11, 2}, {16, 0}, {36, 3}, {53, 2}, {63, 2}, {73, 2}, {78, 0}},
    };
}

// The purchase-tax equations: price terms t (c117 s - 1), quantity terms minus the two taxes.
void purchase_cases(std::vector<routine_case>& v, const char* names[6], void (*bodies[6])(submatrix_data&),
                    int32_t dtax, int32_t mtax, int32_t dshr, int32_t mshr, int32_t nctax, int32_t qss,
                    int32_t qvcno, int32_t pvcno, int32_t rvcno) {
    // The cases run after this function has returned, so the lambda copies the coefficient numbers
    // with [=]. With c117 = 1.2, t = 2 and s = 0.5 the term is 2 * 1.2 * 0.5 - 2 = -0.8.
    v.push_back(rows_over(names[0], 1, bodies[0], 1, [=](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t j = 1; j <= x.size(2); ++j)
            w.term(col(x, 1, {j, i}), x.r(117, {j, i}) * x.r(dtax, {j, i}) * x.r(dshr, {j, i}) - x.r(dtax, {j, i}));
    }));
    v.push_back(rows_over(names[1], 3, bodies[1], 1, [=](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t j = 1; j <= x.size(2); ++j)
            w.term(col(x, 3, {j, i}), x.r(117, {j, i}) * x.r(mtax, {j, i}) * x.r(mshr, {j, i}) - x.r(mtax, {j, i}));
    }));
    v.push_back(rows_over(names[2], 54, bodies[2], 1, [=](plain_data& x, reference_rows& w, int32_t i) {
        w.merge(x.ci(8, {i}), x.r(nctax, {i}));
    }));
    // The quantity column lies in the set that subset qss leads to, so j is mapped for the column
    // while the tax coefficients take j itself. Taxes 0.3 and 0.2 give -0.5; the price equation
    // below has the same sum times c117 and an unmapped j.
    v.push_back(rows_over(names[3], qvcno, bodies[3], 1, [=](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t j = 1; j <= x.size(2); ++j)
            w.term(col(x, qvcno, {x.map(qss, j), i}), -x.r(mtax, {j, i}) - x.r(dtax, {j, i}));
    }));
    v.push_back(rows_over(names[4], pvcno, bodies[4], 1, [=](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t j = 1; j <= x.size(2); ++j)
            w.term(col(x, pvcno, {j, i}), -(x.r(mtax, {j, i}) + x.r(dtax, {j, i})) * x.r(117, {j, i}));
    }));
    v.push_back(rows_over(names[5], rvcno, bodies[5], 1,
                          [](plain_data& x, reference_rows& w, int32_t i) { w.term(i, 100.0 * x.r(79, {i})); }));
}

std::vector<routine_case> m00062_cases() {
    std::vector<routine_case> v;
    // Names and bodies are parallel: entry n of one belongs to entry n of the other. A parameter
    // written as names[6] is a pointer in C++, so a shorter array would still compile and be read
    // past its end.
    const char* pc[] = {"s01379", "s01380", "s01381", "s01383", "s01384", "s01386"};
    void (*pcb[])(submatrix_data&) = {BODY(s01379), BODY(s01380), BODY(s01381),
                                      BODY(s01383), BODY(s01384), BODY(s01386)};
    // Nine numbers of one type follow each other, so a swap compiles without notice. Here they are
    // dtax 87, mtax 88, dshr 260, mshr 262, nctax 676, subset 86, and variables 107, 109 and 161.
    purchase_cases(v, pc, pcb, 87, 88, 260, 262, 676, 86, 107, 109, 161);
    const char* gc[] = {"s01387", "s01388", "s01389", "s01391", "s01392", "s01393"};
    void (*gcb[])(submatrix_data&) = {BODY(s01387), BODY(s01388), BODY(s01389),
                                      BODY(s01391), BODY(s01392), BODY(s01393)};
    // Here 107 is the subset that leads into set 63, whereas in the call above it is a variable
    // number; subsets, variables and coefficients are numbered separately.
    purchase_cases(v, gc, gcb, 82, 83, 187, 188, 679, 107, 112, 113, 162);
    const char* ic[] = {"s01394", "s01395", "s01396", "s01398", "s01399", "s01400"};
    void (*icb[])(submatrix_data&) = {BODY(s01394), BODY(s01395), BODY(s01396),
                                      BODY(s01398), BODY(s01399), BODY(s01400)};
    purchase_cases(v, ic, icb, 92, 93, 209, 210, 726, 127, 118, 119, 163);
    // E_del_taxrexp, rows i; k over set 1, j over set 2
    auto exp3 = [&](const char* name, int32_t vcno, void (*body)(submatrix_data&), bool three,
                    std::function<double(plain_data&, int32_t, int32_t, int32_t)> value) {
        // Row i and the summed k both run over set 1. With three set, the column depends on i;
        // without it the column is (j, k) and the rows meet in the same columns. The flag, the
        // number and the value function are copied into the case.
        v.push_back(rows_over(name, vcno, body, 1, [=](plain_data& x, reference_rows& w, int32_t i) {
            for (int32_t k = 1; k <= x.size(1); ++k)
                for (int32_t j = 1; j <= x.size(2); ++j)
                    w.term(three ? col(x, vcno, {j, i, k}) : col(x, vcno, {j, k}), value(x, j, i, k));
        }));
    };
    exp3("s01402", 3, BODY(s01402), false,
         [](plain_data& x, int32_t j, int32_t i, int32_t k) { return -(x.r(105, {j, i, k}) * x.r(232, {j, k})); });
    exp3("s01405", 121, BODY(s01405), true, [](plain_data& x, int32_t j, int32_t i, int32_t k) {
        return -((x.r(232, {j, k}) - 1.0) * x.r(105, {j, i, k}));
    });
    v.push_back(rows_over("s01407", 127, BODY(s01407), 1, [](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t j = 1; j <= x.size(3); ++j) w.term(x.map(1, j), x.r(569, {j, i}));
    }));
    // With c105 = 4, c232 = 1.25, c247 = 0.8 and c42 = 3 the value is 4 - 3 = 1.
    exp3("s01412", 133, BODY(s01412), true, [](plain_data& x, int32_t j, int32_t i, int32_t k) {
        return x.r(105, {j, i, k}) * x.r(232, {j, k}) * x.r(247, {j, i, k}) - x.r(42, {j, i, k});
    });
    exp3("s01413", 134, BODY(s01413), false,
         [](plain_data& x, int32_t j, int32_t i, int32_t k) { return x.r(105, {j, i, k}) * x.r(232, {j, k}); });
    exp3("s01414", 135, BODY(s01414), true,
         [](plain_data& x, int32_t j, int32_t i, int32_t k) { return x.r(105, {j, i, k}) * x.r(232, {j, k}); });
    v.push_back(rows_over("s01415", 164, BODY(s01415), 1,
                          [](plain_data& x, reference_rows& w, int32_t i) { w.term(i, 100.0 * x.r(79, {i})); }));
    return v;
}

std::vector<routine_case> m00063_cases() {
    std::vector<routine_case> v;
    // E_del_taxrimp, rows r; s over set 1, c over set 2
    auto imp = [&](const char* name, int32_t vcno, void (*body)(submatrix_data&), bool three,
                   std::function<double(plain_data&, int32_t, int32_t, int32_t)> value) {
        v.push_back(rows_over(name, vcno, body, 1, [=](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t s = 1; s <= x.size(1); ++s)
                for (int32_t c = 1; c <= x.size(2); ++c)
                    w.term(three ? col(x, vcno, {c, s, r}) : col(x, vcno, {c, s}), value(x, c, s, r));
        }));
    };
    // Equal to c247 * c107 * (c232 - 1), written as the difference of two products: c232 = 1.1,
    // c107 = 10 and c247 = 0.9 give 9.9 - 9 = 0.9. s01416, s01426 and s01427 share it.
    const auto tax = [](plain_data& x, int32_t c, int32_t s, int32_t r) {
        return x.r(232, {c, r}) * x.r(107, {c, s, r}) * x.r(247, {c, s, r}) - x.r(247, {c, s, r}) * x.r(107, {c, s, r});
    };
    imp("s01416", 1, BODY(s01416), false, tax);
    imp("s01420", 121, BODY(s01420), true, [](plain_data& x, int32_t c, int32_t s, int32_t r) {
        return -((x.r(232, {c, r}) - 1.0) * x.r(107, {c, s, r}));
    });
    v.push_back(rows_over("s01422", 127, BODY(s01422), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t m = 1; m <= x.size(3); ++m) w.term(x.map(1, m), x.r(577, {m, r}));
    }));
    imp("s01426", 132, BODY(s01426), false, tax);
    imp("s01427", 133, BODY(s01427), true, tax);
    imp("s01429", 135, BODY(s01429), true, [](plain_data& x, int32_t c, int32_t s, int32_t r) {
        return x.r(107, {c, s, r}) * x.r(232, {c, r}) - x.r(44, {c, s, r});
    });
    v.push_back(rows_over("s01430", 165, BODY(s01430), 1,
                          [](plain_data& x, reference_rows& w, int32_t r) { w.term(r, 100.0 * x.r(79, {r})); }));
    // E_del_taxrinc
    v.push_back(rows_over("s01433", 65, BODY(s01433), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t a = 1; a <= x.size(5); ++a)
            for (int32_t e = 1; e <= x.size(6); ++e) w.term(col(x, 65, {e, a, r}), x.r(104, {e, a, r}) - x.r(17, {e, a, r}));
    }));
    v.push_back(rows_over("s01434", 73, BODY(s01434), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t a = 1; a <= x.size(5); ++a)
            for (int32_t e = 1; e <= x.size(6); ++e) w.term(col(x, 73, {x.map(52, e), a, r}), -x.r(104, {e, a, r}));
    }));
    v.push_back(rows_over("s01435", 166, BODY(s01435), 1,
                          [](plain_data& x, reference_rows& w, int32_t r) { w.term(r, 100.0 * x.r(79, {r})); }));
    // E_gco2t, rows r; k over set 16 with p its element of set 2, X = CO2(r,p) C00739(r,k), E = c117(p,r)
    struct pair_case {
        // One entry yields two routines that share tax coefficients d and m: q on the columns
        // reached through subset qss, and p on the columns of the set 2 element, with the extra
        // factor c117.
        const char* q;
        int32_t qvcno, qss, d, m;
        void (*qb)(submatrix_data&);
        const char* p;
        int32_t pvcno;
        void (*pb)(submatrix_data&);
    };
    // Both factors take r first, unlike the tax coefficients of this equation, and the first one
    // needs the set 2 element while the second is read at k.
    auto xk = [](plain_data& x, int32_t r, int32_t k) { return x.r(62, {r, x.map(28, k)}) * x.r(739, {r, k}); };
    v.push_back(rows_over("s01449", 1, BODY(s01449), 1, [=](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t k = 1; k <= x.size(16); ++k) {
            const int32_t p = x.map(28, k);
            const double X = xk(x, r, k), E = x.r(117, {p, r});
            // Coefficient 743 is read at k, the ones in the bracket at p. With X = 2, E = 1.5 and
            // a bracket of 0.3 the value is c743 - 0.9.
            w.term(col(x, 1, {p, r}), x.r(743, {k, r}) - X * E * (x.r(51, {p, r}) * x.r(187, {p, r}) +
                                                                  x.r(59, {p, r}) * x.r(209, {p, r}) +
                                                                  x.r(55, {p, r}) * x.r(260, {p, r})));
        }
    }));
    v.push_back(rows_over("s01450", 3, BODY(s01450), 1, [=](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t k = 1; k <= x.size(16); ++k) {
            const int32_t p = x.map(28, k);
            const double X = xk(x, r, k), E = x.r(117, {p, r});
            w.term(col(x, 3, {p, r}), x.r(744, {k, r}) - X * E * (x.r(53, {p, r}) * x.r(188, {p, r}) +
                                                                  x.r(61, {p, r}) * x.r(210, {p, r}) +
                                                                  x.r(57, {p, r}) * x.r(262, {p, r})));
        }
    }));
    v.push_back(rows_over("s01452", 54, BODY(s01452), 1,
                          [](plain_data& x, reference_rows& w, int32_t r) { w.merge(x.ci(8, {r}), x.r(752, {r})); }));
    v.push_back(rows_over("s01453", 73, BODY(s01453), 1, [=](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t a = 1; a <= x.size(5); ++a)
            for (int32_t k = 1; k <= x.size(16); ++k) {
                const int32_t p = x.map(28, k);
                // One k is mapped twice: subset 60 gives the column's position in set 36, subset
                // 28 gives p for coefficients 47 and 49.
                w.term(col(x, 73, {x.map(60, k), a, r}), xk(x, r, k) * (x.r(47, {p, a, r}) + x.r(49, {p, a, r})));
            }
    }));
    const pair_case pairs[] = {
        {"s01454", 107, 91, 55, 57, BODY(s01454), "s01455", 109, BODY(s01455)},
        {"s01456", 112, 112, 51, 53, BODY(s01456), "s01457", 113, BODY(s01457)},
        {"s01458", 118, 132, 59, 61, BODY(s01458), "s01459", 119, BODY(s01459)},
    };
    // pc is a reference, and [=] copies the pair_case it refers to, so the cases do not depend on
    // the local array once this function has ended.
    for (const auto& pc : pairs) {
        v.push_back(rows_over(pc.q, pc.qvcno, pc.qb, 1, [=](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t k = 1; k <= x.size(16); ++k) {
                const int32_t p = x.map(28, k);
                w.term(col(x, pc.qvcno, {x.map(pc.qss, k), r}), xk(x, r, k) * (x.r(pc.d, {p, r}) + x.r(pc.m, {p, r})));
            }
        }));
        v.push_back(rows_over(pc.p, pc.pvcno, pc.pb, 1, [=](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t k = 1; k <= x.size(16); ++k) {
                const int32_t p = x.map(28, k);
                w.term(col(x, pc.pvcno, {p, r}),
                       x.r(117, {p, r}) * xk(x, r, k) * (x.r(pc.d, {p, r}) + x.r(pc.m, {p, r})));
            }
        }));
    }
    return v;
}

std::vector<routine_case> m00064_cases() {
    std::vector<routine_case> v;
    // E_del_rctax: del_nctaxb(B(r)) -1/PIND(r), p(r) 0.01 NCTAXLEV(r)/PIND(r)
    v.push_back(rows_over("s01463", 54, BODY(s01463), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        w.merge(x.ci(8, {r}), quotient(-1.0, x.r(276, {r})));
    }));
    v.push_back(rows_over("s01464", 102, BODY(s01464), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        // This 0.01 is a double, while the exact test below uses 0.01f widened to double. The two
        // differ by about 2 parts in 100 million, which is less than the spacing of neighbouring
        // float values.
        w.term(r, 0.01 * x.r(65, {r}) / x.r(276, {r}));
    }));
    v.push_back(rows_over("s01466", 102, BODY(s01466), 78, [](plain_data& x, reference_rows& w, int32_t b) {
        // Row b runs through every region and gives a zero where the region's group is another
        // one. With groups 1, 2, 1 row 1 has -c79(1), 0 and -c79(3); the zero is still passed on,
        // since runs with kzc set may keep it.
        for (int32_t r = 1; r <= x.size(1); ++r) w.term(r, x.ci(8, {r}) == b ? -x.r(79, {r}) : 0.0);
    }));
    v.push_back(rows_over("s01468", 54, BODY(s01468), 78, [](plain_data& x, reference_rows& w, int32_t b) {
        w.term(b, quotient(-1.0, x.r(278, {b})));
    }));
    v.push_back(rows_over("s01469", 172, BODY(s01469), 78, [](plain_data& x, reference_rows& w, int32_t b) {
        w.term(b, 0.01 * x.r(279, {b}) / x.r(278, {b}));
    }));
    v.push_back(rows_over("s01471", 54, BODY(s01471), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        w.merge(x.ci(8, {r}), -(100.0 * x.r(280, {r}) * x.r(156, {r})));
    }));
    v.push_back(rows_over("s01472", 55, BODY(s01472), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        w.term(r, x.r(280, {r}) * x.r(65, {r}) * x.r(156, {r}));
    }));
    v.push_back(rows_over("s01473", 96, BODY(s01473), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        w.term(r, -(x.r(280, {r}) * x.r(65, {r}) * x.r(156, {r})));
    }));
    v.push_back(rows_over("s01474", 167, BODY(s01474), 1,
                          [](plain_data& x, reference_rows& w, int32_t r) { w.term(r, 100.0 * x.r(79, {r})); }));
    v.push_back(rows_over("s01475", 174, BODY(s01475), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        w.term(r, -(100.0 * x.r(65, {r}) * x.r(156, {r})));
    }));
    // E_pebfactreal, rows (k, r), k in set 11
    v.push_back(rows_over2("s01489", 11, BODY(s01489), 11, 1, [](plain_data& x, reference_rows& w, int32_t k, int32_t r) {
        // The column needs k as an element of set 6, which subset 10 supplies, while coefficient
        // 289 is read at k itself.
        for (int32_t a = 1; a <= x.size(5); ++a) w.term(col(x, 11, {x.map(10, k), a, r}), -x.r(289, {k, a, r}));
    }));
    // E_psw row r: C00665 on pds(i, r), minus VST(m, r) on pds(M1(m), r)
    v.push_back(rows_over("s01495", 1, BODY(s01495), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t i = 1; i <= x.size(2); ++i) w.term(col(x, 1, {i, r}), x.r(665, {i, r}));
        // The images M1(m) are themselves among the i of the loop above, so these parts fall on
        // columns the row already has; hence merge and not term.
        for (int32_t m = 1; m <= x.size(3); ++m) w.merge(col(x, 1, {x.map(1, m), r}), -x.r(45, {m, r}));
    }));
    return v;
}

TEST(Equations2Taxes, EveryRoutineAgreesWithTheReference) {
    // Each call gets its own seed: three size tables, two values of kzc and three lists make 18
    // calls with seeds 101 to 118. Inserting a call shifts the seeds of those after it.
    uint32_t seed = 101;
    for (const auto& sizes : tax_sizes()) {
        for (const bool kzc : {false, true}) {
            check_routines(m00062_cases(), tax_subsets, sizes, tax_values, seed++, kzc);
            check_routines(m00063_cases(), tax_subsets, sizes, tax_values, seed++, kzc);
            check_routines(m00064_cases(), tax_subsets, sizes, tax_values, seed++, kzc);
        }
    }
}

// Known rows of the carbon tax: -1/PIND on the group's column, 0.01 NCTAXLEV/PIND on p(r); two
// regions of one group put one entry each (different rows) in the same column.
TEST(Equations2Taxes, KnownCarbonTaxRows) {
    submatrix_data x;
    // With a single element in set 78, coefficient 8 has no other group to give than 1, so both
    // regions share column 1.
    x.sizes = {{1, 2}, {78, 1}};
    x.fill(1, {}, tax_values);
    // Set after fill so that these values are the ones in place. 2 and 0.5 are powers of two, so
    // -0.5 and -2 are exact and can be compared with EXPECT_EQ.
    x.c(276, {1}) = 2.0f;
    x.c(276, {2}) = 0.5f;
    x.c(65, {1}) = 3.0f;
    x.vcno = 54;
    body_s01463(x);
    ASSERT_EQ(x.out.size(), 2u);
    EXPECT_EQ(x.out[0].size(), 1u);
    EXPECT_EQ(x.out[0][0].col, 1);
    EXPECT_EQ(x.out[0][0].value, -0.5);
    EXPECT_EQ(x.out[1][0].col, 1);
    EXPECT_EQ(x.out[1][0].value, -2.0);
    x.out.clear();
    x.vcno = 102;
    body_s01464(x);
    // (1/2) 0.01f 3 in double, rounded once
    EXPECT_EQ(x.out[0][0].value, static_cast<float>(0.5 * static_cast<double>(0.01f) * 3.0));
}

// Zero price indices: the whole quotient becomes 1 with the first failure recorded (division 1,
// numerator -1, index r or b).
TEST(Equations2Taxes, ZeroPriceIndexRecordsDivisionOne) {
    struct zero_case {
        void (*body)(submatrix_data&);
        int32_t vcno, csno;
        const char* index;
        int32_t divno;
        double numerator;
    };
    // The first two routines divide -1 by the price index as division 1; the other two form its
    // reciprocal, 1 over the index, as division 3, and multiply on.
    const zero_case cases[] = {{BODY(s01463), 54, 276, "r", 1, -1.0},
                               {BODY(s01468), 54, 278, "b", 1, -1.0},
                               {BODY(s01464), 102, 276, "r", 3, 1.0},
                               {BODY(s01469), 172, 278, "b", 3, 1.0}};
    for (const auto& c : cases) {
        submatrix_data x;
        x.sizes = {{1, 3}, {78, 3}};
        x.fill(2, {}, tax_values);
        // Elements 2 and 3 both fail but the record names 2, so the first failure is kept. -0.0f
        // compares equal to zero and counts as a zero divisor as well.
        x.c(c.csno, {2}) = 0.0f;
        x.c(c.csno, {3}) = -0.0f;
        x.vcno = c.vcno;
        c.body(x);
        EXPECT_EQ(x.failed.code, 2);
        EXPECT_EQ(x.failed.number, c.divno);
        EXPECT_EQ(x.failed.x, c.numerator);
        EXPECT_EQ(x.failed.where, (std::vector<std::pair<std::string, int32_t>>{{c.index, 2}}));
        ASSERT_EQ(x.out.size(), 3u);
        // With division 1 the entry is the quotient itself. With division 3 the quotient is a
        // factor of the value, which the next test checks.
        if (c.divno == 1) {
            EXPECT_EQ(x.out[1][0].value, 1.0);
            EXPECT_EQ(x.out[2][0].value, 1.0);
        }
    }
}

// The quotient 1 of a zero price index goes on into the rest of the value: p(r) gets
// 0.01 NCTAXLEV(r), pyb(b) 0.01 NCTAXLEVB(b), each rounded once; a nonzero index divides as usual.
TEST(Equations2Taxes, ZeroPriceIndexKeepsTheRestOfTheValue) {
    struct go_on_case {
        void (*body)(submatrix_data&);
        int32_t vcno, divisor, factor;
    };
    const go_on_case cases[] = {{BODY(s01464), 102, 276, 65}, {BODY(s01469), 172, 278, 279}};
    for (const auto& c : cases) {
        for (const float zero : {0.0f, -0.0f}) {
            submatrix_data x;
            x.sizes = {{1, 2}, {78, 2}};
            x.fill(2, {}, tax_values);
            x.c(c.divisor, {1}) = zero;
            x.c(c.divisor, {2}) = 8.0f;
            x.c(c.factor, {1}) = 4.0f;
            x.c(c.factor, {2}) = 3.0f;
            x.vcno = c.vcno;
            c.body(x);
            EXPECT_EQ(x.failed.code, 2);
            ASSERT_EQ(x.out.size(), 2u);
            ASSERT_EQ(x.out[0].size(), 1u);
            // Quotient 1 leaves 0.01f * 4, about 0.04; the row with index 8 gives 0.125 * 0.01f *
            // 3, about 0.00375. The variable number in the message tells which routine failed.
            EXPECT_EQ(x.out[0][0].value, static_cast<float>(static_cast<double>(0.01f) * 4.0)) << c.vcno;
            EXPECT_EQ(x.out[1][0].value, static_cast<float>(0.125 * static_cast<double>(0.01f) * 3.0)) << c.vcno;
        }
    }
}

}  // namespace
