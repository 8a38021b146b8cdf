/*
 * Prints what the analysis learned about a singular LHS, in terms of the model's variables and
 * equations. Indexes of the analysed matrix are turned into descriptions by variable_text and
 * equation_text; which of the two fits a row or a column depends on decomposetr, since transposing
 * swaps their roles. print_identified_lindep works from the list it is given, while
 * print_singularity_report takes its indexes from ikeep1 in pvinc5, so that array must still hold
 * the analysis result.
 */
#include "stepsolve/singularity_reports.h"

#include <new>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "manual/kvmanref.h"
#include "model/solution_storage.h"
#include "simfiles/column_names.h"
#include "simfiles/row_names.h"

namespace {

using kv_output::say;
using m_str::str_from_int;

constexpr std::size_t description_length = 128;

// eqdvlh works on a blank-filled buffer of fixed length, so the padding is trimmed off afterwards;
// errmes is local and goes no further.
std::string variable_text(int32_t column) {
    std::string text = fixed::blanks(description_length), errmes = fixed::blanks(80);
    int32_t length = 0;
    eqdvlh(column, text, length, errmes);
    return std::string(fixed::trim(text));
}

std::string equation_text(int32_t row) {
    std::string text = fixed::blanks(description_length), errmes = fixed::blanks(80);
    int32_t length = 0;
    kveqn0(row, text, length, errmes);
    return std::string(fixed::trim(text));
}

void manual_reference(std::string_view id, std::string_view old_text) {
    std::string errmes = fixed::blanks(80);
    kvmanref::manreftt(id, old_text, errmes);
}

}  // namespace

namespace mgsim_kv {

void print_identified_lindep(const std::vector<int32_t>& lindepj, bool decomposetr) {
    say("\\\\n A singluarity has been detected during analysis stage \\\\n");
    if (!decomposetr) {
        say("\\\\n To help with debugging, one set of linear dependent variables has been identified");
        say(" If you are interested in linear dependent Equations solve with 'LU decompose transpose=yes;'\\\\n");
        say(" The set of linear dependent variables is:\\\\n");
        for (const int32_t j : lindepj) say("   ", variable_text(j));
    } else {
        say("\\\\n To help with debugging, one set of linear dependent equations has been identified");
        say(" If you are interested in linear dependent variables solve with 'LU decompose transpose=no;'\\\\n");
        say(" The set of linear dependent equations is:\\\\n");
        for (const int32_t j : lindepj) say("   ", equation_text(j));
    }
}

void print_singularity_report(int32_t strank, bool decomposetr) {
    const int32_t totrow = pvinc1::run().totrow;
    // The number of unmatched rows, and equally of unmatched columns: totrow = 500 with strank =
    // 497 gives 3. At 0 neither loop below runs, so no variable or equation is listed.
    const int32_t nprob = totrow - strank;
    say("\\\\n Structural rank is ", str_from_int(strank), ". Hence rank deficiency is ", str_from_int(nprob), ".");
    manual_reference("kvd3.15.1", "[See section 15.1 of REZ-3.]");
    manual_reference("kvd3.15.2", "[See section 15.2 of REZ-3.]");

    std::vector<std::string> equations, variables;
    try {
        // A negative nprob cast to size_t would ask for an enormous reserve.
        if (nprob >= 1) {
            equations.reserve(static_cast<std::size_t>(nprob));
            variables.reserve(static_cast<std::size_t>(nprob));
        }
    } catch (const std::bad_alloc&) {
        termination::error_stop("print_singularity_report", "E-Unable to allocate the report lists",
                                termination::allocation_error, memory_checks::no_memory_status);
    }

    // The analysed matrix's unmatched rows and columns; for the transpose its rows are the
    // variables.
    const auto& keep = pvinc5::sol().ikeep1;
    const auto unmatched_row = [&](int32_t k) { return keep(k); };
    // The column part starts behind the totrow row entries: with totrow = 500 and k = 1 it is
    // entry 501, counted from 1. The 64-bit sum cannot overflow.
    const auto unmatched_column = [&](int32_t k) { return keep(int64_t{totrow} + k); };
    const auto variable_of = [&](int32_t k) { return decomposetr ? unmatched_row(k) : unmatched_column(k); };
    const auto equation_of = [&](int32_t k) { return decomposetr ? unmatched_column(k) : unmatched_row(k); };

    // Several variables get one heading and a list; a single one is named in a full sentence
    // inside the loop instead.
    if (nprob > 1) {
        say(" If the equations were used to solve for the other\\\\n  ", str_from_int(strank),
            " endogenous variables, then it would not be possible\\\\n   to solve for the following ",
            str_from_int(nprob), " variables.");
        manual_reference("kvd3.15.2", "[See section 15.2 of REZ-3.]");
    }
    for (int32_t k = 1; k <= nprob; ++k) {
        variables.push_back(variable_text(variable_of(k)));
        if (nprob > 1) {
            say("   ", variables.back());
        } else {
            say("\\\\n If the equations were used to solve for the other\\\\n  ", str_from_int(strank),
                " endogenous variables, then it would not be possible\\\\n  to solve for variable ", "\"",
                variables.back(), "\"", ".\\\\n \\\\n   ");
            manual_reference("kvd3.15.2", "[See section 15.2 of REZ-3.]");
        }
    }
    if (nprob > 1) say("\\\\n The following ", str_from_int(nprob), " equations would not be used.");
    // Runs after all the variables are printed, so that the equations form a block of their own
    // under their heading.
    for (int32_t k = 1; k <= nprob; ++k) {
        equations.push_back(equation_text(equation_of(k)));
        if (nprob > 1) say("   ", equations.back());
        else say("   Equation ", "\"", equations.back(), "\"", " would not be used.");
    }
    say(" ");
}

}  // namespace mgsim_kv
