#include "textdata/hmd_writer.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/units.h"
#include "tables/element_names.h"
#include "textdata/hmd_lines.h"
#include "textdata/hmd_parser.h"

namespace {

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

constexpr std::string_view nl = "\\\\n";
constexpr char quote = '"';

[[noreturn]] void stop(std::string_view caller, std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

void put(int32_t unit, std::string_view text) { kv_output::kv_to_out_1('u', unit, m_str::str(text)); }

// "3x4x5" of the laid-out sizes, "1" for none.
std::string sizes_text(int32_t rqdim, const size_array4& rqsz, std::string& errmes) {
    std::vector<int32_t> sizes(rqsz.begin(), rqsz.begin() + std::clamp(rqdim, 0, 15));
    int32_t acdim = static_cast<int32_t>(sizes.size());
    std::string text(256, ' ');
    int32_t length = 0;
    kvcxsz3(acdim, sizes, text, length, errmes);
    return text.substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

// The trimmed text with "!" doubled, at least one character.
std::string quoted(std::string_view text) {
    const std::string_view t = fixed::trim(text);
    return quote + (t.empty() ? std::string(" ") : hmd_lines::escape_comment_marks(t)) + quote;
}

// The laid-out sizes of the caller's sizes: all dimensions up to the last not of size 1
// (fixdim), else only those not of size 1.
void lay_out(hmd_transfer& t) {
    t.rqsz.fill(1);
    t.rqmap.fill(0);
    t.rqdim = 0;
    for (int32_t i = 1; i <= 15; ++i) {
        const int32_t size = t.orsz[static_cast<std::size_t>(i - 1)];
        if (t.fixdim) {
            t.rqmap[static_cast<std::size_t>(i - 1)] = i;
            t.rqsz[static_cast<std::size_t>(i - 1)] = size;
            if (size != 1) t.rqdim = i;
        } else if (size != 1 && size >= 0) {
            t.rqsz[static_cast<std::size_t>(t.rqdim)] = size;
            t.rqmap[static_cast<std::size_t>(t.rqdim)] = i;
            ++t.rqdim;
        }
    }
    t.rqdim = std::max(t.rqdim, 1);
}

void read_from_file(hmd_transfer& t, std::string& errmes) {
    hmd_found found(4, 70, 12);
    char dattp = t.rqdtp;
    txhmdf(t.actun, true, dattp, t.dftopt, found, false, errmes);
    t.rqsz = found.dimsz;
    t.rqdim = found.numdim;
    t.lengthstringsonfile = found.lengthstrings;
    if (found.imeof) {
        kv_output::kv_to_out_1('t', 0, "\\\\n There is no \"how much data\" information on the file.");
        t.doneok = false;
        return;
    }
    if (!found.isok) {
        t.doneok = false;
        return;
    }
    t.perfm = false;
    if (!t.knowsz) return;
    bool szok = false;
    kvchmd(t.orsz, t.rqdim, t.rqsz, szok, t.perfm, errmes);
    if (!szok) t.doneok = false;
}

// The comment line before the values, "" for none.
std::string order_comment(const hmd_transfer& t) {
    const std::string n = t.usesei && t.rqdtp == 'r' ? "4" : "5";
    const std::string order(fixed::trim(t.dftopt));
    if (order == "col")
        return t.solnfl ? " ! Solutions in rows, each column is a different component (max of " + n + "/line),"
                        : " ! (Entries are written one \"column\" at a time - maximum of " + n + " per line.)";
    if (order == "row")
        return t.solnfl ? " ! Solutions in columns (max of " + n + "/line) - each row is a different component"
                        : " ! (Entries are written one \"row\" at a time - maximum of " + n + " per line.)";
    if (order == "sso" && t.solnfl) return " ! Solutions in columns - each row is a different component";
    return "";
}

void write_to_file(hmd_transfer& t, std::string& errmes) {
    const std::string order(fixed::trim(t.dftopt));
    if (t.wras) put(t.actun, std::string(nl) + " ! Showing this as an array of size " + sizes_text(t.rqdim, t.rqsz, errmes));
    if (t.rqdtp != 'c' && t.rqdim > 1) {
        const std::string comment = order_comment(t);
        if (!comment.empty()) put(t.actun, std::string(nl) + comment);
    }
    if (order == "sse" && t.usesei) return;
    if ((order == "sso" || order == "sse") && t.rqdim > 2 && !t.solnfl) {
        int64_t matrices = 1;
        for (int32_t i = 3; i <= t.rqdim; ++i) matrices *= t.rqsz[static_cast<std::size_t>(i - 1)];
        put(t.actun, std::string(nl) + "! (The next array is shown as " + std::to_string(matrices) +
                         " matrices - each of size " + std::to_string(t.rqsz[0]) + "x" + std::to_string(t.rqsz[1]) +
                         ".)");
    }
    if (order == "sse") return;
    write_hmd_line(t.actun, t.rqdim, t.rqsz, t.rqdtp, t.dftopt, t.datsep, t.lengthstringsonfile, t.wrhdln, t.wrhead,
                   t.wrlnm, errmes);
}

}  // namespace

void txphmd2(hmd_transfer& t, std::string& errmes) {
    static const routine_name name{"TXPHMD2"};
    call_frame frame(name);
    t.doneok = true;
    if (t.acttp == 'r') {
        t.isrd = true;
        t.iswr = false;
        t.lengthstringsonfile = 0;
    } else if (t.acttp == 'w') {
        t.isrd = false;
        t.iswr = true;
    } else {
        return stop("TXPHMD2", "E-Unexpected ACTTP", errmes);
    }
    t.isterm = t.actun == 0;
    if (t.rqdtp != 'r' && t.rqdtp != 'i' && t.rqdtp != 'c') return stop("TXPHMD2", "E-Unexpected RQDTP", errmes);
    if (!t.knowsz && (t.iswr || t.isterm)) return stop("TXPHMD2", "E-Unexpected KNOWSZ", errmes);
    if (t.knowsz) lay_out(t);
    if (t.isrd && t.isterm) {
        kv_output::kv_to_out_1('t', 0,
                               std::string(nl) + " Expecting input of an array of size " +
                                   sizes_text(t.rqdim, t.rqsz, errmes));
        return;
    }
    if (t.isrd) return read_from_file(t, errmes);
    write_to_file(t, errmes);
}

void txphmd(hmd_transfer& t, std::string& errmes) {
    static const routine_name name{"TXPHMD"};
    call_frame frame(name);
    const int32_t kept = t.lengthstringsonfile;
    txphmd2(t, errmes);
    t.lengthstringsonfile = kept;
}

void write_hmd_line(int32_t actun, int32_t rqdim, const size_array4& rqsz, char rqdtp, std::string_view dftopt,
                    std::string_view datsep, int32_t lengthstrings, bool wrhdln, std::string_view wrhead,
                    std::string_view wrlnm, std::string& errmes) {
    const std::string order(fixed::trim(dftopt));
    const char separator = order == "sso" && !datsep.empty() ? datsep.front() : ' ';
    std::string line = " ";
    for (int32_t i = 1; i <= std::clamp(rqdim, 0, 15); ++i)
        line += std::to_string(rqsz[static_cast<std::size_t>(i - 1)]) + separator;
    line += " ";
    if (rqdtp == 'r') line += "real ";
    else if (rqdtp == 'i') line += "integer ";
    else line += "strings length " + std::to_string(lengthstrings) + " ";
    std::string order_word;
    if (order == "sso") order_word = "spreadsheet";
    else if (order == "col" || order == "row") order_word = rqdim > 1 ? order + "_order" : "";
    else return stop("TXPHMD2", "E-Unexpected DFTOPT", errmes);
    line += order_word;
    if (wrhdln) {
        line += " header " + quoted(wrhead) + " longname";
        put(actun, std::string(nl) + std::string(fixed::trim(line)));
        line = " " + quoted(wrlnm) + " ;";
    } else {
        put(actun, nl);
        line += ";";
    }
    put(actun, std::string(fixed::trim(line)) + (rqdtp == 'c' ? "" : std::string(nl)));
}

void txtbgf(std::string_view action, int32_t outun, std::string& errmes) {
    static const routine_name name{"TXTBGF"};
    call_frame frame(name);
    if (fixed::trim(action) != "top") return stop("TXTBGF", "E-Unexpected ACTION", errmes);
    static constexpr std::array<std::string_view, 9> block{
        "*", "* In what follows, any part of a line beginning with !", "* is treated as a comment.",
        "* [This is the KORVINE comment style.]", "*", " ", "$offeolcom", "$eolcom !", " "};
    for (const std::string_view record : block) {
        const int32_t ios = units::write_line(outun, record);
        if (ios != 0) {
            fixed::assign(errmes, "E-Write error");
            termination::error_stop("TXTBGF", errmes, termination::write_error, ios, outun);
        }
    }
}
