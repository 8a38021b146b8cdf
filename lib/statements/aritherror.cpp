/*
 * Keeps the description of the statement in hand and of a failing operation, and turns them into
 * the arithmetic-error report. Statement code fills the shared context through set_context, and
 * record_failure adds the operands and loop indices; mgier reads both back, so they must be set
 * before it runs. It looks the error code up in a table of operations, prints what was recorded,
 * collects the coefficients and variables involved and writes their values under headers of the
 * Assert Fail file. A code found in the table ends the run, while -100 and -120 return to the
 * caller. mgierheader stands apart and just builds a header name.
 */
#include "statements/aritherror.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_state.h"
#include "tables/element_names.h"
#include "base/termination.h"
#include "manual/kvmanref.h"
#include "statements/assertion_reports.h"
#include "statements/statement_text.h"
#include "tables/element_names.h"
#include "tables/mrmgcom1.h"

namespace aritherror {

// Hands out a reference, so registering means assigning through it. The function is empty until
// then, which mgier tests before calling it. It is no part of the variables below, so their reset
// leaves the registration in place.
expression_report& registered_expression_report() {
    static expression_report report;
    return report;
}

// The in-class initialisers cover the other fields; the array of names would otherwise hold empty
// strings instead of 12 blanks.
variables::variables() { errorindname.fill(std::string(12, ' ')); }

// Assigning a fresh object also takes in fields added later, with no list to keep up to date here.
void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

// The operands and indices left by record_failure are not touched here.
void set_context(std::string_view action, std::string_view action2, int32_t igno, std::string_view igtp,
                 int32_t actno1, int32_t actno2) {
    variables& ctx = vars();
    fixed::assign(ctx.currentaction, action);
    fixed::assign(ctx.currentaction2, action2);
    ctx.currentigno = igno;
    // A plain assignment, not a fixed-width one: valid_statement_kind compares whole strings, so
    // igtp must be exactly the two letters, with no trailing blanks.
    ctx.currentigtp = igtp;
    ctx.currentactno1 = actno1;
    ctx.currentactno2 = actno2;
}

void record_failure(double x, double y, std::initializer_list<active_index> where) {
    variables& ctx = vars();
    // The operands are kept in single precision, so a large integer may be reported rounded:
    // 16777217 is stored as 16777216.
    ctx.errorrval1 = static_cast<float>(x);
    ctx.errorrval2 = static_cast<float>(y);
    // Only the count is cleared. Slots above it keep the entries of an earlier failure, so readers
    // must stop at numactiveind.
    ctx.numactiveind = 0;
    for (const active_index& i : where) {
        if (ctx.numactiveind == max_active_indices) break;
        // Incrementing before use makes the first index go to slot 1: two indices fill slots 1 and
        // 2 and leave the count at 2. Those past the tenth are dropped.
        const int32_t k = ++ctx.numactiveind;
        ctx.errorindname[k] = fixed::make(i.name, 12);
        ctx.errorindsetno[k] = i.setno;
        ctx.errorindval[k] = i.value;
    }
}

}  // namespace aritherror

namespace {

// Which operand a report line shows.
enum class operand { none, first, second };

// The texts are views, so they must refer to storage that outlives the table, as the string
// literals below do.
struct failing_operation {
    std::vector<int32_t> codes;
    std::string_view sentence;
    std::string_view label;        // before the operand
    operand shown;
    std::string_view label_power;  // before the second operand, when both are shown
    std::string_view error_text;
};

// Codes that share a report share a row: 11 and 21 both give the zero-to-power-zero text, whereas
// 14 and 24 have rows of their own. The table is static because find_operation returns pointers
// into it.
const std::vector<failing_operation>& operations() {
    static const std::vector<failing_operation> table{
        {{2}, "Division by zero when this is not allowed.", "    numerator=", operand::first, "",
         "E-Division by zero"},
        {{3}, "Division of zero by zero when this is not allowed.", "", operand::none, "",
         "E-Unexpected division of zero by zero"},
        {{4}, "Division of a nonzero by zero when this is not allowed.", "    nonzero numerator=", operand::first,
         "", "E-Unexpected division of nonzero by zero"},
        {{11, 21}, "Zero raised to the power zero.", "", operand::none, "", "E-Zero raised to power zero"},
        {{12, 22}, "Zero raised to a negative power.", "    power = ", operand::second, "",
         "E-Zero raised to negative power"},
        {{13, 23}, "Negative number raised to the power zero.", "    negative number = ", operand::first, "",
         "E-Negative number raised to power zero"},
        {{14}, "Negative number raised to non-integer power.", "    negative = ", operand::first,
         ", non-integer power= ", "E-Negative raised to non-integer power"},
        {{24}, "Integer raised to negative power in an integer expression.", "    integer = ", operand::first,
         ", negative power = ", "E-integer raised to negative power in int expression"},
        {{31}, "Attempt to take square root of a negative number.", "    value of square root argument is ",
         operand::first, "", "E-square root of a negative number"},
        {{32}, "Attempt to take LOGE of zero or of a negative number.", "    value of LOGE argument is ",
         operand::first, "", "E-loge of zero or of a negative number"},
        {{33}, "Attempt to take LOG10 of zero or of a negative number.", "    value of LOG10 argument is ",
         operand::first, "", "E-log10 of zero or of a negative number"},
        {{34}, "Attempt to take LOGNORMAL of zero or of a negative number.",
         "    value of LOGNORMAL argument is ", operand::first, "", "E-LOGNORMAL of zero or of a negative number"},
        {{35}, "Attempt to take CUMLOGNORMAL of zero or of a negative number.",
         "    value of CUMLOGNORMAL argument is ", operand::first, "",
         "E-CUMLOGNORMAL of zero or of a negative number"},
    };
    return table;
}

const failing_operation* find_operation(int32_t ier) {
    for (const failing_operation& op : operations()) {
        if (std::find(op.codes.begin(), op.codes.end(), ier) != op.codes.end()) return &op;
    }
    // Reached for the flag-check codes -100 and -120 as well as for unknown codes; mgier tells
    // them apart.
    return nullptr;
}

using statement_text::say;

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

// Names come from the model tables when they hold the set; otherwise numbers are shown.
bool set_known(int32_t set) {
    const auto& t = mrmgcom1::vars();
    // The count and all three columns must reach the set number, since set_name and element_text
    // index the tables on the strength of this test.
    return set >= 1 && set <= t.numst && set <= t.stnam.size() && set <= t.stelst.size() &&
           set <= t.stadd.size();
}

std::string set_name(int32_t set) {
    return set_known(set) ? trimmed(mrmgcom1::vars().stnam(set)) : std::to_string(set);
}

std::string element_text(int32_t set, int32_t element, std::string& errmes) {
    if (!set_known(set)) return std::to_string(element);
    std::string text = fixed::blanks(lengths::lenlongsetelt);
    int32_t length = 0;
    kvatc2(1, {element}, {set}, mrmgcom1::vars(), pvinc3::vars(), ",", false, text, length, errmes);
    // A negative length would convert to a huge count and return the whole blank-filled buffer, so
    // it is raised to 0.
    return text.substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

void print_operation(const failing_operation& op, const aritherror::variables& a) {
    say(m_str::str("\\\\n    ") + op.sentence + "\\\\n    This occurred first when:\\\\n");
    // Codes such as 3 and 11 say everything in their sentence and have no operand to print.
    if (op.shown == operand::none) return;
    const float value = op.shown == operand::first ? a.errorrval1 : a.errorrval2;
    m_str::str line = m_str::str(op.label) + m_str::str_from_re(value);
    // A second label means that both operands are shown. For code 14 with operands -2 and 0.5, the
    // line gives -2 after "negative =" and 0.5 after "non-integer power=".
    if (!op.label_power.empty()) line = line + op.label_power + m_str::str_from_re(a.errorrval2);
    say(line);
}

void print_active_indices(const aritherror::variables& a, std::string& errmes) {
    // The fields are public, so the count is capped again here to keep the subscripts within the
    // arrays.
    const int32_t n = std::min(a.numactiveind, aritherror::max_active_indices);
    if (n == 1) say("    (There is 1 active index)");
    if (n > 1) say("    (There are " + std::to_string(n) + " active indices)");
    for (int32_t i = 1; i <= n; ++i) {
        say("    index \"" + trimmed(a.errorindname[i]) + "\" from set \"" + set_name(a.errorindsetno[i]) +
            "\", value \"" + element_text(a.errorindsetno[i], a.errorindval[i], errmes) + "\" (element " +
            std::to_string(a.errorindval[i]) + ")");
    }
}

// Does not return, so the code after a failed check may rely on the checked condition.
[[noreturn]] void fatal(std::string_view text, int32_t error_type, std::string& errmes) {
    statement_text::fatal("MGIER ", text, error_type, errmes);
}

// The coefficients (positive) and variables (negative) that the updates of coefficient
// csno use, each once; false after an internal error.
bool update_quantities(int32_t csno, std::vector<int32_t>& list, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    // The first pass adds up the entries of all updates of csno, duplicates included. That total
    // lets the second pass be skipped when it is 0 and bounds the size of the list afterwards. The
    // list must come in empty.
    int32_t total = 0;
    for (int32_t u = 1; u <= m.numud; ++u) {
        if (m.udlscn(u) == csno) total += m.udncvi(u);
    }
    // The entries of all updates lie end to end in udcvi, and p is the number before the current
    // update. With 3, 2 and 4 entries, the third update has p = 5 and reads entries 6 to 9.
    int32_t p = 0;
    for (int32_t u = 1; u <= m.numud && total > 0; ++u) {
        // Checked before udcvi is read, and for updates of other coefficients too, because the
        // offset passes over them.
        if (p + m.udncvi(u) > m.dimudcvi) {
            fatal("E-UDCVISkip problem", termination::internal_error, errmes);
        }
        if (m.udlscn(u) == csno) {
            for (int32_t j = 1; j <= m.udncvi(u); ++j) {
                const int32_t entry = m.udcvi(p + j);
                if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
            }
        }
        // Must also run for updates that do not match, or every later update would read the wrong
        // entries.
        p += m.udncvi(u);
    }
    if (static_cast<int32_t>(list.size()) > total) {
        fatal("E-NumCoefVar problem", termination::internal_error, errmes);
    }
    return true;
}

// The blank kind that the context starts with is not accepted, so a report made before any
// set_context ends as an internal error, unless it is for completing an update.
bool valid_statement_kind(std::string_view kind) {
    for (std::string_view k : {"fm", "ud", "sm", "bs", "as", "st", "cy", "br"}) {
        if (kind == k) return true;
    }
    return false;
}

// Writes the values of the listed quantities to the Assert Fail file, one header each.
void write_values(const std::vector<int32_t>& list, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    std::string first;
    std::string last;
    bool coefficients = false;
    bool variables = false;
    bool told_out_of_headers = false;
    for (int32_t entry : list) {
        // The sign tells a coefficient from a variable, so 0 can name neither.
        if (entry == 0) {
            fatal("E-Unexpected ThisCVNO=0", termination::internal_error, errmes);
        }
        const bool coefficient = entry > 0;
        const std::string quantity = statement_text::name_of(coefficient ? m.csnam(entry) : m.vcnam(-entry));
        std::string header;
        // Each quantity takes a header of its own. Once they run out the remaining quantities are
        // passed over, with a message for the first of them only.
        if (!mgbas1::next_assert_fail_header(header)) {
            if (!told_out_of_headers) {
                say(" [Sorry unable to write values of " + statement_text::quoted(quantity) +
                    " - have run out of headers]");
            }
            told_out_of_headers = true;
            continue;
        }
        (first.empty() ? first : last) = header;
        (coefficient ? coefficients : variables) = true;
        statement_text::write_whole(coefficient ? "cs" : "vc", coefficient ? entry : -entry,
                                    mgbas1::assertions().assertfailunit, header,
                                    fixed::make("Values of " + quantity, 70), true, errmes);
    }
    // With no header used, there is nothing to announce.
    if (first.empty()) return;
    const std::string word = coefficients && variables ? "Coeff/Variable" : coefficients ? "Coefficient" : "Variable";
    // The second and later headers go into last, so an empty last means that exactly one was
    // written. The bracket opened in either branch is closed by the line after them.
    if (last.empty()) {
        say(" [Have written " + word + " values to header " + statement_text::quoted(first));
    } else {
        say(" [Have written " + word + " values to headers " + statement_text::quoted(first) + " to " +
            statement_text::quoted(last));
    }
    say("  of file " + statement_text::quoted(fixed::trim(mgbas1::assertions().assertfailfilename)) + ".]");
}

}  // namespace

// For example, "sm" with 12 and 5 gives "SME12V5", and "ud" with 7 gives "UD7"; actno2 counts only
// for "sm" and "bs". lenthisheader is the length of the name as built, before it is fitted to the
// width of thisheader.
void mgierheader(std::string_view actp, int32_t actno1, int32_t actno2, std::string& thisheader,
                 int32_t& lenthisheader, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGIERHeader"};
    kv_callinfo::call_frame frame(name);
    const std::string s1 = std::to_string(actno1);
    const std::string s2 = std::to_string(actno2);
    std::string header;
    if (actp == "fm") {
        header = "FM" + s1;
    } else if (actp == "sm") {
        header = "SME" + s1 + "V" + s2;
    } else if (actp == "bs") {
        header = "BSE" + s1 + "V" + s2;
    } else if (actp == "ud") {
        header = "UD" + s1;
    } else {
        statement_text::fatal("MGIERHeader", "E-Unexpected ACTP: " + std::string(actp) + " [Expect fm,sm,bs or ud]",
                              termination::internal_error, errmes);
    }
    fixed::assign(thisheader, header);
    lenthisheader = static_cast<int32_t>(header.size());
}

void mgier(int32_t ier, int32_t axtun, std::string& errmes) {
    if (fixed::begins_with(errmes, 'E')) return;
    static const kv_callinfo::routine_name name{"MGIER "};
    kv_callinfo::call_frame frame(name);
    if (ier == 1) {
        fatal("E-Do not expect IER=1 here", termination::internal_error, errmes);
    }
    const auto& a = aritherror::vars();
    const std::string action = trimmed(a.currentaction);
    const std::string where = trimmed(a.currentaction2);
    const bool completing_update = ier == -120;
    // Also true for -120, so completing_update has to be tested first wherever the two cases
    // differ.
    const bool from_flag_check = ier < -99;
    if (completing_update) {
        say("\\\\n   This occurred while completing " + action + ".");
    } else if (from_flag_check) {
        say("\\\\n   This occurred doing " + action + ",\\\\n    " + where + ".");
    } else {
        say("\\\\n    Arithmetic error report\\\\n    -----------------------");
        say("\\\\n %% Error doing " + action + ",\\\\n    " + where + ".");
    }

    const failing_operation* op = find_operation(ier);
    // Only the table's codes, -100 and -120 pass; a code such as 5 ends the run here.
    if (op == nullptr && ier != -100 && !completing_update) {
        fatal("E-Unexpected IER=" + std::to_string(ier), termination::internal_error, errmes);
    }
    if (op != nullptr) print_operation(*op, a);
    // The flag check learns of a problem only after the event, so the recorded indices need not
    // belong to it and are left out.
    if (!from_flag_check) print_active_indices(a, errmes);

    std::vector<int32_t> list;
    if (completing_update) {
        // Here axtun is a coefficient number; in the other branch it is passed on to the
        // expression report unchanged.
        if (!update_quantities(axtun, list, errmes)) return;
    } else {
        if (!valid_statement_kind(a.currentigtp)) {
            fatal("E-Unexpected currentIGTP:" + a.currentigtp, termination::internal_error, errmes);
        }
        const auto& report_expression = aritherror::registered_expression_report();
        // With nothing registered the list stays empty and write_values prints nothing. A false
        // result leaves the report at this point, with the error in errmes for the caller.
        if (report_expression && !report_expression(ier, axtun, !from_flag_check, list, errmes)) return;
    }
    write_values(list, errmes);

    if (!completing_update) say("\\\\n    This occurred doing " + action + ",\\\\n    " + where + ".");
    kvmanref::manreftt("kvd9.7.4", "[See section 7.4 of KVD-9.]", errmes);
    say("\\\\n    If you have a log file search for \"Arithmetic error report\" to locate the\\\\n    start of the "
        "report.");
    say("\\\\n    End of arithmetic error report\\\\n    ------------------------------");
    // The flag check (codes -100, -120) stops the run itself, with its own description of the
    // problem in place of "E-Arithmetic error".
    if (op != nullptr) fatal(op->error_text, termination::ordinary_error, errmes);
}
