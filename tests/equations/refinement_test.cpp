/*
 * Checks iterative refinement in two stages. The first tests exercise the acceptance rule on its
 * own and then whole solves through m4828i, on diagonal systems whose kept copy may differ from
 * the factorised matrix. The later ones put the largest values into the shared solution storage by
 * hand and call refinement_accuracy_warnings directly. Results come back partly through arguments
 * and partly through global state (iteration count, warning counter, debug switches), so tests
 * that loop over cases reset that state before each one.
 */
#include "equations/refinement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "equations/refinement_warnings.h"
#include "model/solution_storage.h"
#include "solve_fixture.h"
#include "sparselu/lu28.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using solve_fixture::accuracy_warnings;
using solve_fixture::count_of;

// A step improves when neither measure rises and at least one falls, and nbad then stays as it
// was. Otherwise each measure that is not lower adds one, so an unchanged measure counts only in a
// step that fails: {1, 2} against {2, 2} adds 0, {3, 2} against {2, 2} adds 2.
TEST(Nbad, EachMeasureThatDoesNotFallCountsOnce) {
    struct row {
        // The braces below give the sum first and the largest second.
        equations::residual_measures now, before;
        bool improves;
        int32_t nbad;
    };
    const std::vector<row> rows = {
        {{1.0, 2.0}, {2.0, 2.0}, true, 0},   // the sum falls, the largest stays
        {{2.0, 1.0}, {2.0, 2.0}, true, 0},   // the largest falls, the sum stays
        {{1.0, 1.0}, {2.0, 2.0}, true, 0},   // both fall
        {{2.0, 2.0}, {2.0, 2.0}, false, 2},  // both stay
        {{1.0, 3.0}, {2.0, 2.0}, false, 1},  // only the largest rises
        {{3.0, 1.0}, {2.0, 2.0}, false, 1},  // only the sum rises
        {{3.0, 2.0}, {2.0, 2.0}, false, 2},  // the sum rises, the largest stays
        {{3.0, 3.0}, {2.0, 2.0}, false, 2},
    };
    for (const row& r : rows) {
        int32_t nbad = 0;
        EXPECT_EQ(equations::improves(r.now, r.before, nbad), r.improves) << r.now.sum << " " << r.now.max;
        EXPECT_EQ(nbad, r.nbad) << r.now.sum << " " << r.now.max;
    }
}

class Refinement : public solve_fixture::test {};

// Diagonal systems whose kept copy (A) differs from the matrix that was factorised (B), so
// that each correction is x += B^-1 (b - A x): the measures rise or fall as the entries say,
// and every value is a short binary fraction, exact in single precision. The expected
// iterates come from the method worked through in exact fractions.
struct scenario {
    std::string label;
    // The residual comes from kept, the correction from factorised. All three vectors have the
    // same length, which becomes n.
    std::vector<float> kept, factorised, rhs;
    int32_t maxit;
    // Counts accepted corrections only, so x below is iterate number noiter, with iterate 0 the
    // plain solution.
    int32_t noiter;
    std::vector<float> x;
};

// In the first case iterate 0 is {1/8, 1/4, 1/4}, with ratios |b - A x| / (|b| + |A x|) of 5/11,
// 3/11 and 3/11, sum 1. Iterate 1 has 25/103, 9/23 and 9/23: the largest falls but the sum rises
// to about 1.025, one count. Iterate 2 lowers both. Iterate 3 raises the largest from 27/155 to
// 81/431, the second count, so iterate 2 stays.
const std::vector<scenario> scenarios = {
    {"sum worse at 1, largest worse at 3: iterate 3 rejected", {3, 7, 7}, {8, 4, 4}, {1, 1, 1}, 10, 2,
     {129.0f / 512, 13.0f / 64, 13.0f / 64}},
    {"largest worse at 1 and at 3", {1, 5}, {2, 0.5f}, {1, 1}, 10, 2, {7.0f / 8, 146}},
    {"one count is tolerated to the limit", {3, 7}, {8, 4}, {1, 1}, 4, 4, {9881.0f / 32768, 181.0f / 1024}},
    {"limit 1 accepts one correction although the sum rose", {3, 7, 7}, {8, 4, 4}, {1, 1, 1}, 1, 1,
     {13.0f / 64, 1.0f / 16, 1.0f / 16}},
    {"both worse at once: the first solution", {1}, {0.5f}, {1}, 10, 0, {2}},
    {"converging to the limit", {1}, {2}, {1}, 10, 10, {2047.0f / 2048}},
    {"exact at once: no correction", {1}, {1}, {1}, 10, 0, {1}},
    {"limit 0: the plain solution, never zero", {3, 7}, {8, 4}, {1, 1}, 0, 0, {1.0f / 8, 1.0f / 4}},
};

TEST_F(Refinement, KeepsTheLastAcceptedIterate) {
    for (const scenario& s : scenarios) {
        SCOPED_TRACE(s.label);
        run_state::reset_all();
        const auto n = static_cast<int32_t>(s.kept.size());
        const solve_fixture::diagonal_system system(s.kept, s.factorised);
        equations::step_factors f = system.factors();
        // The limit on corrections is handed over in this control entry; f is local, so it holds
        // for this case only.
        f.icntl[8] = s.maxit;
        solve_fixture::solve_arrays arrays(n);
        // No expected iterate contains -99, so a component the solve leaves unwritten shows up in
        // the comparison.
        std::vector<float> x(s.x.size(), -99.0f);
        std::string errmes = fixed::blanks(60);
        m4828i("nv", n, f, arrays.lu, s.rhs, x, arrays.work(), "Cumulative solution", true, errmes);
        EXPECT_EQ(sparselu::lu28_blocks().lu28h.noiter, s.noiter);
        // Exact equality tells neighbouring iterates apart: in the converging case iterate k is 1
        // - 2^-(k+1), so iterate 9 is 1023/1024 and iterate 10 is 2047/2048.
        EXPECT_EQ(x, s.x);
        EXPECT_EQ(arrays.lu.info[0], 0);
        EXPECT_EQ(accuracy_warnings(), 0);
        EXPECT_TRUE(fixed::is_blank(errmes));
    }
}

// With the refinement argument false the result is rhs / factorised, 1/8 and 1/4; the kept values
// 3 and 7 have no influence.
TEST_F(Refinement, WithoutRefinementThePlainSolve) {
    const solve_fixture::diagonal_system system({3, 7}, {8, 4});
    solve_fixture::solve_arrays arrays(2);
    std::vector<float> x(2);
    std::string errmes = fixed::blanks(60);
    m4828i("nv", 2, system.factors(), arrays.lu, std::vector<float>{1, 1}, x, arrays.work(), "c", false, errmes);
    EXPECT_EQ(x, (std::vector<float>{0.125f, 0.25f}));
    EXPECT_EQ(sparselu::lu28_blocks().lu28h.noiter, 0);
}

// Debug switch 228 runs the four variants and keeps the ordinary method's result; the
// switches it changed are off afterwards.
TEST_F(Refinement, ComparisonModeKeepsTheOrdinaryResult) {
    const solve_fixture::diagonal_system system({3, 7}, {8, 4});
    const std::vector<float> rhs{1, 1};
    solve_fixture::solve_arrays arrays(2);
    std::vector<float> ordinary(2), compared(2);
    std::string errmes = fixed::blanks(60);
    m4828i("nv", 2, system.factors(), arrays.lu, rhs, ordinary, arrays.work(), "c", true, errmes);
    // Switched on only after the reference solution has been computed, so that ordinary comes from
    // the normal path.
    mgdebg::debg(228) = 1;
    const auto o = run_state::run(
        [&] { m4828i("nv", 2, system.factors(), arrays.lu, rhs, compared, arrays.work(), "c", true, errmes); });
    EXPECT_EQ(compared, ordinary);
    for (int kpass = 1; kpass <= 4; ++kpass) EXPECT_TRUE(contains(o.out, " KPASS=" + std::to_string(kpass) + ". "));
    EXPECT_TRUE(contains(o.out, "[Number of iterations in LU48C was")) << "pass 2 lets LU48C refine";
    for (int k : {77, 229, 231}) EXPECT_FALSE(mgdebg::is_on(k)) << k;
}

// Outside the comparison mode switch 77 changes nothing: the plain solve and this refinement.
TEST_F(Refinement, SwitchSeventySevenAloneRefinesAsUsual) {
    // The limit stays as factors() sets it. Two or more gives the expected result, because iterate
    // 3 of this scenario is rejected anyway.
    const scenario& s = scenarios.front();
    const auto n = static_cast<int32_t>(s.kept.size());
    const solve_fixture::diagonal_system system(s.kept, s.factorised);
    solve_fixture::solve_arrays arrays(n);
    std::vector<float> x(s.x.size());
    std::string errmes = fixed::blanks(60);
    mgdebg::debg(77) = 1;
    const auto o = run_state::run(
        [&] { m4828i("nv", n, system.factors(), arrays.lu, s.rhs, x, arrays.work(), "c", true, errmes); });
    EXPECT_EQ(x, s.x);
    EXPECT_EQ(sparselu::lu28_blocks().lu28h.noiter, s.noiter);
    EXPECT_FALSE(contains(o.out, "[Number of iterations in LU48C was")) << o.out;
}

// The figures a component may have lost: log10 of its largest value during the refinement
// over its result.
class AccuracyWarnings : public solve_fixture::test {};

struct figures_case {
    std::string vctype;
    // Turns on switch 29, which also brings in variable types and small results that are otherwise
    // passed over.
    bool every_type;
    float result, largest;
    std::string figures;  // the end of the warning line, empty for none
};

// A warning needs a ratio of at least 1000: 6000 / 6 gives 3 figures, 5990 / 6 gives none.
// Fractions are cut off, so 7.0e10 loses 10 figures. Type c is reported from a result of 5 but not
// at 4.9, type p from 0.1 but not at 0.05, both by absolute value. The last case stays silent even
// with switch 29 on.
TEST_F(AccuracyWarnings, LostFiguresByTypeAndSize) {
    const std::vector<figures_case> cases = {
        {"c", false, 6.0f, 6000.0f, "[Lose 3 figs.]"},
        {"c", false, 6.0f, 5990.0f, ""},
        {"c", false, 5.0f, 5.0e11f, "[Lose 11 figs.]"},
        {"c", false, 5.0f, 5.0e11f * std::sqrt(10.0f), "[Lose at least 10 figs.]"},
        {"c", false, 5.0f, 5.0e10f * 7.0f, "[Lose 10 figs.]"},
        {"c", false, 4.9f, 4.9e6f, ""},
        {"c", false, -8.0f, 8.0e5f, "[Lose 5 figs.]"},
        {"p", false, 0.05f, 500.0f, ""},
        {"p", true, 0.05f, 500.0f, "[Lose 4 figs.]"},
        {"p", false, 0.1f, 100.0f, "[Lose 3 figs.]"},
        {"z", false, 100.0f, 1.0e9f, ""},
        {"z", true, 100.0f, 1.0e9f, "[Lose 7 figs.]"},
        {"c", true, 1.1920929E-7f, 1.0f, ""},
    };
    for (const figures_case& c : cases) {
        SCOPED_TRACE(c.vctype + " " + std::to_string(c.result) + " " + std::to_string(c.largest));
        run_state::reset_all();
        solve_fixture::one_variable(1, c.vctype);
        mgdebg::debg(29) = c.every_type ? 1 : 0;
        // Stands in for the largest value a refinement would have recorded; the index starts at 1.
        pvinc5::sol().itrefaccwarnvalues(1) = c.largest;
        std::string errmes = fixed::blanks(60);
        const auto o = run_state::run([&] {
            equations::refinement_accuracy_warnings(1, std::vector<float>{c.result}, "Subtotal number 2", errmes);
        });
        // Without a lost figure to report, not even the heading may be printed.
        if (c.figures.empty()) {
            EXPECT_EQ(o.out, "");
            continue;
        }
        EXPECT_TRUE(contains(o.out, "\n    that the Subtotal number 2 results for the following variables\n"));
        // The expected number is formatted by the same routine, so this checks which value is
        // printed, not its layout.
        EXPECT_TRUE(contains(o.out, "\n   xq(1). Result:" + std::string(m_str::str_from_re(c.result).chars()) +
                                        ", One candidate:"));
        EXPECT_TRUE(contains(o.out, " " + c.figures + "\n")) << o.out;
        EXPECT_TRUE(contains(o.out, " [End of iterative refinement accuracy warnings for Subtotal number 2]\n"));
        EXPECT_EQ(fixed::trim(errmes), "W-Iterative refinement accuracy warnings");
        EXPECT_EQ(accuracy_warnings(), 1);
    }
}

TEST_F(AccuracyWarnings, TenArePrintedUnlessAllAreAskedFor) {
    for (const bool all : {false, true}) {
        run_state::reset_all();
        solve_fixture::one_variable(13, "c");
        mgdebg::debg(42) = all ? 1 : 0;
        // Each component has the ratio 1.0e6 / 10 = 1.0e5, hence 5 lost figures, so all 13
        // qualify.
        for (int32_t i = 1; i <= 13; ++i) pvinc5::sol().itrefaccwarnvalues(i) = 1.0e6f;
        std::string errmes = fixed::blanks(60);
        const auto o = run_state::run([&] {
            equations::refinement_accuracy_warnings(13, std::vector<float>(13, 10.0f), "Cumulative solution", errmes);
        });
        EXPECT_EQ(count_of(o.out, "[Lose 5 figs.]"), all ? 13u : 10u);
        // Suppressed warnings do not enter this counter: it stands at 10 although 13 components
        // qualify.
        EXPECT_EQ(accuracy_warnings(), all ? 13 : 10);
        EXPECT_EQ(count_of(o.out, "ITERATIVE REFINEMENT ACCURACY WARNINGS"), 1u);
        EXPECT_EQ(contains(o.out, " (%% Another 3 iterative refinement accurace warnings\n   for this RHS have been "
                                  "suppressed.)\n"),
                  !all);
    }
}

// Four components are passed for a system of three variables. The check stops with status 4
// instead of testing a component that has no variable.
TEST_F(AccuracyWarnings, ComponentsMustCoverTheSystem) {
    solve_fixture::one_variable(3, "c");
    std::string errmes = fixed::blanks(60);
    const auto o = run_state::run([&] {
        equations::refinement_accuracy_warnings(4, std::vector<float>(4, 1.0f), "Cumulative solution", errmes);
    });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-numTested/N mismatch"));
}

}  // namespace
