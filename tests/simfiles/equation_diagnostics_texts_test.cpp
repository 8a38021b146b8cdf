// The exact reports of the diagnosis of rows and columns without entries or with zero
// entries only, for the Equations file ("eqs") and the closure's LHS ("lhs"), one table row
// per kind of fault; and the stops on the call.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model/solution_storage.h"
#include "simfiles/equation_diagnostics.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

// The manual references are the manual module's texts: one marker line for each. The name
// of column 1 is the column namer's (its own tests): a marker line too.
std::string without_references(const std::string& out) {
    // Works as a two-state filter over whole lines: a line opening a reference leaves one marker,
    // and everything after it is dropped up to and including the line that begins with the link. A
    // reference whose link line never came would swallow the rest of the output, so the comparison
    // with the expected text would then fail.
    std::string kept;
    bool in_reference = false;
    // The loop header has no step: each pass moves `at` past the line just taken. For a last line
    // without a newline, `find` gives npos, `substr` takes what remains and `at` becomes the end;
    // that line still gains a newline in the result.
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        at = end == std::string::npos ? out.size() : end + 1;
        if (line.rfind("   [See Section", 0) == 0) {
            in_reference = true;
            kept += "<ref>\n";
        }
        // Both tests are needed: a line naming w("south") stays as it is, so a report that lists
        // the wrong column still differs from the expected marker.
        const bool column_1 = line.rfind("    w(", 0) == 0 && line.find("north") != std::string::npos;
        if (!in_reference) kept += (column_1 ? std::string("    <column 1>") : line) + "\n";
        // Cleared only after the append above, so that the link line itself is left out and the
        // next line is the first one kept again.
        if (line.rfind("     https://", 0) == 0) in_reference = false;
    }
    return kept;
}

// Every line gets its newline here, the last one too, so blocks built with this can be joined with
// + and still match the output line for line.
std::string lines(std::initializer_list<const char*> l) {
    std::string s;
    for (const char* x : l) s += std::string(x) + "\n";
    return s;
}

// The references and the advice that close every row report; the LHS's adds two lines.
const std::string equations_map_advice = lines({
    "<ref>",
    "<ref>",
    " ",
    "   Look at a map of the equations (use the program Zorbel",
    "    to produce such a map) to see which equations in",
    "    your MIRTA Input file these numbers correspond to.",
});
const std::string lhs_rows_advice = lines({
    "    (Equation numbers in that map are the same as",
    "     equation or row numbers in the LHS Matrix.)",
});
// These constants are initialized in the order they are defined, so the advice blocks they append
// must stay above them.
const std::string rows_eqs_empty = lines({
    " ",
    "  %% SERIOUS PROBLEM.",
    "   Each of the following equations has no coefficients shown:",
    "  1",
    "   This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION",
    "    using this Equations file since any LHS Matrix will be",
    "    structurally singular.",
}) + equations_map_advice;
// Row 1 is empty and row 3 holds two zeros; an empty row counts as zero-only as well, so both
// numbers are listed. Row 2 has nonzero entries, hence "1, 3" and not a range.
const std::string rows_eqs_zero = lines({
    " ",
    "  %% SERIOUS PROBLEM.",
    "   In each of the following equations, the",
    "    only coefficients shown are zero.",
    "  1, 3",
    "   This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION",
    "    using this Equations file since any LHS Matrix will be",
    "    numerically singular and may be structurally singular.",
}) + equations_map_advice;
// The blank at the end of "has " is part of the expected text, since reports are compared whole.
const std::string rows_lhs_empty = lines({
    " ",
    "  %% SERIOUS PROBLEM.",
    "   The endogenous part of each of the following equations has ",
    "    no coefficients shown:",
    "  1",
    "   This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION",
    "    using this closure since the LHS Matrix is",
    "    structurally singular.",
}) + equations_map_advice + lhs_rows_advice;
const std::string rows_lhs_zero = lines({
    " ",
    "  %% SERIOUS PROBLEM.",
    "   In the endogenous part of each of the following equations, the",
    "    only coefficients shown are zero.",
    "  1, 3",
    "   This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION",
    "    using this closure since the LHS Matrix is",
    "    numerically singular and may be structurally singular.",
}) + equations_map_advice + lhs_rows_advice;
const std::string exogenous_advice = lines({
    "   In a simulation, the corresponding components of the",
    "    relevant variables must be made EXOGENOUS.",
    " ",
    "   Look at a map of the variables (use the program Zorbel",
    "    to produce such a map) to see which components of",
    "    which variables these numbers correspond to.",
});
// The list says column 2, while the test that uses it empties column 1 and rewrites the number
// before comparing.
const std::string cols_eqs_empty = lines({
    " ",
    "  FOR INFORMATION ONLY",
    "   Each of the following columns has no coefficients shown.",
    "  2",
}) + exogenous_advice;
const std::string cols_eqs_zero = lines({
    " ",
    "  FOR INFORMATION ONLY",
    "   In each of the following columns,",
    "    the only coefficients shown are zero.",
    "  2",
}) + exogenous_advice;
// For the LHS the column is reported by name and not by number, so this text depends on the
// variable tables the fixture fills.
const std::string cols_lhs_empty = lines({
    " ",
    "  %% SERIOUS PROBLEM.",
    "   Each of the following columns in the LHS Matrix has no ",
    "    coefficients shown.",
    "    <column 1>",
    "   This means the LHS Matrix is structurally singular.",
    "<ref>",
    "<ref>",
});
const std::string cols_lhs_zero = lines({
    " ",
    "  %% SERIOUS PROBLEM.",
    "   In each of the following columns on the LHS,",
    "    the only coefficients shown are zero.",
    "    <column 1>",
    "   This means the LHS Matrix is numerically singular, and may be structurally singular.",
    "<ref>",
    "<ref>",
});

class DiagnosticTexts : public run_state::test {
protected:
    // One condensed variable w over a set of two named elements, both components
    // endogenous: the LHS's columns are w("north") and w("south").
    static void variables() {
        // One set whose two elements start at position 1 of the element store; the names are
        // padded with blanks to 12 characters.
        auto& m = mrmgcom1::vars();
        m.numst = 1;
        m.stnam = {"zone        "};
        m.stelst = {"k"};
        m.stadd = {1};
        m.ssz = {2};
        pvinc3::vars().stel = {"north       ", "south       "};
        // The endogenous count equals the component count, 2, which matches the two columns that
        // `report` passes for its matrix.
        auto& c = pvinc1::vars();
        c.numcvc = 1;
        c.cvcnam = {"w"};
        c.cvcncp = {2};
        c.endcmp = {2};
        c.cvcnin = {1};
        c.cvcstn = {1};
    }
    // Diagnoses a matrix of 3 rows and 2 columns given as parallel lists: entry k is value[k] at
    // row[k], col[k], counted from 1. The last two numbers, 4 and 3, are one more than the rows
    // and columns, the smallest sizes accepted. Call `variables()` first where LHS columns are to
    // be named.
    std::string report(std::string_view type, const std::vector<int32_t>& row, const std::vector<int32_t>& col,
                       const std::vector<float>& value, matrix_faults& f) {
        const auto o = run_state::run([&] {
            f = eqrcz2(3, 2, type, static_cast<int32_t>(value.size()), value, row, col, 4, 3, errmes);
        });
        // A status of -1 means the run was not stopped. EXPECT is used because ASSERT cannot
        // return from a function that yields a string.
        EXPECT_EQ(o.status, -1) << o.out;
        return without_references(o.out);
    }
    std::string errmes = fixed::blanks(70);
};

TEST_F(DiagnosticTexts, ReportsByCallerAndFault) {
    variables();
    const float nan = std::nanf("");
    struct row {
        const char* what;
        std::vector<int32_t> rows, cols;
        std::vector<float> values;
        matrix_faults flags;
        std::string eqs, lhs;
    };
    // 3 rows, 2 columns; the texts of the column reports are checked below.
    const std::vector<row> table{
        {"row 1 empty, row 3 zero only", {2, 3, 2, 3}, {1, 1, 2, 2}, {1.0f, 0.0f, 1.0f, 0.0f},
         {true, true, false, false}, rows_eqs_empty + rows_eqs_zero, rows_lhs_empty + rows_lhs_zero},
        {"column 1 empty", {1, 2, 3}, {2, 2, 2}, {1.0f, 1.0f, 1.0f}, {false, false, true, true},
         "", ""},
        {"column 1 zeros only", {1, 2, 3, 1}, {2, 2, 2, 1}, {1.0f, 1.0f, 1.0f, 0.0f}, {false, false, false, true}, "",
         ""},
        {"NaN entries count as nonzero", {1, 2, 3, 1}, {1, 2, 1, 2}, {nan, nan, nan, nan}, {}, "", ""},
    };
    for (const row& r : table) {
        for (const std::string_view type : {"eqs", "lhs"}) {
            // Fresh for each run, so flags from the previous type cannot make a check pass.
            matrix_faults f;
            const std::string out = report(type, r.rows, r.cols, r.values, f);
            EXPECT_EQ(f.rowne, r.flags.rowne) << r.what << " " << type;
            EXPECT_EQ(f.rowaez, r.flags.rowaez) << r.what << " " << type;
            EXPECT_EQ(f.colne, r.flags.colne) << r.what << " " << type;
            EXPECT_EQ(f.colaez, r.flags.colaez) << r.what << " " << type;
            // The empty texts in the two column cases are placeholders, not expectations: those
            // runs do print reports, so comparing them here would fail. For the NaN case the empty
            // text is meant, and nothing at all may be printed.
            if (r.flags.colne || r.flags.colaez) continue;  // the column texts below
            EXPECT_EQ(out, type == "eqs" ? r.eqs : r.lhs) << r.what << " " << type;
        }
    }
}

// Column 1 is the first endogenous column, column 2 w("south"); an empty column is also in
// the report of zero-only columns.
TEST_F(DiagnosticTexts, ColumnReports) {
    variables();
    matrix_faults f;
    const std::vector<int32_t> rows{1, 2, 3}, cols{2, 2, 2};
    const std::vector<float> ones{1.0f, 1.0f, 1.0f};
    // The newlines around the number keep the match to a line holding only that number. Each
    // replacement removes one match, so the loop ends; the joined empty and zero-only texts need
    // two.
    const auto swap_name = [](std::string s) {
        // The empty column here is column 1, w("north"); its number in the "eqs" list is 1.
        for (std::size_t at; (at = s.find("\n  2\n")) != std::string::npos;) s.replace(at, 5, "\n  1\n");
        return s;
    };
    EXPECT_EQ(report("eqs", rows, cols, ones, f), swap_name(cols_eqs_empty + cols_eqs_zero));
    EXPECT_EQ(report("lhs", rows, cols, ones, f), cols_lhs_empty + cols_lhs_zero);
    // The fourth entry puts a 0 at row 1, column 1, so column 1 is no longer empty but zero-only.
    // Row 1 keeps its 1 in column 2, so no row report appears.
    const std::vector<int32_t> rows2{1, 2, 3, 1}, cols2{2, 2, 2, 1};
    const std::vector<float> zero{1.0f, 1.0f, 1.0f, 0.0f};
    EXPECT_EQ(report("eqs", rows2, cols2, zero, f), swap_name(cols_eqs_zero));
    EXPECT_EQ(report("lhs", rows2, cols2, zero, f), cols_lhs_zero);
    // Each call of `report` overwrites f, so these flags are those of the last "lhs" run.
    EXPECT_FALSE(f.colne);
    EXPECT_TRUE(f.colaez);
}

TEST_F(DiagnosticTexts, StopsOnTheCall) {
    struct row {
        const char* type;
        int32_t dmrwpt, dmclpt;
        const char* text;
    };
    // One ordinary entry within the matrix, so that only the argument varied in each case can
    // cause the stop.
    const std::vector<int32_t> r{1}, c{1};
    const std::vector<float> v{1.0f};
    // Each case spoils one argument: a type that is neither "eqs" nor "lhs", then 3 where 3 rows
    // need 4, then 2 where 2 columns need 3.
    for (const row& x : {row{"equ", 4, 3, "E-Unexpected type"}, row{"eqs", 3, 3, "DMRWPT too small"},
                         row{"lhs", 4, 2, "DMCLPT too small"}}) {
        const auto o = run_state::fresh_run([&] { eqrcz2(3, 2, x.type, 1, v, r, c, x.dmrwpt, x.dmclpt, errmes); });
        EXPECT_NE(o.status, -1) << x.text;
        EXPECT_TRUE(contains(o.out, x.text)) << o.out;
    }
}

}  // namespace
