// The generated submatrix bodies of the import-price, margin, domestic-sales, domestic-price and
// endowment equations against a reference written from the equations' term tables.
#include "equations_2_generated.h"

namespace {

using namespace equations_2;
using namespace ormasim;

// Sets of these blocks: 1 regions, 2 goods, 3 margin goods (a subset of 2), 5 activities,
// 6 endowments, 9 and 10 mobile and sluggish endowments (subsets of 6 and 11), 11 endowment
// goods, 36/53/63/73 the goods of the demand nests, 78 the carbon-tax groups.
const std::vector<subset> import_subsets = {{1, 3, 2},   {49, 2, 36}, {86, 2, 53}, {107, 2, 63}, {127, 2, 73},
                                            {4, 9, 6},   {6, 10, 6},  {8, 9, 11},  {9, 10, 11},  {54, 9, 36}};
// Coefficient 8 holds element numbers, so fill must know which set they come from: with 78 sized 2
// its values are 1 or 2. An integer coefficient left out of this map is filled with 0, which is no
// valid column number.
const std::map<int32_t, int32_t> import_values = {{8, 78}};

// Each entry is a full set of sizes for one run; a set left out counts as 2. A small set must not
// be larger than its big set in import_subsets, because fill cuts the map to the shorter length
// and map() would then throw for the missing elements. In the second entry sets 2, 3, 36, 53, 63
// and 73 all have 3 elements, so those maps are pure permutations. In the third, coefficients with
// a region index hold no values, and the rows over set 3 come out empty except those of s01261,
// which needs no region.
std::vector<std::map<int32_t, int32_t>> import_sizes() {
    return {
        {{1, 2}, {2, 4}, {3, 2}, {5, 2}, {6, 4}, {9, 2}, {10, 2}, {11, 3}, {36, 5}, {53, 4}, {63, 5}, {73, 6}, {78, 2}},
        {{1, 3}, {2, 3}, {3, 3}, {5, 1}, {6, 3}, {9, 1}, {10, 2}, {11, 2}, {36, 3}, {53, 3}, {63, 3}, {73, 3}, {78, 3}},
        // no regions: the rows over set 1 vanish, those over set 3 stay
        {{1, 0}, {2, 3}, {3, 2}, {5, 2}, {6, 2}, {9, 1}, {10, 1}, {11, 2}, {36, 3}, {53, 3}, {63, 3}, {73, 3}, {78, 1}},
    };
}

// The number after a case's name is the variable of its columns. submatrix_data::component finds a
// column through that variable's shape, while the references here multiply set sizes in column(),
// so the numbering is reached in two ways. A body paired with another variable's number would be
// given the wrong shape. Names serve only in failure messages.
std::vector<routine_case> m00058_cases() {
    std::vector<routine_case> v;
    // E_pms, rows (i, d): i in set 2, d in set 1.
    auto pms_rows = [](plain_data& x, reference_rows& w, const std::function<void(int32_t, int32_t)>& cand) {
        // The row is ended for every (i, d) even if nothing was kept, because the comparison first
        // matches the number of rows and then row by row. With 4 goods and 2 regions there are 8
        // rows, and (i, d) = (3, 2) is row 3 + 4 = 7.
        for (int32_t d = 1; d <= x.size(1); ++d)
            for (int32_t i = 1; i <= x.size(2); ++i) {
                cand(i, d);
                w.end_row();
            }
    };
    v.push_back({"s01243", 1, [](submatrix_data& x) { body_s01243(x); },
                 [=](plain_data& x, reference_rows& w) {
                     // The row fixes i and d while s runs, so neighbouring candidates lie size(2)
                     // columns apart: with 4 goods and i = 3 they are columns 3 and 7.
                     pms_rows(x, w, [&](int32_t i, int32_t d) {
                         for (int32_t s = 1; s <= x.size(1); ++s)
                             w.term(column({{i, x.size(2)}, {s, x.size(1)}}), -(x.r(234, {i, s, d}) * x.r(247, {i, s, d})));
                     });
                 }});
    v.push_back({"s01247", 127, [](submatrix_data& x) { body_s01247(x); },
                 [=](plain_data& x, reference_rows& w) {
                     // The columns are goods, reached through subset map 1. The elements of a map
                     // are distinct, as fill shuffles 1..n and cuts the list, so no column comes
                     // twice in a row and term is enough where s01261 needs merge.
                     pms_rows(x, w, [&](int32_t i, int32_t d) {
                         for (int32_t m = 1; m <= x.size(3); ++m) w.term(x.map(1, m), x.r(530, {m, i, d}));
                     });
                 }});
    v.push_back({"s01249", 129, [](submatrix_data& x) { body_s01249(x); },
                 [=](plain_data& x, reference_rows& w) {
                     pms_rows(x, w, [&](int32_t i, int32_t d) {
                         for (int32_t s = 1; s <= x.size(1); ++s) w.term(s, x.r(234, {i, s, d}) * x.r(445, {i, s, d}));
                     });
                 }});
    v.push_back({"s01251", 132, [](submatrix_data& x) { body_s01251(x); },
                 [=](plain_data& x, reference_rows& w) {
                     pms_rows(x, w, [&](int32_t i, int32_t d) {
                         for (int32_t s = 1; s <= x.size(1); ++s)
                             w.term(column({{i, x.size(2)}, {s, x.size(1)}}), -(x.r(234, {i, s, d}) * x.r(247, {i, s, d})));
                     });
                 }});
    v.push_back({"s01252", 133, [](submatrix_data& x) { body_s01252(x); },
                 [=](plain_data& x, reference_rows& w) {
                     // This variable has d as a third index, so the column also moves with the
                     // row: with 4 goods and 2 regions, (i, s, d) = (3, 1, 2) gives 3 + 0 + 8 =
                     // 11.
                     pms_rows(x, w, [&](int32_t i, int32_t d) {
                         for (int32_t s = 1; s <= x.size(1); ++s)
                             w.term(column({{i, x.size(2)}, {s, x.size(1)}, {d, x.size(1)}}),
                                    -(x.r(234, {i, s, d}) * x.r(247, {i, s, d})));
                     });
                 }});
    // E_qtm, rows m in set 3.
    auto per_isd = [](plain_data& x, const std::function<void(int32_t, int32_t, int32_t, int32_t)>& cand) {
        // The loop order is part of the expected result. Entries are compared position by
        // position, not looked up by column, so the candidates must come in the order in which the
        // body hands them over. With i innermost and d outermost the columns run upwards from 1
        // without gaps.
        for (int32_t d = 1; d <= x.size(1); ++d)
            for (int32_t s = 1; s <= x.size(1); ++s)
                for (int32_t i = 1; i <= x.size(2); ++i)
                    cand(i, s, d, column({{i, x.size(2)}, {s, x.size(1)}, {d, x.size(1)}}));
    };
    v.push_back({"s01258", 121, [](submatrix_data& x) { body_s01258(x); },
                 [=](plain_data& x, reference_rows& w) {
                     for (int32_t m = 1; m <= x.size(3); ++m) {
                         per_isd(x, [&](int32_t i, int32_t s, int32_t d, int32_t col) {
                             // A coefficient 232 of exactly 1 makes the candidate zero, and the
                             // keep rule then drops it unless kzc is set. The sign does no harm: a
                             // negative zero also compares equal to zero.
                             w.term(col, -((x.r(232, {i, d}) - 1.0) * x.r(243, {m, i, s, d})));
                         });
                         w.end_row();
                     }
                 }});
    v.push_back({"s01261", 127, [](submatrix_data& x) { body_s01261(x); },
                 [](plain_data& x, reference_rows& w) {
                     for (int32_t m = 1; m <= x.size(3); ++m) {
                         // The merge must follow the whole loop over k, since it looks for the
                         // column among the entries already in the row. If the diagonal value of
                         // 559 was kept, 441 is added to it in place. If it was zero and dropped,
                         // 441 becomes a new entry at the end, after the other columns. With kzc
                         // set the zero stays and takes the sum at its own position.
                         for (int32_t k = 1; k <= x.size(3); ++k) w.term(x.map(1, k), x.r(559, {m, k}));
                         w.merge(x.map(1, m), x.r(441, {m}));
                         w.end_row();
                     }
                 }});
    v.push_back({"s01266", 133, [](submatrix_data& x) { body_s01266(x); },
                 [=](plain_data& x, reference_rows& w) {
                     for (int32_t m = 1; m <= x.size(3); ++m) {
                         per_isd(x, [&](int32_t i, int32_t s, int32_t d, int32_t col) {
                             w.term(col, x.r(243, {m, i, s, d}) * x.r(232, {i, d}) * x.r(247, {i, s, d}));
                         });
                         w.end_row();
                     }
                 }});
    v.push_back({"s01268", 135, [](submatrix_data& x) { body_s01268(x); },
                 [=](plain_data& x, reference_rows& w) {
                     for (int32_t m = 1; m <= x.size(3); ++m) {
                         per_isd(x, [&](int32_t i, int32_t s, int32_t d, int32_t col) {
                             w.term(col, x.r(243, {m, i, s, d}) * x.r(232, {i, d}));
                         });
                         w.end_row();
                     }
                 }});
    v.push_back({"s01269", 1, [](submatrix_data& x) { body_s01269(x); },
                 [](plain_data& x, reference_rows& w) {
                     for (int32_t m = 1; m <= x.size(3); ++m) {
                         // The good is fixed by the margin row, so the row has one candidate per
                         // region: with map_1 m = 2 and 4 goods they stand in columns 2, 6 and so
                         // on.
                         for (int32_t r = 1; r <= x.size(1); ++r)
                             w.term(column({{x.map(1, m), x.size(2)}, {r, x.size(1)}}), -x.r(245, {m, r}));
                         w.end_row();
                     }
                 }});
    // E_qds, rows (i, r); every coefficient at (i, r) unless shown.
    auto qds = [](int32_t vcno, const char* name, void (*body)(submatrix_data&),
                  std::function<void(plain_data&, reference_rows&, int32_t, int32_t)> cand) {
        // The inner lambda takes its own copy of cand, because the case is run long after this
        // builder has returned. Capturing it by reference would leave the case with a dead object.
        return routine_case{name, vcno, body, [cand](plain_data& x, reference_rows& w) {
                                for (int32_t r = 1; r <= x.size(1); ++r)
                                    for (int32_t i = 1; i <= x.size(2); ++i) {
                                        cand(x, w, i, r);
                                        w.end_row();
                                    }
                            }};
    };
    const auto n2r = [](plain_data& x, int32_t i, int32_t r) { return column({{i, x.size(2)}, {r, x.size(1)}}); };
    v.push_back(qds(1, "s01271", [](submatrix_data& x) { body_s01271(x); },
                    [=](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
                        // A shorthand that reads any coefficient at the row's own (i, r). It may
                        // capture by reference, since it is used up before the enclosing call
                        // ends.
                        auto c = [&](int32_t n) { return x.r(n, {i, r}); };
                        w.term(n2r(x, i, r), c(513) + c(117) * (c(251) * c(187) + c(250) * c(260) + c(252) * c(209)));
                    }));
    v.push_back(qds(54, "s01273", [](submatrix_data& x) { body_s01273(x); },
                    [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
                        auto c = [&](int32_t n) { return x.r(n, {i, r}); };
                        // Here the column is itself data: the element number that coefficient 8
                        // holds for region r. The whole sum is formed before the keep test, so
                        // parts that cancel leave no entry unless kzc is set. The row is still
                        // empty at this point, so merge can only append.
                        w.merge(x.ci(8, {r}), 100.0 * c(117) * (c(250) * c(261) + c(252) * c(211)) + c(651));
                    }));
    v.push_back(qds(73, "s01274", [](submatrix_data& x) { body_s01274(x); },
                    [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
                        // The stride is the size of set 36, the big set that map 49 leads into,
                        // and not that of set 2, which numbers the rows. With sizes 5, 2 and 2, a
                        // mapped element 4 with a = 2 and r = 2 is column 4 + 5 + 10 = 19.
                        for (int32_t a = 1; a <= x.size(5); ++a)
                            w.term(column({{x.map(49, i), x.size(36)}, {a, x.size(5)}, {r, x.size(1)}}),
                                   -x.r(249, {i, a, r}));
                    }));
    struct nest {
        // The field big has to be the big set that import_subsets gives for ssno. A different set
        // would leave the columns of region 1 right and shift those of later regions: with 53
        // sized 4, a mapped element 3 in region 2 is column 3 + 4 = 7.
        int32_t vcno, ssno, big, coef;
        const char* name;
        void (*body)(submatrix_data&);
        int32_t price_vcno;
        const char* price_name;
        void (*price_body)(submatrix_data&);
    };
    const nest nests[] = {
        {107, 86, 53, 250, "s01275", [](submatrix_data& x) { body_s01275(x); }, 109, "s01276",
         [](submatrix_data& x) { body_s01276(x); }},
        {112, 107, 63, 251, "s01277", [](submatrix_data& x) { body_s01277(x); }, 113, "s01278",
         [](submatrix_data& x) { body_s01278(x); }},
        {118, 127, 73, 252, "s01279", [](submatrix_data& x) { body_s01279(x); }, 119, "s01280",
         [](submatrix_data& x) { body_s01280(x); }},
    };
    // Each nest gives two cases that share coef: the first reaches its column through subset ssno,
    // the second uses (i, r) directly and also multiplies by 117. Both lambdas capture n by value,
    // which copies the struct; a reference would point into the local array after the function has
    // returned.
    for (const auto& n : nests) {
        v.push_back(qds(n.vcno, n.name, n.body, [n](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
            w.term(column({{x.map(n.ssno, i), x.size(n.big)}, {r, x.size(1)}}), -x.r(n.coef, {i, r}));
        }));
        v.push_back(qds(n.price_vcno, n.price_name, n.price_body,
                        [n, n2r](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
                            w.term(n2r(x, i, r), -(x.r(n.coef, {i, r}) * x.r(117, {i, r})));
                        }));
    }
    v.push_back(qds(141, "s01282", [](submatrix_data& x) { body_s01282(x); },
                    [](plain_data& x, reference_rows& w, int32_t i, int32_t r) {
                        w.term(r, x.r(250, {i, r}) * x.r(117, {i, r}) * x.r(260, {i, r}));
                    }));
    return v;
}

std::vector<routine_case> m00059_cases() {
    std::vector<routine_case> v;
    // E_pds, rows (c, r): c in set 2, r in set 1.
    auto pds = [](int32_t vcno, const char* name, void (*body)(submatrix_data&),
                  std::function<void(plain_data&, reference_rows&, int32_t, int32_t)> cand) {
        return routine_case{name, vcno, body, [cand](plain_data& x, reference_rows& w) {
                                for (int32_t r = 1; r <= x.size(1); ++r)
                                    for (int32_t c = 1; c <= x.size(2); ++c) {
                                        cand(x, w, c, r);
                                        w.end_row();
                                    }
                            }};
    };
    const auto col2 = [](plain_data& x, int32_t c, int32_t s) { return column({{c, x.size(2)}, {s, x.size(1)}}); };
    // The middle index is the row's region r and the last is the summed region s. Successive s
    // therefore lie size(2) * size(1) columns apart, 8 with 4 goods and 2 regions.
    const auto col3 = [](plain_data& x, int32_t c, int32_t r, int32_t s) {
        return column({{c, x.size(2)}, {r, x.size(1)}, {s, x.size(1)}});
    };
    // own entry C00662 plus STSHR(k, r) C244(k) for the k that c is the image of
    v.push_back(pds(1, "s01283", [](submatrix_data& x) { body_s01283(x); },
                    [=](plain_data& x, reference_rows& w, int32_t c, int32_t r) {
                        w.term(col2(x, c, r), x.r(662, {c, r}));
                        // Every k offers a candidate, a zero one when c is not its image, because
                        // kzc keeps zeros. Take map 1 = {2, 4}, c = 4, r = 1: without kzc the row
                        // is column 4 alone, holding the sum; with kzc a zero entry at column 2
                        // follows it. Skipping the zeros would lose that second entry. The keep
                        // rule tests the candidate and not the sum, so an entry that cancels to
                        // zero stays in the row.
                        for (int32_t k = 1; k <= x.size(3); ++k) {
                            const bool own = c == x.map(1, k);
                            w.merge(col2(x, x.map(1, k), r), own ? x.r(254, {k, r}) * x.r(244, {k}) : 0.0);
                        }
                    }));
    v.push_back(pds(3, "s01284", [](submatrix_data& x) { body_s01284(x); },
                    [=](plain_data& x, reference_rows& w, int32_t c, int32_t r) {
                        // Coefficient 232 is taken at the summed region s, not at the row's region
                        // r; the other routines of this equation that use it do the same.
                        for (int32_t s = 1; s <= x.size(1); ++s)
                            w.term(col2(x, c, s), -(x.r(255, {c, r, s}) * x.r(232, {c, s})));
                    }));
    v.push_back(pds(121, "s01287", [](submatrix_data& x) { body_s01287(x); },
                    [=](plain_data& x, reference_rows& w, int32_t c, int32_t r) {
                        for (int32_t s = 1; s <= x.size(1); ++s)
                            w.term(col3(x, c, r, s), -((x.r(232, {c, s}) - 1.0) * x.r(255, {c, r, s})));
                    }));
    v.push_back(pds(124, "s01288", [](submatrix_data& x) { body_s01288(x); },
                    [](plain_data& x, reference_rows& w, int32_t c, int32_t r) {
                        for (int32_t k = 1; k <= x.size(3); ++k) {
                            // Both parts go into one candidate before the keep test, unlike in
                            // s01283, where they are merged. If they cancel exactly, nothing is
                            // kept unless kzc is set.
                            const double t = c == x.map(1, k) ? -(x.r(254, {k, r}) * x.r(244, {k})) : 0.0;
                            w.term(k, t + x.r(564, {k, c, r}));
                        }
                    }));
    v.push_back(pds(125, "s01289", [](submatrix_data& x) { body_s01289(x); },
                    [](plain_data& x, reference_rows& w, int32_t c, int32_t r) {
                        // A good is the image of at most one k, so without kzc a row holds one
                        // entry or none. With kzc it holds size(3) entries, most or all of them
                        // zero when set 3 is large.
                        for (int32_t k = 1; k <= x.size(3); ++k)
                            w.term(k, c == x.map(1, k) ? -x.r(254, {k, r}) : 0.0);
                    }));
    v.push_back(pds(127, "s01290", [](submatrix_data& x) { body_s01290(x); },
                    [](plain_data& x, reference_rows& w, int32_t c, int32_t r) {
                        for (int32_t k = 1; k <= x.size(3); ++k) w.term(x.map(1, k), x.r(565, {k, c, r}));
                    }));
    v.push_back(pds(130, "s01293", [](submatrix_data& x) { body_s01293(x); },
                    [](plain_data& x, reference_rows& w, int32_t c, int32_t r) {
                        for (int32_t s = 1; s <= x.size(1); ++s)
                            w.term(s, -(x.r(255, {c, r, s}) * x.r(232, {c, s}) * x.r(445, {c, r, s})));
                    }));
    v.push_back(pds(133, "s01295", [](submatrix_data& x) { body_s01295(x); },
                    [=](plain_data& x, reference_rows& w, int32_t c, int32_t r) {
                        for (int32_t s = 1; s <= x.size(1); ++s)
                            w.term(col3(x, c, r, s), x.r(255, {c, r, s}) * x.r(232, {c, s}) * x.r(247, {c, r, s}));
                    }));
    v.push_back(pds(134, "s01296", [](submatrix_data& x) { body_s01296(x); },
                    [=](plain_data& x, reference_rows& w, int32_t c, int32_t r) {
                        for (int32_t s = 1; s <= x.size(1); ++s)
                            w.term(col2(x, c, s), x.r(255, {c, r, s}) * x.r(232, {c, s}));
                    }));
    v.push_back(pds(135, "s01297", [](submatrix_data& x) { body_s01297(x); },
                    [=](plain_data& x, reference_rows& w, int32_t c, int32_t r) {
                        for (int32_t s = 1; s <= x.size(1); ++s)
                            w.term(col3(x, c, r, s), x.r(255, {c, r, s}) * x.r(232, {c, s}));
                    }));
    // E_pe1, rows (j, r), j in set 9: qe(map_8 j, r) = endwslack(map_4 j, r) + sum_a ENDWMSHR qfa(map_54 j, a, r)
    auto pe1 = [](int32_t vcno, const char* name, void (*body)(submatrix_data&),
                  std::function<void(plain_data&, reference_rows&, int32_t, int32_t)> cand) {
        return routine_case{name, vcno, body, [cand](plain_data& x, reference_rows& w) {
                                for (int32_t r = 1; r <= x.size(1); ++r)
                                    for (int32_t j = 1; j <= x.size(9); ++j) {
                                        cand(x, w, j, r);
                                        w.end_row();
                                    }
                            }};
    };
    v.push_back(pe1(66, "s01300", [](submatrix_data& x) { body_s01300(x); },
                    [](plain_data& x, reference_rows& w, int32_t j, int32_t r) {
                        // A constant skips the zero test, so this entry appears whether or not kzc
                        // is set. Map 4 numbers j within set 6, while s01301 uses map 54 into set
                        // 36 and s01302 map 8 into set 11. The maps are drawn separately, so the
                        // same j can have a different number in each.
                        w.constant(column({{x.map(4, j), x.size(6)}, {r, x.size(1)}}), -1.0);
                    }));
    v.push_back(pe1(73, "s01301", [](submatrix_data& x) { body_s01301(x); },
                    [](plain_data& x, reference_rows& w, int32_t j, int32_t r) {
                        for (int32_t a = 1; a <= x.size(5); ++a)
                            w.term(column({{x.map(54, j), x.size(36)}, {a, x.size(5)}, {r, x.size(1)}}),
                                   -x.r(264, {j, a, r}));
                    }));
    v.push_back(pe1(143, "s01302", [](submatrix_data& x) { body_s01302(x); },
                    [](plain_data& x, reference_rows& w, int32_t j, int32_t r) {
                        w.constant(column({{x.map(8, j), x.size(11)}, {r, x.size(1)}}), 1.0);
                    }));
    // E_qes1 over (j, a, r), j in set 9; E_qes2 over (j, a, r), j in set 10.
    auto qes = [](int32_t jset, int32_t vcno, const char* name, void (*body)(submatrix_data&),
                  std::function<void(plain_data&, reference_rows&, int32_t, int32_t, int32_t)> cand) {
        // The row set is a parameter because the two equations share the layout (j, a, r) but not
        // the set of j: 9 up to s01305 and 10 from s01306 on. Maps 4 and 8 belong to set 9, maps 6
        // and 9 to set 10; a map of the other set could be too short for j.
        return routine_case{name, vcno, body, [=](plain_data& x, reference_rows& w) {
                                for (int32_t r = 1; r <= x.size(1); ++r)
                                    for (int32_t a = 1; a <= x.size(5); ++a)
                                        for (int32_t j = 1; j <= x.size(jset); ++j) {
                                            cand(x, w, j, a, r);
                                            w.end_row();
                                        }
                            }};
    };
    const auto ear = [](plain_data& x, int32_t e, int32_t a, int32_t r) {
        return column({{e, x.size(6)}, {a, x.size(5)}, {r, x.size(1)}});
    };
    const auto xr = [](plain_data& x, int32_t e, int32_t r) { return column({{e, x.size(11)}, {r, x.size(1)}}); };
    v.push_back(qes(9, 11, "s01303", [](submatrix_data& x) { body_s01303(x); },
                    [=](plain_data& x, reference_rows& w, int32_t j, int32_t a, int32_t r) {
                        w.constant(ear(x, x.map(4, j), a, r), 1.0);
                    }));
    v.push_back(qes(9, 65, "s01304", [](submatrix_data& x) { body_s01304(x); },
                    [=](plain_data& x, reference_rows& w, int32_t j, int32_t a, int32_t r) {
                        w.constant(ear(x, x.map(4, j), a, r), -1.0);
                    }));
    v.push_back(qes(9, 142, "s01305", [](submatrix_data& x) { body_s01305(x); },
                    [=](plain_data& x, reference_rows& w, int32_t j, int32_t, int32_t r) {
                        // The variable has no index a, so the rows for different a with the same j
                        // and r repeat the same column.
                        w.constant(xr(x, x.map(8, j), r), -1.0);
                    }));
    // qes(e,a,r) = qe(x,r) - endwslack(e,r) - C265(e,r) (peb(e,a,r) - tinc(e,a,r) - pe(x,r))
    v.push_back(qes(10, 10, "s01306", [](submatrix_data& x) { body_s01306(x); },
                    [=](plain_data& x, reference_rows& w, int32_t j, int32_t a, int32_t r) {
                        // The signs of s01306 to s01311 come from moving the whole equation above
                        // to the left side: qes +1, peb +C265, tinc -C265, endwslack +1, pe -C265
                        // and qe -1.
                        w.constant(ear(x, x.map(6, j), a, r), 1.0);
                    }));
    v.push_back(qes(10, 11, "s01307", [](submatrix_data& x) { body_s01307(x); },
                    [=](plain_data& x, reference_rows& w, int32_t j, int32_t a, int32_t r) {
                        w.term(ear(x, x.map(6, j), a, r), x.r(265, {x.map(6, j), r}));
                    }));
    v.push_back(qes(10, 65, "s01308", [](submatrix_data& x) { body_s01308(x); },
                    [=](plain_data& x, reference_rows& w, int32_t j, int32_t a, int32_t r) {
                        w.term(ear(x, x.map(6, j), a, r), -x.r(265, {x.map(6, j), r}));
                    }));
    v.push_back(qes(10, 66, "s01309", [](submatrix_data& x) { body_s01309(x); },
                    [](plain_data& x, reference_rows& w, int32_t j, int32_t, int32_t r) {
                        w.constant(column({{x.map(6, j), x.size(6)}, {r, x.size(1)}}), 1.0);
                    }));
    v.push_back(qes(10, 142, "s01310", [](submatrix_data& x) { body_s01310(x); },
                    [=](plain_data& x, reference_rows& w, int32_t j, int32_t, int32_t r) {
                        // One element j is used under two numbers here: map 9 gives its place in
                        // set 11 for the column, map 6 its place in set 6 for the coefficient.
                        w.term(xr(x, x.map(9, j), r), -x.r(265, {x.map(6, j), r}));
                    }));
    v.push_back(qes(10, 143, "s01311", [](submatrix_data& x) { body_s01311(x); },
                    [=](plain_data& x, reference_rows& w, int32_t j, int32_t, int32_t r) {
                        w.constant(xr(x, x.map(9, j), r), -1.0);
                    }));
    return v;
}

TEST(Equations2Import, EveryRoutineAgreesWithTheReference) {
    uint32_t seed = 11;
    for (const auto& sizes : import_sizes()) {
        for (const bool kzc : {false, true}) {
            // The seed in a failure message identifies the run: it starts at 11 and grows by 7,
            // with one added for m00059. Seed 33, for instance, is m00059 in the run with base 32,
            // the fourth, which has the second set of sizes and kzc on.
            check_routines(m00058_cases(), import_subsets, sizes, import_values, seed, kzc);
            check_routines(m00059_cases(), import_subsets, sizes, import_values, seed + 1, kzc);
            seed += 7;
        }
    }
}

// Zeros that the formulas make: coefficient 232 equal to 1 drops the ams candidates, and a
// margin row's merged column holds one entry (the sum), or the surviving part alone.
TEST(Equations2Import, ZeroCandidatesAndMergedColumns) {
    struct zero_case {
        const char* what;
        std::function<void(plain_data&)> set;
    };
    // Each change is made in the data that body and reference both read. A zero 559 diagonal moves
    // the merged 441 value to the end of the row when kzc is off. One shared carbon group gives
    // successive rows the same column, which merge must not join across rows.
    const std::vector<zero_case> cases = {
        {"coefficient 232 one", [](plain_data& x) { std::fill(x.reals[232].begin(), x.reals[232].end(), 1.0f); }},
        {"C00559 diagonal zero",
         [](plain_data& x) {
             for (int32_t m = 1; m <= x.size(3); ++m) x.c(559, {m, m}) = 0.0f;
         }},
        {"C00441 zero", [](plain_data& x) { std::fill(x.reals[441].begin(), x.reals[441].end(), 0.0f); }},
        {"C00662 minus the margin part",
         [](plain_data& x) {
             // The stored value is rounded to single precision while the reference multiplies in
             // double, so the expected sum may be a tiny residue instead of zero. The absolute
             // floor in expect_same_rows covers that difference; a purely relative bound would
             // not.
             for (int32_t r = 1; r <= x.size(1); ++r)
                 for (int32_t k = 1; k <= x.size(3); ++k) x.c(662, {x.map(1, k), r}) = -(x.c(254, {k, r}) * x.c(244, {k}));
         }},
        {"one carbon group", [](plain_data& x) { std::fill(x.ints[8].begin(), x.ints[8].end(), 1); }},
    };
    for (const auto& zc : cases) {
        for (const bool kzc : {false, true}) {
            // The data is built afresh from the same seed for each change and each kzc, so changes
            // do not pile up. The change has to come after fill, which overwrites the coefficients
            // and also draws the maps that some changes use.
            submatrix_data x;
            x.sizes = import_sizes()[0];
            x.fill(5, import_subsets, import_values);
            zc.set(x);
            std::vector<routine_case> all = m00058_cases();
            for (auto& c : m00059_cases()) all.push_back(c);
            for (const auto& rc : all) {
                // All cases share x, so the marks of the previous case must go. The row count
                // starts again at zero, and an old mark for the first row would look like an entry
                // of the current one.
                prepare(x, rc, kzc);
                rc.body(x);
                const reference_rows want = reference_of(x, rc, kzc);
                expect_same_rows(x.out, want.out, std::string(zc.what) + " " + rc.name);
            }
        }
    }
}

// Known rows: with every C00559 zero but the diagonal, a margin row of atm holds one entry, the
// sum; with 232 equal to one and KZC off, ams gets nothing.
TEST(Equations2Import, KnownEntries) {
    submatrix_data x;
    x.sizes = {{1, 1}, {2, 2}, {3, 1}};
    x.fill(3, import_subsets, import_values);
    // The drawn map could lead to good 1 or 2; fixing it at 2 makes the expected column certain.
    // The values set below are exact in binary, so 0.5 + 0.25 can be compared with 0.75 without a
    // tolerance.
    x.maps[1] = {2};
    x.c(559, {1, 1}) = 0.5f;
    x.c(441, {1}) = 0.25f;
    x.vcno = 127;
    body_s01261(x);
    ASSERT_EQ(x.out.size(), 1u);
    ASSERT_EQ(x.out[0].size(), 1u);
    EXPECT_EQ(x.out[0][0].col, 2);
    EXPECT_EQ(x.out[0][0].value, 0.75);

    x.out.clear();
    // With prepare not used, the variable has to be set by hand before each body. Good 2 in region
    // 1 is column 2 + 0 = 2, and the value is 0.25 with its sign turned.
    x.vcno = 1;
    x.c(245, {1, 1}) = 0.25f;
    body_s01269(x);
    ASSERT_EQ(x.out.size(), 1u);
    ASSERT_EQ(x.out[0].size(), 1u);
    EXPECT_EQ(x.out[0][0].col, 2);
    EXPECT_EQ(x.out[0][0].value, -0.25);

    x.out.clear();
    x.vcno = 121;
    std::fill(x.reals[232].begin(), x.reals[232].end(), 1.0f);
    body_s01258(x);
    // The row itself must still exist: dropping all its candidates leaves an empty row, not a
    // missing one.
    ASSERT_EQ(x.out.size(), 1u);
    EXPECT_TRUE(x.out[0].empty());
}

}  // namespace
