// Rows and columns without entries or with zero entries only, as the two callers see them
// ("eqs" the Equations file, "lhs" the closure's LHS), and the names of rows.
#include "simfiles/equation_diagnostics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model/solution_storage.h"
#include "simfiles/row_names.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

struct matrix {
    int32_t rows, cols;
    std::vector<int32_t> row, col;
    std::vector<float> value;
};

class EquationDiagnostics : public run_state::test {
protected:
    run_state::outcome diagnose(const matrix& m, std::string_view type, matrix_faults& f) {
        return run_state::run([&] {
            f = eqrcz2(m.rows, m.cols, type, static_cast<int32_t>(m.value.size()), m.value, m.row, m.col, m.rows + 1,
                       m.cols + 1, errmes);
        });
    }
    // Sets REGION (north, south) and 3 unnamed elements of LEVEL; equation blocks A (6 rows,
    // REGION x LEVEL), B without status "c", C (4 rows, REGION x REGION) and D (REGION).
    static void equation_blocks() {
        auto& m = mrmgcom1::vars();
        m.numst = 2;
        m.stnam = {"REGION      ", "LEVEL       "};
        m.stelst = {"k", "u"};
        m.stadd = {1, 3};
        m.ssz = {2, 3};
        pvinc3::vars().stel = {"north       ", "south       "};
        m.numeq = 4;
        m.eqnam = {"A", "B", "C", "D"};
        m.eqstat = {"c", "b", "c", "c"};
        m.eqnind = {2, 1, 2, 1};
        m.eqstnp = {1, 3, 4, 6};
        m.eqstn = {1, 2, 1, 1, 1, 1};
    }
    std::string errmes = fixed::blanks(70);
};

TEST_F(EquationDiagnostics, FlagsAndReportsByKindOfRowAndColumn) {
    const float nan = std::nanf("");
    // Row 1 empty, row 2 a single 0, row 3 a NaN, row 4 ordinary; column 3 empty, column 2
    // zeros only.
    const matrix m{4, 3, {2, 3, 4, 4}, {2, 1, 1, 2}, {0.0f, nan, 1.0f, 0.0f}};
    matrix_faults f;
    auto o = diagnose(m, "eqs", f);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(f.rowne && f.rowaez && f.colne && f.colaez);
    // Without equation blocks rows are listed by number: the empty row in both reports, the
    // zero row in the second only, the NaN row in neither.
    EXPECT_TRUE(contains(o.out, "Each of the following equations has no coefficients shown:\n  1\n")) << o.out;
    EXPECT_TRUE(contains(o.out, "only coefficients shown are zero.\n  1-2\n")) << o.out;
    EXPECT_TRUE(contains(o.out, "using this Equations file since any LHS Matrix will be\n    structurally singular.")) << o.out;
    EXPECT_TRUE(contains(o.out, "your MIRTA Input file these numbers correspond to.")) << o.out;
    EXPECT_TRUE(contains(o.out, "FOR INFORMATION ONLY\n   Each of the following columns has no coefficients shown.\n  3\n"))
        << o.out;
    EXPECT_TRUE(contains(o.out, "the only coefficients shown are zero.\n  2-3\n")) << o.out;
    EXPECT_TRUE(contains(o.out, "must be made EXOGENOUS.")) << o.out;

    const matrix ok{2, 2, {1, 2, 1}, {1, 2, 2}, {nan, 1.0f, 0.0f}};
    o = diagnose(ok, "lhs", f);
    EXPECT_FALSE(f.rowne || f.rowaez || f.colne || f.colaez);
    EXPECT_EQ(o.out, "");
}

TEST_F(EquationDiagnostics, RowsListedAsRangesOrNamedByTheirBlocks) {
    matrix_faults f;
    matrix m{9, 1, {1, 2, 6, 7, 8}, {1, 1, 1, 1, 1}, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
    auto o = diagnose(m, "lhs", f);
    EXPECT_TRUE(contains(o.out, "The endogenous part of each of the following equations has \n    no coefficients shown:\n  3-5, 9\n"))
        << o.out;
    EXPECT_TRUE(contains(o.out, "using this closure since the LHS Matrix is")) << o.out;
    EXPECT_TRUE(contains(o.out, "(Equation numbers in that map are the same as")) << o.out;

    equation_blocks();  // 6 + 4 + 2 rows in the blocks of status "c"
    m.rows = 12;
    m.row = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12};
    m.col.assign(10, 1);
    m.value.assign(10, 1.0f);
    o = diagnose(m, "eqs", f);
    EXPECT_TRUE(contains(o.out, "no coefficients shown:\n    C(\"south\",\"south\")\n    D(\"north\")\n")) << o.out;
    EXPECT_FALSE(contains(o.out, "MIRTA")) << "rows named, not numbered";
}

TEST_F(EquationDiagnostics, RowNamesCountOnlyCondensedBlocks) {
    std::string chr = fixed::blanks(160);
    int32_t lchar = 0;
    kveqn0(17, chr, lchar, errmes);
    EXPECT_EQ(chr.substr(0, static_cast<std::size_t>(lchar)), "number 17");
    EXPECT_EQ(lchar, 9);
    equation_blocks();
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {1, "A(\"north\",1)"}, {6, "A(\"south\",3)"}, {7, "C(\"north\",\"north\")"}, {11, "D(\"north\")"}};
    for (const auto& [row, text] : cases) {
        kveqn0(row, chr, lchar, errmes);
        EXPECT_EQ(chr.substr(0, static_cast<std::size_t>(lchar)), text) << row;
    }
    const auto o = run_state::fresh_run([&] { kveqn0(13, chr, lchar, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-EQBLNO problem no 1")) << o.out;
}

}  // namespace
