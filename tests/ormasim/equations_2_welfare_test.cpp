// The generated submatrix bodies of the world-price, world-quantity, trade-balance and welfare
// equations against a reference written from the equations' term tables; the divisions and
// logarithms of the equivalent-variation equations and their failure records.
#include "equations_2_generated.h"

// The lambda has no capture, so it converts to the function pointers stored in the tables below.
#define BODY(n) [](submatrix_data& x) { body_##n(x); }

namespace {

using namespace equations_2;
using namespace ormasim;

// Subsets 49 and 52 both lead into set 36. In the first size table that is 4 + 3 = 7 images for 6
// places, so some of them coincide, and s01833, which uses both, has to allow for it.
const std::vector<subset> welfare_subsets = {{1, 3, 2}, {49, 2, 36}, {52, 6, 36}, {86, 2, 53}, {107, 2, 63}, {127, 2, 73}};
// Coefficient 8 is used as a column of variable 54 in s01830, so its values have to be element
// numbers of set 78.
const std::map<int32_t, int32_t> welfare_values = {{8, 78}};

// The third table has one region and empty sets 3, 5 and 6; the fourth has no region, so routines
// with rows over set 2 still have rows but empty sums over set 1. The failure test takes the first
// table and relies on its three regions, as it changes elements 2 and 3.
std::vector<std::map<int32_t, int32_t>> welfare_sizes() {
    return {
        {{1, 3}, {2, 4}, {3, 2}, {5, 2}, {6, 3}, {36, 6}, {53, 5}, {63, 4}, {73, 5}, {78, 2}},
        {{1, 2}, {2, 3}, {3, 3}, {5, 1}, {6, 2}, {36, 4}, {53, 3}, {63, 3}, {73, 4}, {78, 1}},
        {{1, 1}, {2, 2}, {3, 0}, {5, 0}, {6, 0}, {36, 2}, {53, 2}, {63, 2}, {73, 2}, {78, 1}},
        {{1, 0}, {2, 2}, {3, 1}, {5, 2}, {6, 1}, {36, 3}, {53, 2}, {63, 2}, {73, 2}, {78, 0}},
    };
}

using value3 = std::function<double(plain_data&, int32_t, int32_t, int32_t)>;

struct nest {
    const char* name;
    int32_t vcno, ssno, csno;
    void (*body)(submatrix_data&);
};

// A routine's name, a number, its body and a second number (a set or coefficient).
struct named {
    // The loops that use this type unpack it by position and give a and b their meaning there: a
    // is a variable number in most of the loops and a coefficient number in the one for s01856,
    // while b is a coefficient, a flag or unused.
    const char* name;
    int32_t a;
    void (*body)(submatrix_data&);
    int32_t b;
};

// The weights of the world equations.
double wx(plain_data& x, int32_t k, int32_t r) { return x.r(284, {k, r}) * x.r(690, {k, r}); }
double wm(plain_data& x, int32_t i, int32_t r) { return x.r(286, {i, r}) * x.r(636, {i, r}); }
// f(r), formed in single precision from EVSCALFACT
double f(plain_data& x, int32_t r) { return static_cast<float>(x.c(328, {r}) * 0.01f); }

std::vector<routine_case> world_cases() {
    std::vector<routine_case> v;
    // E_pw rows k over set 2
    v.push_back(rows_over("s01671", 1, BODY(s01671), 2, [](plain_data& x, reference_rows& w, int32_t k) {
        for (int32_t m = 1; m <= x.size(1); ++m) w.term(col(x, 1, {k, m}), -(x.r(298, {k, m}) * x.r(690, {k, m}) * x.r(665, {k, m})));
        // The second part is nonzero where j maps to k, and then its column (k, m) is one the
        // first loop has filled, so it is merged. With images 2 and 4 of set 3 and k = 2, j = 1
        // lands on (2, m) and j = 2 passes an explicit 0 at (4, m).
        for (int32_t m = 1; m <= x.size(1); ++m)
            for (int32_t j = 1; j <= x.size(3); ++j)
                w.merge(col(x, 1, {x.map(1, j), m}),
                        x.map(1, j) == k ? x.r(298, {k, m}) * x.r(690, {k, m}) * x.r(45, {j, m}) : 0.0);
    }));
    v.push_back(rows_over("s01672", 132, BODY(s01672), 2, [](plain_data& x, reference_rows& w, int32_t k) {
        for (int32_t m = 1; m <= x.size(1); ++m)
            w.term(col(x, 132, {k, m}), -(x.r(298, {k, m}) * x.r(690, {k, m}) * x.r(665, {k, m})));
    }));
    // The weight belongs to the summed region t, not to m, so each t carries its own factor c298 *
    // c690 into the columns (k, t, m).
    v.push_back(rows_over("s01673", 133, BODY(s01673), 2, [](plain_data& x, reference_rows& w, int32_t k) {
        for (int32_t m = 1; m <= x.size(1); ++m)
            for (int32_t t = 1; t <= x.size(1); ++t)
                w.term(col(x, 133, {k, t, m}), x.r(298, {k, t}) * x.r(690, {k, t}) * x.r(42, {k, t, m}));
    }));
    // E_pwu and E_qowu rows i over set 2: minus the flows at the image of i
    v.push_back(rows_over("s01675", 37, BODY(s01675), 2, [](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t r = 1; r <= x.size(1); ++r) w.term(r, -x.r(207, {x.map(127, i), r}));
    }));
    // Both routines have the same value, on variables 72 and 73. A structured binding cannot be
    // captured by name in C++17, hence the init-capture vcno = vcno.
    for (const auto& [name, vcno, body, unused] : {named{"s01676", 72, BODY(s01676), 0}, named{"s01742", 73, BODY(s01742), 0}}) {
        v.push_back(rows_over(name, vcno, body, 2, [vcno = vcno](plain_data& x, reference_rows& w, int32_t i) {
            const int32_t q = x.map(49, i);
            for (int32_t r = 1; r <= x.size(1); ++r)
                for (int32_t a = 1; a <= x.size(5); ++a) w.term(col(x, vcno, {q, a, r}), -x.r(66, {q, a, r}));
        }));
    }
    // Variables 106 and 107 share subset 86 and coefficient 77, and 111 and 112 share subset 107
    // and coefficient 185, so each pair differs in the variable alone; 118 has a subset and
    // coefficient of its own.
    const nest nests[] = {{"s01677", 106, 86, 77, BODY(s01677)},   {"s01678", 111, 107, 185, BODY(s01678)},
                          {"s01743", 107, 86, 77, BODY(s01743)},   {"s01744", 112, 107, 185, BODY(s01744)},
                          {"s01745", 118, 127, 207, BODY(s01745)}};
    for (const auto& n : nests) {
        v.push_back(rows_over(n.name, n.vcno, n.body, 2, [n](plain_data& x, reference_rows& w, int32_t i) {
            // Column and coefficient both use the image q and not i: if subset 86 takes i = 2 to
            // 3, row 2 reads c77(3, r).
            const int32_t q = x.map(n.ssno, i);
            for (int32_t r = 1; r <= x.size(1); ++r) w.term(col(x, n.vcno, {q, r}), -x.r(n.csno, {q, r}));
        }));
    }
    // E_qxwreg rows r over set 1
    v.push_back(rows_over("s01680", 1, BODY(s01680), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t k = 1; k <= x.size(2); ++k) w.term(col(x, 1, {k, r}), -wx(x, k, r) * x.r(668, {k, r}));
        // The images of set 3 are positions in set 2, so these columns repeat some of the first
        // loop's and are merged.
        for (int32_t j = 1; j <= x.size(3); ++j) w.merge(col(x, 1, {x.map(1, j), r}), -x.r(691, {j, r}) * x.r(244, {j}));
    }));
    struct mk {
        // The flag three chooses between columns (k, r, m), which contain the row r, and (k, m),
        // which the rows have in common.
        const char* name;
        int32_t vcno;
        void (*body)(submatrix_data&);
        bool three;
        value3 g;  // (k, r, m): the factor on VXW C00690 VFOB
    };
    // With wx = 0.5, c42 = 8 and c232 = 1.25 the common part is 4, and s01681, s01682, s01683 and
    // s01692 come to 5, 4, 1 and -5. The factor functions take r even where they ignore it, so
    // that one loop can call them all.
    const mk mks[] = {
        {"s01681", 3, BODY(s01681), false, [](plain_data& x, int32_t k, int32_t, int32_t m) { return x.r(232, {k, m}); }},
        {"s01682", 67, BODY(s01682), false, [](plain_data&, int32_t, int32_t, int32_t) { return 1.0; }},
        {"s01683", 121, BODY(s01683), true, [](plain_data& x, int32_t k, int32_t, int32_t m) { return x.r(232, {k, m}) - 1.0; }},
        {"s01691", 133, BODY(s01691), true,
         [](plain_data& x, int32_t k, int32_t r, int32_t m) { return -x.r(232, {k, m}) * x.r(247, {k, r, m}); }},
        {"s01692", 134, BODY(s01692), false, [](plain_data& x, int32_t k, int32_t, int32_t m) { return -x.r(232, {k, m}); }},
        {"s01693", 135, BODY(s01693), true, [](plain_data& x, int32_t k, int32_t, int32_t m) { return -x.r(232, {k, m}); }},
    };
    for (const auto& e : mks) {
        v.push_back(rows_over(e.name, e.vcno, e.body, 1, [=](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t m = 1; m <= x.size(1); ++m)
                for (int32_t k = 1; k <= x.size(2); ++k)
                    w.term(e.three ? col(x, e.vcno, {k, r, m}) : col(x, e.vcno, {k, m}),
                           wx(x, k, r) * x.r(42, {k, r, m}) * e.g(x, k, r, m));
        }));
    }
    // The column is j of set 3 itself, unlike s01686, which maps j into set 2 first. The product
    // c691 * c244 is the one s01680 subtracts, here with a plus sign.
    v.push_back(rows_over("s01684", 124, BODY(s01684), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t j = 1; j <= x.size(3); ++j) w.term(j, x.r(691, {j, r}) * x.r(244, {j}) + x.r(692, {j, r}));
    }));
    v.push_back(rows_over("s01686", 127, BODY(s01686), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t j = 1; j <= x.size(3); ++j) w.term(x.map(1, j), x.r(693, {j, r}));
    }));
    // The same value as s01703 further down: here the row is the region and the column the element
    // of set 2, there the two change places.
    v.push_back(rows_over("s01687", 128, BODY(s01687), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t k = 1; k <= x.size(2); ++k) w.term(k, -wx(x, k, r) * x.r(601, {k, r}));
    }));
    v.push_back(rows_over("s01690", 132, BODY(s01690), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t k = 1; k <= x.size(2); ++k) w.term(col(x, 132, {k, r}), -wx(x, k, r) * x.r(668, {k, r}));
    }));
    // E_qxwcom rows i over set 2
    v.push_back(rows_over("s01695", 1, BODY(s01695), 2, [](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t r = 1; r <= x.size(1); ++r) w.term(col(x, 1, {i, r}), -wx(x, i, r) * x.r(668, {i, r}));
        // As in s01671, the zero branch passes a 0 for each j whose image is another element, and
        // the branch for i falls on columns of the loop above.
        for (int32_t r = 1; r <= x.size(1); ++r)
            for (int32_t j = 1; j <= x.size(3); ++j)
                w.merge(col(x, 1, {x.map(1, j), r}), x.map(1, j) == i ? -wx(x, i, r) * x.r(45, {j, r}) * x.r(244, {j}) : 0.0);
    }));
    const mk coms[] = {
        {"s01698", 121, BODY(s01698), true, [](plain_data& x, int32_t i, int32_t, int32_t m) { return x.r(232, {i, m}) - 1.0; }},
        {"s01706", 133, BODY(s01706), true,
         [](plain_data& x, int32_t i, int32_t r, int32_t m) { return -x.r(232, {i, m}) * x.r(247, {i, r, m}); }},
    };
    for (const auto& e : coms) {
        v.push_back(rows_over(e.name, e.vcno, e.body, 2, [=](plain_data& x, reference_rows& w, int32_t i) {
            for (int32_t m = 1; m <= x.size(1); ++m)
                for (int32_t r = 1; r <= x.size(1); ++r)
                    w.term(col(x, e.vcno, {i, r, m}), wx(x, i, r) * x.r(42, {i, r, m}) * e.g(x, i, r, m));
        }));
    }
    v.push_back(rows_over("s01701", 127, BODY(s01701), 2, [](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t j = 1; j <= x.size(3); ++j) w.term(x.map(1, j), x.r(699, {j, i}));
    }));
    v.push_back(rows_over("s01703", 129, BODY(s01703), 2, [](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t r = 1; r <= x.size(1); ++r) w.term(r, -wx(x, i, r) * x.r(601, {i, r}));
    }));
    v.push_back(rows_over("s01705", 132, BODY(s01705), 2, [](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t r = 1; r <= x.size(1); ++r) w.term(col(x, 132, {i, r}), -wx(x, i, r) * x.r(668, {i, r}));
    }));
    v.push_back(rows_over("s01708", 135, BODY(s01708), 2, [](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t r = 1; r <= x.size(1); ++r)
                w.term(col(x, 135, {i, r, s}), -(wx(x, i, r) * x.r(42, {i, r, s}) * x.r(232, {i, s})));
    }));
    // E_qmwreg rows r over set 1, E_qmwcom rows i over set 2: w VCIF times a factor
    struct qm {
        const char* name;
        int32_t vcno;
        void (*body)(submatrix_data&);
        int kind;  // 0 (i,s) with FOBSHR, 1 (i,s,r) with FOBSHR, 2 ams, 3 tms
    };
    // With a base of 4, c232 = 1.25 and c247 = 0.8, kind 2 gives 4 * 0.25 = 1, kind 3 gives -5,
    // and kinds 0 and 1 both give -4 through the default branch; those two differ in the column
    // and not in the value.
    const auto qm_value = [](int kind, plain_data& x, int32_t i, int32_t s, int32_t r) {
        const double base = wm(x, i, r) * x.r(43, {i, s, r});
        switch (kind) {
            case 2: return base * (x.r(232, {i, r}) - 1.0);
            case 3: return -base * x.r(232, {i, r});
            default: return -base * x.r(232, {i, r}) * x.r(247, {i, s, r});
        }
    };
    for (const qm& e : {qm{"s01712", 1, BODY(s01712), 0}, qm{"s01715", 121, BODY(s01715), 2}, qm{"s01721", 132, BODY(s01721), 0},
                        qm{"s01722", 133, BODY(s01722), 1}, qm{"s01724", 135, BODY(s01724), 3}}) {
        v.push_back(rows_over(e.name, e.vcno, e.body, 1, [=](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t s = 1; s <= x.size(1); ++s)
                for (int32_t i = 1; i <= x.size(2); ++i)
                    w.term(e.kind == 0 ? col(x, e.vcno, {i, s}) : col(x, e.vcno, {i, s, r}), qm_value(e.kind, x, i, s, r));
        }));
    }
    // No entry here has kind 0, so the column has three subscripts throughout. Row i sums over r
    // and s, whereas the loop above sums over i and s.
    for (const qm& e : {qm{"s01729", 121, BODY(s01729), 2}, qm{"s01736", 133, BODY(s01736), 1}, qm{"s01738", 135, BODY(s01738), 3}}) {
        v.push_back(rows_over(e.name, e.vcno, e.body, 2, [=](plain_data& x, reference_rows& w, int32_t i) {
            for (int32_t r = 1; r <= x.size(1); ++r)
                for (int32_t s = 1; s <= x.size(1); ++s) w.term(col(x, e.vcno, {i, s, r}), qm_value(e.kind, x, i, s, r));
        }));
    }
    // by_good picks the column (i, r); without it the column is the index that is not the row, i
    // for rows r and r for rows i.
    struct flow {
        const char* name;
        int32_t vcno, csno;
        void (*body)(submatrix_data&);
        bool by_good;
    };
    for (const flow& fl : {flow{"s01713", 3, 608, BODY(s01713), true}, flow{"s01714", 67, 609, BODY(s01714), true},
                           flow{"s01718", 128, 612, BODY(s01718), false}, flow{"s01723", 134, 613, BODY(s01723), true}}) {
        v.push_back(rows_over(fl.name, fl.vcno, fl.body, 1, [=](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t i = 1; i <= x.size(2); ++i)
                w.term(fl.by_good ? col(x, fl.vcno, {i, r}) : i, -wm(x, i, r) * x.r(fl.csno, {i, r}));
        }));
    }
    // The same four values as in the loop above, coefficients 608, 609, 612 and 613, now with rows
    // over set 2; the entry with the single index moves from variable 128 to 130.
    for (const flow& fl : {flow{"s01727", 3, 608, BODY(s01727), true}, flow{"s01728", 67, 609, BODY(s01728), true},
                           flow{"s01734", 130, 612, BODY(s01734), false}, flow{"s01737", 134, 613, BODY(s01737), true}}) {
        v.push_back(rows_over(fl.name, fl.vcno, fl.body, 2, [=](plain_data& x, reference_rows& w, int32_t i) {
            for (int32_t r = 1; r <= x.size(1); ++r)
                w.term(fl.by_good ? col(x, fl.vcno, {i, r}) : r, -wm(x, i, r) * x.r(fl.csno, {i, r}));
        }));
    }
    v.push_back(rows_over("s01717", 127, BODY(s01717), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t m = 1; m <= x.size(3); ++m) w.term(x.map(1, m), x.r(638, {m, r}));
    }));
    v.push_back(rows_over("s01731", 127, BODY(s01731), 2, [](plain_data& x, reference_rows& w, int32_t i) {
        for (int32_t m = 1; m <= x.size(3); ++m) w.term(x.map(1, m), x.r(642, {m, i}));
    }));
    return v;
}

std::vector<routine_case> balance_cases() {
    std::vector<routine_case> v;
    // Makes a routine with one entry per row, in column r, whose value is val(x, r). v is captured
    // by reference for use while the list is built; val is copied into the case, which runs after
    // this function has returned.
    auto own = [&](const char* name, int32_t vcno, void (*body)(submatrix_data&), std::function<double(plain_data&, int32_t)> val) {
        v.push_back(rows_over(name, vcno, body, 1, [=](plain_data& x, reference_rows& w, int32_t r) { w.term(r, val(x, r)); }));
    };
    own("s01747", 182, BODY(s01747), [](plain_data& x, int32_t r) { return -x.r(285, {r}) / 100.0; });
    own("s01748", 183, BODY(s01748), [](plain_data& x, int32_t r) { return x.r(287, {r}) / 100.0; });
    own("s01755", 223, BODY(s01755), [](plain_data& x, int32_t r) { return 100.0 * x.r(79, {r}); });
    own("s01761", 225, BODY(s01761), [](plain_data& x, int32_t) { return 100.0 * x.r(302); });
    v.push_back(rows_over("s01762", 204, BODY(s01762), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t i = 1; i <= x.size(2); ++i) w.term(i, -(x.r(304, {i, r}) - x.r(308, {i, r})));
    }));
    v.push_back(rows_over("s01765", 1, BODY(s01765), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t i = 1; i <= x.size(2); ++i)
            w.term(col(x, 1, {i, r}), -(x.r(304, {i, r}) * x.r(690, {i, r}) * x.r(665, {i, r})));
        for (int32_t m = 1; m <= x.size(3); ++m) w.merge(col(x, 1, {x.map(1, m), r}), x.r(738, {m, r}));
    }));
    v.push_back(rows_over("s01766", 132, BODY(s01766), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t i = 1; i <= x.size(2); ++i)
            w.term(col(x, 132, {i, r}), -(x.r(304, {i, r}) * x.r(690, {i, r}) * x.r(665, {i, r})));
    }));
    v.push_back(rows_over("s01767", 133, BODY(s01767), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t i = 1; i <= x.size(2); ++i)
                w.term(col(x, 133, {i, r, s}), x.r(304, {i, r}) * x.r(690, {i, r}) * x.r(42, {i, r, s}));
    }));
    // Here b is a flag: 1 gives columns (i, s, r) and 0 gives (i, s), where s is the summed region
    // and not the row. The value is the same in the three routines.
    for (const auto& [name, vcno, body, three] :
         {named{"s01770", 1, BODY(s01770), 0}, named{"s01772", 132, BODY(s01772), 0}, named{"s01773", 133, BODY(s01773), 1}}) {
        v.push_back(rows_over(name, vcno, body, 1, [vcno = vcno, three = three != 0](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t s = 1; s <= x.size(1); ++s)
                for (int32_t i = 1; i <= x.size(2); ++i)
                    w.term(three ? col(x, vcno, {i, s, r}) : col(x, vcno, {i, s}), -(x.r(308, {i, r}) * x.r(309, {i, s, r})));
        }));
    }
    return v;
}

// The logarithm term: ln(U1/U0) times ((UTILELASEV 0.01) INCOMEEV) D, 0 for a zero U0.
double log_term(plain_data& x, int32_t r, int32_t u1, int32_t u0, int32_t d) {
    // The casts round to single precision after each product, in this order: c327 * 0.01, then
    // times c311, then times c(d), which is rounded at the last line. With 50, 4 and 3 the weight
    // is 0.5 * 4 * 3 = 6, and U1 / U0 = 2 gives 6 ln 2, about 4.16.
    const double wgt = static_cast<float>(static_cast<float>(x.c(327, {r}) * 0.01f) * x.c(311, {r})) * x.c(d, {r});
    // Tested before the division, so that no logarithm of an infinite or NaN quotient is taken.
    // The product 0.0 * wgt, and not a plain 0.0, keeps the sign of the weight: a negative one
    // gives -0.0.
    if (x.r(u0, {r}) == 0.0) return 0.0 * wgt;
    return std::log(x.r(u1, {r}) / x.r(u0, {r})) * static_cast<float>(wgt);
}

std::vector<routine_case> ev_cases() {
    std::vector<routine_case> v;
    auto own = [&](const char* name, int32_t vcno, void (*body)(submatrix_data&), std::function<double(plain_data&, int32_t)> val) {
        v.push_back(rows_over(name, vcno, body, 1, [=](plain_data& x, reference_rows& w, int32_t r) { w.term(r, val(x, r)); }));
    };
    // E_yev, E_EV
    own("s01811", 56, BODY(s01811), [](plain_data& x, int32_t r) { return quotient(1.0, x.r(327, {r})); });
    own("s01812", 98, BODY(s01812), [](plain_data& x, int32_t r) { return -(x.r(164, {r}) * std::log(x.r(314, {r}))); });
    own("s01813", 99, BODY(s01813), [](plain_data& x, int32_t r) { return -(x.r(163, {r}) * std::log(x.r(313, {r}))); });
    own("s01814", 100, BODY(s01814), [](plain_data& x, int32_t r) { return -(x.r(162, {r}) * std::log(x.r(312, {r}))); });
    own("s01817", 239, BODY(s01817), [](plain_data& x, int32_t r) { return quotient(-1.0, x.r(327, {r})); });
    own("s01818", 239, BODY(s01818), [](plain_data& x, int32_t r) { return -x.r(311, {r}) / 100.0; });
    // E_EV_ALT, rows r, f(r) = EVSCALFACT 0.01
    v.push_back(rows_over("s01822", 1, BODY(s01822), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        const double fr = f(x, r);
        // Three groups of columns overlap: the images of set 3 for region r, the whole of set 2
        // for region r, and all regions s, which include r. The later two are merged for that
        // reason.
        for (int32_t m = 1; m <= x.size(3); ++m) w.term(col(x, 1, {x.map(1, m), r}), -x.r(45, {m, r}) * fr);
        // c671 stands outside the factor f, unlike the tax terms before it, so it must not be
        // moved into the bracket.
        for (int32_t c = 1; c <= x.size(2); ++c)
            w.merge(col(x, 1, {c, r}), x.r(117, {c, r}) * fr *
                                               ((x.r(92, {c, r}) + x.r(94, {c, r})) * x.r(209, {c, r}) +
                                                (x.r(89, {c, r}) + x.r(87, {c, r})) * x.r(260, {c, r})) +
                                           x.r(671, {c, r}));
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t c = 1; c <= x.size(2); ++c)
                w.merge(col(x, 1, {c, s}),
                        fr * (x.r(107, {c, s, r}) * x.r(232, {c, r}) * x.r(247, {c, s, r}) + x.r(42, {c, s, r})));
    }));
    v.push_back(rows_over("s01823", 3, BODY(s01823), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        const double fr = f(x, r);
        // s runs over all regions, so (c, r) is already filled when the part for the row's own
        // region follows. c105 has the row region in the middle, c105(c, r, s), while the column
        // takes s.
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t c = 1; c <= x.size(2); ++c) w.term(col(x, 3, {c, s}), -fr * x.r(105, {c, r, s}) * x.r(232, {c, s}));
        for (int32_t c = 1; c <= x.size(2); ++c)
            w.merge(col(x, 3, {c, r}), x.r(117, {c, r}) * fr *
                                               ((x.r(93, {c, r}) + x.r(95, {c, r})) * x.r(210, {c, r}) +
                                                (x.r(85, {c, r}) + x.r(83, {c, r})) * x.r(188, {c, r})) +
                                           x.r(654, {c, r}));
    }));
    v.push_back(rows_over("s01824", 10, BODY(s01824), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t a = 1; a <= x.size(5); ++a)
            for (int32_t e = 1; e <= x.size(6); ++e)
                w.term(col(x, 10, {e, a, r}), -(x.r(104, {e, a, r}) + x.r(16, {e, a, r})) * f(x, r));
    }));
    for (const auto& [name, vcno, body, csno] :
         {named{"s01825", 15, BODY(s01825), 80}, named{"s01875", 15, BODY(s01875), 80}}) {
        v.push_back(rows_over(name, vcno, body, 1, [vcno = vcno, csno = csno](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t a = 1; a <= x.size(5); ++a)
                for (int32_t c = 1; c <= x.size(2); ++c) w.term(col(x, vcno, {c, a, r}), -x.r(csno, {c, a, r}) * f(x, r));
        }));
    }
    own("s01826", 35, BODY(s01826), [](plain_data& x, int32_t r) { return f(x, r) * x.r(39, {r}); });
    own("s01827", 37, BODY(s01827), [](plain_data& x, int32_t r) { return -f(x, r) * x.r(110, {r}); });
    own("s01828", 38, BODY(s01828), [](plain_data& x, int32_t r) { return f(x, r) * x.r(40, {r}); });
    // f is c328 / 100 rounded to single, so this comes back to about -c328: 50 gives f = 0.5 and
    // the value -50.
    own("s01829", 53, BODY(s01829), [](plain_data& x, int32_t r) { return -f(x, r) * 100.0; });
    v.push_back(rows_over("s01830", 54, BODY(s01830), 1,
                          [](plain_data& x, reference_rows& w, int32_t r) { w.term(x.ci(8, {r}), x.r(727, {r})); }));
    v.push_back(rows_over("s01832", 67, BODY(s01832), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t c = 1; c <= x.size(2); ++c) w.term(col(x, 67, {c, s}), -x.r(105, {c, r, s}) * f(x, r));
        for (int32_t c = 1; c <= x.size(2); ++c) w.merge(col(x, 67, {c, r}), x.r(615, {c, r}));
    }));
    v.push_back(rows_over("s01833", 73, BODY(s01833), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t a = 1; a <= x.size(5); ++a)
            for (int32_t c = 1; c <= x.size(2); ++c)
                w.term(col(x, 73, {x.map(49, c), a, r}),
                       -(x.r(98, {c, a, r}) + x.r(100, {c, a, r}) + x.r(97, {c, a, r}) + x.r(99, {c, a, r})) * f(x, r));
        // Subsets 49 and 52 may take c and e to one position in set 36, in which case this part
        // lands on a column of the first loop; it is merged for that.
        for (int32_t a = 1; a <= x.size(5); ++a)
            for (int32_t e = 1; e <= x.size(6); ++e) w.merge(col(x, 73, {x.map(52, e), a, r}), -x.r(102, {e, a, r}) * f(x, r));
    }));
    // The column is a alone, so the rows of the regions meet in it; s01836 puts the same value at
    // (a, r).
    v.push_back(rows_over("s01834", 80, BODY(s01834), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t a = 1; a <= x.size(5); ++a) w.term(a, -x.r(67, {a, r}) * f(x, r));
    }));
    v.push_back(rows_over("s01836", 82, BODY(s01836), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t a = 1; a <= x.size(5); ++a) w.term(col(x, 82, {a, r}), -x.r(67, {a, r}) * f(x, r));
    }));
    v.push_back(rows_over("s01840", 86, BODY(s01840), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t a = 1; a <= x.size(5); ++a)
            for (int32_t i = 1; i <= x.size(36); ++i) w.term(col(x, 86, {i, a, r}), -x.r(66, {i, a, r}) * f(x, r));
    }));
    // u1 and u0 are the numerator and denominator inside the logarithm and d the weight
    // coefficient for log_term. The last three entries repeat the numbers of the first three under
    // other routine names.
    const struct {
        const char* name;
        int32_t vcno, u1, u0, d;
        void (*body)(submatrix_data&);
    } logs[] = {{"s01845", 98, 314, 167, 164, BODY(s01845)}, {"s01846", 99, 313, 166, 163, BODY(s01846)},
                {"s01847", 100, 312, 165, 162, BODY(s01847)}, {"s01871", 98, 314, 167, 164, BODY(s01871)},
                {"s01872", 99, 313, 166, 163, BODY(s01872)}, {"s01873", 100, 312, 165, 162, BODY(s01873)}};
    for (const auto& l : logs) {
        v.push_back(rows_over(l.name, l.vcno, l.body, 1, [l](plain_data& x, reference_rows& w, int32_t r) {
            w.term(r, log_term(x, r, l.u1, l.u0, l.d));
        }));
    }
    // the purchase pairs: minus the four taxes times f, the price ones also times c117
    const struct {
        // a to d are the four tax coefficients, added before the sign and f are applied. With 1,
        // 2, 3 and 4 and f = 0.5 the quantity entry is -5, and with c117 = 1.2 the price entry is
        // -6.
        const char* q;
        int32_t qvcno, ssno, a, b, c, d;
        void (*qb)(submatrix_data&);
        const char* p;
        int32_t pvcno;
        void (*pb)(submatrix_data&);
    } pairs[] = {{"s01848", 107, 86, 88, 90, 87, 89, BODY(s01848), "s01849", 109, BODY(s01849)},
                 {"s01850", 112, 107, 83, 85, 82, 84, BODY(s01850), "s01851", 113, BODY(s01851)},
                 {"s01852", 118, 127, 92, 94, 93, 95, BODY(s01852), "s01853", 119, BODY(s01853)}};
    for (const auto& p : pairs) {
        const auto taxes = [p](plain_data& x, int32_t c, int32_t r) {
            return -(x.r(p.a, {c, r}) + x.r(p.b, {c, r}) + x.r(p.c, {c, r}) + x.r(p.d, {c, r})) * f(x, r);
        };
        v.push_back(rows_over(p.q, p.qvcno, p.qb, 1, [=](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t c = 1; c <= x.size(2); ++c) w.term(col(x, p.qvcno, {x.map(p.ssno, c), r}), taxes(x, c, r));
        }));
        v.push_back(rows_over(p.p, p.pvcno, p.pb, 1, [=](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t c = 1; c <= x.size(2); ++c) w.term(col(x, p.pvcno, {c, r}), taxes(x, c, r) * x.r(117, {c, r}));
        }));
    }
    // the three-index pairs, (c, r, s) then (c, s, r)
    auto two3 = [&](const char* name, int32_t vcno, void (*body)(submatrix_data&), value3 first, value3 second) {
        // The row region takes the second place of the column in the first loop and the third in
        // the second. Both reach column (c, r, r) when s = r, so the second loop merges. The two
        // functions take their regions in matching order: first(c, r, s), second(c, s, r).
        v.push_back(rows_over(name, vcno, body, 1, [=](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t s = 1; s <= x.size(1); ++s)
                for (int32_t c = 1; c <= x.size(2); ++c) w.term(col(x, vcno, {c, r, s}), first(x, c, r, s));
            for (int32_t s = 1; s <= x.size(1); ++s)
                for (int32_t c = 1; c <= x.size(2); ++c) w.merge(col(x, vcno, {c, s, r}), second(x, c, s, r));
        }));
    };
    two3("s01854", 121, BODY(s01854),
         [](plain_data& x, int32_t c, int32_t r, int32_t s) { return -(x.r(232, {c, s}) - 1.0) * x.r(105, {c, r, s}) * f(x, r); },
         [](plain_data& x, int32_t c, int32_t s, int32_t r) {
             return -((x.r(232, {c, r}) - 1.0) * x.r(107, {c, s, r}) + x.r(44, {c, s, r})) * f(x, r);
         });
    // s01861 and s01860 share this function. With f = 0.5, c107 = 2, c232 = 1.25, c247 = 0.8 and
    // c42 = 3 it gives 0.5 * (2 + 3) = 2.5.
    const auto tx2 = [](plain_data& x, int32_t c, int32_t s, int32_t r) {
        return f(x, r) * (x.r(107, {c, s, r}) * x.r(232, {c, r}) * x.r(247, {c, s, r}) + x.r(42, {c, s, r}));
    };
    two3("s01861", 133, BODY(s01861),
         [](plain_data& x, int32_t c, int32_t r, int32_t s) {
             // c42 has a minus sign here and a plus sign in tx2, so at s = r the two parts in
             // c42(c, r, r) cancel.
             return f(x, r) * (x.r(105, {c, r, s}) * x.r(232, {c, s}) * x.r(247, {c, r, s}) - x.r(42, {c, r, s}));
         },
         tx2);
    two3("s01863", 135, BODY(s01863),
         [](plain_data& x, int32_t c, int32_t r, int32_t s) { return f(x, r) * x.r(105, {c, r, s}) * x.r(232, {c, s}); },
         [](plain_data& x, int32_t c, int32_t s, int32_t r) { return f(x, r) * x.r(107, {c, s, r}) * x.r(232, {c, r}); });
    // In this loop the field a is a coefficient number, as the variable is 127 for the three
    // routines. Coefficients are read at m, while the column is the image of m.
    for (const auto& [name, csno, body, unused] : {named{"s01856", 617, BODY(s01856), 0}, named{"s01887", 684, BODY(s01887), 0},
                                                   named{"s01902", 627, BODY(s01902), 0}}) {
        v.push_back(rows_over(name, 127, body, 1, [csno = csno](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t m = 1; m <= x.size(3); ++m) w.term(x.map(1, m), x.r(csno, {m, r}));
        }));
    }
    v.push_back(rows_over("s01858", 129, BODY(s01858), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        w.term(r, x.r(619, {r}));
        // s also passes r, whose column has the entry c619, so the loop merges; in s01859 below
        // the order is reversed and the part for the row's own region comes last. c620 is read at
        // (s, r) but c621 at (r, s).
        for (int32_t s = 1; s <= x.size(1); ++s) w.merge(s, x.r(620, {s, r}));
    }));
    v.push_back(rows_over("s01859", 130, BODY(s01859), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t s = 1; s <= x.size(1); ++s) w.term(s, x.r(621, {r, s}));
        w.merge(r, x.r(622, {r}));
    }));
    // tx2 has to be captured, hence [=]. At s = r it falls on the columns that hold c672, which
    // carries no factor f.
    v.push_back(rows_over("s01860", 132, BODY(s01860), 1, [=](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t c = 1; c <= x.size(2); ++c) w.term(col(x, 132, {c, r}), x.r(672, {c, r}));
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t c = 1; c <= x.size(2); ++c) w.merge(col(x, 132, {c, s}), tx2(x, c, s, r));
    }));
    v.push_back(rows_over("s01862", 134, BODY(s01862), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t c = 1; c <= x.size(2); ++c)
                w.term(col(x, 134, {c, s}), f(x, r) * x.r(105, {c, r, s}) * x.r(232, {c, s}));
        for (int32_t c = 1; c <= x.size(2); ++c) w.merge(col(x, 134, {c, r}), x.r(623, {c, r}));
    }));
    return v;
}

std::vector<routine_case> contribution_cases() {
    std::vector<routine_case> v;
    // at_one sends the entry of each row to column 1 in place of r, as both routines on variable
    // 205 use it; the other routines leave the default.
    auto own = [&](const char* name, int32_t vcno, void (*body)(submatrix_data&), std::function<double(plain_data&, int32_t)> val,
                   bool at_one = false) {
        v.push_back(rows_over(name, vcno, body, 1,
                              [=](plain_data& x, reference_rows& w, int32_t r) { w.term(at_one ? 1 : r, val(x, r)); }));
    };
    own("s01869", 205, BODY(s01869),
        [](plain_data& x, int32_t r) { return (x.r(156, {r}) - x.r(63, {r})) * f(x, r) * x.r(65, {r}); }, true);
    v.push_back(rows_over("s01879", 73, BODY(s01879), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t a = 1; a <= x.size(5); ++a)
            for (int32_t e = 1; e <= x.size(6); ++e) w.term(col(x, 73, {x.map(52, e), a, r}), -x.r(102, {e, a, r}) * f(x, r));
    }));
    struct sc {
        const char* name;
        int32_t vcno;
        void (*body)(submatrix_data&);
        int shape;  // 0 (c, s), 1 (c, r, s), 2 (c, s, r)
        // The argument order is fixed as (c, s, r) whatever the shape, so for shape 1 the regions
        // come in another order than in the column.
        value3 val;  // (c, s, r)
    };
    // Terms in c105 have the row region first, c105(c, r, s), and take c232, where it occurs, at
    // (c, s); terms in c107 have it last, c107(c, s, r), and take c232 at (c, r). An entry must
    // keep these together.
    const sc scs[] = {
        {"s01882", 3, BODY(s01882), 0, [](plain_data& x, int32_t c, int32_t s, int32_t r) { return -f(x, r) * x.r(105, {c, r, s}) * x.r(232, {c, s}); }},
        {"s01884", 67, BODY(s01884), 0, [](plain_data& x, int32_t c, int32_t s, int32_t r) { return -f(x, r) * x.r(105, {c, r, s}); }},
        {"s01885", 121, BODY(s01885), 1,
         [](plain_data& x, int32_t c, int32_t s, int32_t r) { return -(x.r(232, {c, s}) - 1.0) * x.r(105, {c, r, s}) * f(x, r); }},
        {"s01892", 133, BODY(s01892), 1,
         [](plain_data& x, int32_t c, int32_t s, int32_t r) { return f(x, r) * x.r(105, {c, r, s}) * x.r(232, {c, s}) * x.r(247, {c, r, s}); }},
        {"s01893", 134, BODY(s01893), 0, [](plain_data& x, int32_t c, int32_t s, int32_t r) { return f(x, r) * x.r(105, {c, r, s}) * x.r(232, {c, s}); }},
        {"s01894", 135, BODY(s01894), 1, [](plain_data& x, int32_t c, int32_t s, int32_t r) { return f(x, r) * x.r(105, {c, r, s}) * x.r(232, {c, s}); }},
        {"s01896", 1, BODY(s01896), 0,
         [](plain_data& x, int32_t c, int32_t s, int32_t r) { return f(x, r) * x.r(107, {c, s, r}) * x.r(232, {c, r}) * x.r(247, {c, s, r}); }},
        {"s01900", 121, BODY(s01900), 2,
         [](plain_data& x, int32_t c, int32_t s, int32_t r) { return -(x.r(232, {c, r}) - 1.0) * x.r(107, {c, s, r}) * f(x, r); }},
        {"s01906", 132, BODY(s01906), 0,
         [](plain_data& x, int32_t c, int32_t s, int32_t r) { return f(x, r) * x.r(107, {c, s, r}) * x.r(232, {c, r}) * x.r(247, {c, s, r}); }},
        {"s01907", 133, BODY(s01907), 2,
         [](plain_data& x, int32_t c, int32_t s, int32_t r) { return f(x, r) * x.r(107, {c, s, r}) * x.r(232, {c, r}) * x.r(247, {c, s, r}); }},
        {"s01909", 135, BODY(s01909), 2, [](plain_data& x, int32_t c, int32_t s, int32_t r) { return f(x, r) * x.r(107, {c, s, r}) * x.r(232, {c, r}); }},
    };
    for (const auto& e : scs) {
        v.push_back(rows_over(e.name, e.vcno, e.body, 1, [=](plain_data& x, reference_rows& w, int32_t r) {
            for (int32_t s = 1; s <= x.size(1); ++s)
                for (int32_t c = 1; c <= x.size(2); ++c) {
                    const int32_t column = e.shape == 0   ? col(x, e.vcno, {c, s})
                                           : e.shape == 1 ? col(x, e.vcno, {c, r, s})
                                                          : col(x, e.vcno, {c, s, r});
                    w.term(column, e.val(x, c, s, r));
                }
        }));
    }
    v.push_back(rows_over("s01911", 10, BODY(s01911), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t a = 1; a <= x.size(5); ++a)
            for (int32_t e = 1; e <= x.size(6); ++e) w.term(col(x, 10, {e, a, r}), -x.r(16, {e, a, r}) * f(x, r));
    }));
    own("s01912", 38, BODY(s01912), [](plain_data& x, int32_t r) { return f(x, r) * x.r(40, {r}); });
    own("s01913", 56, BODY(s01913), [](plain_data& x, int32_t r) {
        // The inner sum is formed in double before the subtraction: c40 = 10, a total of 4 and f =
        // 0.5 give -3. With sets 5 and 6 empty, as in the third size table, the total is 0 and the
        // value is -c40 * f.
        double total = 0.0;
        for (int32_t a = 1; a <= x.size(5); ++a)
            for (int32_t e = 1; e <= x.size(6); ++e) total += x.r(16, {e, a, r});
        return -(x.r(40, {r}) - total) * f(x, r);
    });
    v.push_back(rows_over("s01915", 1, BODY(s01915), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t c = 1; c <= x.size(2); ++c) w.term(col(x, 1, {c, r}), x.r(673, {c, r}));
        // Both later groups can meet the columns (c, r) of the first loop, the images of set 3
        // because they lie in set 2 and the loop over s when s = r. c673 alone is without f.
        for (int32_t m = 1; m <= x.size(3); ++m) w.merge(col(x, 1, {x.map(1, m), r}), -x.r(45, {m, r}) * f(x, r));
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t c = 1; c <= x.size(2); ++c) w.merge(col(x, 1, {c, s}), x.r(42, {c, s, r}) * f(x, r));
    }));
    v.push_back(rows_over("s01916", 124, BODY(s01916), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t m = 1; m <= x.size(3); ++m) w.term(m, x.r(329, {m, r}) * f(x, r));
    }));
    v.push_back(rows_over("s01917", 132, BODY(s01917), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t c = 1; c <= x.size(2); ++c) w.term(col(x, 132, {c, r}), x.r(673, {c, r}));
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t c = 1; c <= x.size(2); ++c) w.merge(col(x, 132, {c, s}), x.r(42, {c, s, r}) * f(x, r));
    }));
    v.push_back(rows_over("s01918", 133, BODY(s01918), 1, [](plain_data& x, reference_rows& w, int32_t r) {
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t c = 1; c <= x.size(2); ++c) w.term(col(x, 133, {c, r, s}), -x.r(42, {c, r, s}) * f(x, r));
        // The two loops have opposite signs and meet at s = r, where -c42(c, r, r) * f and its
        // opposite belong to one column and cancel; hence merge in this one.
        for (int32_t s = 1; s <= x.size(1); ++s)
            for (int32_t c = 1; c <= x.size(2); ++c) w.merge(col(x, 133, {c, s, r}), x.r(42, {c, s, r}) * f(x, r));
    }));
    own("s01921", 35, BODY(s01921), [](plain_data& x, int32_t r) { return f(x, r) * x.r(39, {r}); });
    own("s01922", 37, BODY(s01922), [](plain_data& x, int32_t r) { return -f(x, r) * x.r(110, {r}); });
    own("s01923", 205, BODY(s01923), [](plain_data& x, int32_t r) { return -(x.r(39, {r}) - x.r(110, {r})) * f(x, r); }, true);
    // 0.01f widened to double, about 0.00999999978, and not the double 0.01; s01818 above divides
    // the same coefficient by 100.
    own("s01925", 56, BODY(s01925), [](plain_data& x, int32_t r) { return -x.r(311, {r}) * static_cast<double>(0.01f); });
    own("s01927", 38, BODY(s01927), [](plain_data& x, int32_t r) { return f(x, r) * x.r(40, {r}); });
    own("s01928", 56, BODY(s01928), [](plain_data& x, int32_t r) { return -f(x, r) * x.r(40, {r}); });
    return v;
}

// seed is a copy that counts up once per size table, so a list started at 301 uses 301 to 304. The
// starts lie ten apart, which keeps the lists from sharing seeds as long as there are at most ten
// size tables.
void check(const std::vector<routine_case>& cases, uint32_t seed, bool kzc) {
    for (const auto& sizes : welfare_sizes()) {
        check_routines(cases, welfare_subsets, sizes, welfare_values, seed++, kzc);
    }
}

TEST(Equations2Welfare, EveryRoutineAgreesWithTheReference) {
    // Both values of kzc use the same seeds, so a list meets the same seed with zeros kept and
    // dropped.
    for (const bool kzc : {false, true}) {
        check(world_cases(), 301, kzc);
        check(balance_cases(), 311, kzc);
        check(ev_cases(), 321, kzc);
        check(contribution_cases(), 331, kzc);
    }
}

}  // namespace

namespace {

// The failure records of the equivalent-variation routines: a zero divisor gives the entry 1 (also
// for the dividend -1) and its number; a zero denominator in a logarithm term makes the term 0
// (dropped unless zeros are kept) and is recorded with the routine's number; a logarithm of a
// value not above 0 stops at once with its number, before its row is handed over.
TEST(Equations2Welfare, DivisionAndLogarithmFailures) {
    struct division_case {
        void (*body)(submatrix_data&);
        int32_t vcno, csno, number;
        double dividend;
    };
    for (const auto& c : {division_case{BODY(s01811), 56, 327, 1, 1.0}, division_case{BODY(s01817), 239, 327, 3, -1.0}}) {
        submatrix_data x;
        x.sizes = welfare_sizes()[0];
        x.fill(7, welfare_subsets, welfare_values);
        // Both zeros fail, -0.0f first; the record must stay at r = 2 and not move to 3.
        x.c(c.csno, {2}) = -0.0f;
        x.c(c.csno, {3}) = 0.0f;
        x.vcno = c.vcno;
        c.body(x);
        EXPECT_EQ(x.failed.code, 2);
        EXPECT_EQ(x.failed.number, c.number);
        EXPECT_EQ(x.failed.x, c.dividend);
        EXPECT_EQ(x.failed.where, (std::vector<std::pair<std::string, int32_t>>{{"r", 2}}));
        // The routine goes on after a zero divisor, so there is a row for each of the three
        // regions. ASSERT guards the indexing that follows.
        ASSERT_EQ(x.out.size(), 3u);
        EXPECT_EQ(x.out[1][0].value, 1.0);
        EXPECT_EQ(x.out[2][0].value, 1.0);
    }
    struct log_case {
        void (*body)(submatrix_data&);
        int32_t vcno, u1, u0, number;
    };
    // Number 1, 3 or 5 goes with variable 98, 99 or 100 and is the same for both routines of a
    // variable. One number is expected for the zero denominator and for the failed logarithm
    // alike.
    const log_case logs[] = {{BODY(s01845), 98, 314, 167, 1}, {BODY(s01846), 99, 313, 166, 3}, {BODY(s01847), 100, 312, 165, 5},
                             {BODY(s01871), 98, 314, 167, 1}, {BODY(s01872), 99, 313, 166, 3}, {BODY(s01873), 100, 312, 165, 5}};
    for (const auto& c : logs) {
        for (const bool kzc : {false, true}) {
            submatrix_data x;
            x.sizes = welfare_sizes()[0];
            x.fill(8, welfare_subsets, welfare_values);
            // A zero denominator is a division failure, code 2, and the routine goes on: row 2
            // comes out with its 0 entry if kzc is set and empty otherwise.
            x.c(c.u0, {2}) = 0.0f;
            x.vcno = c.vcno;
            x.kzc = kzc;
            c.body(x);
            EXPECT_EQ(x.failed.code, 2);
            EXPECT_EQ(x.failed.number, c.number);
            EXPECT_EQ(x.failed.where, (std::vector<std::pair<std::string, int32_t>>{{"r", 2}}));
            ASSERT_EQ(x.out.size(), 3u);
            EXPECT_EQ(x.out[1].size(), kzc ? 1u : 0u);
            EXPECT_EQ(x.out[0].size(), 1u);
        }
        submatrix_data x;
        x.sizes = welfare_sizes()[0];
        x.fill(9, welfare_subsets, welfare_values);
        // The sign is changed after fill while U0 stays as it was, so the logarithm is what fails,
        // with code 32 and not 2.
        x.c(c.u1, {2}) = -x.c(c.u1, {2});  // a negative quotient
        x.vcno = c.vcno;
        // The stop is an exception, yet x keeps the record and the rows handed over before it,
        // which the next lines read.
        EXPECT_THROW(c.body(x), log_stop);
        EXPECT_EQ(x.failed.code, 32);
        EXPECT_EQ(x.failed.number, c.number);
        EXPECT_EQ(x.failed.where, (std::vector<std::pair<std::string, int32_t>>{{"r", 2}}));
        EXPECT_EQ(x.out.size(), 1u);  // the rows before it only
    }
    // the plain logarithms of the utility equation, numbers 1, 3 and 5
    const log_case plain[] = {{BODY(s01812), 98, 314, 0, 1}, {BODY(s01813), 99, 313, 0, 3}, {BODY(s01814), 100, 312, 0, 5}};
    for (const auto& c : plain) {
        submatrix_data x;
        x.sizes = welfare_sizes()[0];
        x.fill(10, welfare_subsets, welfare_values);
        // Zero itself is not above 0 and stops the routine too. It is set at r = 3, so the two
        // rows before it are expected in x.out.
        x.c(c.u1, {3}) = 0.0f;
        x.vcno = c.vcno;
        EXPECT_THROW(c.body(x), log_stop);
        EXPECT_EQ(x.failed.code, 32);
        EXPECT_EQ(x.failed.number, c.number);
        EXPECT_EQ(x.out.size(), 2u);
    }
    // a NaN divisor and a NaN argument are divided by and logged: NaN entries, no record
    submatrix_data x;
    x.sizes = welfare_sizes()[0];
    x.fill(11, welfare_subsets, welfare_values);
    // NaN compares unequal to 0 and is not below it either, so tests of that kind let it through
    // and the arithmetic carries it into the entry. One x serves both routines, as s01811 divides
    // by c327 and s01812 takes the logarithm of c314.
    x.c(327, {1}) = std::nanf("");
    x.c(314, {1}) = std::nanf("");
    using body_fn = void (*)(submatrix_data&);
    for (const auto& [body, vcno] : {std::pair<body_fn, int32_t>{BODY(s01811), 56}, std::pair<body_fn, int32_t>{BODY(s01812), 98}}) {
        x.vcno = vcno;
        x.out.clear();
        body(x);
        EXPECT_EQ(x.failed.code, 0);
        ASSERT_EQ(x.out[0].size(), 1u);
        EXPECT_TRUE(std::isnan(x.out[0][0].value));
    }
}

}  // namespace
