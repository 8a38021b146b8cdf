// The generated submatrix bodies of the world-price, GDP and world-trade equations against a
// reference written from the equations' term tables.
#include "equations_2_generated.h"

// Wraps a generated routine in a lambda that captures nothing, so it converts to the plain
// function pointer that the body fields below expect. The token paste builds the name:
// BODY(s01499) calls body_s01499(x).
#define BODY(n) [](submatrix_data& x) { body_##n(x); }

namespace {

using namespace equations_2;
using namespace ormasim;

// Each triple is a map number, the set it is defined on and the set its images lie in. The first,
// {1, 3, 2}, is read as x.map(1, j) with j running over set 3, and its image is then used as an
// index of set 2. The other four start from set 2. These map numbers share digits with some
// variable numbers, such as 127, but the two are unrelated.
const std::vector<subset> world_subsets = {{1, 3, 2}, {49, 2, 36}, {86, 2, 53}, {107, 2, 63}, {127, 2, 73}};

// Each map gives set number to set size for one round of the test, and the rounds are chosen for
// their edges. In the first, set 36 has 5 elements and set 2 only 4, so at least one element of 36
// is not an image of map 49.
std::vector<std::map<int32_t, int32_t>> world_sizes() {
    // The third round empties sets 3 and 5, so sums over them add nothing. The fourth empties set
    // 1: routines with rows over set 1 then have no rows, and set-2 rows that sum over set 1 get
    // no terms.
    return {
        {{1, 3}, {2, 4}, {3, 2}, {5, 2}, {36, 5}, {53, 5}, {63, 4}, {73, 6}},
        {{1, 2}, {2, 3}, {3, 3}, {5, 1}, {36, 3}, {53, 3}, {63, 3}, {73, 3}},
        {{1, 1}, {2, 2}, {3, 0}, {5, 0}, {36, 2}, {53, 2}, {63, 2}, {73, 2}},
        {{1, 0}, {2, 2}, {3, 1}, {5, 2}, {36, 2}, {53, 2}, {63, 2}, {73, 2}},
    };
}

using value3 = std::function<double(plain_data&, int32_t, int32_t, int32_t)>;

// A term on a variable reached through a subset map: minus the coefficient at the image.
struct nest {
    // The coefficient is read at the mapped index and not at the loop index, so ssno must be a map
    // whose image set matches the first index of both variable vcno and coefficient csno.
    const char* name;
    int32_t vcno, ssno, csno;
    void (*body)(submatrix_data&);
};

// Builds the cases whose rows run over set 1. Each case pairs a generated body with a lambda that
// fills one reference row. The lambdas capture by value, because they are returned in the vector
// and called after the locals here are gone. Within a row the first group of terms uses term, and
// later groups, whose columns may coincide with earlier ones, use merge.
std::vector<routine_case> gdp_cases() {
    std::vector<routine_case> v;
    // E_pdw, rows i (d) over set 1
    v.push_back(rows_over("s01499", 1, BODY(s01499), 1, [](plain_data& x, reference_rows& w, int32_t d) {
        // The row index d is the last index of both coefficients but is missing from the column
        // (i, k), so different rows use the same columns with different values.
        for (int32_t k = 1; k <= x.size(1); ++k)
            for (int32_t i = 1; i <= x.size(2); ++i) w.term(col(x, 1, {i, k}), -(x.r(43, {i, k, d}) * x.r(247, {i, k, d})));
    }));
    // The image of j is the column itself, with no call to col, since variable 127 is addressed
    // here by one index.
    v.push_back(rows_over("s01501", 127, BODY(s01501), 1, [](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t j = 1; j <= x.size(3); ++j) w.term(x.map(1, j), x.r(539, {j, i}));
    }));
    // Both variables take the same value and differ only in the column. For 132 it is (j, k),
    // shared between rows; for 133 the row index i is the third component, so no two rows share a
    // column.
    for (const int32_t vcno : {132, 133}) {
        v.push_back(rows_over(vcno == 132 ? "s01505" : "s01506", vcno, vcno == 132 ? BODY(s01505) : BODY(s01506), 1,
                              [vcno](plain_data& x, reference_rows& w, int32_t i) {
                                  for (int32_t k = 1; k <= x.size(1); ++k)
                                      for (int32_t j = 1; j <= x.size(2); ++j)
                                          w.term(vcno == 132 ? col(x, vcno, {j, k}) : col(x, vcno, {j, k, i}),
                                                 -(x.r(43, {j, k, i}) * x.r(247, {j, k, i})));
                              }));
    }
    // E_vgdp, rows r; k over set 2, m over set 1, j over set 3
    const auto cif = [](plain_data& x, int32_t k, int32_t m, int32_t r) {
        // Coefficient 232 is read at (k, r), where r is the row, and not at the summed m. With 43
        // = 0.5, 247 = 0.8 and 232 = 1.25 the value is 0.4 * (1 - 1.25) = -0.1, so the sign turns
        // on whether 232 is above one.
        return x.r(43, {k, m, r}) * x.r(247, {k, m, r}) * (1.0 - x.r(232, {k, r}));
    };
    v.push_back(rows_over("s01511", 1, BODY(s01511), 1, [=](plain_data& x, reference_rows& w, int32_t r) {
        // Three groups can meet in one column. For r = 1 and map(1, j) = 2, column (2, 1) is named
        // here, again by the 666 group at k = 2, and again by the cif group at m = 1, k = 2. That
        // is why the two groups after this one go through merge.
        for (int32_t j = 1; j <= x.size(3); ++j) w.term(col(x, 1, {x.map(1, j), r}), (x.r(244, {j}) - 1.0) * x.r(45, {j, r}));
        for (int32_t k = 1; k <= x.size(2); ++k) w.merge(col(x, 1, {k, r}), x.r(666, {k, r}));
        for (int32_t m = 1; m <= x.size(1); ++m)
            for (int32_t k = 1; k <= x.size(2); ++k) w.merge(col(x, 1, {k, m}), cif(x, k, m, r));
    }));
    // Describes a variable with columns (k, m) plus an entry of its own at (k, r) taken from
    // coefficient csno. The flag with232 tells whether the summed part carries the factor 232 or a
    // plain 1.0.
    struct own {
        const char* name;
        int32_t vcno, csno;
        void (*body)(submatrix_data&);
        bool with232;
    };
    for (const own& o : {own{"s01512", 3, 582, BODY(s01512), true}, own{"s01514", 67, 583, BODY(s01514), false}}) {
        v.push_back(rows_over(o.name, o.vcno, o.body, 1, [o](plain_data& x, reference_rows& w, int32_t r) {
            // Coefficient 42 is read at (k, r, m) while the column is (k, m), so the row r shows
            // only in the value. At m == r this loop already names column (k, r), the one the csno
            // entry goes to next.
            for (int32_t m = 1; m <= x.size(1); ++m)
                for (int32_t k = 1; k <= x.size(2); ++k)
                    w.term(col(x, o.vcno, {k, m}), -(x.r(42, {k, r, m}) * (o.with232 ? x.r(232, {k, m}) : 1.0)));
            for (int32_t k = 1; k <= x.size(2); ++k) w.merge(col(x, o.vcno, {k, r}), x.r(o.csno, {k, r}));
        }));
    }
    // These ten routines have one form and differ only in the variable, the map and the
    // coefficient. Variables 106 and 107 share map 86 and coefficient 77, and 111 and 112 share
    // map 107 and coefficient 185, so such a pair must give equal values.
    const nest nests[] = {{"s01515", 106, 86, 77, BODY(s01515)},   {"s01516", 107, 86, 77, BODY(s01516)},
                          {"s01517", 111, 107, 185, BODY(s01517)}, {"s01518", 112, 107, 185, BODY(s01518)},
                          {"s01533", 106, 86, 77, BODY(s01533)},   {"s01534", 111, 107, 185, BODY(s01534)},
                          {"s01535", 117, 127, 207, BODY(s01535)}, {"s01547", 107, 86, 77, BODY(s01547)},
                          {"s01548", 112, 107, 185, BODY(s01548)}, {"s01549", 118, 127, 207, BODY(s01549)}};
    for (const auto& n : nests) {
        v.push_back(rows_over(n.name, n.vcno, n.body, 1, [n](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t k = 1; k <= x.size(2); ++k) {
                // Each k is first taken to its image. With map(ssno, 3) = 5, the step k = 3 writes
                // column (5, r) with minus csno at (5, r); index 3 itself is not used again.
                const int32_t q = x.map(n.ssno, k);
                w.term(col(x, n.vcno, {q, r}), -x.r(n.csno, {q, r}));
            }
        }));
    }
    // the two-term three-index variables: (k, r, m) first, (k, m, r) second
    auto two3 = [&](const char* name, int32_t vcno, void (*body)(submatrix_data&), value3 first, value3 second) {
        // For r = 1 and two elements in set 1, the first loop names (k, 1, 1) and (k, 1, 2), and
        // the second (k, 1, 1) and (k, 2, 1). The shared column at m == r is why the second loop
        // uses merge. The inner lambda copies vcno and both value functions, since the case
        // outlives this call.
        v.push_back(rows_over(name, vcno, body, 1, [=](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t m = 1; m <= x.size(1); ++m)
                for (int32_t k = 1; k <= x.size(2); ++k) w.term(col(x, vcno, {k, r, m}), first(x, k, r, m));
            for (int32_t m = 1; m <= x.size(1); ++m)
                for (int32_t k = 1; k <= x.size(2); ++k) w.merge(col(x, vcno, {k, m, r}), second(x, k, m, r));
        }));
    };
    // In both halves 232 is read at the first and last index of the column: (k, m) for column (k,
    // r, m) and (k, r) for column (k, m, r). Where 232 is exactly one, both halves are zero. With
    // 232 = 1.25 and 42 = 0.4 the first half gives -0.1.
    two3("s01520", 121, BODY(s01520),
         [](plain_data& x, int32_t k, int32_t r, int32_t m) { return -((x.r(232, {k, m}) - 1.0) * x.r(42, {k, r, m})); },
         [](plain_data& x, int32_t k, int32_t m, int32_t r) { return (x.r(232, {k, r}) - 1.0) * x.r(43, {k, m, r}); });
    // Two contributions share column j, so they are formed as one value and need no merge. With
    // 584 = 2.0, 45 = 0.5 and 244 = 0.8 the entry is 2.0 - 0.4 = 1.6.
    v.push_back(rows_over("s01521", 124, BODY(s01521), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t j = 1; j <= x.size(3); ++j) w.term(j, x.r(584, {j, r}) - x.r(45, {j, r}) * x.r(244, {j}));
    }));
    v.push_back(rows_over("s01523", 127, BODY(s01523), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t j = 1; j <= x.size(3); ++j) w.term(x.map(1, j), x.r(585, {j, r}));
    }));
    // Column r is written first and met again by the loop at m == r, hence the merge inside the
    // loop. Coefficient 588 has the row as its second index.
    v.push_back(rows_over("s01525", 129, BODY(s01525), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        w.term(r, x.r(587, {r}));
        for (int32_t m = 1; m <= x.size(1); ++m) w.merge(m, x.r(588, {m, r}));
    }));
    // The reverse of the case before it: the loop comes first and the single entry at r is merged.
    // Coefficient 589 has the row as its first index, so swapping {r, m} would read the wrong
    // element.
    v.push_back(rows_over("s01526", 130, BODY(s01526), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t m = 1; m <= x.size(1); ++m) w.term(m, x.r(589, {r, m}));
        w.merge(r, x.r(590, {r}));
    }));
    // The same 666 and cif groups as s01511, on variable 132 and without the group that goes
    // through map 1.
    v.push_back(rows_over("s01527", 132, BODY(s01527), 1, [=](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t k = 1; k <= x.size(2); ++k) w.term(col(x, 132, {k, r}), x.r(666, {k, r}));
        for (int32_t m = 1; m <= x.size(1); ++m)
            for (int32_t k = 1; k <= x.size(2); ++k) w.merge(col(x, 132, {k, m}), cif(x, k, m, r));
    }));
    two3("s01528", 133, BODY(s01528),
         [](plain_data& x, int32_t k, int32_t r, int32_t m) {
             // The factor depends on how far the product of 232 and 247 is from one: with 42 = 2,
             // 232 = 1.5 and 247 = 0.8 the value is 2 * (1.2 - 1) = 0.4.
             return x.r(42, {k, r, m}) * (x.r(232, {k, m}) * x.r(247, {k, r, m}) - 1.0);
         },
         [=](plain_data& x, int32_t k, int32_t m, int32_t r) { return cif(x, k, m, r); });
    // The summed part has the row as the middle index of 42, while the column (k, m) omits it. The
    // 591 entry lands on the column already named at m == r.
    v.push_back(rows_over("s01529", 134, BODY(s01529), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t m = 1; m <= x.size(1); ++m)
            for (int32_t k = 1; k <= x.size(2); ++k) w.term(col(x, 134, {k, m}), x.r(42, {k, r, m}) * x.r(232, {k, m}));
        for (int32_t k = 1; k <= x.size(2); ++k) w.merge(col(x, 134, {k, r}), x.r(591, {k, r}));
    }));
    // Opposite signs for the two directions: the entries with the row as second index are
    // positive, those with the row as last index negative. Both scale by 232 at the last index of
    // the column.
    two3("s01530", 135, BODY(s01530),
         [](plain_data& x, int32_t k, int32_t r, int32_t m) { return x.r(42, {k, r, m}) * x.r(232, {k, m}); },
         [](plain_data& x, int32_t k, int32_t m, int32_t r) { return -(x.r(43, {k, m, r}) * x.r(232, {k, r})); });
    // E_pgdp, rows r
    v.push_back(rows_over("s01532", 1, BODY(s01532), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        // Here k runs over set 3 and c over set 2, so k must pass through map 1 before it can
        // index variable 1. The next two groups can hit the same column at c = map(1, k) and s =
        // r.
        for (int32_t k = 1; k <= x.size(3); ++k) w.term(col(x, 1, {x.map(1, k), r}), -x.r(45, {k, r}));
        for (int32_t c = 1; c <= x.size(2); ++c) w.merge(col(x, 1, {c, r}), x.r(667, {c, r}));
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t c = 1; c <= x.size(2); ++c) w.merge(col(x, 1, {c, s}), x.r(43, {c, s, r}) * x.r(247, {c, s, r}));
    }));
    v.push_back(rows_over("s01537", 127, BODY(s01537), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t k = 1; k <= x.size(3); ++k) w.term(x.map(1, k), x.r(545, {k, r}));
    }));
    // Repeats the second and third groups of s01532 on variable 132, again with no 232 factor in
    // the sum.
    v.push_back(rows_over("s01541", 132, BODY(s01541), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t c = 1; c <= x.size(2); ++c) w.term(col(x, 132, {c, r}), x.r(667, {c, r}));
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t c = 1; c <= x.size(2); ++c)
                w.merge(col(x, 132, {c, s}), x.r(43, {c, s, r}) * x.r(247, {c, s, r}));
    }));
    // The same column pattern as two3 written out in full: (c, r, d) first, then (c, s, r) merged,
    // since both name (c, r, r).
    v.push_back(rows_over("s01542", 133, BODY(s01542), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t d = 1; d <= x.size(1); ++d)
            for (int32_t c = 1; c <= x.size(2); ++c) w.term(col(x, 133, {c, r, d}), -x.r(42, {c, r, d}));
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t c = 1; c <= x.size(2); ++c)
                w.merge(col(x, 133, {c, s, r}), x.r(43, {c, s, r}) * x.r(247, {c, s, r}));
    }));
    // E_qgdp, rows r
    const auto vcf = [](plain_data& x, int32_t i, int32_t k, int32_t r) {
        // The product of 43 and 247 less this value is what cif gives for the same indices. With
        // 0.5, 0.8 and 1.25 this is 0.5, and 0.4 - 0.5 = -0.1. A change to the index order or to
        // where 232 is read must therefore be made in both.
        return x.r(43, {i, k, r}) * x.r(232, {i, r}) * x.r(247, {i, k, r});
    };
    // The set-3 group has 45 times 244 here and minus 45 in s01532; together they make the (244 -
    // 1) * 45 of s01511. This gives a quick check when one of the three is edited.
    v.push_back(rows_over("s01544", 1, BODY(s01544), 1, [=](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t i = 1; i <= x.size(2); ++i) w.term(col(x, 1, {i, r}), x.r(668, {i, r}));
        for (int32_t k = 1; k <= x.size(1); ++k)
            for (int32_t i = 1; i <= x.size(2); ++i) w.merge(col(x, 1, {i, k}), -vcf(x, i, k, r));
        for (int32_t e = 1; e <= x.size(3); ++e) w.merge(col(x, 1, {x.map(1, e), r}), x.r(45, {e, r}) * x.r(244, {e}));
    }));
    // The same variables, coefficients and signs as s01512 and s01514, so these two pairs of
    // routines must agree with one shared formula.
    for (const own& o : {own{"s01545", 3, 582, BODY(s01545), true}, own{"s01546", 67, 583, BODY(s01546), false}}) {
        v.push_back(rows_over(o.name, o.vcno, o.body, 1, [o](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t k = 1; k <= x.size(1); ++k)
                for (int32_t i = 1; i <= x.size(2); ++i)
                    w.term(col(x, o.vcno, {i, k}), -(x.r(42, {i, r, k}) * (o.with232 ? x.r(232, {i, k}) : 1.0)));
            for (int32_t i = 1; i <= x.size(2); ++i) w.merge(col(x, o.vcno, {i, r}), x.r(o.csno, {i, r}));
        }));
    }
    // Identical in value to s01520, with i and k in the roles of k and m.
    two3("s01550", 121, BODY(s01550),
         [](plain_data& x, int32_t i, int32_t r, int32_t k) { return -((x.r(232, {i, k}) - 1.0) * x.r(42, {i, r, k})); },
         [](plain_data& x, int32_t i, int32_t k, int32_t r) { return (x.r(232, {i, r}) - 1.0) * x.r(43, {i, k, r}); });
    v.push_back(rows_over("s01551", 124, BODY(s01551), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t e = 1; e <= x.size(3); ++e) w.term(e, x.r(592, {e, r}) - x.r(45, {e, r}) * x.r(244, {e}));
    }));
    v.push_back(rows_over("s01553", 127, BODY(s01553), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t e = 1; e <= x.size(3); ++e) w.term(x.map(1, e), x.r(593, {e, r}));
    }));
    v.push_back(rows_over("s01555", 129, BODY(s01555), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        w.term(r, x.r(595, {r}));
        for (int32_t k = 1; k <= x.size(1); ++k) w.merge(k, x.r(596, {k, r}));
    }));
    v.push_back(rows_over("s01556", 130, BODY(s01556), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t k = 1; k <= x.size(1); ++k) w.term(k, x.r(597, {r, k}));
        w.merge(r, x.r(598, {r}));
    }));
    // The merged sum is minus vcf, which holds 232 itself and not one minus 232 as in s01527.
    v.push_back(rows_over("s01557", 132, BODY(s01557), 1, [=](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t i = 1; i <= x.size(2); ++i) w.term(col(x, 132, {i, r}), x.r(668, {i, r}));
        for (int32_t k = 1; k <= x.size(1); ++k)
            for (int32_t i = 1; i <= x.size(2); ++i) w.merge(col(x, 132, {i, k}), -vcf(x, i, k, r));
    }));
    // The two halves are the same kind of triple product with opposite signs, each reading 232 at
    // the last index of its column.
    two3("s01558", 133, BODY(s01558),
         [](plain_data& x, int32_t i, int32_t r, int32_t k) {
             return x.r(42, {i, r, k}) * x.r(232, {i, k}) * x.r(247, {i, r, k});
         },
         [=](plain_data& x, int32_t i, int32_t k, int32_t r) { return -vcf(x, i, k, r); });
    v.push_back(rows_over("s01559", 134, BODY(s01559), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t k = 1; k <= x.size(1); ++k)
            for (int32_t i = 1; i <= x.size(2); ++i) w.term(col(x, 134, {i, k}), x.r(42, {i, r, k}) * x.r(232, {i, k}));
        for (int32_t i = 1; i <= x.size(2); ++i) w.merge(col(x, 134, {i, r}), x.r(591, {i, r}));
    }));
    two3("s01560", 135, BODY(s01560),
         [](plain_data& x, int32_t i, int32_t r, int32_t k) { return x.r(42, {i, r, k}) * x.r(232, {i, k}); },
         [](plain_data& x, int32_t i, int32_t k, int32_t r) { return -(x.r(43, {i, k, r}) * x.r(232, {i, r})); });
    return v;
}

// Builds the cases in which a good and region weight multiplies the coefficients. Most equations
// come in two groupings, rows over set 1 that sum over goods and rows over set 2 that sum over
// regions. The fourth argument of rows_over selects the row set and has to match the meaning of
// the lambda's last parameter.
std::vector<routine_case> trade_cases() {
    std::vector<routine_case> v;
    // weights of a good and a region: VXW C00690, VOW C00690, VMCIF C00636
    const auto wx = [](plain_data& x, int32_t k, int32_t r) { return x.r(284, {k, r}) * x.r(690, {k, r}); };
    // This weight and wx share coefficient 690 and differ only in the first factor, 298 against
    // 284, so using one for the other changes values but no columns.
    const auto wo = [](plain_data& x, int32_t k, int32_t r) { return x.r(298, {k, r}) * x.r(690, {k, r}); };
    // Takes the region d that is the last index of the three-index coefficients, whereas wx and wo
    // are called with the region that is their middle index.
    const auto wm = [](plain_data& x, int32_t k, int32_t d) { return x.r(286, {k, d}) * x.r(636, {k, d}); };
    // E_vxwreg, rows i over set 1
    v.push_back(rows_over("s01569", 1, BODY(s01569), 1, [=](plain_data& x, reference_rows& w, int32_t i) {
        // Coefficient 712 is used without wx. The rows over goods in s01584 build the
        // corresponding entry from wx times 45.
        for (int32_t j = 1; j <= x.size(3); ++j) w.term(col(x, 1, {x.map(1, j), i}), (1.0 - x.r(244, {j})) * x.r(712, {j, i}));
        for (int32_t k = 1; k <= x.size(2); ++k) w.merge(col(x, 1, {k, i}), -wx(x, k, i) * x.r(669, {k, i}));
    }));
    // One formula serves six variables: wx times 42 times a factor f. The flag three picks the
    // column (k, i, m); otherwise the column is (k, m) and the row i shows only in the value.
    struct mk {
        const char* name;
        int32_t vcno;
        void (*body)(submatrix_data&);
        bool three;
        value3 f;  // (k, i, m): the factor on VXW C00690 VFOB
    };
    // Check the sign when touching an entry: 121 has 232 - 1, 133 has one minus 232 * 247, and 134
    // and 135 have minus 232. In each of them 232 is read at (k, m), not at the row i.
    const mk mks[] = {
        {"s01570", 3, BODY(s01570), false, [](plain_data& x, int32_t k, int32_t, int32_t m) { return x.r(232, {k, m}); }},
        {"s01571", 67, BODY(s01571), false, [](plain_data&, int32_t, int32_t, int32_t) { return 1.0; }},
        {"s01572", 121, BODY(s01572), true,
         [](plain_data& x, int32_t k, int32_t, int32_t m) { return x.r(232, {k, m}) - 1.0; }},
        {"s01580", 133, BODY(s01580), true,
         [](plain_data& x, int32_t k, int32_t i, int32_t m) { return 1.0 - x.r(232, {k, m}) * x.r(247, {k, i, m}); }},
        {"s01581", 134, BODY(s01581), false, [](plain_data& x, int32_t k, int32_t, int32_t m) { return -x.r(232, {k, m}); }},
        {"s01582", 135, BODY(s01582), true, [](plain_data& x, int32_t k, int32_t, int32_t m) { return -x.r(232, {k, m}); }},
    };
    for (const auto& e : mks) {
        // The capture copies e with its function object, which is needed because the table is
        // local and the case is run after this function returns.
        v.push_back(rows_over(e.name, e.vcno, e.body, 1, [=](plain_data& x, reference_rows& w, int32_t i) {
            for (int32_t m = 1; m <= x.size(1); ++m)
                for (int32_t k = 1; k <= x.size(2); ++k)
                    w.term(e.three ? col(x, e.vcno, {k, i, m}) : col(x, e.vcno, {k, m}),
                           wx(x, k, i) * x.r(42, {k, i, m}) * e.f(x, k, i, m));
        }));
    }
    v.push_back(rows_over("s01573", 124, BODY(s01573), 1, [](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t j = 1; j <= x.size(3); ++j) w.term(j, x.r(712, {j, i}) * x.r(244, {j}) + x.r(692, {j, i}));
    }));
    v.push_back(rows_over("s01575", 127, BODY(s01575), 1, [](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t j = 1; j <= x.size(3); ++j) w.term(x.map(1, j), x.r(693, {j, i}));
    }));
    // The column is the good k alone. The same product appears in s01592 with rows over goods,
    // where the column is the region instead.
    v.push_back(rows_over("s01576", 128, BODY(s01576), 1, [=](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t k = 1; k <= x.size(2); ++k) w.term(k, -wx(x, k, i) * x.r(601, {k, i}));
    }));
    v.push_back(rows_over("s01579", 132, BODY(s01579), 1, [=](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t k = 1; k <= x.size(2); ++k) w.term(col(x, 132, {k, i}), -wx(x, k, i) * x.r(669, {k, i}));
    }));
    // E_vxwcom, rows r over set 2
    v.push_back(rows_over("s01584", 1, BODY(s01584), 2, [=](plain_data& x, reference_rows& w, int32_t r) {
        // The row is a good r, so only set-3 elements whose image is r contribute. The others
        // still enter a 0.0 and are not skipped: with r = 2, an image of 3 gives 0.0 and an image
        // of 2 gives wx(2, s) * 45 * (1 - 244). The later merge hits column (r, s), which the
        // matching elements have already named.
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t k = 1; k <= x.size(3); ++k)
                w.term(col(x, 1, {x.map(1, k), s}),
                       x.map(1, k) == r ? wx(x, r, s) * x.r(45, {k, s}) * (1.0 - x.r(244, {k})) : 0.0);
        for (int32_t s = 1; s <= x.size(1); ++s) w.merge(col(x, 1, {r, s}), -wx(x, r, s) * x.r(669, {r, s}));
    }));
    struct rs {
        const char* name;
        int32_t vcno;
        void (*body)(submatrix_data&);
        value3 f;  // (r, s, m)
    };
    // The values match those of s01572, s01580 and s01582 at the same columns; only the grouping
    // into rows changes, from region to good.
    const rs rss[] = {
        {"s01587", 121, BODY(s01587), [](plain_data& x, int32_t r, int32_t, int32_t m) { return x.r(232, {r, m}) - 1.0; }},
        {"s01595", 133, BODY(s01595),
         [](plain_data& x, int32_t r, int32_t s, int32_t m) { return 1.0 - x.r(247, {r, s, m}) * x.r(232, {r, m}); }},
        {"s01597", 135, BODY(s01597), [](plain_data& x, int32_t r, int32_t, int32_t m) { return -x.r(232, {r, m}); }},
    };
    for (const auto& e : rss) {
        v.push_back(rows_over(e.name, e.vcno, e.body, 2, [=](plain_data& x, reference_rows& w, int32_t r) {
            // Both loops run over set 1, because the row already fixes the good. No column repeats
            // within a row, so term is enough.
            for (int32_t m = 1; m <= x.size(1); ++m)
                for (int32_t s = 1; s <= x.size(1); ++s)
                    w.term(col(x, e.vcno, {r, s, m}), wx(x, r, s) * x.r(42, {r, s, m}) * e.f(x, r, s, m));
        }));
    }
    v.push_back(rows_over("s01590", 127, BODY(s01590), 2, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t k = 1; k <= x.size(3); ++k) w.term(x.map(1, k), x.r(699, {k, r}));
    }));
    v.push_back(rows_over("s01592", 129, BODY(s01592), 2, [=](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t s = 1; s <= x.size(1); ++s) w.term(s, -wx(x, r, s) * x.r(601, {r, s}));
    }));
    v.push_back(rows_over("s01594", 132, BODY(s01594), 2, [=](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t s = 1; s <= x.size(1); ++s) w.term(col(x, 132, {r, s}), -wx(x, r, s) * x.r(669, {r, s}));
    }));
    // E_vmwreg rows d over set 1, E_vmwcom rows k over set 2: the same terms grouped two ways
    const auto pdsv = [=](plain_data& x, int32_t k, int32_t s, int32_t d) {
        // Equals wm times the cif formula of the GDP cases: the leading minus turns 232 - 1 into 1
        // - 232. With wm = 2, 43 = 0.5, 247 = 0.8 and 232 = 1.25 the value is -2 * 0.4 * 0.25 =
        // -0.2.
        return -wm(x, k, d) * x.r(43, {k, s, d}) * x.r(247, {k, s, d}) * (x.r(232, {k, d}) - 1.0);
    };
    // The kind selects the value and also the column shape. Only kind 0 drops d from the column.
    struct vm {
        const char* name;
        int32_t vcno;
        void (*body)(submatrix_data&);
        int kind;  // 0: (k,s) pds/tx, 1: (k,s,d) txs, 2: ams, 3: tms
    };
    const auto vm_value = [=](int kind, plain_data& x, int32_t k, int32_t s, int32_t d) {
        // Kinds 0 and 1 share the default branch, as they differ in column and not in value. Kind
        // 2 leaves out 247 and is positive; kind 3 has 232 in place of 232 - 1 and is negative.
        switch (kind) {
            case 2: return wm(x, k, d) * x.r(43, {k, s, d}) * (x.r(232, {k, d}) - 1.0);
            case 3: return -wm(x, k, d) * x.r(43, {k, s, d}) * x.r(232, {k, d});
            default: return pdsv(x, k, s, d);
        }
    };
    const vm regs[] = {{"s01601", 1, BODY(s01601), 0},   {"s01604", 121, BODY(s01604), 2}, {"s01610", 132, BODY(s01610), 0},
                       {"s01611", 133, BODY(s01611), 1}, {"s01613", 135, BODY(s01613), 3}};
    for (const auto& e : regs) {
        v.push_back(rows_over(e.name, e.vcno, e.body, 1, [=](plain_data& x, reference_rows& w, int32_t d) {
            // For kind 0 the column (k, s) lacks the row d, so all rows name the same columns; for
            // the other kinds d is the last component and the rows have separate columns.
            for (int32_t s = 1; s <= x.size(1); ++s)
                for (int32_t k = 1; k <= x.size(2); ++k)
                    w.term(e.kind == 0 ? col(x, e.vcno, {k, s}) : col(x, e.vcno, {k, s, d}), vm_value(e.kind, x, k, s, d));
        }));
    }
    // No kind 0 is listed, which lets the loop below use the column (k, s, d) unconditionally.
    // Adding one here would need the same column choice as for regs.
    const vm coms[] = {{"s01618", 121, BODY(s01618), 2}, {"s01625", 133, BODY(s01625), 1}, {"s01627", 135, BODY(s01627), 3}};
    for (const auto& e : coms) {
        v.push_back(rows_over(e.name, e.vcno, e.body, 2, [=](plain_data& x, reference_rows& w, int32_t k) {
            for (int32_t d = 1; d <= x.size(1); ++d)
                for (int32_t s = 1; s <= x.size(1); ++s) w.term(col(x, e.vcno, {k, s, d}), vm_value(e.kind, x, k, s, d));
        }));
    }
    // Describes entries of minus wm times coefficient csno at (k, d). When by_good is false the
    // column is the index that is summed, k for rows over regions and d for rows over goods.
    struct flow {
        const char* name;
        int32_t vcno, csno;
        void (*body)(submatrix_data&);
        bool by_good;  // column (k, d) rather than k alone / d alone
    };
    const flow reg_flows[] = {{"s01602", 3, 602, BODY(s01602), true},
                              {"s01603", 67, 603, BODY(s01603), true},
                              {"s01607", 128, 606, BODY(s01607), false},
                              {"s01612", 134, 607, BODY(s01612), true},
                              {"s01656", 128, 551, BODY(s01656), false}};
    for (const auto& f : reg_flows) {
        v.push_back(rows_over(f.name, f.vcno, f.body, 1, [=](plain_data& x, reference_rows& w, int32_t d) {
            for (int32_t k = 1; k <= x.size(2); ++k)
                w.term(f.by_good ? col(x, f.vcno, {k, d}) : k, -wm(x, k, d) * x.r(f.csno, {k, d}));
        }));
    }
    // The counterparts of reg_flows with the same coefficients. Where the column is (k, d) the
    // variable is unchanged; where it is a single index the variable is 130 instead of 128, since
    // the column now counts regions and not goods.
    const flow com_flows[] = {{"s01616", 3, 602, BODY(s01616), true},
                              {"s01617", 67, 603, BODY(s01617), true},
                              {"s01623", 130, 606, BODY(s01623), false},
                              {"s01626", 134, 607, BODY(s01626), true},
                              {"s01667", 130, 551, BODY(s01667), false}};
    for (const auto& f : com_flows) {
        v.push_back(rows_over(f.name, f.vcno, f.body, 2, [=](plain_data& x, reference_rows& w, int32_t k) {
            for (int32_t d = 1; d <= x.size(1); ++d)
                w.term(f.by_good ? col(x, f.vcno, {k, d}) : d, -wm(x, k, d) * x.r(f.csno, {k, d}));
        }));
    }
    // The four cases share variable 127 and map 1. The rowset decides whether the second index of
    // csno is a region (1) or a good (2), so each rowset needs its own coefficient.
    struct margin {
        const char* name;
        int32_t rowset, csno;
        void (*body)(submatrix_data&);
    };
    for (const auto& m : {margin{"s01606", 1, 704, BODY(s01606)}, margin{"s01620", 2, 709, BODY(s01620)},
                          margin{"s01655", 1, 714, BODY(s01655)}, margin{"s01664", 2, 719, BODY(s01664)}}) {
        v.push_back(rows_over(m.name, 127, m.body, m.rowset, [=](plain_data& x, reference_rows& w, int32_t row) {
            for (int32_t j = 1; j <= x.size(3); ++j) w.term(x.map(1, j), x.r(m.csno, {j, row}));
        }));
    }
    // E_pmwreg / E_pmwcom: w VCIF FOBSHR on pds, tx (k, s) and txs (k, s, d)
    const auto pm = [=](plain_data& x, int32_t k, int32_t s, int32_t d) {
        // Like pdsv but positive and without the 232 factor, so it does not vanish when 232 is
        // one.
        return wm(x, k, d) * x.r(43, {k, s, d}) * x.r(247, {k, s, d});
    };
    // Reuses vm with kinds 0 and 1 only, because pm takes no kind and gives one value for either
    // column shape.
    for (const vm& e : {vm{"s01653", 1, BODY(s01653), 0}, vm{"s01659", 132, BODY(s01659), 0}, vm{"s01660", 133, BODY(s01660), 1}}) {
        v.push_back(rows_over(e.name, e.vcno, e.body, 1, [=](plain_data& x, reference_rows& w, int32_t d) {
            for (int32_t s = 1; s <= x.size(1); ++s)
                for (int32_t k = 1; k <= x.size(2); ++k)
                    w.term(e.kind == 0 ? col(x, e.vcno, {k, s}) : col(x, e.vcno, {k, s, d}), pm(x, k, s, d));
        }));
    }
    // The values of s01660 with the good as row. The second test compares the two routines entry
    // for entry.
    v.push_back(rows_over("s01669", 133, BODY(s01669), 2, [=](plain_data& x, reference_rows& w, int32_t k) {
        for (int32_t d = 1; d <= x.size(1); ++d)
            for (int32_t s = 1; s <= x.size(1); ++s) w.term(col(x, 133, {k, s, d}), pm(x, k, s, d));
    }));
    // E_valuew rows r over set 2
    v.push_back(rows_over("s01629", 1, BODY(s01629), 2, [=](plain_data& x, reference_rows& w, int32_t r) {
        // The group on (r, s) comes first here and the mapped group is merged, the reverse of
        // s01584. A mapped column other than r still gets a 0.0 entry.
        for (int32_t s = 1; s <= x.size(1); ++s) w.term(col(x, 1, {r, s}), -wo(x, r, s) * x.r(665, {r, s}));
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t k = 1; k <= x.size(3); ++k)
                w.merge(col(x, 1, {x.map(1, k), s}), x.map(1, k) == r ? wo(x, r, s) * x.r(45, {k, s}) : 0.0);
    }));
    v.push_back(rows_over("s01631", 132, BODY(s01631), 2, [=](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t s = 1; s <= x.size(1); ++s) w.term(col(x, 132, {r, s}), -wo(x, r, s) * x.r(665, {r, s}));
    }));
    v.push_back(rows_over("s01632", 133, BODY(s01632), 2, [=](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t m = 1; m <= x.size(1); ++m)
            for (int32_t s = 1; s <= x.size(1); ++s) w.term(col(x, 133, {r, s, m}), wo(x, r, s) * x.r(42, {r, s, m}));
    }));
    // E_valuewu rows i over set 2: minus VFP, VPP, VGP, VIP at the image of i
    v.push_back(rows_over("s01634", 37, BODY(s01634), 2, [](plain_data& x, reference_rows& w, int32_t i) {
        // The map is applied to the row, so each row reads a single image and has one entry per
        // region, with the region alone as column.
        for (int32_t r = 1; r <= x.size(1); ++r) w.term(r, -x.r(207, {x.map(127, i), r}));
    }));
    for (const int32_t vcno : {72, 73}) {
        v.push_back(rows_over(vcno == 72 ? "s01635" : "s01636", vcno, vcno == 72 ? BODY(s01635) : BODY(s01636), 2,
                              [vcno](plain_data& x, reference_rows& w, int32_t i) {
                                  // The image depends on the row only and is fetched once.
                                  // Variables 72 and 73 both read coefficient 66, so their rows
                                  // are equal in value. With set 5 empty the inner loop adds
                                  // nothing.
                                  const int32_t f36 = x.map(49, i);
                                  for (int32_t r = 1; r <= x.size(1); ++r)
                                      for (int32_t f = 1; f <= x.size(5); ++f)
                                          w.term(col(x, vcno, {f36, f, r}), -x.r(66, {f36, f, r}));
                              }));
    }
    const nest wu[] = {{"s01637", 106, 86, 77, BODY(s01637)},   {"s01638", 107, 86, 77, BODY(s01638)},
                       {"s01639", 111, 107, 185, BODY(s01639)}, {"s01640", 112, 107, 185, BODY(s01640)},
                       {"s01641", 118, 127, 207, BODY(s01641)}};
    // Uses the same nest record as the GDP cases, but i is now the row and not summed. With
    // map(ssno, 2) = 4 and three regions, row 2 holds exactly the columns (4, 1), (4, 2) and (4,
    // 3).
    for (const auto& n : wu) {
        v.push_back(rows_over(n.name, n.vcno, n.body, 2, [n](plain_data& x, reference_rows& w, int32_t i) {
            const int32_t q = x.map(n.ssno, i);
            for (int32_t r = 1; r <= x.size(1); ++r) w.term(col(x, n.vcno, {q, r}), -x.r(n.csno, {q, r}));
        }));
    }
    // E_pxwreg rows i over set 1, E_pxwcom rows k over set 2
    v.push_back(rows_over("s01643", 1, BODY(s01643), 1, [=](plain_data& x, reference_rows& w, int32_t i) {
        // Writes the 665 entries over the goods first; the 737 entries after them can fall on the
        // same columns when k equals map(1, j), hence the merge.
        for (int32_t k = 1; k <= x.size(2); ++k) w.term(col(x, 1, {k, i}), -wx(x, k, i) * x.r(665, {k, i}));
        for (int32_t j = 1; j <= x.size(3); ++j) w.merge(col(x, 1, {x.map(1, j), i}), x.r(737, {j, i}));
    }));
    v.push_back(rows_over("s01644", 132, BODY(s01644), 1, [=](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t k = 1; k <= x.size(2); ++k) w.term(col(x, 132, {k, i}), -wx(x, k, i) * x.r(665, {k, i}));
    }));
    v.push_back(rows_over("s01645", 133, BODY(s01645), 1, [=](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t m = 1; m <= x.size(1); ++m)
            for (int32_t k = 1; k <= x.size(2); ++k) w.term(col(x, 133, {k, i, m}), wx(x, k, i) * x.r(42, {k, i, m}));
    }));
    v.push_back(rows_over("s01647", 1, BODY(s01647), 2, [=](plain_data& x, reference_rows& w, int32_t k) {
        for (int32_t s = 1; s <= x.size(1); ++s) w.term(col(x, 1, {k, s}), -wx(x, k, s) * x.r(665, {k, s}));
        // The same selection by image as in s01629, with wx in place of wo: an element of set 3
        // counts for row k only if it maps to k, and otherwise enters 0.0.
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t j = 1; j <= x.size(3); ++j)
                w.merge(col(x, 1, {x.map(1, j), s}), x.map(1, j) == k ? wx(x, k, s) * x.r(45, {j, s}) : 0.0);
    }));
    v.push_back(rows_over("s01648", 132, BODY(s01648), 2, [=](plain_data& x, reference_rows& w, int32_t k) {
        for (int32_t s = 1; s <= x.size(1); ++s) w.term(col(x, 132, {k, s}), -wx(x, k, s) * x.r(665, {k, s}));
    }));
    v.push_back(rows_over("s01649", 133, BODY(s01649), 2, [=](plain_data& x, reference_rows& w, int32_t k) {
        for (int32_t m = 1; m <= x.size(1); ++m)
            for (int32_t s = 1; s <= x.size(1); ++s) w.term(col(x, 133, {k, s, m}), wx(x, k, s) * x.r(42, {k, s, m}));
    }));
    return v;
}

// Runs both case lists on each size set with the flag off and on. The seed grows with each call,
// from 201 to 216 over the 4 * 2 * 2 calls, so the runs are repeatable. Inserting a size set
// before the last one shifts the seeds of those after it.
TEST(Equations2World, EveryRoutineAgreesWithTheReference) {
    uint32_t seed = 201;
    for (const auto& sizes : world_sizes()) {
        for (const bool kzc : {false, true}) {
            check_routines(gdp_cases(), world_subsets, sizes, {}, seed++, kzc);
            check_routines(trade_cases(), world_subsets, sizes, {}, seed++, kzc);
        }
    }
}

// Pairs the equations state as equal: qpa/ppa and qga/pga in the GDP value, the tx entry and the
// first pds term, txs of the two import-price equations, entry for entry.
TEST(Equations2World, PairsGiveIdenticalEntries) {
    // One data set is filled once and reused by the runs below, so any difference comes from the
    // routines and not from the data. The sizes go in before fill, which is not passed them. The
    // first size set is used, which has no empty set.
    submatrix_data x;
    x.sizes = world_sizes()[0];
    x.fill(17, world_subsets, {});
    // Resets vcno, out and marks before each body, since all runs share x. It returns a copy of
    // out, so an earlier result stays intact when the next routine runs, and two runs can be
    // arguments of one call in either order.
    const auto run = [&](void (*body)(submatrix_data&), int32_t vcno) {
        x.vcno = vcno;
        x.out.clear();
        x.marks.clear();
        body(x);
        return x.out;
    };
    // Flattens the rows and sorts by column, then value, because one routine of a pair groups by
    // region and the other by good. Rows {(5, 0.2)}, {(3, 0.1)} and the single row {(3, 0.1), (5,
    // 0.2)} compare equal. The row an entry came from is not compared, and values must match
    // exactly, with no tolerance.
    const auto same = [](const rows& a, const rows& b) {
        std::vector<std::pair<int32_t, double>> fa, fb;
        for (const auto& row : a)
            for (const auto& e : row) fa.emplace_back(e.col, e.value);
        for (const auto& row : b)
            for (const auto& e : row) fb.emplace_back(e.col, e.value);
        std::sort(fa.begin(), fa.end());
        std::sort(fb.begin(), fb.end());
        return fa == fb;
    };
    EXPECT_EQ(run(BODY(s01515), 106).size(), run(BODY(s01516), 107).size());
    {
        const rows a = run(BODY(s01515), 106), b = run(BODY(s01516), 107);
        // The size checks are assertions that end the test on failure, since the loops index b
        // with the bounds of a.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t r = 0; r < a.size(); ++r) {
            ASSERT_EQ(a[r].size(), b[r].size());
            for (std::size_t k = 0; k < a[r].size(); ++k) {
                EXPECT_EQ(a[r][k].col, b[r][k].col);
                // Exact equality is meant: both routines read the same coefficient at the same
                // image, so no rounding difference is allowed.
                EXPECT_EQ(a[r][k].value, b[r][k].value);
            }
        }
    }
    // txs of E_pmwreg (rows d) and of E_pmwcom (rows k): the same values at the same components
    EXPECT_TRUE(same(run(BODY(s01660), 133), run(BODY(s01669), 133)));
    // the (k, s, d) terms shared by E_vmwreg and E_vmwcom
    EXPECT_TRUE(same(run(BODY(s01611), 133), run(BODY(s01625), 133)));
    // The pairs use kinds 2 and 3 of vm_value. The variable number passed must be the one in that
    // routine's table entry, as run stores it in x before the call.
    EXPECT_TRUE(same(run(BODY(s01604), 121), run(BODY(s01618), 121)));
    EXPECT_TRUE(same(run(BODY(s01613), 135), run(BODY(s01627), 135)));
}

}  // namespace
