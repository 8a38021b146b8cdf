/*
 * Finishes a READ, WRITE or DISPLAY once its object has been parsed. location_token feeds tokens
 * to the location parser until the clause is complete, then stores file and header, checks them
 * against the statement and moves to state 7. There end_token accepts an information text and the
 * ";", which makes the statement count in its table. The WRITE checks rely on this order: they run
 * before numwr is raised, so the rows they scan are those of earlier WRITEs. Parts and checks
 * share the call object, and its semok flag decides whether tokens are still written.
 */
#include "extra/rwd_statement_end.h"

#include <algorithm>
#include <cstdlib>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "extra/transfer_statement_parser.h"
#include "tables/mrmgcom1.h"

namespace rwd {
namespace {

// The header of a WRITE(ALLSETS) in the WRITE table.
constexpr std::string_view allsets_header = "xXaS";

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

// A text token's text: trimmed, at least one character.
std::string token_text(std::string_view s) {
    const std::string t = trimmed(s);
    return t.empty() ? std::string(1, ' ') : t;
}

// File numbers of 0 or below have no row in the file table, so the sign is tested before flfm is
// read.
bool is_header_array(int32_t fileno) { return fileno > 0 && mrmgcom1::vars().flfm(fileno) == "h"; }

void header_array_conflicts(call& c, int32_t fileno) {
    const auto& m = mrmgcom1::vars();
    for (int32_t w = 1; w <= m.numwr; ++w) {
        if (m.wrfln(w) != fileno) continue;
        // One report is enough, however many earlier WRITEs the file has.
        if (c.is_allsets()) {
            c.semantic(" Cannot WRITE(ALLSETS) to this file since is\\\\n  an earlier write to this same file.");
            return;
        }
        // An ordinary WRITE conflicts only with an earlier WRITE(ALLSETS), which is known by its
        // special header; a WRITE(ALLSETS) conflicts with any earlier WRITE to the file.
        if (m.wrhd(w) == allsets_header) {
            c.semantic(" Cannot write again to this file since is\\\\n  an earlier WRITE(ALLSETS) to this file.");
            return;
        }
    }
}

void table_file_check(call& c, int32_t fileno) {
    // A negative number stands for the terminal and is refused; 0 names no file to check. Both
    // must leave before the file table is indexed.
    if (fileno < 0) {
        c.semantic(" Write(TABLE) to terminal is not allowed.");
        return;
    }
    if (fileno == 0) return;
    const auto& m = mrmgcom1::vars();
    const std::string& order = m.fltoo(fileno);
    if (m.flfm(fileno) != "t" || m.fltyp(fileno) != "new" || (order != "sse" && order != "sso")) {
        c.semantic(" Write(TABLE) only allowed to a NEW, TEXT file with SPREADSHEET or SSE order.");
    }
}

void gams_write_checks(call& c) {
    if (c.nquant > 0) c.semantic(" No ALL quantifiers are allowed in WRITEs to a GAMS file.");
    if (c.ps().dfpostsim == "y") c.semantic(" Writes to a GAMS file are not allowed in the Postsim of a MIR file.");
    const int32_t k = c.out.xwrcsn;
    // What follows needs a coefficient number: variables are numbered in another table, and a set
    // or an unknown name gives a value of 0 or less.
    if (c.out.wrtype != "c" || k <= 0 || c.out.xwrvar) return;
    const auto& m = mrmgcom1::vars();
    for (int32_t j = 1; j <= m.csnind(k); ++j) {
        // The argument sets of coefficient k lie together from csstnp(k) on: with csstnp 5 and 3
        // arguments they are entries 5, 6 and 7. Every unspecified one is reported.
        const int32_t s = m.csstn(m.csstnp(k) + j - 1);
        if (m.stelst(s) != "u") continue;
        c.semantic(" Elements have not been specified for the set '" + trimmed(m.stnam(s)) + "' over\\\\n " +
                   " which one of the arguments of the coefficient '" + trimmed(m.csnam(k)) + "' range.");
    }
}

// Checks a header about to be written against those of the earlier WRITEs to the same file; the
// first match is reported and ends the search.
void reused_header(call& c, int32_t fileno, const std::string& header) {
    bool notok = false;
    mrswtr(fileno, header, "w", c.tk.sttok, c.text, notok, c.errmes);
    const auto& m = mrmgcom1::vars();
    for (int32_t w = 1; w <= m.numwr; ++w) {
        if (m.wrfln(w) != fileno) continue;
        bool same = false;
        iccheq(m.wrhd(w), header, same, c.errmes);
        if (!same) continue;
        c.semantic(" Header '" + trimmed(header) + "' has already been used on the WRITE file with\\\\n  logical name '" +
                   trimmed(m.fllnam(fileno)) + "'.");
        return;
    }
}

// The clause is complete: its values and the checks of the file against the statement.
void clause_complete(call& c) {
    // The state moves on even without semantic checking, so that the syntax of the rest is still
    // parsed.
    c.state = 7;
    if (!c.ps().semchk) return;
    const int32_t fileno = c.loc.fileno;
    auto& out = c.out;
    if (c.is_read()) {
        out.xrdfln = fileno;
        fixed::assign(out.xrdhd, c.loc.header);
    } else {
        // The special header replaces whatever the clause gave, since header_array_conflicts
        // recognises a WRITE(ALLSETS) by it.
        if (c.is_allsets()) fixed::assign(c.loc.header, allsets_header);
        out.xwrfln = fileno;
        fixed::assign(out.xwrhd, c.loc.header);
        fixed::assign(out.xwrln, c.loc.lname);
    }
    const auto& m = mrmgcom1::vars();
    const bool gams = fileno >= 1 && m.flfm(fileno) == "g";
    if (c.is_write() && c.ps().semok) {
        if (is_header_array(fileno)) header_array_conflicts(c, fileno);
        if (c.table) table_file_check(c, fileno);
    }
    if (c.is_read() && gams) c.semantic(" Cannot READ from a GAMS file.");
    if (c.is_write() && gams) gams_write_checks(c);
    if (c.is_write() && c.ps().semok && is_header_array(fileno)) reused_header(c, fileno, c.loc.header);
    if (c.ps().semok) {
        // The file number comes first; the header follows only for a header array file, as other
        // files have none to record.
        c.token("ln", fileno);
        if (is_header_array(fileno)) c.token("hd", 0, token_text(c.loc.header));
    }
}

void count_write(call& c) {
    auto& m = mrmgcom1::vars();
    auto& out = c.out;
    const int32_t fileno = out.xwrfln;
    if (c.ps().semok && is_header_array(fileno)) c.token("lg", 0, token_text(out.xwrln));
    // A set is written as the model's own set WRITEs are: kind "c" (its write type is in
    // wrtp); the pass planner knows no other kind than "T", "c" and "v".
    out.xwrvltp = c.table ? "T" : (out.xwrvar ? "v" : "c");
    out.xwrmaptp = " ";
    const int32_t k = out.xwrcsn;
    // Only a set mapping, with both csmpdm and csmpcd above 0, has a mapping kind to keep. Sets
    // carry a negative number in xwrcsn and drop out at k > 0.
    if (c.ps().semok && !out.xwrvar && !c.table && k > 0 && m.csmpdm(k) > 0 && m.csmpcd(k) > 0) {
        out.xwrmaptp = std::string(1, c.mapping);
    }
    ++m.numwr;
    out.tbn = m.numwr;
    if (c.table) {
        // Any layout other than N or L counts as S, including a blank one when no layout was
        // given.
        m.wrtabletype(m.numwr) = c.layout == 'N' ? "N" : (c.layout == 'L' ? "L" : "S");
        if (c.table_count == 0) {
            // Only WRITE(TABLE, ALLSETS) names nothing; it cannot be carried out.
            fixed::assign(c.errmes, "E-Expect NumCVTable > 0 [wrTableSpec]");
            c.semantic(" WRITE(TABLE) needs at least one Coeff/Var name.");
        } else {
            // xwrcsn was overwritten by each later name, so it is set back to the first. The list
            // marks variables by sign: -12 in front gives number 12 with xwrvar true.
            out.xwrcsn = std::abs(c.table_list.front());
            out.xwrvar = c.table_list.front() < 0;
        }
        m.numcvwritetable(m.numwr) = c.table_count;
        // The sum is formed in 64 bits so that it cannot overflow. The limit is on all
        // WRITE(TABLE) statements together, and it is tested before anything is copied.
        if (int64_t{c.table_count} + m.totcvwritetable > mrmgcom1::cvwritetable_entries) {
            c.semantic(" The WRITE(TABLE) statements can write at most " +
                       std::to_string(mrmgcom1::cvwritetable_entries) + " Coeff/Var names in all.");
            return;
        }
        // The names are appended behind those of earlier tables: with 4 stored, 3 more go to
        // offsets 4 to 6 and the total becomes 7.
        std::copy(c.table_list.begin(), c.table_list.end(), m.cvwritetable.begin() + m.totcvwritetable);
        m.totcvwritetable += c.table_count;
        return;
    }
    m.wrtabletype(m.numwr) = "n";
    if (c.layout != ' ') {
        c.semantic("\"ShortSetElt\", \"LongSetElt\" and \"NoFirstCol\" only allowed\\\\n  if qualifier \"TABLE\" also specified.");
    }
    m.numcvwritetable(m.numwr) = c.table_count;
}

void finish(call& c) {
    auto& m = mrmgcom1::vars();
    auto& out = c.out;
    if (c.is_read()) {
        ++m.numrd;
        out.tbn = m.numrd;
        if (out.xrdifheaderexists == "y" && fixed::is_blank(out.xrdhd)) {
            c.semantic(" Qualifier IfHeaderExists only allowed when a header to read from is specified.");
        }
    } else if (c.is_write()) {
        count_write(c);
    } else {
        ++m.numds;
        out.tbn = m.numds;
    }
    if (c.local_postsim == "y") out.xigpsim = "y";
    if (c.ps().semok) {
        c.token("op", 0, c.is_read() ? "EREAD" : (c.is_write() ? "EWRIT" : "EDISP"));
        // Taken after the closing op token, so that the statement's recorded end includes it.
        out.xigec = c.tprec;
    }
}

}  // namespace

bool location_token(call& c) {
    char loctp = c.is_read() ? 'r' : (c.is_allsets() ? 'S' : 'w');
    mrsloc(loctp, c.loc, c.tk, c.is_allsets(), c.text, c.errmes);
    if (c.loc.syer) return false;
    if (c.loc.done) {
        // If the token that ended the clause was not used up by mrsloc, it is kept for state 7;
        // otherwise the next one is read.
        c.reuse_token = !c.loc.tkproc;
        clause_complete(c);
    }
    return true;
}

bool end_token(call& c) {
    if (c.tk.type == 'i') {
        // A second text is reported and dropped, but the parse goes on to the ";".
        if (c.info_read) {
            c.syntax(" More than one lot of information given.  All but the first are ignored.");
            return true;
        }
        c.info_read = true;
        if (c.is_write()) fixed::assign(c.out.xwrlb, c.tk.text());
        if (c.is_display()) fixed::assign(c.out.xdslb, c.tk.text());
        return true;
    }
    if (!c.tk.is('o', ";")) {
        c.syntax(state_message(c, false));
        return false;
    }
    if (c.ps().semchk) finish(c);
    return false;
}

}  // namespace rwd
