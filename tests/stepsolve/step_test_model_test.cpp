// The step tests' model run end to end (programs/step_test_model.cpp, description source
// models/test_step): one Euler step from the submatrices to the solution. The assembled LHS is
// the matrix written out here from the coefficient values; the solution is LAPACK's solve of
// that LHS and the answer worked out from the coefficient values alone, the subtotals add up to
// it, scaling, the transposed factorisation, the right-hand sides formed after assembly and a
// store too small for the step all give it within the bound of the matrix's condition, the
// thread count changes nothing, and a closure with an empty or a structurally dependent column
// ends the run with its report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sparselu/dense_oracle.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/text_search.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---- The model, written out from its description source and formulas ------------------------
//
// Whole-system columns: fshift(GEAR) 1-3, xout(GEAR) 4-6, pware(GEAR) 7-9, lhire(SHED) 10-11,
// wpay 12, dstk(GEAR) 13-15. Rows: E_pware(GEAR) 1-3, E_lhire(SHED) 4-5, E_xout(GEAR) 6-8,
// E_wpay 9. GEAR = gimlet, rasp, trowel (g = 1, 2, 3); SHED = east, west (s = 1, 2).
constexpr int totrow = 9;
constexpr int totcol = 15;

double salev(int g) { return 40.0 + 20.0 * g; }
double labsh(int g) { return g / 4.0; }
double elast(int g) { return 0.5 + g / 4.0; }
double hshr(int g, int s) { return (s == 1 ? g : 4 - g) / 8.0; }
double stockw(int g) { return 3.0 - g; }
double hours(int s) { return 10.0 + 20.0 * s; }
double hsup() { return 2.0 * (hours(1) + hours(2)); }

// The linearised equations, every column:
//   E_pware(g):  pware(g) - LABSH(g) wpay
//   E_lhire(s):  -sum(k, HSHR(k,s) xout(k)) + lhire(s)
//   E_xout(g):   -SALEV(g) fshift(g) + SALEV(g) xout(g) + SALEV(g) ELAST(g) pware(g) - STOCKW(g) dstk(g)
//   E_wpay:      sum(s, HOURS(s) lhire(s)) - HSUP wpay
dense_oracle::matrix full_lhs() {
    dense_oracle::matrix a(totrow, totcol);
    for (int g = 1; g <= 3; ++g) {
        a(g, 6 + g) = 1.0;
        a(g, 12) = -labsh(g);
        a(5 + g, g) = -salev(g);
        a(5 + g, 3 + g) = salev(g);
        a(5 + g, 6 + g) = salev(g) * elast(g);
        a(5 + g, 12 + g) = -stockw(g);
    }
    for (int s = 1; s <= 2; ++s) {
        for (int k = 1; k <= 3; ++k) a(3 + s, 3 + k) = -hshr(k, s);
        a(3 + s, 9 + s) = 1.0;
        a(9, 9 + s) = hours(s);
    }
    a(9, 12) = -hsup();
    return a;
}

// The blocks of the rows and columns, and the submatrices in the order the equation sequencer
// forms them (ascending variable number within each equation).
struct block {
    int first, count;
};
constexpr block E_pware{1, 3}, E_lhire{4, 2}, E_xout{6, 3}, E_wpay{9, 1};
constexpr block fshift{1, 3}, xout{4, 3}, pware{7, 3}, lhire{10, 2}, wpay{12, 1}, dstk{13, 3};
const std::vector<std::pair<block, block>> submatrices = {
    {E_pware, pware}, {E_pware, wpay}, {E_lhire, xout}, {E_lhire, lhire}, {E_xout, fshift},
    {E_xout, xout},   {E_xout, pware}, {E_xout, dstk},  {E_wpay, lhire},  {E_wpay, wpay},
};

struct entry {
    int row = 0, col = 0;
    double value = 0.0;
    bool operator==(const entry&) const = default;
};

std::ostream& operator<<(std::ostream& o, const entry& e) { return o << e.row << " " << e.col << " " << e.value; }

// Every nonzero of a's submatrices in their order, row by row, columns ascending within a row
// (also for the summed term of E_lhire, whose summed index runs innermost). Columns are
// renumbered by `column` (0 for one the store does not hold).
std::vector<entry> appended_entries(const dense_oracle::matrix& a, const std::map<int, int>& column) {
    std::vector<entry> out;
    for (const auto& [rows, cols] : submatrices) {
        for (int i = rows.first; i < rows.first + rows.count; ++i) {
            for (int j = cols.first; j < cols.first + cols.count; ++j) {
                if (a(i, j) != 0.0 && column.at(j) != 0) out.push_back({i, column.at(j), a(i, j)});
            }
        }
    }
    return out;
}

// The standard run: dstk and fshift exogenous, the rest endogenous (whole columns 4 to 12).
constexpr const char* closure = "exogenous dstk fshift ;\nrest endogenous ;\n";
constexpr const char* shocks =
    "shock dstk = uniform 3 ;\nshock fshift = 2 -1 4 ;\nsubtotal dstk = stocks ;\nsubtotal fshift = demand ;\n";
const std::vector<double> dstk_shock{3, 3, 3};
const std::vector<double> fshift_shock{2, -1, 4};
const std::vector<int> endogenous{4, 5, 6, 7, 8, 9, 10, 11, 12};

std::map<int, int> whole_columns() {
    std::map<int, int> m;
    for (int j = 1; j <= totcol; ++j) m[j] = j;
    return m;
}

std::map<int, int> endogenous_columns() {
    std::map<int, int> m;
    for (int j = 1; j <= totcol; ++j) m[j] = 0;
    for (std::size_t k = 0; k < endogenous.size(); ++k) m[endogenous[k]] = static_cast<int>(k + 1);
    return m;
}

// The answer from the coefficient values alone, in the order of the endogenous columns (xout,
// pware, lhire, wpay). With y(g) = fshift(g) + STOCKW(g) dstk(g) / SALEV(g) and the hours
// weight c(g) = sum(s, HOURS(s) HSHR(g,s)), E_wpay gives
// wpay = sum(g, c(g) y(g)) / (HSUP + sum(g, c(g) ELAST(g) LABSH(g))); then pware(g) =
// LABSH(g) wpay, xout(g) = y(g) - ELAST(g) pware(g), lhire(s) = sum(k, HSHR(k,s) xout(k)).
std::vector<double> answer(const std::vector<double>& fsh, const std::vector<double>& dst) {
    double top = 0.0, bottom = hsup();
    std::vector<double> y(4), c(4);
    for (int g = 1; g <= 3; ++g) {
        y[g] = fsh[g - 1] + stockw(g) * dst[g - 1] / salev(g);
        c[g] = hours(1) * hshr(g, 1) + hours(2) * hshr(g, 2);
        top += c[g] * y[g];
        bottom += c[g] * elast(g) * labsh(g);
    }
    const double w = top / bottom;
    std::vector<double> x(9);
    for (int g = 1; g <= 3; ++g) {
        x[3 + g - 1] = labsh(g) * w;
        x[g - 1] = y[g] - elast(g) * x[3 + g - 1];
    }
    for (int s = 1; s <= 2; ++s) {
        for (int k = 1; k <= 3; ++k) x[5 + s] += hshr(k, s) * x[k - 1];
    }
    x[8] = w;
    return x;
}

// ---- The files the program writes ------------------------------------------------------------

struct lhs_file {
    std::string columns;  // "whole" or "lhs"
    int ncol = 0, nrow = 0;
    std::vector<entry> entries;
    std::map<int, double> shock;                       // by whole-system column
    std::map<int, std::vector<double>> rhs;            // by slot, rows 1..nrow
};

lhs_file read_lhs(const std::string& path) {
    lhs_file f;
    std::istringstream in(test_support::read_file(path));
    std::string word;
    in >> word >> f.columns >> f.ncol >> word >> f.nrow;
    while (in >> word) {
        if (word == "entry") {
            entry e;
            in >> e.row >> e.col >> e.value;
            f.entries.push_back(e);
        } else if (word == "shock") {
            int j = 0;
            in >> j >> f.shock[j];
        } else if (word == "rhs") {
            int slot = 0, i = 0;
            double v = 0.0;
            in >> slot >> i >> v;
            f.rhs[slot].resize(static_cast<std::size_t>(f.nrow));
            f.rhs[slot][static_cast<std::size_t>(i - 1)] = v;
        } else {
            ADD_FAILURE() << "unexpected word " << word;
            break;
        }
    }
    return f;
}

// slots[k][i]: slot k+1 (0 the cumulative solution), row i+1.
std::vector<std::vector<double>> read_solution(const std::string& path) {
    std::istringstream in(test_support::read_file(path));
    std::string word;
    int rows = 0, nslots = 0;
    in >> word >> rows >> word >> nslots;
    std::vector<std::vector<double>> slots(static_cast<std::size_t>(nslots), std::vector<double>(rows));
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < nslots; ++k) in >> slots[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
    return slots;
}

// The endogenous LHS and -(exogenous columns x shocks) of a whole-column dump.
struct linear_system {
    dense_oracle::matrix a{totrow, totrow};
    std::vector<double> b = std::vector<double>(totrow, 0.0);
};

linear_system system_of(const lhs_file& f, const std::vector<int>& shocked_columns) {
    linear_system s;
    const std::map<int, int> lhs = endogenous_columns();
    for (const entry& e : f.entries) {
        const int j = lhs.at(e.col);
        if (j != 0) {
            s.a(e.row, j) += e.value;
        } else if (std::find(shocked_columns.begin(), shocked_columns.end(), e.col) != shocked_columns.end()) {
            s.b[static_cast<std::size_t>(e.row - 1)] -= e.value * f.shock.at(e.col);
        }
    }
    return s;
}

double norm(const std::vector<double>& x) {
    double m = 0.0;
    for (const double v : x) m = std::max(m, std::abs(v));
    return m;
}

// |got - want|_inf <= bound |want|_inf, with the first differing row in the message.
void expect_within(const std::vector<double>& got, const std::vector<double>& want, double bound,
                   const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    const double limit = bound * norm(want);
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_LE(std::abs(got[i] - want[i]), limit) << what << ", row " << i + 1 << ": " << got[i] << " against "
                                                      << want[i] << " (bound " << limit << ")";
    }
}

class StepTestModel : public ::testing::Test {
protected:
    test_support::child_result run(const std::string& cmf, const std::vector<std::string>& env = {}) {
        for (const char* suffix : {".lhs", ".sol", ".sl4", ".sbt"}) {
            std::remove(dir.file(std::string("sim") + suffix).c_str());
        }
        std::ofstream(dir.file("sim.cmf")) << cmf;
        return test_support::run_child(test_support::test_program("step_test_model"), {"-cmf", "sim.cmf"}, dir.str(),
                                       "", env);
    }
    std::string file(const std::string& name) const { return dir.file(name); }

    // The forward-error bound of a solve in single precision: the unit roundoff times the
    // condition, with a factor 2 to spare.
    static double bound_of(const dense_oracle::solution& s) { return 2.0 * FLT_EPSILON / s.rcond; }

    test_support::scratch_dir dir;
};

TEST_F(StepTestModel, TheAssembledLhsIsTheMatrixOfTheCoefficientValues) {
    // Right-hand sides after assembly: every column reaches the store under its own number.
    auto result = run(std::string(closure) + shocks + "debug options = 12 ;\n");
    ASSERT_EQ(result.exit_status, 0) << result.out;
    const dense_oracle::matrix a = full_lhs();
    lhs_file f = read_lhs(file("sim.lhs"));
    EXPECT_EQ(f.columns, "whole");
    EXPECT_EQ(f.ncol, totcol);
    EXPECT_EQ(f.nrow, totrow);
    // STOCKW("trowel") is 0: that entry is dropped, the other 28 come in the sequencer's order.
    EXPECT_EQ(f.entries, appended_entries(a, whole_columns()));
    EXPECT_EQ(f.entries.size(), 28u);
    const std::map<int, double> shock{{1, 2}, {2, -1}, {3, 4}, {13, 3}, {14, 3}, {15, 3}};
    EXPECT_EQ(f.shock, shock);
    EXPECT_TRUE(f.rhs.empty());
    EXPECT_TRUE(contains(result.out, "\n     Submatrix for variable 'xout'\n     (Number of nonzeros is 6.)\n"))
        << result.out;

    // Right-hand sides in the submatrices (the default): the store holds the endogenous
    // columns under their LHS numbers, and each slot's right-hand side is the shocked columns
    // times their shocks (slot 2 the dstk shocks, slot 3 the fshift shocks).
    result = run(std::string(closure) + shocks);
    ASSERT_EQ(result.exit_status, 0) << result.out;
    f = read_lhs(file("sim.lhs"));
    EXPECT_EQ(f.columns, "lhs");
    EXPECT_EQ(f.ncol, totrow);
    EXPECT_EQ(f.entries, appended_entries(a, endogenous_columns()));
    EXPECT_EQ(f.shock, shock);
    ASSERT_EQ(f.rhs.size(), 3u);
    for (int i = 1; i <= totrow; ++i) {
        double stocks = 0.0, demand = 0.0;
        for (int g = 1; g <= 3; ++g) {
            stocks += a(i, 12 + g) * dstk_shock[static_cast<std::size_t>(g - 1)];
            demand += a(i, g) * fshift_shock[static_cast<std::size_t>(g - 1)];
        }
        EXPECT_EQ(f.rhs[1][static_cast<std::size_t>(i - 1)], stocks + demand) << i;
        EXPECT_EQ(f.rhs[2][static_cast<std::size_t>(i - 1)], stocks) << i;
        EXPECT_EQ(f.rhs[3][static_cast<std::size_t>(i - 1)], demand) << i;
    }
    EXPECT_TRUE(contains(result.out, "\n     (Number of nonzeros is 3, all corresponding to shocks.)\n")) << result.out;
}

// "iz1 = no ;" keeps the zero entries of the first step. STOCKW("trowel") is 0, so the dstk
// submatrix (the library's, -STOCKW(g) dstk(g)) holds a zero in a shocked column.
TEST_F(StepTestModel, ZeroEntriesAreKeptWhenTheOptionSaysSo) {
    // Right-hand sides after assembly: the zero is stored under its whole column, in its place.
    auto result = run(std::string(closure) + shocks + "iz1 = no ;\ndebug options = 12 ;\n");
    ASSERT_EQ(result.exit_status, 0) << result.out;
    const lhs_file plain = read_lhs(file("sim.lhs"));
    EXPECT_EQ(plain.entries.size(), 29u);
    std::vector<entry> want = appended_entries(full_lhs(), whole_columns());
    const auto after = std::find(want.begin(), want.end(), entry{7, 14, -stockw(2)}) + 1;
    want.insert(after, entry{8, 15, 0.0});
    EXPECT_EQ(plain.entries, want);

    // Right-hand sides in the submatrices: the library's submatrix counts the zero among its
    // shocks and the right-hand sides stay those of a run that drops it. Debug option 64 times
    // each library submatrix.
    result = run(std::string(closure) + shocks + "iz1 = no ;\ndebug options = 64 ;\n");
    ASSERT_EQ(result.exit_status, 0) << result.out;
    const lhs_file kept = read_lhs(file("sim.lhs"));
    EXPECT_EQ(test_support::count_of(result.out, "\n     (Number of nonzeros is 3, all corresponding to shocks.)\n"), 2u)
        << result.out;
    EXPECT_EQ(test_support::count_of(result.out, "  [CPU time is "), 6u) << result.out;
    EXPECT_TRUE(contains(result.out, "\n     Submatrix for variable 'dstk'\n     (Number of nonzeros is 3, all "
                                     "corresponding to shocks.)\n  [CPU time is "))
        << result.out;
    result = run(std::string(closure) + shocks);
    ASSERT_EQ(result.exit_status, 0) << result.out;
    EXPECT_TRUE(contains(result.out, "\n     Submatrix for variable 'dstk'\n     (Number of nonzeros is 2, all "
                                     "corresponding to shocks.)\n"))
        << result.out;
    EXPECT_FALSE(contains(result.out, "[CPU time is ")) << result.out;
    const lhs_file dropped = read_lhs(file("sim.lhs"));
    EXPECT_EQ(kept.entries, dropped.entries);
    EXPECT_EQ(kept.rhs, dropped.rhs);
}

// A store of 10 entries (debug option 71) leaves 18 of the step's 28 entries beyond it: the
// gathering says so and grows the store, and debug option 95 reports the memory that can
// still be allocated before and after the reallocation. The program's own store holds the
// step with the room the factorisation needs: nothing is organised or reallocated.
TEST_F(StepTestModel, AStepBeyondTheStoreIsGatheredIntoAGrownStore) {
    auto result = run(std::string(closure) + shocks + "debug options = 12 71 95 ;\n");
    ASSERT_EQ(result.exit_status, 0) << result.out;
    const std::string organising = "\n   [Organising LHS into memory - are 28 nonzeros.]\n";
    const std::size_t at = result.out.find(organising);
    ASSERT_NE(at, std::string::npos) << result.out;
    const std::size_t before = result.out.find(" Mb of allocatable memory available\n  before reallocation in MGCMNZ.)", at);
    const std::size_t after = result.out.find(" Mb of allocatable memory available\n  after reallocation in MGCMNZ.)", at);
    EXPECT_NE(before, std::string::npos) << result.out;
    EXPECT_NE(after, std::string::npos) << result.out;
    EXPECT_LT(before, after);
    EXPECT_EQ(read_lhs(file("sim.lhs")).entries.size(), 28u);

    result = run(std::string(closure) + shocks + "debug options = 12 95 ;\n");
    ASSERT_EQ(result.exit_status, 0) << result.out;
    EXPECT_FALSE(contains(result.out, "[Organising LHS into memory")) << result.out;
    EXPECT_FALSE(contains(result.out, " reallocation in MGCMNZ.)")) << result.out;
    EXPECT_TRUE(contains(result.out, " Mb of allocatable memory available\n  at the start.)")) << result.out;
}

// Debug option 228 solves each right-hand side four times, each way of refining measured
// after it, and keeps the ordinary way's solution; debug option 7 shows the condition
// estimate of every refinement iteration. Without the option LU48's solve never refines by
// itself.
TEST_F(StepTestModel, TheRefinementComparisonKeepsTheOrdinarySolution) {
    auto result = run(std::string(closure) + shocks);
    ASSERT_EQ(result.exit_status, 0) << result.out;
    const std::string plain = test_support::read_file(file("sim.sol"));
    EXPECT_FALSE(contains(result.out, " KPASS=")) << result.out;
    EXPECT_FALSE(contains(result.out, "(\"Condition\" estimate=")) << result.out;
    EXPECT_FALSE(contains(result.out, "[Number of iterations in LU48C was ")) << result.out;

    result = run(std::string(closure) + shocks + "debug options = 228 7 ;\n");
    ASSERT_EQ(result.exit_status, 0) << result.out;
    EXPECT_EQ(test_support::read_file(file("sim.sol")), plain);
    // The cumulative solution and the two subtotals.
    for (const char* pass : {" KPASS=1. SumResidRat=", " KPASS=2. SumResidRat=", " KPASS=3. SumResidRat=",
                             " KPASS=4. SumResidRat="}) {
        EXPECT_EQ(test_support::count_of(result.out, pass), 3u) << pass << result.out;
    }
    EXPECT_LT(result.out.find(" KPASS=3."), result.out.find(" KPASS=4."));
    // The second way lets LU48's solve refine by itself (and estimate the forward error): it
    // reports its iterations, once per right-hand side, between the first and second passes'
    // measures.
    EXPECT_EQ(test_support::count_of(result.out, "\n  [Number of iterations in LU48C was "), 3u) << result.out;
    const std::size_t own = result.out.find("[Number of iterations in LU48C was ");
    EXPECT_LT(result.out.find(" KPASS=1."), own);
    EXPECT_LT(own, result.out.find(" KPASS=2."));
    EXPECT_TRUE(contains(result.out, "(\"Condition\" estimate=")) << result.out;
    EXPECT_TRUE(contains(result.out, ", Iteration number=1)\n")) << result.out;
}

// Scaled equations under debug option 10: each right-hand side's accuracy check runs for the
// scaled system and then for the original one, each with its statistics and (debug option
// 226) the largest ratio of every size class; checking changes neither the factors nor any
// later solution.
TEST_F(StepTestModel, AScaledSystemIsCheckedScaledAndUnscaled) {
    const std::string scaled = std::string(closure) + shocks + "scale equations = yes ;\n";
    auto result = run(scaled);
    ASSERT_EQ(result.exit_status, 0) << result.out;
    const std::string plain = test_support::read_file(file("sim.sol"));
    EXPECT_FALSE(contains(result.out, "[Above relates to scaled problem, below to original.]")) << result.out;

    result = run(scaled + "debug options = 10 226 ;\n");
    ASSERT_EQ(result.exit_status, 0) << result.out;
    EXPECT_EQ(test_support::read_file(file("sim.sol")), plain);
    // Two subtotals and the cumulative solution, each checked twice.
    EXPECT_EQ(test_support::count_of(result.out, "\n  [Above relates to scaled problem, below to original.]\n"), 3u)
        << result.out;
    EXPECT_EQ(test_support::count_of(result.out, "\n  Max (absolute) residual is "), 6u) << result.out;
    EXPECT_EQ(test_support::count_of(result.out, "\n  MaxResidRat3WholeSim="), 6u) << result.out;
    EXPECT_TRUE(contains(result.out, ", Eqno=")) << result.out;
}

TEST_F(StepTestModel, TheSolutionIsLapacksSolveOfTheAssembledSystem) {
    const auto result = run(std::string(closure) + shocks + "debug options = 12 ;\n");
    ASSERT_EQ(result.exit_status, 0) << result.out;
    const lhs_file f = read_lhs(file("sim.lhs"));
    const auto slots = read_solution(file("sim.sol"));
    ASSERT_EQ(slots.size(), 3u);
    const std::vector<std::vector<int>> shocked{{1, 2, 3, 13, 14, 15}, {13, 14, 15}, {1, 2, 3}};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k + 1);
        const linear_system s = system_of(f, shocked[k]);
        const dense_oracle::solution x = dense_oracle::lapack_solve(s.a, s.b);
        ASSERT_EQ(x.info, 0);
        ASSERT_GT(x.rcond, 1e-6);
        expect_within(slots[k], x.x, bound_of(x), "slot " + std::to_string(k + 1));
    }
}

TEST_F(StepTestModel, EveryRoadGivesTheAnswerOfTheCoefficientValues) {
    // The condition of the endogenous LHS sets the bound for every road.
    dense_oracle::matrix a(totrow, totrow);
    const dense_oracle::matrix full = full_lhs();
    for (int i = 1; i <= totrow; ++i)
        for (int j = 1; j <= totrow; ++j) a(i, j) = full(i, endogenous[static_cast<std::size_t>(j - 1)]);
    const dense_oracle::solution lapack = dense_oracle::lapack_solve(a, std::vector<double>(totrow, 1.0));
    const double bound = bound_of(lapack);
    const std::vector<double> none(3, 0.0);
    const std::vector<std::vector<double>> want{answer(fshift_shock, dstk_shock), answer(none, dstk_shock),
                                                answer(fshift_shock, none)};
    // -(exogenous columns x shocks) of each slot, for the backward error.
    const auto rhs = [&](const std::vector<double>& fsh, const std::vector<double>& dst) {
        std::vector<double> b(totrow);
        for (int i = 1; i <= totrow; ++i)
            for (int g = 1; g <= 3; ++g) b[i - 1] -= full(i, g) * fsh[g - 1] + full(i, 12 + g) * dst[g - 1];
        return b;
    };
    const std::vector<std::vector<double>> b{rhs(fshift_shock, dstk_shock), rhs(none, dstk_shock),
                                             rhs(fshift_shock, none)};

    struct road {
        std::string name, statements;
    };
    const std::vector<road> roads = {
        {"right-hand sides in the submatrices", ""},
        {"right-hand sides after assembly", "debug options = 12 ;\n"},
        {"scaled", "scale equations = yes ;\n"},
        {"transposed", "LU decompose transpose = yes ;\n"},
        {"scaled and transposed", "scale equations = yes ;\nLU decompose transpose = yes ;\n"},
        {"scaled by the square-matrix method", "scale equations = yes ;\ndebug options = 74 ;\n"},
        {"store of 10 entries", "debug options = 71 ;\n"},
        {"store of 10 entries, right-hand sides after assembly", "debug options = 12 71 ;\n"},
        {"the factors saved to an LU file", "save LU file keep ;\n"},
    };
    std::vector<std::vector<double>> first;
    for (const road& r : roads) {
        SCOPED_TRACE(r.name);
        const auto result = run(std::string(closure) + shocks + r.statements);
        ASSERT_EQ(result.exit_status, 0) << result.out;
        if (contains(r.statements, "LU file")) {
            EXPECT_TRUE(contains(result.out, "( New LU file is 'keep.lu4'.)")) << result.out;
            EXPECT_TRUE(std::ifstream(file("keep.lu4")).good());
        }
        const auto slots = read_solution(file("sim.sol"));
        ASSERT_EQ(slots.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            expect_within(slots[k], want[k], bound, "slot " + std::to_string(k + 1));
            // Refined in single precision, each solution solves a system within a few units
            // of roundoff of its own, whatever the condition.
            EXPECT_LE(dense_oracle::backward_error(a, slots[k], b[k]), 4.0 * FLT_EPSILON) << "slot " << k + 1;
        }
        // The subtotals' shocks make up all the shocks, so the subtotals add up to the
        // cumulative solution.
        std::vector<double> sum(totrow);
        for (int i = 0; i < totrow; ++i) sum[i] = slots[1][i] + slots[2][i];
        expect_within(sum, slots[0], 2 * bound, "subtotals added");
        // Any two roads agree within twice the bound.
        if (first.empty()) first = slots;
        for (std::size_t k = 0; k < 3; ++k) expect_within(slots[k], first[k], 2 * bound, "against the first road");
    }
}

TEST_F(StepTestModel, TheThreadCountChangesNothing) {
    for (const char* transpose : {"", "LU decompose transpose = yes ;\n"}) {
        SCOPED_TRACE(transpose);
        std::vector<std::string> files;
        for (const char* threads : {"OMP_NUM_THREADS=1", "OMP_NUM_THREADS=8"}) {
            const auto result = run(std::string(closure) + shocks + transpose, {threads});
            ASSERT_EQ(result.exit_status, 0) << result.out;
            files.push_back(test_support::read_file(file("sim.sol")) + test_support::read_file(file("sim.lhs")));
        }
        ASSERT_FALSE(files[0].empty());
        EXPECT_EQ(files[0], files[1]);
    }
}

TEST_F(StepTestModel, AClosureThatLeavesAColumnEmptyStopsTheStep) {
    // xout exogenous, dstk endogenous: the column of dstk("trowel") has no entry.
    struct row {
        std::string statements;
        std::vector<std::string> said;
    };
    const std::vector<row> rows = {
        {"", {"    dstk(\"trowel\")\n", "   The LHS Matrix must be singular because\n",
              "(E-One row or column of LHS Matrix has no entries)"}},
        {"debug options = 12 ;\n", {"    dstk(\"trowel\")\n", "   LHS matrix must be structurally singular, because\n",
                                    "(E-One row or column of LHS matrix has no entries)"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.statements);
        const auto result =
            run("exogenous xout fshift ;\nrest endogenous ;\nshock fshift = uniform 1 ;\n" + r.statements);
        EXPECT_EQ(result.exit_status, 1) << result.out;
        for (const std::string& s : r.said) EXPECT_TRUE(contains(result.out, s)) << s << "\n" << result.out;
        EXPECT_FALSE(std::ifstream(file("sim.sol")).good());
        EXPECT_FALSE(std::ifstream(file("sim.sl4")).good()) << "the Solution file of a failed run";
    }
    // What was assembled stays: no entry of the whole system lies in that column (15).
    const lhs_file f = read_lhs(file("sim.lhs"));
    ASSERT_EQ(f.columns, "whole");
    EXPECT_EQ(f.entries.size(), 28u);
    EXPECT_TRUE(std::none_of(f.entries.begin(), f.entries.end(), [](const entry& e) { return e.col == 15; }));
}

TEST_F(StepTestModel, AStructurallySingularClosureReportsTheStructuralRank) {
    // pware exogenous: the three rows of E_pware hold only the column of wpay, so two of them
    // cannot be matched.
    const auto result = run("exogenous pware dstk ;\nrest endogenous ;\nshock dstk = uniform 1 ;\n");
    EXPECT_EQ(result.exit_status, 1) << result.out;
    for (const char* s : {"Structural rank is 7. Hence rank deficiency is 2.\n",
                          " endogenous variables, then it would not be possible\n",
                          "to solve for the following 2 variables.\n",
                          "The following 2 equations would not be used.\n"}) {
        EXPECT_TRUE(contains(result.out, s)) << s << "\n" << result.out;
    }
    // Two of the three rows of E_pware are the equations left out.
    const std::size_t unused = result.out.find("The following 2 equations would not be used.");
    ASSERT_NE(unused, std::string::npos);
    const std::vector<std::string> lines = test_support::lines_of(result.out.substr(unused));
    ASSERT_GE(lines.size(), 3u);
    for (std::size_t k = 1; k <= 2; ++k) EXPECT_TRUE(lines[k].starts_with("    E_pware(\"")) << lines[k];
    EXPECT_TRUE(contains(result.out, "LHS structurally singular)")) << result.out;
    EXPECT_FALSE(std::ifstream(file("sim.sol")).good());
}

}  // namespace
