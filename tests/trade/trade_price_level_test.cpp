// The closure that leaves the price level free (the excess supply c_gap exogenous instead of
// the numeraire pnum): the model is homogeneous in prices, so its matrix is singular at every
// step, but in single precision only to rounding. The factorisation refuses a pivot only when
// it is at most its zero tolerance (0 unless "KVLUTreatAsZero =" says otherwise), so which step
// of a run meets the singularity is rounding's choice; a tolerance above the rounding refuses
// the first step. The first step's matrix comes from the Equations file, its rank from LAPACK.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "trade/trade_equations_matrix.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";
const std::string numeraire = "exogenous supf pnum ;\nrest endogenous ;\n";
const std::string level_free = "exogenous supf c_gap ;\nrest endogenous ;\n";

// The singular values, largest first, of the columns of the Equations file's matrix that
// belong to the variables not named in `exogenous`.
std::vector<double> lhs_singular_values(const equations_matrix& m, const std::vector<std::string>& exogenous) {
    std::vector<std::vector<double>> lhs;
    for (const std::size_t j : m.endogenous(exogenous)) lhs.push_back(m.columns[j]);
    EXPECT_EQ(lhs.size(), static_cast<std::size_t>(m.rows));
    return singular_values(lhs);
}

TEST_F(trade_run, the_price_level_free_matrix_is_singular_to_single_precision_from_the_first_step) {
    const auto saved = run("saved", command_file("saved", "euler", "1", shocks, "equations file = saved ;\n"));
    ASSERT_EQ(saved.exit_status, 0) << saved.out;
    const equations_matrix eq = matrix_of(headers("saved.eq4"));
    const std::vector<double> unanchored = lhs_singular_values(eq, {"supf", "c_gap"});
    const std::vector<double> anchored = lhs_singular_values(eq, {"supf", "pnum"});
    ASSERT_EQ(unanchored.size(), 47u);
    ASSERT_EQ(anchored.size(), 47u);
    // Below single precision's rounding of the largest, though not zero in double.
    EXPECT_LT(unanchored.back(), 1.2e-7 * unanchored.front());
    EXPECT_GT(unanchored.back(), 1.0e-14 * unanchored.front());
    EXPECT_GT(anchored.back(), 1.0e-4 * anchored.front());

    const std::string tolerance = "KVLUTreatAsZero = 1e-6 ;\n";
    const auto refused = run("refused", command_file("refused", "euler", "1", shocks, tolerance, level_free));
    EXPECT_EQ(refused.exit_status, 1) << refused.out;
    // The pivot search meets the dependent columns, analyses them and names them before the
    // diagnosis of the analysis's flag.
    for (const char* line : {"Found numerical singularity in model. Starting the analysis:",
                             "Fully analysed singularity. Please see below for involved components.",
                             "%% Left-hand-side matrix is NUMERICALLY singular.", "(Numerical rank seems to be 46.)",
                             "(E-LHS numerically singular)"}) {
        EXPECT_TRUE(contains(refused.out, line)) << line << "\n" << refused.out;
    }
    EXPECT_LT(refused.out.find("Found numerical singularity in model."), refused.out.find("Fully analysed singularity."));
    EXPECT_LT(refused.out.find("Fully analysed singularity."), refused.out.find("is NUMERICALLY singular."));
    EXPECT_FALSE(fs::exists(dir.file("refused.sl4")));
    // The dependent set is of variables; with the transposed LHS it is of equations.
    EXPECT_TRUE(contains(refused.out, " The set of linear dependent variables is:")) << refused.out;
    const auto transposed = run("transposed", command_file("transposed", "euler", "1", shocks,
                                                           tolerance + "LU decompose transpose = yes ;\n", level_free));
    EXPECT_EQ(transposed.exit_status, 1) << transposed.out;
    for (const char* line : {"To help with debugging, one set of linear dependent equations has been identified",
                             " If you are interested in linear dependent variables solve with 'LU decompose transpose=no;'",
                             " The set of linear dependent equations is:", "(E-LHS numerically singular)"}) {
        EXPECT_TRUE(contains(transposed.out, line)) << line << "\n" << transposed.out;
    }
    EXPECT_FALSE(contains(transposed.out, "The set of linear dependent variables is:")) << transposed.out;
    const auto solved_too = run("fixed", command_file("fixed", "euler", "1", shocks, tolerance, numeraire));
    EXPECT_EQ(solved_too.exit_status, 0) << solved_too.out;
}

// A tolerance as large as the entries refuses a column of the sound closure before any pivot;
// scaled, the column pivots, so the analysis confirms no dependency and says so.
TEST_F(trade_run, a_refused_column_that_the_analysis_finds_independent_is_not_called_fully_analysed) {
    const auto r = run("huge", command_file("huge", "euler", "1", shocks, "KVLUTreatAsZero = 1 ;\n", numeraire));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "Found numerical singularity in model. Starting the analysis:")) << r.out;
    EXPECT_TRUE(contains(r.out, "%%W-Failed to fully analyse singularity due to numerics")) << r.out;
    EXPECT_FALSE(contains(r.out, "Fully analysed singularity.")) << r.out;
    EXPECT_TRUE(contains(r.out, " The set of linear dependent variables is:")) << r.out;
}

// A run that stops at the singular matrix after writing its Equations file keeps that file:
// the matrix in it is the one a sound closure's run saves, header for header.
TEST_F(trade_run, a_run_stopped_after_writing_its_equations_file_keeps_it) {
    const auto saved = run("saved", command_file("saved", "euler", "1", shocks, "equations file = saved ;\n"));
    ASSERT_EQ(saved.exit_status, 0) << saved.out;
    const auto failed = run("failed", command_file("failed", "euler", "1", shocks,
                                                   "KVLUTreatAsZero = 1e-6 ;\nequations file = failed ;\n", level_free));
    EXPECT_EQ(failed.exit_status, 1) << failed.out;
    EXPECT_TRUE(contains(failed.out, "(E-LHS numerically singular)")) << failed.out;
    EXPECT_TRUE(contains(failed.out, "(Ran with error but new file failed.eq4 is kept: it holds the left-hand side "
                                     "of the first step.)"))
        << failed.out;
    EXPECT_FALSE(contains(failed.out, "new file failed.eq4 is not kept")) << failed.out;
    EXPECT_FALSE(fs::exists(dir.file("failed.sl4")));
    ASSERT_TRUE(fs::exists(dir.file("failed.eq4")));
    const auto kept = headers("failed.eq4");
    const auto sound = headers("saved.eq4");
    for (const char* header : {"VARS", "VNCP", "NROW", "NONZ", "RPOS", "CPTR"}) {
        ASSERT_TRUE(kept.contains(header)) << header;
        EXPECT_EQ(kept.at(header).values, sound.at(header).values) << header;
    }
}

}  // namespace
