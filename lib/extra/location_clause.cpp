/*
 * Parses the location clause as a state machine whose whole memory is the caller's
 * location_clause. Each token is judged by the state in subst, and an accepted token either moves
 * subst on or completes the clause. A call starts by assuming a syntax error, so a branch must
 * clear syer to accept its token. Semantic errors are reported without halting the clause, so
 * later tokens are still checked. A token that proves to lie after the clause comes back with done
 * true and tkproc false, and the caller must then use it itself.
 */
#include "extra/location_clause.h"

#include <string_view>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "base/termination.h"
#include "extra/parser_reports.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view caller = "MRSLOC";


void syntax_error(const statement_token& tk, const parser_state::statement_text& text, std::string& errmes,
                  std::string_view line) {
    mrsse2(parser_state::vars().rdlno, tk.sttok, text, errmes);
    explain(line);
}

// Calls must sit behind a semchk test, because mrsme2 stops the run when semantic checks are off.
void semantic_error(const statement_token& tk, const parser_state::statement_text& text, std::string& errmes,
                    std::string_view line) {
    mrsme2(parser_state::vars().rdlno, tk.sttok, text, errmes);
    explain(line);
}

// Here fileno is a FILE table position, so callers first rule out 0 (unknown) and -1 (TERMINAL).
bool is_header_array(int32_t fileno) { return mrmgcom1::vars().flfm(fileno) == "h"; }

// The logical file name of state 3: its number, and whether the file suits the clause.
void take_file(char loctp, location_clause& clause, const statement_token& tk, bool hdreq,
               const parser_state::statement_text& text, std::string& errmes) {
    // Without semantic checks the name is not looked up, and fileno keeps the 0 given in state 1.
    if (!parser_state::vars().semchk) return;
    auto& t = mrmgcom1::vars();
    bool found = false;
    int32_t p = 0;
    gicfd(tk.text(), t.fllnam.store(), 1, t.numfl, found, p, errmes);
    if (!found) {
        // The 0 also switches off the header and long-name tests of later states, so one unknown
        // name does not bring further file errors.
        clause.fileno = 0;
        semantic_error(tk, text, errmes, " Unknown logical file.");
        return;
    }
    clause.fileno = p;
    // The tests below are independent, so one file can earn two reports: reading with hdreq from a
    // "new" file that is not a Header Array file gives both the type and the format message.
    const std::string_view type = fixed::trim(t.fltyp(p));
    if (loctp == 'r' && type != "old") semantic_error(tk, text, errmes, " Wrong file type to read from.");
    if (loctp == 'w' && type != "new") semantic_error(tk, text, errmes, " Wrong file type to write to.");
    if (loctp == 'W' && type != "old" && type != "wuv")
        semantic_error(tk, text, errmes, " Wrong file type to write updated values to.");
    if (hdreq && !is_header_array(p)) semantic_error(tk, text, errmes, " Header Array file expected.");
}

void check_header(const statement_token& tk, const parser_state::statement_text& text, std::string& errmes) {
    const std::string_view h = tk.text();
    bool reserved = false;
    // The size test keeps a one-character header from being compared with the two-character
    // prefix.
    if (h.size() >= 2) iccheq(h.substr(0, 2), "XX", reserved, errmes);
    // At most one report is made, with length first: "XXABC" has 5 characters, so it is faulted
    // for its length and not for the reserved prefix.
    if (h.size() > 4) {
        semantic_error(tk, text, errmes, " Headers must not have more than 4 characters.");
    } else if (fixed::is_blank(h)) {
        semantic_error(tk, text, errmes, " Headers must contain an nonblank character.");
    } else if (reserved) {
        semantic_error(tk, text, errmes, " Headers beginning with XX are reserved for system use.");
    }
}

}  // namespace

void mrsloc(char& loctp, location_clause& clause, const statement_token& tk, bool hdreq,
            const parser_state::statement_text& text, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSLOC"};
    kv_callinfo::call_frame frame(name);
    // Remembered before loctp is overwritten, since state 4 must still know that the clause ends
    // after the file name.
    const bool allsets = loctp == 'S';
    if (allsets) loctp = 'w';
    if (loctp != 'r' && loctp != 'w' && loctp != 'W') {
        fixed::assign(errmes, "E-Unexpected type");
        return termination::error_stop(caller, errmes, termination::internal_error);
    }
    const bool semchk = parser_state::vars().semchk;
    // These are the values for a rejected token; each accepting branch changes what differs.
    clause.done = false;
    clause.syer = true;
    clause.tkproc = true;
    bool keyword_error = false;

    switch (clause.subst) {
        case 1:
            // Clearing the results here lets a caller reuse one clause object without carrying
            // over an earlier header, long name or file.
            fixed::assign(clause.header, "");
            fixed::assign(clause.lname, "");
            clause.fileno = 0;
            mrsxw(tk.text(), tk.type, parser_state::vars().rdlno, tk.sttok, loctp == 'r' ? "FROM" : "TO",
                  mrunits::vars().infun, keyword_error, text, errmes);
            if (!keyword_error) {
                clause.syer = false;
                clause.subst = 2;
            }
            break;
        case 2:
            if (tk.is_word("FILE")) {
                clause.subst = 3;
                clause.syer = false;
            } else if (tk.is_word("TERMINAL")) {
                clause.syer = false;
                clause.fileno = -1;
                clause.done = true;
                if (hdreq) {
                    syntax_error(tk, text, errmes, " Header Array file required here.");
                    clause.syer = true;
                }
            }
            break;
        case 3:
            // Leaving with syer still true and subst still 3 is what selects the message about a
            // logical file name at the end.
            if (tk.type != 'n') break;
            take_file(loctp, clause, tk, hdreq, text, errmes);
            clause.subst = 4;
            clause.syer = false;
            break;
        case 4: {
            // The token may already lie after the clause, so it counts as not consumed unless it
            // is HEADER.
            clause.syer = false;
            clause.tkproc = false;
            // Leaves before the header tests, so writing all sets to a Header Array file without
            // HEADER is no error; done must be set here because the end of the routine is skipped.
            if (allsets) {
                clause.done = true;
                return;
            }
            const bool header_given = tk.is_word("HEADER");
            if (header_given) {
                clause.subst = 5;
                clause.tkproc = true;
            }
            // For a Header Array file followed directly by ";", the missing header is reported,
            // then the clause ends with ";" handed back.
            if (semchk && clause.fileno >= 1) {
                const bool har = is_header_array(clause.fileno);
                if (header_given && !har)
                    semantic_error(tk, text, errmes, " Header specified but file is not Header Array file.");
                if (!header_given && har)
                    semantic_error(tk, text, errmes, " Header not specified but file is Header Array file.");
            }
            break;
        }
        case 5:
            if (tk.type != 'q') break;
            if (semchk) check_header(tk, text, errmes);
            fixed::assign(clause.header, tk.text());
            clause.syer = false;
            // A read has no long name, so the header text completes it; a write must look one
            // token further for LONGNAME.
            if (loctp == 'r') {
                clause.done = true;
            } else {
                clause.subst = 6;
            }
            break;
        case 6:
            // As in state 4, any word but LONGNAME ends the clause and goes back to the caller;
            // lname then stays blank.
            clause.syer = false;
            clause.tkproc = false;
            if (tk.is_word("LONGNAME")) {
                clause.subst = 7;
                clause.tkproc = true;
                if (semchk && clause.fileno > 0 && !is_header_array(clause.fileno))
                    semantic_error(tk, text, errmes, " Longname specified but file is not Header Array file.");
            }
            break;
        case 7:
            if (tk.type != 'q') break;
            // A text of 71 characters is reported, yet it is still stored and the clause still
            // completes.
            if (semchk && tk.ltoken > 70)
                semantic_error(tk, text, errmes, " Long names must not have more than 70 characters.");
            fixed::assign(clause.lname, tk.text());
            clause.syer = false;
            clause.done = true;
            // Only a long name given as blank under 'w' gets this text; under 'W' it stays blank.
            if (loctp == 'w' && fixed::is_blank(clause.lname)) fixed::assign(clause.lname, " % Blank long name %");
            break;
        // Optional lead-in: a caller starting at 11 passes through 12 and then 1, so UPDATED VALUE
        // must come before TO or FROM.
        case 11:
        case 12:
            mrsxw(tk.text(), tk.type, parser_state::vars().rdlno, tk.sttok, clause.subst == 11 ? "UPDATED" : "VALUE",
                  mrunits::vars().infun, keyword_error, text, errmes);
            if (!keyword_error) {
                clause.syer = false;
                clause.subst = clause.subst == 11 ? 12 : 1;
            }
            break;
        default:
            fixed::assign(errmes, "E-Unexpected substate");
            return termination::error_stop(caller, errmes, termination::internal_error);
    }

    // A rejected token leaves subst unchanged, so it still tells what was expected. States 1, 11
    // and 12 have no line here because mrsxw handles their keyword errors.
    if (clause.syer) {
        switch (clause.subst) {
            case 2: syntax_error(tk, text, errmes, " Expecting 'FILE' or 'TERMINAL'."); break;
            case 3: syntax_error(tk, text, errmes, " Expecting a logical file name."); break;
            case 5: syntax_error(tk, text, errmes, " Expecting a header."); break;
            case 7: syntax_error(tk, text, errmes, " Expecting a long name."); break;
            default: break;
        }
    }
    // Only states 4 and 6 clear tkproc, so this ends the clause at a foreign token; a rejected
    // token keeps tkproc true and does not end it here.
    if (!clause.tkproc) clause.done = true;
}
