// The default road's factorisation of a step's LHS in the nonzero store: its factors solve as
// LAPACK does in double (the LHS or its transpose), a store too short grows and is reported,
// the CPU-time lines, the wording of the size diagnosis, and the singular cases: the
// structural report with the rows and columns named from the model's tables, the dependent
// columns of a numerically singular LHS, the run given back under the singular-matrix hook.
#include "stepsolve/kv_factorisation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/termination_types.h"
#include "equations/mgsin1.h"
#include "equations/store_sizes.h"
#include "factorisation_fixture.h"
#include "manual/kvmanref.h"

namespace {

using factorisation_fixture::count_of;
using factorisation_fixture::entry;
using factorisation_fixture::equation_names;
using factorisation_fixture::printed;
using factorisation_fixture::variable_names;
using run_state::contains;

constexpr int32_t n9 = 9;

class KvFactorisation : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        factorisation_fixture::nine_columns().load();
    }
    // The LHS of order n in a store of `length` words (0: ten times its entries).
    void load(int32_t n, const std::vector<entry>& lhs, int32_t length = 0) {
        lhsnz = static_cast<int32_t>(lhs.size());
        factorisation_fixture::load_store(n, lhs, length > 0 ? length : 10 * lhsnz);
        lu48i(cntl, icntl);
    }
    run_state::outcome factorise(bool transposed = false, bool rcpu = false, std::string_view caller = "mg") {
        ok = false;
        return run_state::run([&] {
            mgsim_kv::factorize_matrix(lhsnz, caller, false, 0.1f, info, icntl, cntl, rcpu, ok, transposed, errmes);
        });
    }
    int32_t keep(int32_t k) const { return pvinc5::sol().ikeep1(k); }

    int32_t lhsnz = 0;
    lu48::info_array info{};
    lu48::icntl_array icntl{};
    lu48::cntl_array cntl{};
    bool ok = false;
    std::string errmes = fixed::blanks(80);
};

// What the manual reference prints, from the reference service itself.
std::string reference_lines(std::string_view id, std::string_view old_text) {
    std::string errmes = fixed::blanks(80);
    return run_state::run([&] { kvmanref::manreftt(id, old_text, errmes); }).out;
}

// The structural rank of an n by n pattern with the given rows and columns left out
// (augmenting paths).
int32_t structural_rank(int32_t n, const std::vector<entry>& lhs, const std::set<int32_t>& rows_out = {},
                        const std::set<int32_t>& columns_out = {}) {
    std::vector<std::vector<int32_t>> rows_of(static_cast<std::size_t>(n) + 1);
    for (const entry& e : lhs)
        if (!rows_out.count(e.row) && !columns_out.count(e.col)) rows_of[e.col].push_back(e.row);
    std::vector<int32_t> column_of_row(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int32_t> seen(static_cast<std::size_t>(n) + 1, 0);
    int32_t rank = 0;
    for (int32_t j = 1; j <= n; ++j) {
        std::fill(seen.begin(), seen.end(), 0);
        auto augment = [&](auto&& self, int32_t c) -> bool {
            for (const int32_t r : rows_of[c]) {
                if (seen[r]) continue;
                seen[r] = 1;
                if (column_of_row[r] == 0 || self(self, column_of_row[r])) {
                    column_of_row[r] = c;
                    return true;
                }
            }
            return false;
        };
        if (augment(augment, j)) ++rank;
    }
    return rank;
}

// Columns 1..ones with entries in row 1 only; the other columns a chain over rows 2..9, each
// taking the next rows in `spans`.
std::vector<entry> one_row_columns(int32_t ones, const std::vector<int32_t>& spans) {
    std::vector<entry> lhs;
    for (int32_t j = 1; j <= ones; ++j) lhs.push_back({1, j, 1.0f + 0.5f * static_cast<float>(j)});
    int32_t row = 2;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const int32_t j = ones + 1 + static_cast<int32_t>(k);
        for (int32_t r = row; r < row + spans[k]; ++r) lhs.push_back({r, j, 2.0f - 0.25f * static_cast<float>(r - row)});
        row += spans[k] - 1;
    }
    return lhs;
}

TEST_F(KvFactorisation, FactorsOfTheLhsAndOfItsTransposeSolveAsLapack) {
    for (const auto& [n, others, seed] : std::vector<std::tuple<int32_t, int32_t, uint32_t>>{
             {n9, 3, 1}, {n9, 8, 2}, {n9, 1, 3}}) {
        for (const bool transposed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (transposed ? " transposed" : ""));
            run_state::reset_all();
            factorisation_fixture::nine_columns().load();
            std::mt19937 rng(seed);
            const std::vector<entry> a = factorisation_fixture::random_lhs(n, others, rng);
            load(n, transposed ? factorisation_fixture::transposed(a) : a);
            const auto o = factorise(transposed);
            ASSERT_EQ(o.status, -1) << o.out;
            EXPECT_TRUE(ok);
            EXPECT_TRUE(fixed::is_blank(errmes));
            EXPECT_EQ(info[0], 0);
            factorisation_fixture::expect_factors_solve(n, a, transposed, rng);

            EXPECT_EQ(o.out.find(printed(R"(\\n (Calculating the LU decomposition.))")), 0u) << o.out;
            const std::string last = printed(" [Calling LU48BG.]") +
                                     printed(" (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by LU48 is " +
                                             std::to_string(info[3]) + ".)");
            EXPECT_TRUE(o.out.ends_with(last)) << o.out;
            EXPECT_FALSE(contains(o.out, "Total memory"));
            EXPECT_FALSE(contains(o.out, "CPU time"));
            EXPECT_EQ(cntl[1], 0.0f);  // the factorisation's threshold stays with the caller
            EXPECT_EQ(nvnz2::vars().minnz, info[3]);
            EXPECT_EQ(nvnz2::vars().minnz1, info[3]);
            EXPECT_EQ(nvnz2::vars().minnz2, info[3]);
            EXPECT_EQ(mgnzbg::vars().lhsnzbig, lhsnz);
            EXPECT_FALSE(mgsin1::vars().lhsing);
        }
    }
}

// The least sizes only grow over the steps of a run.
TEST_F(KvFactorisation, LeastSizesOfTheRunOnlyGrow) {
    std::mt19937 rng(5);
    const std::vector<entry> a = factorisation_fixture::random_lhs(n9, 4, rng);
    nvnz2::vars() = {5000, 5000, 5000};
    mgnzbg::vars().lhsnzbig = 6000;
    load(n9, a);
    ASSERT_EQ(factorise().status, -1);
    ASSERT_TRUE(ok);
    EXPECT_LT(info[3], 5000);
    EXPECT_EQ(nvnz2::vars().minnz, 5000);
    EXPECT_EQ(nvnz2::vars().minnz2, 5000);
    EXPECT_EQ(mgnzbg::vars().lhsnzbig, 6000);
}

// A store with room for twice the entries only grows while the factors are formed; the
// memory report gives the new sizes and the factors are those of a roomy store.
TEST_F(KvFactorisation, StoreTooShortForTheFactorsGrowsAndIsReported) {
    const int32_t n = 60;
    std::mt19937 rng(11);
    const std::vector<entry> a = factorisation_fixture::random_lhs(n, 6, rng);
    pvinc1::run().pgdsim = true;
    load(n, a, 2 * static_cast<int32_t>(a.size()));
    const int32_t before = mgmnz::vars().mmnz1;
    const auto o = factorise();
    ASSERT_EQ(o.status, -1) << o.out;
    ASSERT_TRUE(ok);
    const auto& s = mgmnz::vars();
    EXPECT_GT(s.mmnz1, before);
    EXPECT_GE(s.mmnz48, info[3]);
    EXPECT_GT(info[3], before);
    EXPECT_EQ(count_of(o.out, "Total memory currently used for all arrays is approximately"), 1u) << o.out;
    EXPECT_TRUE(contains(o.out, "MMNZ1=" + std::to_string(s.mmnz1))) << o.out;
    // The report comes after the factorisation and before the least size.
    EXPECT_LT(o.out.find("[Calling LU48BG.]"), o.out.find("Total memory"));
    EXPECT_LT(o.out.find("Total memory"), o.out.find("(Minimum size of MMNZ"));
    factorisation_fixture::expect_factors_solve(n, a, false, rng);
}

TEST_F(KvFactorisation, CpuTimesAreReportedOnRequest) {
    kv_clock::settings().fixed_cpu_seconds = 12.5;
    kv_clock::settings().fixed_now = kv_clock::local_time{2003, 5, 6, 7, 8, 9, 0};
    std::mt19937 rng(7);
    load(n9, factorisation_fixture::random_lhs(n9, 3, rng));
    const auto o = factorise(false, true);
    ASSERT_EQ(o.status, -1) << o.out;
    ASSERT_TRUE(ok);
    const std::string least = std::to_string(info[3]);
    // The elapsed time follows on the line itself.
    const auto line_start = [](const std::string& text) {
        const std::string line = printed(text);
        return line.substr(0, line.size() - 1);
    };
    const std::vector<std::string> in_order{
        printed(R"(\\n (Calculating the LU decomposition.))"),
        printed("  [CPU time for KVLU analysis is         0.00 seconds.]"),
        line_start("  Elapsed time for  KVLU analysis is:"),
        printed(" [Calling LU48BG.]"),
        printed("  [CPU time for LU48B is         0.00 seconds.]"),
        line_start("  Elapsed time for LU48B is:"),
        printed(" (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by LU48 is " + least + ".)"),
        printed(" [CPU time for LU decomposition is         0.00 seconds.]"),
        line_start(" Elapsed time for LU decomposition is:")};
    std::size_t at = 0;
    for (const std::string& line : in_order) {
        const std::size_t found = o.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << o.out;
        at = found + line.size();
    }
}

// An analysis that runs short (a store below twice the entries) is diagnosed in the wording
// of the calling family and ends the run.
TEST_F(KvFactorisation, SizeDiagnosisNamesTheParametersOfTheCaller) {
    for (const auto& [caller, namec] : std::vector<std::pair<std::string, std::string>>{
             {"mg", "MMNZ1 declared in the main program"}, {"pv", "MMNZ1 declared in PRAVOL Include file PVINC"}}) {
        SCOPED_TRACE(caller);
        run_state::reset_all();
        factorisation_fixture::nine_columns().load();
        std::mt19937 rng(9);
        const std::vector<entry> a = factorisation_fixture::random_lhs(n9, 3, rng);
        load(n9, a, static_cast<int32_t>(a.size()) + 3);
        errmes = fixed::blanks(80);
        const auto o = factorise(false, false, caller);
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, "The parameters MMNZ and " + namec)) << o.out;
        EXPECT_EQ(fixed::trim(errmes), ("E-Must increase " + namec + " and/or MMNZ").substr(0, 70));
    }
}

class KvFactorisationSingular : public KvFactorisation {
protected:
    void SetUp() override {
        KvFactorisation::SetUp();
        termination_types::activate_error_handling("mggseqb1_sing");
    }
    // The output from the report's first line on.
    static std::string report_of(const std::string& out) {
        const std::size_t at = out.find(" \n  Structural rank is ");
        return at == std::string::npos ? std::string() : out.substr(at);
    }
};

// Rank deficiency 1: the variable and the equation in the one-line forms, named by the row
// and column that KEEP leaves unmatched, which together leave a structurally regular matrix.
TEST_F(KvFactorisationSingular, RankDeficiencyOneNamesTheVariableAndTheEquation) {
    const std::vector<entry> a = one_row_columns(2, {2, 2, 2, 2, 2, 2, 2});
    ASSERT_EQ(structural_rank(n9, a), 8);
    load(n9, a);
    const auto o = factorise();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(ok);
    EXPECT_EQ(fixed::trim(errmes), "E-LHS structurally singular");
    EXPECT_TRUE(mgsin1::vars().lhsing);
    EXPECT_EQ(info[0], -4);
    EXPECT_EQ(info[9], 8);

    const int32_t row = keep(1), column = keep(n9 + 1);
    EXPECT_TRUE(column == 1 || column == 2) << column;
    EXPECT_EQ(structural_rank(n9, a, {row}, {column}), 8);
    const std::string refs = reference_lines("kvd3.15.1", "[See section 15.1 of REZ-3.]") +
                             reference_lines("kvd3.15.2", "[See section 15.2 of REZ-3.]");
    const std::string expected =
        printed(R"(\\n Structural rank is 8. Hence rank deficiency is 1.)") + refs +
        printed(R"(\\n If the equations were used to solve for the other\\n  8 endogenous variables, then it would )"
                R"(not be possible\\n  to solve for variable ")" +
                variable_names()[column - 1] + R"(".\\n \\n   )") +
        reference_lines("kvd3.15.2", "[See section 15.2 of REZ-3.]") +
        printed(R"(   Equation ")" + equation_names()[row - 1] + R"(" would not be used.)") + printed(" ");
    EXPECT_EQ(report_of(o.out), expected) << o.out;
    EXPECT_FALSE(contains(o.out, "Calling LU48BG"));
}

// Rank deficiency 3: both headings with the number, then three variables and three
// equations, each indented by three blanks.
TEST_F(KvFactorisationSingular, RankDeficiencyThreeListsThreeOfEach) {
    const std::vector<entry> a = one_row_columns(4, {2, 3, 2, 3, 2});
    ASSERT_EQ(structural_rank(n9, a), 6);
    load(n9, a);
    const auto o = factorise();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(ok);
    EXPECT_EQ(fixed::trim(errmes), "E-LHS structurally singular");
    EXPECT_EQ(info[9], 6);

    std::set<int32_t> rows, columns;
    std::string variables, equations;
    for (int32_t k = 1; k <= 3; ++k) {
        rows.insert(keep(k));
        columns.insert(keep(n9 + k));
        variables += printed("   " + variable_names()[keep(n9 + k) - 1]);
        equations += printed("   " + equation_names()[keep(k) - 1]);
    }
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(columns.size(), 3u);
    EXPECT_TRUE(std::includes(std::set<int32_t>{1, 2, 3, 4}.begin(), std::set<int32_t>{1, 2, 3, 4}.end(),
                              columns.begin(), columns.end()));
    EXPECT_EQ(structural_rank(n9, a, rows, columns), 6);
    const std::string ref2 = reference_lines("kvd3.15.2", "[See section 15.2 of REZ-3.]");
    const std::string expected =
        printed(R"(\\n Structural rank is 6. Hence rank deficiency is 3.)") +
        reference_lines("kvd3.15.1", "[See section 15.1 of REZ-3.]") + ref2 +
        printed(R"( If the equations were used to solve for the other\\n  6 endogenous variables, then it would not )"
                R"(be possible\\n   to solve for the following 3 variables.)") +
        ref2 + variables + printed(R"(\\n The following 3 equations would not be used.)") + equations + printed(" ");
    EXPECT_EQ(report_of(o.out), expected) << o.out;
}

// With the transpose analysed, its unmatched rows are variables and its unmatched columns
// equations: the report names the same variable and equation as for the LHS itself.
TEST_F(KvFactorisationSingular, TransposedAnalysisNamesTheSameVariableAndEquation) {
    // Column 2 (pz("coast")) and row 8 (E_kr("wool")) without entries.
    std::vector<entry> a{{2, 8, 1.5f}, {1, 3, 0.5f}, {9, 4, -0.5f}};
    for (const int32_t j : {1, 3, 4, 5, 6, 7, 9}) a.push_back({j, j, 3.0f});
    for (const bool transposed : {false, true}) {
        SCOPED_TRACE(transposed ? "transposed" : "as it is");
        load(n9, transposed ? factorisation_fixture::transposed(a) : a);
        const auto o = factorise(transposed);
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_FALSE(ok);
        const std::string report = report_of(o.out);
        EXPECT_TRUE(contains(report, R"x(to solve for variable "pz("coast")".)x")) << report;
        EXPECT_TRUE(contains(report, printed(R"x(   Equation "E_kr("wool")" would not be used.)x"))) << report;
    }
}

// Without the singular-matrix hook the diagnosis ends the run before any report.
TEST_F(KvFactorisation, StructurallySingularWithoutTheHookEndsTheRun) {
    load(n9, one_row_columns(2, {2, 2, 2, 2, 2, 2, 2}));
    const auto o = factorise();
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-LHS structurally singular")) << o.out;
    EXPECT_FALSE(contains(o.out, "Structural rank is 8. Hence"));
    EXPECT_TRUE(mgsin1::vars().lhsing);
}

// Two equal columns (or, for the transpose, two equal rows of the LHS): the dependent set is
// listed as variables (or equations) and the step returns with the diagnosis's text.
TEST_F(KvFactorisationSingular, NumericallySingularListsTheDependentSet) {
    struct dependent_case {
        bool transposed;
        int32_t first, second;  // equal columns, or rows with transposed
        std::string intro, hint, heading;
        std::vector<std::string> names;
    };
    const std::vector<dependent_case> cases{
        {false, 2, 5, R"(\\n To help with debugging, one set of linear dependent variables has been identified)",
         R"( If you are interested in linear dependent Equations solve with 'LU decompose transpose=yes;'\\n)",
         R"( The set of linear dependent variables is:\\n)", {R"x(pz("coast"))x", R"x(tv("wool"))x"}},
        {true, 3, 7, R"(\\n To help with debugging, one set of linear dependent equations has been identified)",
         R"( If you are interested in linear dependent variables solve with 'LU decompose transpose=no;'\\n)",
         R"( The set of linear dependent equations is:\\n)", {R"x(E_pz("delta"))x", "E_hx"}}};
    for (const dependent_case& c : cases) {
        SCOPED_TRACE(c.heading);
        run_state::reset_all();
        factorisation_fixture::nine_columns().load();
        termination_types::activate_error_handling("mggseqb1_sing");
        std::mt19937 rng(21);
        // The second column (row) a copy of the first.
        std::vector<entry> a;
        for (const entry& e : factorisation_fixture::random_lhs(n9, 3, rng)) {
            const int32_t line = c.transposed ? e.row : e.col;
            if (line != c.second) a.push_back(e);
            if (line == c.first) a.push_back(c.transposed ? entry{c.second, e.col, e.value} : entry{e.row, c.second, e.value});
        }
        load(n9, c.transposed ? factorisation_fixture::transposed(a) : a);
        errmes = fixed::blanks(80);
        const auto o = factorise(c.transposed);
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_FALSE(ok);
        EXPECT_EQ(info[0], 2);
        EXPECT_EQ(fixed::trim(errmes), "E-LHS numerically singular");
        EXPECT_TRUE(mgsin1::vars().lhsing);
        // The set in the order the analysis found it.
        const std::string list = printed("   " + c.names[0]) + printed("   " + c.names[1]);
        const std::string swapped = printed("   " + c.names[1]) + printed("   " + c.names[0]);
        const std::string before = printed(R"(\\n A singluarity has been detected during analysis stage \\n)") +
                                   printed(c.intro) + printed(c.hint) + printed(c.heading);
        EXPECT_TRUE(contains(o.out, before + list) || contains(o.out, before + swapped)) << o.out;
        // The list comes before the diagnosis, and nothing is factorised.
        EXPECT_LT(o.out.find("linear dependent"), o.out.find("NUMERICALLY singular"));
        EXPECT_FALSE(contains(o.out, "Calling LU48BG"));
        EXPECT_FALSE(contains(o.out, "Structural rank"));
    }
}

}  // namespace
