/*
 * Reports the expression behind an arithmetic error from the token records kept on the auxiliary
 * table file. The records are read into memory; if the failing elements are known, the statement
 * is walked again in search mode to find the failing operation and print its operands. The whole
 * expression is then printed, and the coefficients and variables it names are added to the
 * caller's list. Read errors travel back in errmes with a leading 'E', tested after the calls,
 * while impossible states stop the run.
 */
#include "extra/aritherror_expression.h"

#include <algorithm>
#include <limits>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "base/units.h"
#include "extra/expression_stacks.h"
#include "extra/expression_text.h"
#include "extra/statement_walker.h"
#include "extra/token_readers.h"
#include "extra/token_reading.h"
#include "har/ha_info_records.h"
#include "har/har_files.h"
#include "har/labelled_reads.h"
#include "har/metadata_queries.h"
#include "model/expression_stacks.h"
#include "statements/aritherror.h"
#include "statements/statement_text.h"

namespace aritherror {

namespace {

using statement_text::say;

constexpr int32_t record_length = 4;

[[noreturn]] void fatal(std::string_view text, std::string& errmes) {
    statement_text::fatal("MGIER ", text, termination::internal_error, errmes);
}

// The statement kind under which the token records are stored and walked.
std::string stored_kind(std::string_view kind) {
    // These four kinds share the form "fm"; other kinds pass through unchanged. The result chooses
    // the header as well as the way the records are walked.
    return kind == "as" || kind == "br" || kind == "cy" || kind == "st" ? "fm" : std::string(kind);
}

// The kind of operation the walker searches for; blank for a code without one.
std::string operation_kind(int32_t ier) {
    // Codes 12 and 23, for example, both give "power". The names are blank-filled to five
    // characters, and the comparisons in this file include those blanks.
    if (ier >= 2 && ier <= 4) return "divz ";
    if ((ier >= 11 && ier <= 14) || (ier >= 21 && ier <= 24)) return "power";
    switch (ier) {
        case 31: return "sqrt ";
        case 32: return "loge ";
        case 33: return "log10";
        case 34: return "logn ";
        case 35: return "clogn";
        default: return "";
    }
}

// The token records of header `header` (strings of 4 characters, one dimension) of the
// table file on `unit`; false when a read returns with an error in errmes.
bool read_records(int32_t unit, const std::string& header, token_records::records& records, std::string& errmes) {
    char found = ' ';
    int32_t numdim = 0;
    size_array8 dimsz{};
    int64_t total = 0;
    kvbas1_procedures::tphabasicinfo basic;
    int32_t lenstrings = 0;
    hahmdv3(unit, header, true, false, true, 'c', found, numdim, dimsz, total, basic, lenstrings, errmes);
    if (fixed::begins_with(errmes, 'E')) return false;
    if (numdim != 1 || lenstrings != record_length) fatal("E-Unexpected NUMDIM or LenStrings", errmes);
    // The upper limit keeps ten times the record count, used later as an int32_t size, and the
    // character count within range: with 4 characters a record it is 2147483647 / 40 = 53687091
    // records.
    if (total < 1 || total > dimsz[0] || total > std::numeric_limits<int32_t>::max() / (10 * record_length)) {
        fatal("E-Unexpected number of token records in header " + header, errmes);
    }
    std::vector<char> chars(static_cast<std::size_t>(total * record_length), ' ');
    block_sizes whole;
    whole.fill(1);
    whole[0] = total;
    block_sizes first;
    first.fill(1);
    std::string lname(70, ' ');
    getv3cvc(unit, header, whole, total, 1, record_length, 1, record_length, first, whole, false, lname, errmes,
             chars);
    if (fixed::begins_with(errmes, 'E')) return false;
    records.assign(static_cast<std::size_t>(total), std::string());
    // The file's strings arrive end to end in one buffer, so record k, counted from 0, starts at
    // character 4k.
    for (std::size_t k = 0; k < records.size(); ++k) records[k].assign(&chars[k * record_length], record_length);
    return true;
}

// Prints from the shared vesk array and not from the records read, so it makes sense only after
// the walk has left the operands there.
void print_range(int32_t first, int32_t last, std::string& errmes) {
    const auto& s = mrstack::vars();
    mrcndm2("mgpv", 0, s.mmvesk, s.vesk.store(), first, last, "TER", 0, token_readers::run_time_tables(), errmes);
}

void say_ordinal_not_found(std::string_view kind) {
    const auto& a = vars();
    const auto line = [](std::string_view label, int32_t n) { say(std::string(label) + std::to_string(n) + "]"); };
    if (kind == "divz ") line(" [ErrorDivNo=", a.errordivno);
    if (kind == "power") line(" [ErrorPowerNo=", a.errorpowerno);
    if (kind == "sqrt ") line(" [ErrorSqrtNo=", a.errorsqrtno);
    if (kind == "loge ") line(" [ErrorLogeNo=", a.errorlogeno);
    if (kind == "log10") line(" [ErrorLog10No=", a.errorlog10no);
    if (kind == "logn ") line(" [ErrorLogNormalNo=", a.errorlognormalno);
    if (kind == "clogn") line(" [ErrorCumLogNormalNo=", a.errorcumlognormalno);
}

// Walks the statement in search mode and prints the operands of the failing operation.
void report_failing_operation(int32_t ier, const token_records::records& records, std::string& errmes) {
    const std::string kind = operation_kind(ier);
    if (kind.empty()) fatal("E-Unexpected ier", errmes);
    const auto& a = vars();
    auto& s = mrstack::vars();
    const int32_t nrec = static_cast<int32_t>(records.size());
    // The walk needs working room beyond the statement itself, so vesk is given ten records for
    // each stored one, whether it exists already or is created here.
    if (s.vesk.allocated()) {
        expression_stacks::ensure_value_records(10 * nrec, errmes);
    } else {
        mrstack::mravek("p", 10 * nrec, 10 * nrec, errmes);
    }
    // The statement must stand in vesk from position 1, because the request gives its range as 1
    // to nrec.
    for (int32_t k = 1; k <= nrec; ++k) s.vesk(k) = records[static_cast<std::size_t>(k - 1)];

    statement_walker::walk_request request;
    request.caller = "mgpv";
    request.igno = a.currentigno;
    request.igtype = stored_kind(a.currentigtp);
    request.rdst = 1;
    request.rdend = nrec;
    request.nvar = mrmgcom1::vars().numvc;
    request.vkeep = std::string(static_cast<std::size_t>(std::max(mrmgcom1::vars().mmnvc, 0)), 'k');
    request.findaritherrorexp = true;
    // Filled by position: the ordinals must stay in the member order of target, with log10 ahead
    // of loge and sqrt.
    request.target = {kind,           a.errordivno,  a.errorpowerno,     a.errorlog10no,
                      a.errorlogeno,  a.errorsqrtno, a.errorlognormalno, a.errorcumlognormalno};
    statement_walker::walk_result result;
    // The walk gets its own message text, so a failure there cannot put an 'E' message in errmes
    // and make the caller give up the report.
    std::string walk_errmes(70, ' ');
    mrrwov2(request, result, walk_errmes);
    if (fixed::begins_with(walk_errmes, 'E')) {
        termination::kvwrn("in", 1);
        // The leading W keeps the tests for 'E' from taking this as an error; with errorfound
        // cleared below, the report goes on without the operands.
        fixed::assign(errmes, "W-Fatal error from MRRWOV2. Please notify suppliers of this code.");
        say("\\\\n  %%INFORMATION. Suppressing the fatal error from MRRWOV2 so that this error report can be "
            "completed.");
        result.errorfound = false;
    }
    if (!result.errorfound) {
        say(" [Extra info about the error not found in MRRWOV2]");
        if (mgdebg::is_on(45)) say_ordinal_not_found(kind);
        return;
    }
    // The operands lie next to each other in vesk, the second ending at e. With e 20, l1 5 and l2
    // 3, the first is records 13 to 17 and the second 18 to 20. A function has a single argument,
    // measured by l2.
    const int32_t e = result.errorexpend;
    const int32_t l1 = result.lenerrorexp1;
    const int32_t l2 = result.lenerrorexp2;
    if (kind == "divz " || kind == "power") {
        say(kind == "divz " ? "\\\\n    Expression for numerator is:\\\\n"
                            : "\\\\n    Expression for value being raised to power is:\\\\n");
        print_range(e - l1 - l2 + 1, e - l2, errmes);
        say(kind == "divz " ? "\\\\n    Expression for the denominator is:\\\\n"
                            : "\\\\n    Expression for the power is:\\\\n");
    } else {
        say("\\\\n    Expression for the function argument is:\\\\n");
    }
    print_range(e - l2 + 1, e, errmes);
}

// Position of the first record of the right-hand side; 0 when a token read returns with an
// error in errmes.
int32_t right_hand_side(const token_records::records& records, std::string& errmes) {
    const int32_t nrec = static_cast<int32_t>(records.size());
    std::string tktp(2, ' ');
    std::string tkop(5, ' ');
    std::string text(24, ' ');
    int32_t tkint = 0, tkos = 0, lchar = 0, next = 0;
    // A token may take several records, so the loop steps to the position the reader returns and
    // not to p + 1.
    for (int32_t p = 1; p <= nrec; p = next) {
        mrnxpt(0, nrec, records, p, nrec, next, tktp, tkint, tkop, tkos, text, lchar, errmes);
        if (fixed::begins_with(errmes, 'E')) return 0;
        // Here next is the record just after the operator; with a one-record ":=" at 7 the result
        // is 8.
        if (tktp == "op" && fixed::trim(tkop) == ":=") return next;
    }
    fatal("E-Did not find assignment operator", errmes);
}

// The coefficients (in increasing number) and then the variables (as minus their number)
// that records start..end name.
void quantities_named(const token_records::records& records, int32_t start, bool with_variables,
                      std::vector<int32_t>& list, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const int32_t nrec = static_cast<int32_t>(records.size());
    // One flag for each number, so a quantity named several times, or as both "rv" and "mp", is
    // listed once. Coefficients 5 and 2 with variable 3 give 2, 5, -3, appended to what the list
    // already holds.
    std::string coefficients(static_cast<std::size_t>(std::max(m.numcs, 0)), 'n');
    std::string variables(static_cast<std::size_t>(std::max(m.numvc, 0)), 'n');
    mrtoix(0, nrec, records, start, nrec, "rv", 'y', m.numcs, coefficients, errmes);
    mrtoix(0, nrec, records, start, nrec, "mp", 'y', m.numcs, coefficients, errmes);
    if (with_variables) mrtoix(0, nrec, records, start, nrec, "vv", 'y', m.numvc, variables, errmes);
    for (int32_t c = 1; c <= m.numcs; ++c) {
        if (coefficients[static_cast<std::size_t>(c - 1)] == 'y') list.push_back(c);
    }
    for (int32_t v = 1; v <= m.numvc; ++v) {
        if (variables[static_cast<std::size_t>(v - 1)] == 'y') list.push_back(-v);
    }
}

}  // namespace

// False means that errmes holds an error; a report shortened because the records are not there
// still returns true.
bool report_expression(int32_t ier, int32_t axtun, bool elements_known, std::vector<int32_t>& list,
                       std::string& errmes) {
    const auto& a = vars();
    const std::string kind = stored_kind(a.currentigtp);
    std::string header(40, ' ');
    int32_t length = 0;
    mgierheader(kind, a.currentactno1, a.currentactno2, header, length, errmes);
    if (fixed::begins_with(errmes, 'E')) return false;
    // The name was built in a 40-character field; it is cut to its real length before being used
    // for the search and the messages.
    header.resize(static_cast<std::size_t>(length));
    // Without the token form of the expression (description files that do not carry it,
    // or no table file open) the rest of the report is still made.
    if (!units::is_open(axtun) || !har_files::file_has_header(axtun, header)) {
        say(" [The expression of this statement is not on the auxiliary table file (header " +
            statement_text::quoted(header) + ")]");
        return true;
    }
    token_records::records records;
    if (!read_records(axtun, header, records, errmes)) return false;
    const token_reading::records_from_file source(header, std::string(fixed::trim(units::file_name(axtun))));

    // Without known elements there is no single failing operation to search for, and "sm"
    // statements are left out of the search.
    if (elements_known && kind != "sm") report_failing_operation(ier, records, errmes);
    say("\\\\n    Expression being evaluated is:\\\\n");
    mrcndm2("mgpv", 0, static_cast<int32_t>(records.size()), records, 1, static_cast<int32_t>(records.size()), "TER",
            0, token_readers::run_time_tables(), errmes);
    // An "sm" statement is scanned from its first record, and for coefficients only. For the
    // others the scan starts after ":=", so a quantity that stands only on the left is not listed.
    const int32_t start = kind == "sm" ? 1 : right_hand_side(records, errmes);
    if (start == 0) return false;
    quantities_named(records, start, kind != "sm", list, errmes);
    return !fixed::begins_with(errmes, 'E');
}

}  // namespace aritherror
