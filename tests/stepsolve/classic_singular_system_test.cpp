// A structurally singular LHS on the classic road: the analysis's unmatched rows and columns
// named in the report (checked against a matching of the test's own), the decision by step
// and option, and the modified system, which solves as LAPACK does in double with every fixed
// variable at zero; the replacement of the problem rows itself on small arrays.
#include "stepsolve/classic_structural_singular.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/cplog2.h"
#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/termination_types.h"
#include "equations/mgsin1.h"
#include "factorisation_fixture.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "har/sequential_fixture.h"
#include "manual/kvmanref.h"
#include "sparselu/lu48_analyse.h"
#include "sparselu/lu48_factorise.h"
#include "stepsolve/classic_lu48_saved.h"

namespace {

using factorisation_fixture::entry;
using factorisation_fixture::equation_names;
using factorisation_fixture::printed;
using factorisation_fixture::variable_names;
using run_state::contains;

constexpr int32_t n9 = 9;

// Structural rank by augmenting paths, for the columns and rows not left out.
int32_t structural_rank(int32_t n, const std::vector<entry>& lhs, int32_t skip_row = 0, int32_t skip_col = 0) {
    std::vector<std::vector<int32_t>> rows_of(static_cast<std::size_t>(n) + 1);
    for (const entry& e : lhs) {
        if (e.row != skip_row && e.col != skip_col) rows_of[static_cast<std::size_t>(e.col)].push_back(e.row);
    }
    std::vector<int32_t> owner(static_cast<std::size_t>(n) + 1, 0);
    int32_t rank = 0;
    for (int32_t c = 1; c <= n; ++c) {
        std::vector<char> seen(static_cast<std::size_t>(n) + 1, 0);
        auto augment = [&](auto&& self, int32_t col) -> bool {
            for (const int32_t r : rows_of[static_cast<std::size_t>(col)]) {
                if (seen[static_cast<std::size_t>(r)]) continue;
                seen[static_cast<std::size_t>(r)] = 1;
                if (owner[static_cast<std::size_t>(r)] == 0 || self(self, owner[static_cast<std::size_t>(r)])) {
                    owner[static_cast<std::size_t>(r)] = col;
                    return true;
                }
            }
            return false;
        };
        if (augment(augment, c)) ++rank;
    }
    return rank;
}

std::vector<entry> diagonal_except(std::set<int32_t> missing) {
    std::vector<entry> lhs;
    for (int32_t j = 1; j <= n9; ++j) {
        if (!missing.count(j)) lhs.push_back({j, j, 2.0f + 0.25f * static_cast<float>(j)});
    }
    return lhs;
}

// Column 7 without entries; row 7 shares columns 1 and 8.
std::vector<entry> empty_column() {
    auto lhs = diagonal_except({7});
    lhs.push_back({7, 1, 0.5f});
    lhs.push_back({7, 8, -1.5f});
    lhs.push_back({3, 9, 0.75f});
    return lhs;
}

// Rows 2 and 5 with entries in column 2 only; column 5 has entries in rows 1 and 4.
std::vector<entry> two_rows_one_column() {
    auto lhs = diagonal_except({5});
    lhs.push_back({5, 2, 3.0f});
    lhs.push_back({1, 5, -0.5f});
    lhs.push_back({4, 5, 1.25f});
    lhs.push_back({6, 1, 0.5f});
    return lhs;
}

// Both at once: deficiency 2.
std::vector<entry> deficiency_two() {
    auto lhs = diagonal_except({5, 7});
    lhs.push_back({5, 2, 3.0f});
    lhs.push_back({7, 1, 0.5f});
    lhs.push_back({6, 9, -0.5f});
    return lhs;
}

std::vector<entry> sorted_by_column(std::vector<entry> lhs) {
    std::stable_sort(lhs.begin(), lhs.end(), [](const entry& a, const entry& b) { return a.col < b.col; });
    return lhs;
}

class ClassicSingular : public sequential_fixture::test {
protected:
    void SetUp() override {
        sequential_fixture::test::SetUp();
        factorisation_fixture::nine_columns().load();
        std::string off(5, ' ');
        kvseha("off", off);
    }

    // The LHS in the store sorted by column, with its pointers and a right-hand side.
    void load(const std::vector<entry>& unsorted, int32_t length = 0) {
        lhs = sorted_by_column(unsorted);
        const auto nz = static_cast<int32_t>(lhs.size());
        factorisation_fixture::load_store(n9, lhs, length > 0 ? length : 10 * nz);
        auto& s = pvinc5::sol();
        s.dkeep1 = 10 * n9 + 7;
        s.ikeep1.assign(s.dkeep1, 0);
        s.iww.assign(9 * n9 + 40, 0);
        s.colptr.assign(n9 + 2, 0);
        // The right-hand side where the step's solve takes it: the cumulative column.
        s.mmnrow = n9;
        s.nsubto = 0;
        s.cumcol.assign(n9, 0.0f);
        for (int32_t j = 1, k = 1; j <= n9 + 1; ++j) {
            s.colptr(j) = k;
            while (k <= nz && lhs[static_cast<std::size_t>(k - 1)].col == j) ++k;
        }
        for (int32_t i = 1; i <= n9; ++i) s.cumcol(i) = 1.0f + 0.5f * static_cast<float>(i);
        rhs_before.assign(s.cumcol.store().begin(), s.cumcol.store().end());
        lhsnz = nz;
    }

    // The classic analysis (with the singular-matrix hook, as the driver has it around a step).
    run_state::outcome analyse() {
        termination_types::activate_error_handling("mggseqb1_sing");
        return run_state::run([&] {
            mgsim5_args a;
            a.totrow = n9;
            a.lhsnz = lhsnz;
            a.rupiv = false;
            lu48i(a.cntl, a.icntl);
            a.errmes = fixed::blanks(70);
            mgsim5(a);
            info = a.info;
            errmes = a.errmes;
        });
    }

    run_state::outcome structural(structural_singular_step& s) {
        s.strank = info[9];
        s.slnun = sequential_fixture::unit;
        return run_state::run([&] { modified = mgsim_structural_singular(s, errmes); });
    }

    // Factorises the analysed store and solves it for rhs (transposed: the store holds the
    // system's transpose); the solution x must be a dense solve of `expected` for b.
    void solve_matches_dense(const std::vector<entry>& expected, const std::vector<double>& b, std::vector<float> rhs,
                             bool transposed, std::vector<float>& x) {
        auto& store = mgmnz::vars();
        lu48::cntl_array cntl{};
        lu48::icntl_array icntl{};
        lu48i(cntl, icntl);
        float rinfo = 0.0f;
        int32_t job = 1;
        std::vector<float> w(4 * n9);
        std::vector<int32_t> iw(4 * n9);
        std::string e2 = fixed::blanks(70);
        lu48bg(n9, n9, lhsnz, job, store.eqcol.data(), pvinc5::sol().ikeep1.store().data(), cntl, icntl, w.data(),
               iw.data(), info, rinfo, mgdebg::mmdeb, mgdebg::vars().debg.data(), e2);
        ASSERT_EQ(info[0], 0);
        x.assign(n9, 0.0f);
        std::vector<float> w2(4 * n9);
        std::vector<int32_t> iw2(n9);
        lu48::error_array error{};
        lu48c(n9, n9, transposed, 1, std::min(store.eqcoef.size(), store.eqrow.size()), store.eqcoef.data(),
              store.eqrow.data(), pvinc5::sol().ikeep1.store().data(), cntl, icntl, rhs.data(), x.data(), error,
              w2.data(), iw2.data(), info);
        ASSERT_EQ(info[0], 0);
        const auto ref = dense_oracle::lapack_solve(factorisation_fixture::dense(n9, expected), b);
        ASSERT_EQ(ref.info, 0);
        for (int32_t i = 0; i < n9; ++i) {
            EXPECT_NEAR(x[static_cast<std::size_t>(i)], ref.x[static_cast<std::size_t>(i)], 1e-5);
        }
    }

    std::vector<entry> lhs;
    std::vector<float> rhs_before;
    int32_t lhsnz = 0;
    lu48::info_array info{};
    bool modified = false;
};

int32_t rowno(int32_t k) { return pvinc5::sol().ikeep1(5 * n9 + k); }
int32_t colno(int32_t r) { return pvinc5::sol().iww(5 * n9 + 1 + r); }

struct singular_case {
    const char* name;
    std::vector<entry> (*lhs)();
    std::set<int32_t> equation_candidates;  // rows that may be the unused equation
};

// The analysis's pairs name an unmatched row and a column that together leave a matrix of full
// structural rank: each pair is a real cause, not any row and column.
TEST_F(ClassicSingular, AnalysisPairsAreCausesOfTheDeficiency) {
    const singular_case cases[] = {{"empty column", empty_column, {1, 7, 8, 3}},
                                   {"two rows one column", two_rows_one_column, {2, 5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.lhs());
        const auto o = analyse();
        ASSERT_EQ(o.status, -1) << o.out;
        ASSERT_EQ(info[0], -4);
        EXPECT_TRUE(contains(errmes, "E-LHS structurally singular"));
        ASSERT_EQ(info[9], structural_rank(n9, lhs));
        ASSERT_EQ(info[9], n9 - 1);
        const int32_t r = rowno(1), col = colno(r);
        EXPECT_TRUE(c.equation_candidates.count(r)) << r;
        EXPECT_EQ(structural_rank(n9, lhs, r, col), n9 - 1) << r << " " << col;
        if (std::string(c.name) == "empty column") {
            EXPECT_EQ(col, 7);
        }
    }
}

// Rank deficiency 1: both names inside their sentences, no list headings, no closing blank line.
TEST_F(ClassicSingular, ReportOfDeficiencyOneAtALaterStep) {
    load(two_rows_one_column());
    ASSERT_EQ(analyse().status, -1);
    structural_singular_step s;
    s.kstepa = 2;
    const auto o = structural(s);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(modified);
    EXPECT_TRUE(contains(errmes, "E-LHS structurally singular"));
    const int32_t r = rowno(1), col = colno(r);
    std::string ref1, ref2, e = fixed::blanks(80);
    ref1 = run_state::run([&] { kvmanref::manreftt("kvd3.15.1", "[See section 15.1 of REZ-3.]", e); }).out;
    ref2 = run_state::run([&] { kvmanref::manreftt("kvd3.15.2", "[See section 15.2 of REZ-3.]", e); }).out;
    const std::string expected =
        printed(R"(\\n Structural rank is 8. Hence rank deficiency is 1.)") + ref1 + ref2 +
        printed(R"(\\n If the equations were used to solve for the other\\n  8 endogenous variables, then it would )"
                R"(not be possible\\n  to solve for variable ")" +
                variable_names()[static_cast<std::size_t>(col - 1)] + R"(".\\n \\n)") +
        ref2 + printed(R"( Equation ")" + equation_names()[static_cast<std::size_t>(r - 1)] + R"(" would not be used.\\n)");
    EXPECT_TRUE(contains(o.out, expected)) << o.out;
    EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE: MGSIM)"));
    EXPECT_EQ(mgmnz::vars().eqnz, lhsnz);  // nothing modified
}

TEST_F(ClassicSingular, DeficiencyTwoListsEveryPair) {
    load(deficiency_two());
    ASSERT_EQ(analyse().status, -1);
    ASSERT_EQ(info[9], 7);
    structural_singular_step s;
    s.kmstsl = 2;
    const auto o = structural(s);
    ASSERT_FALSE(modified);
    EXPECT_TRUE(contains(o.out, printed(R"(\\n The following 2 equations would not be used.)")));
    EXPECT_TRUE(contains(o.out, "to solve for the following 2 variables."));
    for (int32_t k = 1; k <= 2; ++k) {
        const int32_t r = rowno(k);
        EXPECT_TRUE(contains(o.out, printed("   " + variable_names()[static_cast<std::size_t>(colno(r) - 1)])));
        EXPECT_TRUE(contains(o.out, printed("  " + equation_names()[static_cast<std::size_t>(r - 1)])));
    }
    EXPECT_LT(rowno(1), rowno(2));
}

TEST_F(ClassicSingular, FirstStepWithoutTheOptionAdvisesIt) {
    load(empty_column());
    ASSERT_EQ(analyse().status, -1);
    structural_singular_step s;
    const auto o = structural(s);
    ASSERT_EQ(o.status, -1);
    EXPECT_FALSE(modified);
    EXPECT_FALSE(orsng::vars().orsing);
    EXPECT_TRUE(contains(o.out, "structurally singular solve modified equations = yes ;"));
    EXPECT_TRUE(contains(o.out, "into your Command file and run again."));
    EXPECT_TRUE(contains(errmes, "E-LHS structurally singular"));
}

TEST_F(ClassicSingular, SingularAgainAfterAModificationStops) {
    load(empty_column());
    ASSERT_EQ(analyse().status, -1);
    orsng::vars().stsgse = true;
    orsng::vars().orsing = true;
    structural_singular_step s;
    const auto o = run_state::must_stop([&] {
        s.strank = info[9];
        mgsim_structural_singular(s, errmes);
    });
    EXPECT_TRUE(contains(o.out, "E-Structurally singular again"));
}

// The modified system: analysed and factorised afresh it solves as LAPACK solves the same
// replacement done densely here, and every fixed variable is zero.
TEST_F(ClassicSingular, ModifiedSystemSolvesWithFixedVariablesZero) {
    const singular_case cases[] = {{"empty column", empty_column, {}},
                                   {"two rows one column", two_rows_one_column, {}},
                                   {"deficiency two", deficiency_two, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        orsng::vars().reset();
        units::close(sequential_fixture::unit, units::close_mode::keep);
        har_test::open_har(sequential_fixture::unit, "f.sl4", true);
        load(c.lhs());
        ASSERT_EQ(analyse().status, -1);
        const int32_t nprob = n9 - info[9];
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (int32_t k = 1; k <= nprob; ++k) pairs.emplace_back(rowno(k), colno(rowno(k)));

        orsng::vars().stsgse = true;
        mgrun1::counters().nsint = 3;
        pvinc5::sol().nmstsl = 3;
        structural_singular_step s;
        s.npassa = 6;
        s.autacc = true;
        const auto o = structural(s);
        ASSERT_EQ(o.status, -1) << o.out;
        ASSERT_TRUE(modified);
        EXPECT_TRUE(orsng::vars().orsing);
        EXPECT_TRUE(fixed::is_blank(errmes));
        EXPECT_EQ(s.npassa, 1);
        EXPECT_FALSE(s.autacc);
        EXPECT_EQ(mgrun1::counters().nsint, 1);
        EXPECT_EQ(pvinc5::sol().nmstsl, 1);
        EXPECT_EQ(fixed::trim(pvinc1::run().method), "euler");
        EXPECT_EQ(mgrcw2::vars().udrtst, "w");
        EXPECT_TRUE(contains(o.out, "Note that program will only do one step and then stop."));

        // The same replacement, done on the test's own copy.
        std::vector<entry> expected;
        std::set<int32_t> problem_rows;
        for (const auto& p : pairs) problem_rows.insert(p.first);
        for (const entry& e : lhs) {
            if (!problem_rows.count(e.row)) expected.push_back(e);
        }
        for (const auto& p : pairs) expected.push_back({p.first, p.second, 1.0f});
        std::vector<double> b(rhs_before.begin(), rhs_before.end());
        for (const auto& p : pairs) b[static_cast<std::size_t>(p.first - 1)] = 0.0;

        auto& store = mgmnz::vars();
        ASSERT_EQ(store.eqnz, static_cast<int32_t>(expected.size()));
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const auto p = static_cast<int64_t>(k) + 1;
            EXPECT_EQ(store.eqrow(p), expected[k].row) << k;
            EXPECT_EQ(store.eqcol(p), expected[k].col) << k;
            EXPECT_EQ(store.eqcoef(p), expected[k].value) << k;
        }
        for (int32_t i = 1; i <= n9; ++i)
            EXPECT_EQ(pvinc5::sol().cumcol(i), static_cast<float>(b[static_cast<std::size_t>(i - 1)]));

        // Analysed and factorised anew, then solved.
        lhsnz = store.eqnz;
        ASSERT_EQ(analyse().status, -1);
        ASSERT_EQ(info[0], 0);
        std::vector<float> x;
        ASSERT_NO_FATAL_FAILURE(solve_matches_dense(
            expected, b, {pvinc5::sol().cumcol.store().begin(), pvinc5::sol().cumcol.store().begin() + n9}, false, x));
        for (const auto& p : pairs) EXPECT_NEAR(x[static_cast<std::size_t>(p.second - 1)], 0.0, 1e-6);

        // The altered equations and variables on the Solution file, equations first.
        har_test::close_har(sequential_fixture::unit);
        std::vector<std::string> eqs, vars;
        for (const auto& p : pairs) {
            eqs.push_back(equation_names()[static_cast<std::size_t>(p.first - 1)]);
            vars.push_back(variable_names()[static_cast<std::size_t>(p.second - 1)]);
        }
        // The names hold quotes, so they are found in the dumped values line in their order.
        const auto values_line = [&](const std::string& header) {
            bool in = false;
            for (const auto& line : har_test::oracle_dump_lines(scratch.str(), "f.sl4")) {
                if (line.rfind("header ", 0) == 0) in = line.rfind("header " + header + " ", 0) == 0;
                if (in && line.rfind("values", 0) == 0) return line;
            }
            return std::string();
        };
        for (const auto& [header, names] : {std::pair{std::string("STSE"), eqs}, std::pair{std::string("STSV"), vars}}) {
            const std::string line = values_line(header);
            std::size_t at = 0;
            for (const auto& name : names) {
                at = line.find(name, at);
                ASSERT_NE(at, std::string::npos) << header << ": " << name << " in " << line;
            }
        }
        const auto h = har_test::headers_of(scratch.str(), "f.sl4");
        EXPECT_TRUE(h.at("STSE").has("longname Altered equations"));
        EXPECT_TRUE(h.at("STSV").has("longname Altered variables"));
    }
}

// A transposed LHS (its rows the variables): the analysis's unmatched rows are variables and
// their columns equations; the report names them so, and the modification drops the
// equation's column, so that the transposed solve gives the system with that equation
// replaced by "variable = 0".
TEST_F(ClassicSingular, TransposedSystemIsNamedAndModifiedByItsEquations) {
    units::close(sequential_fixture::unit, units::close_mode::keep);
    har_test::open_har(sequential_fixture::unit, "f.sl4", true);
    const auto a = two_rows_one_column();
    load(factorisation_fixture::transposed(a));
    ASSERT_EQ(analyse().status, -1);
    ASSERT_EQ(info[9], n9 - 1);
    const int32_t v = rowno(1), e = colno(v);
    EXPECT_EQ(structural_rank(n9, a, e, v), n9 - 1);  // of the LHS itself: equation e, variable v
    orsng::vars().stsgse = true;
    structural_singular_step s;
    s.transposed = true;
    const auto o = structural(s);
    ASSERT_EQ(o.status, -1) << o.out;
    ASSERT_TRUE(modified);
    EXPECT_TRUE(contains(o.out, "to solve for variable \"" + variable_names()[static_cast<std::size_t>(v - 1)] + "\""))
        << o.out;
    EXPECT_TRUE(contains(o.out, " Equation \"" + equation_names()[static_cast<std::size_t>(e - 1)] + "\" would not"));

    std::vector<entry> expected;
    for (const entry& x : a) {
        if (x.row != e) expected.push_back(x);
    }
    expected.push_back({e, v, 1.0f});
    std::vector<double> b(rhs_before.begin(), rhs_before.end());
    b[static_cast<std::size_t>(e - 1)] = 0.0;
    for (int32_t i = 1; i <= n9; ++i)
        EXPECT_EQ(pvinc5::sol().cumcol(i), static_cast<float>(b[static_cast<std::size_t>(i - 1)]));

    auto& store = mgmnz::vars();
    lhsnz = store.eqnz;
    ASSERT_EQ(analyse().status, -1);
    ASSERT_EQ(info[0], 0);
    std::vector<float> x;
    ASSERT_NO_FATAL_FAILURE(solve_matches_dense(expected, b, {b.begin(), b.end()}, true, x));
    EXPECT_NEAR(x[static_cast<std::size_t>(v - 1)], 0.0, 1e-6);
}

// The replacement on its own: consecutive entries of a problem row all go, an empty problem row
// still gets its unit entry, the kept entries keep their order; the room is that of the
// smallest array.
TEST_F(ClassicSingular, ReplacementOfProblemRows) {
    har_test::open_har(sequential_fixture::unit, "f.sl4", true);
    // N = 4; column pointers 1, 3, 5, 6 (column 4 from 6 to lhsnz).
    //           k: 1    2    3    4    5    6    7
    std::vector<float> coef{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 0.0f, 0.0f, 0.0f};
    std::vector<int32_t> row{1, 2, 2, 2, 3, 1, 0, 0, 0};
    std::vector<int32_t> col(9, 0);
    const std::vector<int32_t> colptr{1, 3, 5, 6, 8};
    // Problem rows 2 (entries 2, 3, 4, consecutive) and 4 (no entries); paired columns 3 and 2.
    const std::vector<int32_t> rowno{2, 4};
    const std::vector<int32_t> colno{0, 3, 0, 2};
    std::vector<float> rhs{9.0f, 9.0f, 9.0f, 9.0f};
    const std::vector<std::string> names(2, fixed::blanks(128));
    int32_t lhsnz = 7;
    coef[6] = 7.0f;
    row[6] = 3;
    auto o = run_state::run([&] {
        mgsing(6, coef, row, col, sequential_fixture::unit, 4, rhs, 4, 0.0f, lhsnz, names, names, colptr, 2, rowno,
               colno, errmes);
    });
    ASSERT_EQ(o.status, -1) << o.out;
    ASSERT_EQ(lhsnz, 6);
    EXPECT_EQ(std::vector<float>(coef.begin(), coef.begin() + 6), (std::vector<float>{1.0f, 5.0f, 6.0f, 7.0f, 1.0f, 1.0f}));
    EXPECT_EQ(std::vector<int32_t>(row.begin(), row.begin() + 6), (std::vector<int32_t>{1, 3, 1, 3, 2, 4}));
    EXPECT_EQ(std::vector<int32_t>(col.begin(), col.begin() + 6), (std::vector<int32_t>{1, 3, 4, 4, 3, 2}));
    EXPECT_EQ(rhs, (std::vector<float>{9.0f, 0.0f, 9.0f, 0.0f}));

    // One problem row without entries: nothing goes and one entry comes, 8 in all. A room
    // of 7 is one short; so is a column array of 7 words (the LHS entries alone) whatever
    // MMNZ says.
    struct room_case {
        int32_t mmnz;
        std::size_t col_words;
        bool stops;
    };
    const std::vector<int32_t> empty_row{4};
    for (const room_case rc : {room_case{8, 9, false}, room_case{7, 9, true}, room_case{50, 7, true}}) {
        SCOPED_TRACE(rc.mmnz);
        std::vector<float> c2{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 0.0f, 0.0f};
        std::vector<int32_t> r2{1, 2, 2, 2, 3, 1, 3, 0, 0}, k2(rc.col_words, 0);
        int32_t nz = 7;
        o = run_state::run([&] {
            mgsing(rc.mmnz, c2, r2, k2, sequential_fixture::unit, 4, rhs, 4, 0.0f, nz, names, names, colptr, 1,
                   empty_row, colno, errmes);
        });
        if (rc.stops) {
            EXPECT_NE(o.status, -1);
            EXPECT_TRUE(contains(o.out, "E-MMNZ not large enough to modify equations")) << o.out;
        } else {
            EXPECT_EQ(o.status, -1) << o.out;
            EXPECT_EQ(nz, 8);
            EXPECT_EQ(r2[7], 4);
            EXPECT_EQ(k2[7], 2);
        }
    }
}

}  // namespace
