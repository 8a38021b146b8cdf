#include "cmdfile/cmf_parameters.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "base/compiler_stubs.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/units.h"
#include "base/word_scanning.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "files/io_failures.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "manual/kvmanref.h"

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

namespace mgbas1 {

command_file_parameters::command_file_parameters() {
    for (auto& p : cmfparam) p = fixed::blanks(512);
}

command_file_parameters& cmf() {
    static run_state::registered<command_file_parameters> p;
    return p;
}

}  // namespace mgbas1

namespace {

constexpr std::size_t line_length = kvcm::raw_line_length;
constexpr int32_t max_significant_length = 500;
constexpr std::size_t longest_name_for_suffix = 508;
constexpr std::size_t kvreps_work_length = 1024;
constexpr std::string_view cmf_suffix = ".cmf";
const std::string dq = "\"";

bool ends_with_ignoring_case(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    const std::string_view tail = s.substr(s.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ends_with_ignoring_case(a, b);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the part of `line` before its "!" comment.
int32_t non_comment_length(std::string_view line, std::string& errmes) {
    std::string copy(fixed::trim(line));
    int32_t length = 0;
    kvisex(copy, length, errmes);
    return length;
}

void report_long_line(std::string_view line) {
    kv_output::kv_to_out('t', 0, "\\\\n %% This line of the new Command file is too long.\\\\n  At most ", "500",
                         " characters are allowed in each line.\\\\n The line in question begins with:");
    kv_output::kv_to_out('t', 0, "  ", fixed::trim(line.substr(0, std::min<std::size_t>(line.size(), 500))));
}

struct marks_found {
    bool anywhere = false;
    bool outside_comments = false;
};

// Position of the first whole mark ("<p", a digit, ">") in text, or npos.
std::size_t first_mark(std::string_view text) {
    for (std::size_t at = text.find("<p"); at != std::string_view::npos; at = text.find("<p", at + 1))
        if (at + 3 < text.size() && is_digit(text[at + 2]) && text[at + 3] == '>') return at;
    return std::string_view::npos;
}

// Replaces the parameter marks of one line, from its end towards its start. A "<p" that
// is not a whole mark ends the search. A value that itself holds a mark would be replaced
// without end, so it ends the run. False when the run was stopped.
bool substitute(std::string& line, marks_found& found, std::string& errmes) {
    const auto& parameters = mgbas1::cmf();
    std::size_t limit = line.size();  // the characters from here on were put in
    while (limit >= 2) {
        const std::size_t at = std::string_view(line).substr(0, limit).rfind("<p");
        if (at == std::string::npos || at + 3 >= limit || !is_digit(line[at + 2]) || line[at + 3] != '>') return true;
        found.anywhere = true;
        if (static_cast<int32_t>(at) < non_comment_length(line, errmes)) found.outside_comments = true;
        const auto digit = static_cast<std::size_t>(line[at + 2] - '0');
        std::string value;
        if (parameters.cmfparamset[digit] && parameters.lencmfparam[digit] > 0) {
            const auto length = std::min<std::size_t>(static_cast<std::size_t>(parameters.lencmfparam[digit]), 512);
            value = parameters.cmfparam[digit].substr(0, length);
        }
        const std::size_t inner = first_mark(value);
        if (inner != std::string::npos) {
            kv_output::kv_to_out('t', 0, "\\\\n %% The value of command-line parameter ", line.substr(at, 4), " is ",
                                 dq + value + dq, "\\\\n    It holds the parameter mark ", value.substr(inner, 4),
                                 ", which is not allowed in a parameter value.");
            error_text::stop_with_errmes("MGRWCMF", "E-Command-line parameter value holds a parameter mark",
                                         termination::ordinary_error, errmes);
        }
        line.replace(at, 4, value);
        if (line.size() > line_length) line.resize(line_length);
        limit = at;
    }
    return true;
}

void report_translated(std::string_view thiscmfname, const marks_found& found) {
    if (!found.anywhere) return;
    kv_output::kv_to_out('t', 0, "\\\\n [Have translated parameters <px> occurring in the original Command file \\\\b",
                         dq + std::string(fixed::trim(thiscmfname)) + dq, ".]\\\\n");
    if (!found.outside_comments)
        kv_output::kv_to_out_1('t', 0, " [No such parameters were found in non-comment parts of the file.]");
}

// Reads the next line into `line` (cut to line_length); false at the end of the file.
bool next_line(int32_t unit, std::string& line, std::string& errmes) {
    const int32_t status = units::read_line(unit, line);
    if (status == units::iostat_end_of_file) return false;
    if (status != 0) {
        fixed::assign(errmes, "E-Error reading Command file");
        termination::error_stop("MGRWCMF", errmes, termination::read_error, status, unit);
    }
    if (line.size() > line_length) line.resize(line_length);
    return true;
}

// The name of the new Command file: the command-line name, ".cmf" added when missing.
bool new_file_name(std::string& newcmfname, std::string& errmes) {
    std::string name(fixed::trim(mgbas1::cmf().newcmfnamecommandline));
    if (!(name.size() > 3 && ends_with_ignoring_case(name, cmf_suffix))) {
        if (name.size() > longest_name_for_suffix) {
            kv_output::kv_to_out('t', 0, "\\\\n %% Command-line -newcmf=filename too long, cannot add ",
                                 dq + std::string(cmf_suffix) + dq, " file extension.");
            kvmanref::manreftt("newcmf", "", errmes);
            error_text::stop_with_errmes("MGRWCMF", "E-newcmf=filename too long", termination::ordinary_error,
                                         errmes);
        }
        if (name.empty()) name.assign(1, ' ');
        name += cmf_suffix;
    }
    fixed::assign(newcmfname, name);
    return true;
}

// A new Command file that cannot be written whole: the part written goes, and the run ends
// with the report that names the file.
[[noreturn]] void new_file_not_written(int32_t unit, std::string& errmes) {
    std::string removal(errmes);  // the failure is reported: the removal says nothing more
    clseq(unit, "delete", removal);
    termination::error_stop("MGRWCMF", fixed::trim(errmes), termination::ordinary_error);
}

void write_new_file(std::string_view thiscmfname, int32_t cmfun, const marks_found& found, std::string& newcmfname,
                    std::string& errmes) {
    if (!new_file_name(newcmfname, errmes)) return;
    int32_t unit = 0;
    std::string description = "NWCMF ";
    kvuni2("new", unit, description, errmes);
    bool openok = false;
    // Written under a temporary name: it takes its name once the statements it holds show that
    // it is none of the files the run reads (the main program's start-up), and a failed run
    // keeps it from then on, as it keeps its log, to show what the run read.
    opflpn(unit, fixed::trim(newcmfname), "new", "formatted", openok, errmes);
    if (!openok) {
        error_text::stop_with_errmes("MGRWCMF", "E-Could not open new Command file", termination::ordinary_error,
                                     errmes);
    }
    const kvcm::module& m = kvcm::vars();
    for (int32_t i = 0; i < m.numcmflines; ++i) {
        const std::string_view line = m.cmflines[static_cast<std::size_t>(i)];
        const int32_t status = units::write_line(unit, line.substr(0, fixed::significant_length(line)));
        if (status != 0) {
            if (!report_write_failure(unit, status, errmes)) fixed::assign(errmes, "E-Error writing new Command file");
            new_file_not_written(unit, errmes);
        }
    }
    // The lines usually fit the unit's buffer: a full disk or a size limit refuses them here.
    clseq(unit, "keep", errmes);
    if (error_text::is_error(errmes)) new_file_not_written(unit, errmes);
    clseq(cmfun, "keep", errmes);
    mgbas1::cmf().newcmffilewritten = true;
    if (found.anywhere) {
        report_translated(thiscmfname, found);
        kv_output::kv_to_out('t', 0, "New Command file (contains translated parameters passed in) is: \\\\b   ",
                             fixed::trim(newcmfname));
        kv_output::kv_to_out_1('t', 0, " [Will now proceed as if this were the original CMF file.]");
    } else {
        kv_output::kv_to_out('t', 0, "INFORMATION. Did not find any parameters <px> in\\\\n  the original Command file \\\\b",
                             dq + std::string(fixed::trim(thiscmfname)) + dq, ".");
    }
    kvuni2("end", unit, description, errmes);
}

}  // namespace

void mgrwcmf(std::string_view thiscmfname, std::string& newcmfname, std::string& errmes) {
    static const routine_name name{"MGRWCMF"};
    call_frame frame(name);
    auto& parameters = mgbas1::cmf();
    parameters.newcmffilewritten = false;
    fixed::assign(newcmfname, "");
    int32_t unit = 0;
    std::string description = "CMFUN ";
    kvuni2("new", unit, description, errmes);
    bool openok = false;
    opflpn(unit, fixed::trim(thiscmfname), "old", "formatted", openok, errmes);
    if (!openok) {
        error_text::stop_with_errmes("MGRWCMF", "E-Could not open original Command file", termination::ordinary_error,
                                     errmes);
    }
    std::string line;
    int32_t count = 0;
    // From the first line, as the copy below reads them: an opening that took the first
    // lines as creation information has read past them.
    kvrew(unit, errmes);
    while (next_line(unit, line, errmes)) ++count;
    kvrew(unit, errmes);
    kvcm::kvalcmfl(count, errmes);
    kvcm::module& m = kvcm::vars();
    m.numcmflines = 0;

    marks_found found;
    while (next_line(unit, line, errmes)) {
        if (non_comment_length(line, errmes) > max_significant_length) {
            report_long_line(line);
            kvmanref::manreftt("kvd3.2.7", "[See Section 2.7 of REZ-3.]", errmes);
            error_text::stop_with_errmes("MGRWCMF", "E-Line too long", termination::ordinary_error, errmes);
        }
        if (!substitute(line, found, errmes)) return;
        if (non_comment_length(line, errmes) > max_significant_length) {
            report_long_line(line);
            kv_output::kv_to_out('t', 0,
                                 "\\\\n [This new Command file was produced by inserting command-line parameter values    "
                                 "into the original Command file\\\\b ",
                                 dq + std::string(fixed::trim(thiscmfname)) + dq, ".]");
            kv_output::kv_to_out('t', 0,
                                 " \\\\n It is your responsibilty to modify the original \\\\n  Command file so that this "
                                 "does not happen.\\\\n Remember that each statement (ending with ",
                                 dq + ";" + dq, ") can \\\\n  be split over several lines of the file.");
            kvmanref::manreftt("cmfparm", "", errmes);
            error_text::stop_with_errmes("MGRWCMF", "E-New Line too long after command-line parameter substitution",
                                         termination::ordinary_error, errmes);
        }
        if (m.numcmflines >= m.dimcmflines) {
            error_text::stop_with_errmes("MGRWCMF", "E-DimCMFLines too small", termination::internal_error, errmes);
        }
        m.cmflines[static_cast<std::size_t>(m.numcmflines++)] = fixed::make(line, line_length);
    }

    if (parameters.newcmfsetcommandline) {
        write_new_file(thiscmfname, unit, found, newcmfname, errmes);
    } else {
        clseq(unit, "keep", errmes);
        report_translated(thiscmfname, found);
    }
    kvuni2("end", unit, description, errmes);
}

namespace {

// A name that its "<cmf>" replacements make longer than the room its caller holds: cut, it
// would name another file. The statement that gives the name is shown when one holds it.
[[noreturn]] void refuse_long_name(std::string_view given, std::size_t room, std::string& errmes) {
    const kvcm::statement_store& store = kvcm::vars().store;
    for (int32_t i = 1; i <= store.ncm; ++i) {
        const std::size_t at = store.text(i).find(given);
        if (at == std::string_view::npos) continue;
        cmsep("sm", i, std::abs(store.st(i)) + static_cast<int32_t>(at), store, errmes);
        break;
    }
    kv_output::kv_to_out('t', 0, "\\\\n %% The name '", given, "' becomes longer than ", std::to_string(room),
                         " characters when ", dq + "<cmf>" + dq,
                         " is replaced by the Command file's name.\\\\n  Give a shorter name, or a shorter name to the "
                         "Command file.");
    error_text::stop_with_errmes("KVREPS", "E-Name too long after <cmf> replacement", termination::ordinary_error,
                                 errmes);
}

}  // namespace

void kvreps(std::string_view repkey, bool repok, std::string_view repstr, std::string& string, std::string& errmes) {
    static const routine_name name{"KVREPS"};
    call_frame frame(name);
    kvomq(string, errmes);
    if (string.find('<') == std::string::npos) return;
    const std::size_t n = fixed::significant_length(string);
    if (n > kvreps_work_length) {
        error_text::stop_with_errmes("KVREPS", "E-NEWSTR not long enough", termination::internal_error, errmes);
    }
    const std::string_view key = fixed::trim(repkey);
    std::string replacement(fixed::trim(repstr));
    if (replacement.empty()) replacement.assign(1, ' ');
    std::string result;
    for (std::size_t i = 0; i < n; ++i) {
        const bool room = i + key.size() + 1 < string.size();
        if (string[i] == '<' && room && string[i + key.size() + 1] == '>' &&
            equal_ignoring_case(std::string_view(string).substr(i + 1, key.size()), key)) {
            if (!repok) {
                if (key == "cmf") {
                    kv_output::kv_to_out('t', 0, "\\\\n %% You are not allowed to use ", dq + "<cmf>" + dq,
                                         " as a replacement string in your\\\\n  Command file since its name does not end with ",
                                         dq + std::string(cmf_suffix) + dq, "\\\\n");
                    error_text::stop_with_errmes("KVREPS", "E-<cmf> replacement not allowed here",
                                                 termination::ordinary_error, errmes);
                } else {
                    error_text::stop_with_errmes("KVREPS", "E-REPOK is false", termination::ordinary_error, errmes);
                }
            }
            result += replacement;
            i += key.size() + 1;
        } else {
            result += string[i];
        }
        if (result.size() > string.size()) refuse_long_name(string.substr(0, n), string.size(), errmes);
    }
    fixed::assign(string, result);
}
