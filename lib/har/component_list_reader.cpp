// Reading a component pointer list from a file of either style, and checking it against
// the sizes of its variables.
#include <algorithm>
#include <functional>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/sequential_files.h"
#include "har/component_lists.h"
#include "har/get_routines.h"
#include "har/sequential_blocks.h"
#include "har/sequential_search.h"
#include "har/write_style.h"

namespace {

constexpr std::string_view fill = "    ";

[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes("RPTRD", text, termination::internal_error, errmes);
}

bool stream_unit(int32_t unit) {
    const auto options = units::options(unit);
    return options && options->access == units::file_access::stream;
}

// What is wrong with the list, then the file it was read from.
void report_file(int32_t unit, const std::string& what, std::string& errmes) {
    if (!what.empty()) kv_output::kv_to_out_1('t', 0, "\\\\n %% " + what);
    kviefn(0, unit, " The list was read from", errmes);
}

// A list that does not fit its variables comes from a damaged file: the file is named and
// the run ends as an input error.
[[noreturn]] void refuse(int32_t unit, const std::string& what, std::string_view text, std::string& errmes) {
    report_file(unit, what, errmes);
    error_text::stop_with_errmes("RPTRD", text, termination::ordinary_error, errmes);
}

std::string of_header(std::string_view header) { return " of header '" + std::string(header) + "'"; }

// Counts read for another number of variables than the list is for.
[[noreturn]] void refuse_counts(int32_t unit, std::string_view header, int32_t read, std::size_t wanted,
                                std::string& errmes) {
    refuse(unit,
           "The counts" + of_header(header) + " are for " + std::to_string(read) + " variables, not " +
               std::to_string(wanted) + ".",
           "NVAR1 is not NVAR", errmes);
}

// The record holding the header, then the counts and the list as two runs.
void read_4b(int32_t unit, std::string_view header, std::span<int32_t> numcom, int32_t& totlis,
             std::string_view name2, std::span<int32_t> list, std::string& errmes) {
    std::string tempch(header.size(), ' ');
    posfil(unit, header, tempch, errmes);
    std::string& tfilpb = kvbas1_variables::vars().tfilpb;
    int32_t nvar1 = 0;
    rd1i1b(unit, numcom, 1, nvar1, fill, tfilpb, errmes);
    if (nvar1 != static_cast<int32_t>(numcom.size())) refuse_counts(unit, header, nvar1, numcom.size(), errmes);
    r1i1bd(unit, name2, list, 1, totlis, fill, tfilpb, errmes);
    if (tfilpb != fill) refuse(unit, "", "E-FILPB/TFILPB problem", errmes);
}

// The counts header and the list header (4th character "L") of a header-array file.
void read_ha(int32_t unit, std::string_view header, std::span<int32_t> numcom, int32_t& totlis,
             std::span<int32_t> list, std::string& errmes) {
    const auto nvar = static_cast<int32_t>(numcom.size());
    std::string lname(70, ' ');
    // As in the "4b" form, every variable needs its count.
    int32_t nvar1 = 0;
    int32_t ncread = 0;
    getivn(unit, header, numcom, nvar, 1, nvar1, ncread, lname, errmes);
    if (nvar1 != nvar || ncread != 1) refuse_counts(unit, header, nvar1, numcom.size(), errmes);
    std::string list_header(header);
    list_header[3] = 'L';
    getivn(unit, list_header, list, static_cast<int32_t>(list.size()), 1, totlis, ncread, lname, errmes);
    if (ncread != 1) refuse(unit, "Header '" + list_header + "' has more than one column.", "E-Expect NCREAD=1", errmes);
}

void warn_out_of_order(int32_t variable, int32_t j, int32_t n3, int32_t n4, std::string& errmes) {
    using m_str::str_from_int;
    kv_output::kv_to_out('t', 0, "\\\\n %%WARNING IN RPTRD\\\\n Components in list for variable number  ",
                         str_from_int(variable), "\\\\n are not in strictly increasing order.\\\\n When J= ",
                         str_from_int(j), "\\\\n N3= ", str_from_int(n3), " and N4= ", str_from_int(n4), "\\\\n");
    termination::kvwrn("in", 1);
    fixed::assign(errmes, "W-Components not in increasing order");
}

// A component named twice would be counted twice and marked once: the file is refused.
void refuse_duplicates(int32_t unit, int32_t variable, std::span<const int32_t> entries, std::string& errmes) {
    if (std::adjacent_find(entries.begin(), entries.end(), std::greater_equal<>()) == entries.end()) return;
    std::vector<int32_t> sorted(entries.begin(), entries.end());
    std::sort(sorted.begin(), sorted.end());
    const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
    if (twice == sorted.end()) return;
    refuse(unit,
           "Component " + std::to_string(*twice) + " of variable number " + std::to_string(variable) +
               " is listed more than once.",
           "E-Component listed twice in pointer list", errmes);
}

// Counts within their variables, entries within 1..size, no entry twice, and the list
// used up exactly.
void check(int32_t unit, std::string_view header, std::span<const int32_t> vectle, std::span<const int32_t> numcom,
           int32_t totlis, std::span<const int32_t> list, std::string& errmes) {
    const auto variable = [](std::size_t i) { return " of variable number " + std::to_string(i + 1); };
    if (static_cast<int64_t>(list.size()) < totlis) {
        refuse(unit, "The list" + of_header(header) + " has more entries than there is room for.",
               "MMLIST is less than TOTLIS", errmes);
    }
    for (std::size_t i = 0; i < numcom.size(); ++i) {
        const std::string count = "The count " + std::to_string(numcom[i]) + of_header(header) + variable(i);
        if (numcom[i] < 0) refuse(unit, count + " is negative.", " NUMCOM(I) < 0", errmes);
        if (vectle[i] < numcom[i]) {
            refuse(unit, count + " is more than its " + std::to_string(vectle[i]) + " components.",
                   "  VECTLE(I) < NUMCOM(I)", errmes);
        }
    }
    int32_t nlistu = 0;
    for (std::size_t i = 0; i < numcom.size(); ++i) {
        const int32_t n = numcom[i];
        if (n == 0 || n == vectle[i]) continue;
        if (nlistu + n > totlis) {
            refuse(unit, "The list" + of_header(header) + " holds " + std::to_string(totlis) +
                             " components, fewer than its counts need.",
                   " TOTLIS /= NLISTU ", errmes);
        }
        const auto entries = list.subspan(static_cast<std::size_t>(nlistu), static_cast<std::size_t>(n));
        for (const int32_t n3 : entries) {
            if (n3 < 1 || n3 > vectle[i]) {
                refuse(unit, "Component " + std::to_string(n3) + variable(i) + of_header(header) +
                                 " is not between 1 and " + std::to_string(vectle[i]) + ".",
                       n3 < 1 ? " N3 < 1" : " N1 < N3", errmes);
            }
        }
        refuse_duplicates(unit, static_cast<int32_t>(i + 1), entries, errmes);
        for (std::size_t j = 0; j < entries.size(); ++j) {
            const int32_t n3 = entries[j];
            if (j + 1 < entries.size() && n3 >= entries[j + 1]) {
                warn_out_of_order(static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1), n3, entries[j + 1],
                                  errmes);
            }
        }
        nlistu += n;
    }
    if (nlistu != totlis) {
        refuse(unit, "The list" + of_header(header) + " holds " + std::to_string(totlis) + " components, but its counts use " +
                         std::to_string(nlistu) + ".",
               " TOTLIS /= NLISTU ", errmes);
    }
}

}  // namespace

void rptrd(int32_t unit, std::string_view header, bool knowreadtype, std::string_view readtype, int32_t nvar,
           std::span<const int32_t> vectle, std::span<int32_t> numcom, int32_t& totlis, std::string_view name2,
           std::span<int32_t> list, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RPTRD"};
    kv_callinfo::call_frame frame(name);
    totlis = 0;
    if (nvar < 1) {
        // The count of variables is the file's own where the list belongs to a file of no
        // variables (an Environment or Solution file).
        report_file(unit, "The list" + of_header(header) + " is for no variables.", errmes);
        error_text::stop_with_errmes("RPTRD", "NVAR is less than 1", termination::reached_by_input, errmes);
    }
    const auto tables = static_cast<int32_t>(std::min({vectle.size(), numcom.size(), std::size_t{INT32_MAX}}));
    tstlei(nvar, tables, "E 1 110", errmes);
    tsteqi(static_cast<int32_t>(header.size()), 4, "E 1 120", errmes);
    if (nvar > tables || header.size() != 4) return;
    const auto n = static_cast<std::size_t>(nvar);
    // The style is settled before the header is looked for: asking the file rewinds it.
    std::string style = fixed::make(readtype, 2);
    if (!knowreadtype) kvflwt("rd", unit, style, errmes);
    if (style == "4b" || !stream_unit(unit)) {
        read_4b(unit, header, numcom.first(n), totlis, name2, list, errmes);
    } else if (style == "ha") {
        read_ha(unit, header, numcom.first(n), totlis, list, errmes);
    } else {
        return stop("E-Unexpected ReadType:" + style, errmes);
    }
    check(unit, header, vectle.first(n), numcom.first(n), totlis, list, errmes);
}
