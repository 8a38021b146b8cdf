/*
 * Turns the number of an LHS column or row into its descriptive text, and such a text back into
 * the number of the variable or equation block it names. The two halves are used in that order: a
 * text from column_text or row_text is cut at its bracket, and the remaining name is looked up in
 * a table of the condensation or of the model.
 */
#include "stepsolve/classic_entry_names.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "simfiles/column_names.h"
#include "simfiles/row_names.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace classic_reuse {

namespace {

// The text before the first "(" of a description, at most `width` characters.
std::string name_part(const std::string& text, std::size_t width) {
    // Without a bracket the whole text is kept. "abc (x)" gives "abc": the blank before the
    // bracket is trimmed last, after the cut to width.
    std::string s = text.substr(0, text.find('('));
    return std::string(fixed::trim(s.substr(0, width)));
}

int32_t position_of(std::string_view caller, const std::string& name, const std::vector<std::string>& names,
                    int32_t count, std::string_view unknown, std::string& errmes) {
    bool found = false;
    int32_t pos = 0;
    gicfd(name, names, 1, count, found, pos, errmes);
    if (!found) error_text::stop_with_errmes(caller, unknown, termination::internal_error, errmes);
    return pos;
}

}  // namespace

std::string column_text(int32_t column) {
    std::string text = fixed::blanks(160), errmes = fixed::blanks(80);
    int32_t length = 0;
    eqdvlh(column, text, length, errmes);
    // A negative length is raised to zero before the cast, which would otherwise make it huge and
    // return the whole padded buffer.
    return text.substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

std::string row_text(int32_t row) {
    std::string text = fixed::blanks(160), errmes = fixed::blanks(80);
    int32_t length = 0;
    kveqn0(row, text, length, errmes);
    return text.substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

int32_t condensed_variable_of(std::string_view caller, const std::string& column_text, std::string& errmes) {
    const auto& cv = pvinc1::vars();
    return position_of(caller, name_part(column_text, 15), cv.cvcnam.store(), cv.numcvc, "E-Unknown CVC variable",
                       errmes);
}

// Takes the same column text as condensed_variable_of but searches the model's full table, so the
// two numbers for one variable can differ.
int32_t model_variable_of(std::string_view caller, const std::string& column_text, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    return position_of(caller, name_part(column_text, 15), m.vcnam.store(), m.numvc, "E-Unknown variable", errmes);
}

// Block names are cut at 20 characters, against 15 for variables.
int32_t equation_block_of(std::string_view caller, const std::string& row_text, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    return position_of(caller, name_part(row_text, 20), m.eqnam.store(), m.numeq, "E-Unknown equation block", errmes);
}

}  // namespace classic_reuse
