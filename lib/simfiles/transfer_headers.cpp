/*
 * Turns a TRANSFER row of the run's tables into a statement, checks it, words its messages and
 * picks the headers that an "unread" or "unwritten" one copies. of_statement builds the value that
 * the other steps take. check_numbers has to run before check_files, which uses the file numbers
 * as table indexes and tests only their upper bounds. A failed check puts its text in errmes and
 * ends the run. No file is opened here: selected works on the list of header names it is given.
 */
#include "simfiles/transfer_headers.h"

#include <algorithm>
#include <cctype>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "tables/run_options.h"

namespace transfer_headers {

namespace {

constexpr std::string_view routine = "MGTRHD";

// errmes is filled first because error_stop does not return.
[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(routine, text, termination::internal_error);
}

// A statement whose file numbers or kinds no TRANSFER can have: the description files were
// written wrong or damaged, and the user must write them again.
[[noreturn]] void refuse(const statement& s, std::string_view text, std::string& errmes) {
    kv_output::kv_to_out('t', 0, " %% TRANSFER ", std::to_string(s.number), " of the description files ",
                         mgbas1::description_files(),
                         " names files that no TRANSFER copies between: it copies from an old header-array file"
                         " to a new one or to the updated file. Write the description files again.");
    fixed::assign(errmes, text);
    termination::error_stop(routine, text, termination::reached_by_input);
}

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

bool in_list(const std::vector<std::string>& list, std::string_view header) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& h) { return same_header(h, header); });
}

}  // namespace

// Names of different length are unequal after trimming, so "AB" matches "ab  " but not "ABC". The
// casts are needed because toupper is undefined for negative char values.
bool same_header(std::string_view a, std::string_view b) {
    a = fixed::trim(a), b = fixed::trim(b);
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

statement of_statement(const mrmgcom1::variables& m, int32_t igno) {
    // The range tests stand before igtp, so the table is not read with an index outside 1..numig.
    if (igno < 1 || igno > m.numig || m.igtp(igno) != "tr") {
        std::string errmes;
        stop("E-Expect transfer here", errmes);
    }
    statement s;
    // igno counts statements of all kinds; the TRANSFER columns below are indexed by the number
    // found here.
    s.number = m.igtbn(igno);
    s.from = m.trfln1(s.number);
    s.to = m.trfln2(s.number);
    // Exactly four characters are needed, because unread() and unwritten() compare the header with
    // four-character codes, leading blank included.
    s.header = fixed::make(m.trhd(s.number), 4);
    s.if_exists = m.trifheaderexists(s.number) == "y";
    return s;
}

void check_numbers(const statement& s, std::string& errmes) {
    if (s.from < 1) stop("E-FLN1 problem", errmes);
    // Any target below 1 means the updated file and must be the negated source. With from 2, a
    // target of -2 passes, while 0 and -3 stop.
    if (s.to_updated() && s.to != -s.from) stop("E-FLN2 problem", errmes);
}

void check_files(const mrmgcom1::variables& m, const statement& s, std::string& errmes) {
    // The table file's reader refuses the model's own TRANSFERs of other numbers and forms, and
    // of a file read that is not old; the Command file's reader refuses its TRANSFERs' first.
    // It lets a TRANSFER to an old file pass.
    if (s.from > m.numfl) stop("E-FLN1 problem", errmes);
    // A target below 1 is no index into the file tables, so the target's number, format and type
    // are tested only for a named file.
    if (!s.to_updated() && s.to > m.numfl) stop("E-FLN2 problem", errmes);
    if (m.flfm(s.from) != "h") stop("E-FLFM(FLN1) problem", errmes);
    if (!s.to_updated()) {
        if (m.flfm(s.to) != "h") stop("E-FLFM(FLN2) problem", errmes);
        if (fixed::trim(m.fltyp(s.to)) != "new") refuse(s, "E-FLTYP(FLN2) problem", errmes);
    }
    if (fixed::trim(m.fltyp(s.from)) != "old") stop("E-FLTYP(FLN1) problem", errmes);
}

std::string progress_line(const mrmgcom1::variables& m, const statement& s, std::string& errmes) {
    const std::string n1 = trimmed(m.fllnam(s.from));
    const std::string h = "\"" + trimmed(s.header) + "\"";
    if (s.to_updated()) {
        if (s.unread()) return "Transferring unread from file '" + n1 + "' to updated file";
        return "Transferring " + h + " from file '" + n1 + "' to updated file";
    }
    const std::string n2 = trimmed(m.fllnam(s.to));
    if (s.unread()) return "Transferring unread from file '" + n1 + "' to file '" + n2 + "'";
    if (s.unwritten()) return "Transferring unwritten from file '" + n1 + "' to file '" + n2 + "'";
    // Reached only for a named destination, as the branch for the updated file has already
    // returned.
    if (fixed::is_blank(s.header)) stop("E-TRHEAD is blank", errmes);
    return "Transferring " + h + " from file '" + n1 + "' to file '" + n2 + "'";
}

std::string missing_line(const statement& s) {
    return "[Header \"" + trimmed(s.header) + "\" does not exist. Nothing to transfer.]";
}

std::vector<std::string> selected(const mrmgcom1::variables& m, const statement& s,
                                  std::span<const std::string> on_file) {
    // Both lists hold names taken from the source file only, and they are consulted just for
    // "unread".
    std::vector<std::string> read_hdrs, fm_init_wuv_hdrs;
    for (int32_t r = 1; r <= m.numrd; ++r) {
        if (m.rdfln(r) == s.from) read_hdrs.push_back(trimmed(m.rdhd(r)));
    }
    for (int32_t f = 1; f <= m.numfm; ++f) {
        if (m.fminitwrudv(f) != "n" && m.fminitwrudvfileno(f) == s.from) {
            fm_init_wuv_hdrs.push_back(trimmed(m.fminitwrudvheader(f)));
        }
    }
    const auto taken_by_a_set = [&](std::string_view h) {
        for (int32_t i = 1; i <= m.numst; ++i) {
            if (m.stelfn(i) == s.from && !fixed::is_blank(m.stelhd(i)) && same_header(m.stelhd(i), h)) return true;
        }
        for (int32_t i = 1; i <= m.numss; ++i) {
            if (m.ssenfn(i) == s.from && !fixed::is_blank(m.ssenhd(i)) && same_header(m.ssenhd(i), h)) return true;
        }
        return false;
    };
    const auto written_there = [&](std::string_view h) {
        // For a named destination s.to is a positive file number, which is matched against the
        // file of each WRITE.
        for (int32_t w = 1; w <= m.numwr; ++w) {
            if (m.wrfln(w) == s.to && same_header(m.wrhd(w), h)) return true;
        }
        return false;
    };
    const auto named_by_a_transfer = [&](std::string_view h) {
        for (int32_t t = 1; t <= m.numtr; ++t) {
            // For an updated file s.to is negative, so with -2 only TRANSFERs to the updated
            // version of file 2 match. The statement's own row is scanned too, but it holds a code
            // instead of a header name.
            if (m.trfln2(t) == s.to && same_header(m.trhd(t), h)) return true;
        }
        return false;
    };
    std::vector<std::string> copied;
    for (const std::string& entry : on_file) {
        const std::string h = trimmed(entry);
        if (h.empty()) continue;
        // The size test guards h[1] for one-character names. "XXNB" and "xxab" are both skipped,
        // whatever the statement asks for.
        if (h.size() >= 2 && std::toupper(static_cast<unsigned char>(h[0])) == 'X' &&
            std::toupper(static_cast<unsigned char>(h[1])) == 'X') {
            continue;
        }
        // An "unwritten" statement skips this test, so it also copies headers that the run reads.
        if (s.unread() && (in_list(read_hdrs, h) || in_list(fm_init_wuv_hdrs, h) || taken_by_a_set(h))) continue;
        if (!s.to_updated() && written_there(h)) continue;
        if (named_by_a_transfer(h)) continue;
        // File order is kept, and the names returned are trimmed, not padded to four characters.
        copied.push_back(h);
    }
    return copied;
}

}  // namespace transfer_headers
