// The four reports of rows and columns without entries or with zero entries only.
#include "simfiles/equation_diagnostics.h"

#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/text_fields.h"
#include "manual/kvmanref.h"
#include "simfiles/column_names.h"
#include "simfiles/row_names.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace {

constexpr std::string_view caller = "EQRCZ2";
constexpr int32_t list_width = 78;

void say(std::string_view line) { kv_output::kv_to_out_1('t', 0, m_str::str(line)); }

void references(std::string& errmes) {
    kvmanref::manreftt("kvd3.15.1", "[See section 15.1 of REZ-3.]", errmes);
    kvmanref::manreftt("kvd3.15.2", "[See section 15.2 of REZ-3.]", errmes);
}

// One report: the heading before the first item, then each item named or numbered.
class item_list {
public:
    // Keeps a reference to errmes, so the string passed in must outlive the list.
    item_list(bool named, std::string& errmes) : named_(named), errmes_(errmes) {}

    // True for the first item, when the caller prints the heading first.
    bool first() const { return count_ == 0; }
    // name_of receives the item's number and a buffer of 160 blanks and sets ltext, the number of
    // characters to print. The callers pass kveqn0 for rows and eqdvlh for columns, so both must
    // keep this argument order. Named items are printed at once, one to a line.
    template <class Name>
    void add(int32_t number, Name name_of) {
        ++count_;
        if (named_) {
            std::string text = fixed::blanks(160);
            int32_t ltext = 0;
            name_of(number, text, ltext, errmes_);
            say("   " + text.substr(0, static_cast<std::size_t>(ltext)));
        } else {
            // line_, islast_, last_, rngst_ and curend_ are handed back unchanged at the next
            // call, so the list continues from item to item. Each report needs an item_list of its
            // own.
            kvlstc(0, list_width, line_, true, number, islast_, last_, rngst_, curend_, errmes_);
        }
    }
    void finish() {
        // The closing call passes false and 0 in place of an item. Named lists need none, since
        // add has already printed them, and an empty list has nothing to close.
        if (!named_ && count_ > 0) kvlstc(0, list_width, line_, false, 0, islast_, last_, rngst_, curend_, errmes_);
    }
    bool any() const { return count_ > 0; }
    bool numbered() const { return !named_; }

private:
    bool named_;
    std::string& errmes_;
    int32_t count_ = 0;
    std::string line_ = fixed::blanks(80);
    bool islast_ = false;
    int32_t last_ = 0, rngst_ = 0, curend_ = 0;
};

// Tallies for the rows or the columns of one matrix, indexed by their numbers from 1; slot 0 stays
// unused. nonzeros[i] never exceeds entries[i], so an index without entries is zero in both.
struct counts {
    std::vector<int32_t> entries, nonzeros;
    // nonzeros is copied from entries, which works because entries is declared first and therefore
    // initialised first. Swapping the two declarations would break this.
    explicit counts(int32_t n) : entries(static_cast<std::size_t>(n) + 1, 0), nonzeros(entries) {}
    void add(int32_t i, bool nonzero) {
        ++entries.at(static_cast<std::size_t>(i));
        if (nonzero) ++nonzeros.at(static_cast<std::size_t>(i));
    }
};

// Steps for the rows: zero_only false lists rows without entries, true rows without
// nonzero entries.
bool report_rows(const counts& c, bool eqs, bool zero_only, std::string& errmes) {
    // Rows get names when the model has equation blocks; with numeq at 0 they are listed by
    // number, and the hint about the equation map follows further down.
    item_list rows(mrmgcom1::vars().numeq > 0, errmes);
    // A row with two zero coefficients has entries 2 and nonzeros 0, so only the zero_only report
    // lists it. A row without entries has 0 in both and appears in both reports.
    const auto& n = zero_only ? c.nonzeros : c.entries;
    // Starting at 1 skips the unused slot 0, which would otherwise be listed as a faulty row.
    for (std::size_t i = 1; i < n.size(); ++i) {
        if (n[i] != 0) continue;
        // Must be asked before add raises the count; afterwards the heading would never be
        // printed.
        if (rows.first()) {
            say("\\\\n %% SERIOUS PROBLEM.");
            if (!zero_only) {
                say(eqs ? "  Each of the following equations has no coefficients shown:"
                        : "  The endogenous part of each of the following equations has \\\\n   no coefficients shown:");
            } else {
                say(eqs ? "  In each of the following equations, the"
                        : "  In the endogenous part of each of the following equations, the");
                say("   only coefficients shown are zero.");
            }
        }
        rows.add(static_cast<int32_t>(i), kveqn0);
    }
    // Without a faulty row nothing has been printed so far, and nothing will be.
    if (!rows.any()) return false;
    rows.finish();
    say("  This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION");
    say(eqs ? "   using this Equations file since any LHS Matrix will be" : "   using this closure since the LHS Matrix is");
    say(zero_only ? "   numerically singular and may be structurally singular." : "   structurally singular.");
    references(errmes);
    if (rows.numbered()) {
        say("\\\\n  Look at a map of the equations (use the program Zorbel");
        say("   to produce such a map) to see which equations in");
        say("   your MIRTA Input file these numbers correspond to.");
        if (!eqs) {
            say("   (Equation numbers in that map are the same as");
            say("    equation or row numbers in the LHS Matrix.)");
        }
    }
    return true;
}

// Works like report_rows, but how serious a finding is depends on the type. For "eqs" an empty
// column is information, since its component can still be made exogenous; for "lhs" it makes the
// matrix singular.
bool report_columns(const counts& c, bool eqs, bool zero_only, std::string& errmes) {
    // Columns are numbered for "eqs" and named for "lhs", whatever the model's equation blocks
    // are.
    item_list cols(!eqs, errmes);
    const auto& n = zero_only ? c.nonzeros : c.entries;
    for (std::size_t j = 1; j < n.size(); ++j) {
        if (n[j] != 0) continue;
        if (cols.first()) {
            say(eqs ? "\\\\n FOR INFORMATION ONLY" : "\\\\n %% SERIOUS PROBLEM.");
            if (!zero_only) {
                say(eqs ? "  Each of the following columns has no coefficients shown."
                        : "  Each of the following columns in the LHS Matrix has no \\\\n   coefficients shown.");
            } else {
                say(eqs ? "  In each of the following columns,\\\\n   the only coefficients shown are zero."
                        : "  In each of the following columns on the LHS,\\\\n   the only coefficients shown are zero.");
            }
        }
        cols.add(static_cast<int32_t>(j), eqdvlh);
    }
    if (!cols.any()) return false;
    if (eqs) {
        // Only the "eqs" list is numbered, so only this branch has a list to close.
        cols.finish();
        say("  In a simulation, the corresponding components of the\\\\n   relevant variables must be made EXOGENOUS.");
        say("\\\\n  Look at a map of the variables (use the program Zorbel\\\\n   to produce such a map) to see which "
            "components of\\\\n   which variables these numbers correspond to.");
    } else {
        say(zero_only ? "  This means the LHS Matrix is numerically singular, and may be structurally singular."
                      : "  This means the LHS Matrix is structurally singular.");
        references(errmes);
    }
    return true;
}

// The program forms the matrix from the description files: an entry outside its rows or
// columns means files that are not the ones the program was made with.
void refuse_entries_outside(int32_t totrow, int32_t totcol, int32_t eqnz, std::span<const int32_t> eqrow,
                            std::span<const int32_t> eqcol) {
    // Expects eqnz to be nonnegative and no larger than either span, because the spans are indexed
    // unchecked. The message counts entries from 1, hence k + 1.
    for (std::size_t k = 0; k < static_cast<std::size_t>(eqnz); ++k) {
        const int32_t row = eqrow[k];
        const int32_t col = eqcol[k];
        if (row >= 1 && row <= totrow && col >= 1 && col <= totcol) continue;
        kv_output::kv_to_out('t', 0, " %% Entry ", std::to_string(k + 1), " of the matrix is in row ",
                             std::to_string(row), " and column ", std::to_string(col), ", outside its ",
                             std::to_string(totrow), " rows and ", std::to_string(totcol),
                             " columns: the description files ", mgbas1::description_files(),
                             " are not the files the program was made with, or are damaged.");
        termination::error_stop(caller, "E-Matrix entry outside its rows and columns", termination::reached_by_input);
    }
}

}  // namespace

// Checks the arguments, tallies all entries in one pass and then runs the four reports on the
// tallies. The matrix itself is only read.
matrix_faults eqrcz2(int32_t totrow, int32_t totcol, std::string_view type, int32_t eqnz,
                     std::span<const float> eqcoef, std::span<const int32_t> eqrow, std::span<const int32_t> eqcol,
                     int32_t dmrwpt, int32_t dmclpt, std::string& errmes) {
    static const kv_callinfo::routine_name name{"EQRCZ2"};
    kv_callinfo::call_frame frame(name);
    if (type != "eqs" && type != "lhs") {
        error_text::stop_with_errmes(caller, "E-Unexpected type", termination::internal_error, errmes);
    }
    // The two sizes are checked and not used further, as the tallies have their own vectors. With
    // 100 rows dmrwpt must be at least 101.
    if (dmrwpt < totrow + 1) error_text::stop_with_errmes(caller, "DMRWPT too small", termination::ordinary_error, errmes);
    if (dmclpt < totcol + 1) error_text::stop_with_errmes(caller, "DMCLPT too small", termination::ordinary_error, errmes);
    // Has to come before the counting: a row or column 0 would pass the bounds check of at() and
    // vanish into the unused slot, and a larger one would throw instead of naming the description
    // files.
    refuse_entries_outside(totrow, totcol, eqnz, eqrow, eqcol);
    counts rows(totrow), cols(totcol);
    for (std::size_t k = 0; k < static_cast<std::size_t>(eqnz); ++k) {
        // Exact comparison: a tiny value such as 1e-30 counts as nonzero, while negative zero
        // equals 0.0f and counts as zero.
        const bool nonzero = eqcoef[k] != 0.0f;
        rows.add(eqrow[k], nonzero);
        cols.add(eqcol[k], nonzero);
    }
    const bool eqs = type == "eqs";
    matrix_faults f;
    // All four reports run even when an earlier one finds something, so the user sees every fault
    // at once. Whenever rowne is true rowaez is true as well, and the same holds for colne and
    // colaez.
    f.rowne = report_rows(rows, eqs, false, errmes);
    f.rowaez = report_rows(rows, eqs, true, errmes);
    f.colne = report_columns(cols, eqs, false, errmes);
    f.colaez = report_columns(cols, eqs, true, errmes);
    return f;
}
