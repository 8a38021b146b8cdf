// The backsolved variables put back into the equations they were condensed out of: on random
// data, each row of a condensed equation (the generated submatrix entries times the condensed
// variables, plus the library-written terms) equals the equation as first written, evaluated
// in double with the values the generated backsolves stored. The condensation coefficients
// that tie the two together are computed by their own generated formulas from the random
// levels. A backsolved element moved by a little breaks the agreement of its row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backsolves_generated.h"
#include "equations_2_generated.h"

// A copy of the condensation formulas, reachable here by their body templates.
namespace residual_copy::ormasim {
namespace gen = ::ormasim::gen;
}
namespace residual_copy {
#include "ormasim/generated/m00031-m00038.cpp"  // NOLINT(bugprone-suspicious-include)
#include "ormasim/generated/m00039-m00045.cpp"  // NOLINT(bugprone-suspicious-include)
}  // namespace residual_copy

namespace {

using backsolves_test::store;
namespace cond = residual_copy::ormasim;

// Coefficients (levels and shares) by number.
constexpr int32_t VFOB = 42, VST = 45, VTMUSESHR = 243, VXWREGION = 285, VXW = 284, VOW = 298,
                  VWOW = 299;
// Variables by number.
constexpr int32_t pds = 1, pms = 3, pfob = 40, qms = 67, qc = 92, ams = 121, qtmfsd = 123, pt = 124,
                  qtm = 125, atm = 127, atf = 128, ats = 129, atd = 130, tx = 132, txs = 133, tm = 134,
                  tms = 135, vxwfob = 180, vxwreg = 182, pxsland = 187, pxw = 197, voutw = 201;
constexpr int32_t LANDS = 1, GOODS = 2, CARRIAGE = 3;

// A value in double with the sum of the magnitudes of its parts.
struct acc {
    double v = 0.0, mag = 0.0;
    void add(double x) {
        v += x;
        mag += std::fabs(x);
    }
};

// The condensation coefficients the equations below and their backsolves read, in the order
// of their formulas (C00445 before the groups that read it, C00690 before those weighted by it).
void condense(store& s) {
    cond::body_s00492(s);  // C00441
    cond::body_s00493(s);  // C00442
    cond::body_s00494(s);  // C00443
    cond::body_s00495(s);  // C00444
    cond::body_s00496(s);  // C00445
    cond::body_s00607(s);  // C00556
    cond::body_s00608(s);  // C00557
    cond::body_s00609(s);  // C00558
    cond::body_s00610(s);  // C00559
    cond::body_s00611(s);  // C00560
    cond::body_s00612(s);  // C00561
    cond::body_s00613(s);  // C00562
    cond::body_s00614(s);  // C00563
    cond::body_s00650(s);  // C00599
    cond::body_s00651(s);  // C00600
    cond::body_s00652(s);  // C00601
    cond::body_s00712(s);  // C00661
    cond::body_s00716(s);  // C00665
    cond::body_s00720(s);  // C00669
    cond::body_s00741(s);  // C00690
    cond::body_s00743(s);  // C00692
    cond::body_s00744(s);  // C00693
    cond::body_s00745(s);  // C00694
    cond::body_s00746(s);  // C00695
    cond::body_s00763(s);  // C00712
}

// The backsolves the equations read, in the sweep's order.
void backsolve(store& s) {
    ormasim::body_s01940(s);  // pxw
    ormasim::body_s01945(s);  // qst
    ormasim::body_s01958(s);  // vxwfob, from qst
    ormasim::body_s01978(s);  // pfob
    ormasim::body_s01987(s);  // qxs, from pfob
    ormasim::body_s02010(s);  // atmfsd
    ormasim::body_s02016(s);  // qtmfsd, from qxs and atmfsd
}

// The rows of one equation's compiled submatrices over the store's data, each entry times its
// variable's value, summed per row in double.
using submatrix_body = void (*)(equations_2::submatrix_data&);
struct compiled {
    int32_t vcno;
    submatrix_body body;
};
#define SUB(vcno, r) compiled{vcno, [](equations_2::submatrix_data& x) { ormasim::body_##r(x); }}

std::vector<acc> compiled_rows(store& s, const std::vector<compiled>& subs, std::size_t nrows) {
    equations_2::submatrix_data x;
    x.sizes = s.sizes;
    x.maps = s.maps;
    x.reals = s.cr;
    x.ints = s.ci_;
    std::vector<acc> out(nrows);
    for (const compiled& c : subs) {
        x.vcno = c.vcno;
        x.out.clear();
        x.current.clear();
        x.marks.clear();
        x.failed = {};
        c.body(x);
        EXPECT_EQ(x.failed.code, 0) << "v" << c.vcno;
        EXPECT_EQ(x.out.size(), nrows) << "rows of the submatrix of v" << c.vcno;
        const std::vector<float>& var = s.vr.at(c.vcno);
        for (std::size_t r = 0; r < x.out.size() && r < nrows; ++r)
            for (const equations_2::entry& e : x.out[r])
                out[r].add(e.value * static_cast<double>(var.at(static_cast<std::size_t>(e.col - 1))));
    }
    return out;
}

// One equation: its rows' set, its compiled submatrices, its library terms (added to a row
// acc) and its form before condensation, both in double over the store.
struct equation {
    const char* name;
    int32_t rowset;
    std::vector<compiled> subs;
    std::function<void(store&, int32_t, acc&)> library;
    std::function<acc(store&, int32_t)> original;
};

double C(store& s, int32_t no, std::initializer_list<int32_t> at = {}) { return s.c(no, at); }
double V(store& s, int32_t no, std::initializer_list<int32_t> at = {}) { return s.v(no, at); }

// Sums over the elements of a set.
template <class F>
void over(const store& s, int32_t setno, F f) {
    for (int32_t k = 1; k <= s.size(setno); ++k) f(k);
}

// World sales of a land at fob plus its margin services: VXWREGION*pxsland = sum VFOB*pfob +
// sum VST*pds of its margin goods.
const equation e_psw = {
    "E_psw", LANDS, {SUB(pds, s01495)},
    [](store& s, int32_t r, acc& a) {
        over(s, GOODS, [&](int32_t i) { a.add(C(s, 665, {i, r}) * V(s, tx, {i, r})); });
        over(s, GOODS, [&](int32_t i) {
            over(s, LANDS, [&](int32_t k) { a.add(-C(s, VFOB, {i, r, k}) * V(s, txs, {i, r, k})); });
        });
        a.add(C(s, VXWREGION, {r}) * V(s, pxsland, {r}));
    },
    [](store& s, int32_t r) {
        acc a;
        a.add(C(s, VXWREGION, {r}) * V(s, pxsland, {r}));
        over(s, GOODS, [&](int32_t i) {
            over(s, LANDS, [&](int32_t k) { a.add(-C(s, VFOB, {i, r, k}) * V(s, pfob, {i, r, k})); });
        });
        over(s, CARRIAGE, [&](int32_t m) { a.add(-C(s, VST, {m, r}) * V(s, pds, {s.map(1, m), r})); });
        return a;
    }};

// World output of a good at world prices: VWOW*voutw = sum over lands of VOW*(pxw + qc).
const equation e_valuew = {
    "E_valuew", GOODS, {SUB(pds, s01629), SUB(tx, s01631), SUB(txs, s01632)},
    [](store& s, int32_t i, acc& a) {
        over(s, LANDS, [&](int32_t r) { a.add(-C(s, VOW, {i, r}) * V(s, qc, {i, r})); });
        a.add(C(s, VWOW, {i}) * V(s, voutw, {i}));
    },
    [](store& s, int32_t i) {
        acc a;
        a.add(C(s, VWOW, {i}) * V(s, voutw, {i}));
        over(s, LANDS, [&](int32_t r) {
            a.add(-C(s, VOW, {i, r}) * V(s, pxw, {i, r}));
            a.add(-C(s, VOW, {i, r}) * V(s, qc, {i, r}));
        });
        return a;
    }};

// Demand for a carrier's services: qtm = sum of VTMUSESHR times the carried flows qtmfsd.
// Every term of the condensed row comes out of the substitution; the library writes ten of
// them with the condensation coefficients of the pieces.
const equation e_qtm = {
    "E_qtm", CARRIAGE, {SUB(ams, s01258), SUB(atm, s01261), SUB(txs, s01266), SUB(tms, s01268)},
    [](store& s, int32_t m, acc& a) {
        over(s, GOODS, [&](int32_t j) {
            over(s, LANDS, [&](int32_t r) {
                a.add(C(s, 661, {m, j, r}) * V(s, pds, {j, r}));
                a.add(C(s, 556, {m, j, r}) * V(s, pms, {j, r}));
                a.add(C(s, 557, {m, j, r}) * V(s, qms, {j, r}));
            });
        });
        over(s, CARRIAGE, [&](int32_t u) { a.add(C(s, 558, {m, u}) * V(s, pt, {u})); });
        a.add(V(s, qtm, {m}));
        over(s, GOODS, [&](int32_t j) { a.add(C(s, 560, {m, j}) * V(s, atf, {j})); });
        over(s, LANDS, [&](int32_t r) { a.add(C(s, 561, {m, r}) * V(s, ats, {r})); });
        over(s, LANDS, [&](int32_t d) { a.add(C(s, 562, {m, d}) * V(s, atd, {d})); });
        over(s, GOODS, [&](int32_t j) {
            over(s, LANDS, [&](int32_t r) {
                a.add(C(s, 661, {m, j, r}) * V(s, tx, {j, r}));
                a.add(C(s, 563, {m, j, r}) * V(s, tm, {j, r}));
            });
        });
    },
    [](store& s, int32_t m) {
        acc a;
        a.add(V(s, qtm, {m}));
        over(s, GOODS, [&](int32_t j) {
            over(s, LANDS, [&](int32_t r) {
                over(s, LANDS, [&](int32_t d) {
                    a.add(-C(s, VTMUSESHR, {m, j, r, d}) * V(s, qtmfsd, {m, j, r, d}));
                });
            });
        });
        return a;
    }};

// A land's world exports at fob plus its margin services: VXWREGION*vxwreg = sum over goods of
// VXW*vxwfob. The library writes the pieces of qtm (through qst), ats and atd.
const equation e_vxwreg = {
    "E_vxwreg", LANDS,
    {SUB(pds, s01569), SUB(pms, s01570), SUB(qms, s01571), SUB(ams, s01572), SUB(pt, s01573), SUB(atm, s01575),
     SUB(atf, s01576), SUB(tx, s01579), SUB(txs, s01580), SUB(tm, s01581), SUB(tms, s01582)},
    [](store& s, int32_t r, acc& a) {
        over(s, CARRIAGE, [&](int32_t m) { a.add(C(s, 712, {m, r}) * V(s, qtm, {m})); });
        a.add(C(s, 694, {r}) * V(s, ats, {r}));
        over(s, LANDS, [&](int32_t d) { a.add(C(s, 695, {r, d}) * V(s, atd, {d})); });
        a.add(C(s, VXWREGION, {r}) * V(s, vxwreg, {r}));
    },
    [](store& s, int32_t r) {
        acc a;
        a.add(C(s, VXWREGION, {r}) * V(s, vxwreg, {r}));
        over(s, GOODS, [&](int32_t i) { a.add(-C(s, VXW, {i, r}) * V(s, vxwfob, {i, r})); });
        return a;
    }};

const std::vector<const equation*> equations = {&e_psw, &e_valuew, &e_qtm, &e_vxwreg};

struct sizes_case {
    const char* name;
    std::map<int32_t, int32_t> sizes;
};
const std::vector<sizes_case> size_cases = {
    {"small", {{LANDS, 2}, {GOODS, 3}, {CARRIAGE, 2}}},
    {"unequal", {{LANDS, 3}, {GOODS, 4}, {CARRIAGE, 3}}},
    {"one land, one carrier", {{LANDS, 1}, {GOODS, 3}, {CARRIAGE, 1}}},
};
const std::map<int32_t, std::pair<int32_t, int32_t>> subsets = {{1, {CARRIAGE, GOODS}}};

// The store for a case: random levels and condensed variables, the condensation coefficients
// from their formulas, the backsolved variables from their routines.
store prepared(const sizes_case& sc, uint32_t seed) {
    store s;
    s.sizes = sc.sizes;
    s.fill(seed, subsets);
    condense(s);
    backsolve(s);
    return s;
}

// Agreement to single precision: within 1e-5 of the magnitude of what both sides add up.
::testing::AssertionResult agree(const acc& condensed, const acc& original) {
    const double err = std::fabs(condensed.v - original.v), tol = 1e-5 * (condensed.mag + original.mag) + 1e-6;
    if (err <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "condensed row " << condensed.v << ", original " << original.v
                                         << " (error " << err << ", tolerance " << tol << ")";
}

std::vector<acc> condensed_rows(store& s, const equation& e) {
    std::vector<acc> rows = compiled_rows(s, e.subs, static_cast<std::size_t>(s.size(e.rowset)));
    for (int32_t r = 1; r <= static_cast<int32_t>(rows.size()); ++r) e.library(s, r, rows[static_cast<std::size_t>(r - 1)]);
    return rows;
}

TEST(BacksolveResidual, BacksolvedValuesSatisfyTheEquationsTheyWereCondensedFrom) {
    for (const sizes_case& sc : size_cases)
        for (uint32_t seed : {11u, 12u, 13u}) {
            store s = prepared(sc, seed);
            for (const equation* e : equations) {
                const std::vector<acc> rows = condensed_rows(s, *e);
                for (int32_t r = 1; r <= static_cast<int32_t>(rows.size()); ++r)
                    EXPECT_TRUE(agree(rows[static_cast<std::size_t>(r - 1)], e->original(s, r)))
                        << e->name << " row " << r << ", " << sc.name << ", seed " << seed;
            }
        }
}

// The condensed rows do not move when a backsolved element moves, the original does: by the
// element's weight times the change, far beyond the tolerance, in its own row only.
TEST(BacksolveResidual, AWrongBacksolvedValueBreaksItsRow) {
    struct moved {
        const equation* e;
        std::function<float&(store&)> element;  // the backsolved element moved
        int32_t row;
        std::function<double(store&)> weight;  // its coefficient in the original row
    };
    const sizes_case& sc = size_cases[1];
    const std::vector<moved> cases = {
        {&e_psw, [](store& s) -> float& { return s.v(pfob, {2, 3, 1}); }, 3,
         [](store& s) { return -C(s, VFOB, {2, 3, 1}); }},
        {&e_valuew, [](store& s) -> float& { return s.v(pxw, {4, 2}); }, 4,
         [](store& s) { return -C(s, VOW, {4, 2}); }},
        {&e_qtm, [](store& s) -> float& { return s.v(qtmfsd, {2, 1, 3, 2}); }, 2,
         [](store& s) { return -C(s, VTMUSESHR, {2, 1, 3, 2}); }},
        {&e_vxwreg, [](store& s) -> float& { return s.v(vxwfob, {3, 2}); }, 2,
         [](store& s) { return -C(s, VXW, {3, 2}); }},
    };
    for (const moved& mv : cases) {
        store s = prepared(sc, 21);
        const std::vector<acc> before = condensed_rows(s, *mv.e);
        for (int32_t r = 1; r <= static_cast<int32_t>(before.size()); ++r)
            ASSERT_TRUE(agree(before[static_cast<std::size_t>(r - 1)], mv.e->original(s, r))) << mv.e->name;
        const float delta = 0.05f;
        const double was = mv.element(s);
        mv.element(s) += delta;
        const double moved_by = mv.element(s) - was;
        const std::vector<acc> after = condensed_rows(s, *mv.e);
        for (int32_t r = 1; r <= static_cast<int32_t>(after.size()); ++r) {
            const acc& row = after[static_cast<std::size_t>(r - 1)];
            const acc orig = mv.e->original(s, r);
            EXPECT_EQ(row.v, before[static_cast<std::size_t>(r - 1)].v) << mv.e->name << " row " << r;
            if (r == mv.row) {
                EXPECT_FALSE(agree(row, orig)) << mv.e->name << " row " << r;
                EXPECT_NEAR(orig.v - row.v, mv.weight(s) * moved_by, 1e-3) << mv.e->name;
            } else {
                EXPECT_TRUE(agree(row, orig)) << mv.e->name << " row " << r;
            }
        }
    }
}

}  // namespace
