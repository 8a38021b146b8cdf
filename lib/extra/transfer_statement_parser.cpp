/*
 * Parses one TRANSFER statement and checks that its header does not clash with what other
 * statements write to the same file. mrstr reads a token at a time and steps through a state
 * machine, filling the slot just past the counted transfers; the slot counts only once the closing
 * semicolon is reached with no error on record. Syntax errors end the parse, while semantic errors
 * are reported and parsing goes on. mrswtr makes the clash check and reads the source file from
 * that same uncounted slot, so the slot must be filled before the call.
 */
#include "extra/transfer_statement_parser.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "base/termination.h"
#include "extra/parser_reports.h"
#include "extra/statement_tokens.h"
#include "har/creation_info.h"
#include "har/put_routines.h"
#include "tables/mrmgcom1.h"

namespace {

// Longer headers are reported and cut to this length.
constexpr int32_t header_length = 4;

// Each state names what the next token has to be. They follow the order of the statement, except
// that header comes round a second time after "(IFHEADEREXISTS)".
enum class state {
    header,
    qualifier,
    close_qualifier,
    from,
    from_file_word,
    from_file,
    to,
    file_or_updated,
    updated_file_word,
    to_file,
    end,
    stop  // the statement failed with a syntax error
};

bool same_header(std::string_view a, std::string_view b) { return same_word(fixed::trim(a), fixed::trim(b)); }

// A header the program itself writes on the file: the creation information on every new
// header-array file, and the history besides on an updated one.
bool written_by_the_program(std::string_view header, bool updated) {
    // Compared through same_header, so blank padding in the stored headers makes no difference.
    const auto same = [&](std::string_view h) { return same_header(h, header); };
    return std::ranges::any_of(creation_headers, same) || (updated && same(history_header));
}

// message + name + message2 ..., each name trimmed.
std::string quoted(std::initializer_list<std::string_view> texts) {
    // Texts alternate, message first, and only those in the name places are trimmed. Two messages
    // in a row would have the second one trimmed, so they must be joined into one before the call,
    // as mrswtr does.
    std::string s;
    bool is_name = false;
    for (const std::string_view text : texts) {
        s += is_name ? fixed::trim(text) : text;
        is_name = !is_name;
    }
    return s;
}

// The statement being parsed: its token, the slot it fills and where it stands.
struct transfer_parse {
    // Text and errmes are references owned by the caller of mrstr; the object lives for one
    // statement.
    const parser_state::statement_text& text;
    std::string& errmes;
    statement_token tk;
    // One past the last counted transfer. A statement that fails leaves numtr alone, so the next
    // one reuses the slot.
    int32_t slot = 0;
    bool qualified = false;  // (IFHEADEREXISTS) given

    // Reports and returns, so the parse continues and one statement can bring several messages.
    void semantic(std::string_view message) {
        mrsme2(parser_state::vars().rdlno, tk.sttok, text, errmes);
        explain(message);
    }

    // The syntax error of state s: eof for kind "f", no second report for kind "e".
    void syntax(state s, bool& eof) {
        if (tk.type == 'f') eof = true;
        if (tk.type != 'e') mrsse2(parser_state::vars().rdlno, tk.sttok, text, errmes);
        explain(syntax_message(s));
    }

    std::string_view syntax_message(state s) const {
        switch (s) {
            case state::header:
                return qualified ? " Expecting header."
                                 : " Expecting header or \"UNREAD\" or \"UNWRITTEN\" or \"(IFHEADEREXISTS)\".";
            case state::qualifier: return " Expecting qualifier \"IFHEADEREXISTS\".";
            case state::close_qualifier: return " Expecting ')'.";
            case state::from_file: return " Expecting logical name of file original data is on.";
            case state::to_file: return " Expecting logical name of file data is to be transferred to.";
            // Only the end state gets here: the states that expect FROM, TO or FILE report through
            // keyword instead.
            default: return " Expecting ';'.";
        }
    }

    // Keyword test; kind "f" sets eof and is reported by the test, kind "e" ends quietly.
    bool keyword(std::string_view word, bool& eof) {
        // False tells the caller to leave the statement. For kind "e" nothing is reported here.
        if (tk.type == 'e') return false;
        if (tk.type == 'f') eof = true;
        bool syer = false;
        mrsxw(tk.text(), tk.type, parser_state::vars().rdlno, tk.sttok, word, mrunits::vars().infun, syer, text,
              errmes);
        return !syer;
    }

    state header(bool& eof) {
        auto& m = mrmgcom1::vars();
        // After the qualifier only a quoted header will do. UNREAD or UNWRITTEN is reported here
        // but still accepted below, so that the rest of the statement gets checked.
        if (qualified && tk.type != 'q') semantic(" Expecting header after qualifier (IFHEADEREXISTS).");
        if (tk.type == 'q') {
            if (tk.ltoken > header_length) {
                semantic(" Headers are limited to " + std::to_string(header_length) + " characters.");
            }
            // A header that is too long is cut and kept: "ABCDE" is reported, then stored as
            // "ABCD", and the parse moves on to FROM.
            fixed::assign(m.trhd(slot), tk.text().substr(0, header_length));
            if (fixed::is_blank(m.trhd(slot))) semantic(" Expecting a header that is not blank.");
            return state::from;
        }
        // Only a name token can be the keyword. The same letters in a 'q' token were taken as a
        // header above.
        if (tk.type == 'n' && same_word(tk.text(), "UNREAD")) {
            fixed::assign(m.trhd(slot), transfer_unread);
            return state::from;
        }
        if (tk.type == 'n' && same_word(tk.text(), "UNWRITTEN")) {
            fixed::assign(m.trhd(slot), transfer_unwritten);
            return state::from;
        }
        // The qualifier is accepted once: when it has been given, a second "(" falls through to
        // the syntax error.
        if (!qualified && tk.is('o', "(")) return state::qualifier;
        syntax(state::header, eof);
        return state::stop;
    }

    // A logical file named by the token, or 0 after the report of an unknown one.
    int32_t logical_file() {
        const auto& m = mrmgcom1::vars();
        bool found = false;
        int32_t pos = 0;
        // Searches the logical file names from 1 to numfl.
        gicfd(tk.text(), m.fllnam.store(), 1, m.numfl, found, pos, errmes);
        if (found) return pos;
        semantic(" Unknown logical file.");
        return 0;
    }

    void check_file(int32_t n, std::string_view required_type, std::string_view wrong_type_message) {
        const auto& m = mrmgcom1::vars();
        // A wrong format does not skip the check of the file type below, so a file can be reported
        // for both.
        if (m.flfm(n) != "h") {
            semantic(quoted({" Transfer statements only apply to Header Array files.\\\\n  Logical file \"",
                             m.fllnam(n), "\" is not a Header Array file."}));
        }
        if (fixed::trim(m.fltyp(n)) != required_type) semantic(wrong_type_message);
    }
};

}  // namespace

void mrstr(bool& eof, int32_t& newtrno, const parser_state::statement_text& text, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSTR"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    auto& ps = parser_state::vars();
    eof = false;
    newtrno = 0;
    transfer_parse p{text, errmes, statement_token{}, m.numtr + 1};
    // The slot may hold leftovers from a statement that failed, so its fields are cleared before
    // parsing. File number 0 then means that no known file has been given.
    fixed::assign(m.trhd(p.slot), "");
    m.trfln1(p.slot) = 0;
    m.trfln2(p.slot) = 0;
    fixed::assign(m.trifheaderexists(p.slot), "n");
    state s = state::header;
    while (true) {
        // One token is read per pass and belongs to the current state, so a state must not read
        // any further itself.
        mrsnt2(true, p.tk, text, errmes);
        switch (s) {
            case state::header: s = p.header(eof); break;
            case state::qualifier:
                if (p.tk.type != 'n') {
                    p.syntax(s, eof);
                    return;
                }
                // These early returns leave newtrno at 0, which tells the caller that no transfer
                // was added.
                if (!p.keyword("IFHEADEREXISTS", eof)) return;
                fixed::assign(m.trifheaderexists(p.slot), "y");
                s = state::close_qualifier;
                break;
            case state::close_qualifier:
                if (!p.tk.is('o', ")")) {
                    p.syntax(s, eof);
                    return;
                }
                // Set only after the closing parenthesis. It changes what the header state accepts
                // and the message it gives.
                p.qualified = true;
                s = state::header;
                break;
            case state::from:
                if (!p.keyword("FROM", eof)) return;
                s = state::from_file_word;
                break;
            case state::from_file_word:
                if (!p.keyword("FILE", eof)) return;
                s = state::from_file;
                break;
            case state::from_file:
                if (p.tk.type != 'n') {
                    p.syntax(s, eof);
                    return;
                }
                // An unknown name has been reported by now; the file number stays 0 and the parse
                // goes on to find further errors.
                if (const int32_t n = p.logical_file(); n > 0) {
                    m.trfln1(p.slot) = n;
                    p.check_file(n, "old", " Old file required here.");
                }
                s = state::to;
                break;
            case state::to:
                if (!p.keyword("TO", eof)) return;
                s = state::file_or_updated;
                break;
            case state::file_or_updated:
                if (p.tk.type == 'n' && same_word(p.tk.text(), "FILE")) {
                    s = state::to_file;
                } else if (p.tk.type == 'n' && same_word(p.tk.text(), "UPDATED")) {
                    // A negative number marks a transfer to the updated version of the source
                    // file: from file 3 it is -3. The sign is what later checks use to tell an
                    // updated file from a new one.
                    m.trfln2(p.slot) = -m.trfln1(p.slot);
                    if (m.trhd(p.slot) == transfer_unwritten) {
                        p.semantic(" \"Transfer Unwritten from File xx to Updated File\" is not allowed.\\\\n"
                                   "  Use \"Transfer Unread (etc)\" instead.");
                    }
                    s = state::updated_file_word;
                } else {
                    // Neither word was found, so the keyword test is made for the sake of its
                    // report, which names FILE.
                    if (!p.keyword("FILE", eof)) return;
                    s = state::to_file;
                }
                break;
            case state::updated_file_word:
                if (!p.keyword("FILE", eof)) return;
                s = state::end;
                break;
            case state::to_file:
                if (p.tk.type != 'n') {
                    p.syntax(s, eof);
                    return;
                }
                if (const int32_t n = p.logical_file(); n > 0) {
                    m.trfln2(p.slot) = n;
                    p.check_file(n, "new", " New file required here.");
                }
                s = state::end;
                break;
            case state::end:
                if (!p.tk.is('o', ";")) {
                    p.syntax(s, eof);
                    return;
                }
                // The clash check runs only while no error is on record. An unknown file leaves 0
                // in the slot and a bad header can leave a blank, and mrswtr would end the run on
                // either as an internal error.
                if (ps.kvok) {
                    const bool updated = m.trfln2(p.slot) < 0;
                    bool notok = false;
                    // For an updated file the target is the source file itself, so the positive
                    // number is passed and "u" carries the difference.
                    mrswtr(updated ? m.trfln1(p.slot) : m.trfln2(p.slot), m.trhd(p.slot), updated ? "u" : "w",
                           p.tk.sttok, text, notok, errmes);
                }
                // Tested again because the clash check may have reported an error. Raising numtr
                // is what turns the filled slot into a transfer.
                if (ps.kvok) {
                    m.numtr += 1;
                    newtrno = m.numtr;
                }
                return;
            case state::stop: return;
        }
        if (s == state::stop) return;
    }
}

// Looks for an earlier statement that would put the same header on the same file. wrfltp chooses
// the tables to search: for a new file ("w") the WRITE and TRANSFER statements, for an updated one
// ("u") the READ and TRANSFER statements. Clashes are reported to the user at token sttok and set
// notok.
void mrswtr(int32_t wrflno, std::string_view wrhead, std::string_view wrfltp, int32_t sttok,
            const parser_state::statement_text& text, bool& notok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSWTR"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    notok = false;
    // File numbers start at 1 and a header must be present, so the caller has to sort out bad user
    // input first.
    if (wrflno < 1 || fixed::is_blank(wrhead)) {
        termination::error_stop("MRSWTR", "E-Unexpected WRFLNO/WRHEAD", termination::internal_error);
    }
    if (wrfltp != "w" && wrfltp != "u") {
        termination::error_stop("MRSWTR", "E-Unexpected WRFLTP", termination::internal_error);
    }
    // Reports but does not leave the function: the code after each call decides whether to return
    // or go on searching.
    auto conflict = [&](std::string_view message) {
        mrsme2(parser_state::vars().rdlno, sttok, text, errmes);
        explain(message);
        notok = true;
    };
    // Transfers of all unread or all unwritten headers keep a special text in the header field,
    // compared here as it stands. They name no single header, so they are checked apart from
    // ordinary ones.
    const bool all_unread = wrhead == transfer_unread;
    const bool all_unwritten = wrhead == transfer_unwritten;
    const std::string_view file = m.fllnam(wrflno);
    if (wrfltp == "w" && (all_unread || all_unwritten)) {
        // Taken from the uncounted slot that mrstr is filling, so a whole-file transfer can be
        // checked only while its own statement is being parsed.
        const int32_t from = m.trfln1(m.numtr + 1);
        for (int32_t i = 1; i <= m.numtr; ++i) {
            const bool earlier_unread = m.trhd(i) == transfer_unread;
            if (!earlier_unread && m.trhd(i) != transfer_unwritten) continue;
            // Two whole-file transfers matter to each other only when both source and target
            // agree.
            if (m.trfln1(i) != from || m.trfln2(i) != wrflno) continue;
            // The same kind twice is a plain repeat. Opposite kinds also clash: with UNREAD from
            // file 2 to file 5 already given, UNWRITTEN from 2 to 5 would put some headers there
            // twice.
            if (earlier_unread == all_unread) {
                conflict(" A previous TRANSFER statement already does this.");
            } else {
                const std::string_view mine = all_unread ? "unread" : "unwritten";
                const std::string_view theirs = all_unread ? "unwritten" : "unread";
                conflict(quoted({std::string(" This transfers all ") + std::string(mine) + " from file \"",
                                 m.fllnam(from), "\" to file \"", file,
                                 std::string("\".\\\\n A previous TRANSFER statement transfers all ") +
                                     std::string(theirs) +
                                     "\\\\n  between the same files. \\\\n Together these will produce duplicate "
                                     "headers on the new file."}));
            }
            return;
        }
        return;
    }
    // Headers written by the program are refused before any statement is searched, since they
    // clash even when the user has written nothing else.
    if (!all_unread && !all_unwritten && written_by_the_program(wrhead, wrfltp == "u")) {
        const std::string_view on = wrfltp == "u" ? "\" on updated file '" : "\" on this file '";
        conflict(quoted({" The program itself writes to the\\\\n  same header \"", wrhead, on, file, "'."}));
        return;
    }
    if (wrfltp == "w") {
        // This loop ends with break and not return, so the transfers are searched as well, and a
        // header used by both kinds of statement is reported twice.
        for (int32_t i = 1; i <= m.numwr; ++i) {
            if (m.wrfln(i) > 0 && m.wrfln(i) == wrflno && same_header(m.wrhd(i), wrhead)) {
                conflict(quoted({" A previous WRITE statement writes to the\\\\n  same header \"", wrhead,
                                 "\" on this file '", file, "'."}));
                break;
            }
        }
        for (int32_t i = 1; i <= m.numtr; ++i) {
            // Only positive targets count, because a negative one means an updated file and not
            // this new one.
            if (m.trfln2(i) > 0 && m.trfln2(i) == wrflno && same_header(m.trhd(i), wrhead)) {
                conflict(quoted({" A previous TRANSFER statement writes to the\\\\n  same header \"", wrhead,
                                 "\" on this file '", file, "'."}));
                break;
            }
        }
        return;
    }
    if (all_unread) {
        for (int32_t i = 1; i <= m.numtr; ++i) {
            // Repeats the sign rule of mrstr: from file 3 to its updated version is stored as 3
            // and -3.
            if (m.trhd(i) == transfer_unread && m.trfln1(i) == wrflno && m.trfln2(i) == -m.trfln1(i)) {
                conflict(" A previous TRANSFER statement already does this.");
                break;
            }
        }
        return;
    }
    // There is nothing to compare for this form, which mrstr reports as not allowed when it meets
    // UPDATED.
    if (all_unwritten) return;
    // On an updated file, a header that a READ statement takes from that file counts as written,
    // so transferring it too would be a second write.
    for (int32_t i = 1; i <= m.numrd; ++i) {
        if (m.rdfln(i) > 0 && m.rdfln(i) == wrflno && same_header(m.rdhd(i), wrhead)) {
            conflict(quoted({" A previous READ statement means is a write to the\\\\n  same header \"", wrhead,
                             "\" on updated file '", file, "'."}));
            break;
        }
    }
    for (int32_t i = 1; i <= m.numtr; ++i) {
        // The stored target is negated before the comparison: -3 matches file 3. Transfers to new
        // files have positive targets and are passed over.
        if (m.trfln2(i) < 0 && -m.trfln2(i) == wrflno && same_header(m.trhd(i), wrhead)) {
            conflict(quoted({" A previous TRANSFER statement writes to the\\\\n  same header \"", wrhead,
                             "\" on updated file '", file, "'."}));
            break;
        }
    }
}
