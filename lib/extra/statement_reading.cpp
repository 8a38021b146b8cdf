/*
 * Supplies the characters of a statement and manages the single saved reading position on which
 * look-aheads depend. A character comes either from the text of an extra statement or, in line
 * mode, from the current source line. A caller that wants to look ahead calls mrssrp, reads
 * tokens, then calls mrsrrp; the pair shares one slot, so such look-aheads cannot be nested.
 */
#include "extra/statement_reading.h"

#include "base/char_helpers.h"
#include "base/compiler_stubs.h"
#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "extra/statement_tokens.h"

// Runs once per character: no call-stack entry.
void mrsgnc(bool echo, bool& eof, bool& eol, char& ch, const parser_state::statement_text& text,
            std::string& errmes) {
    auto& s = parser_state::vars();
    eof = false;
    eol = false;
    ch = ' ';
    if (text.extras) {
        if (s.rdcpos >= text.cmchen) {
            // Nothing is taken at the end, so a caller must not step the position back after an
            // eof.
            eof = true;
            return;
        }
        ++s.rdcpos;
        ch = text.store.cmch.at(static_cast<std::size_t>(s.rdcpos - 1));
        return;
    }
    if (s.rdcpos >= 0 && s.rdcpos < s.rdlen) {
        ++s.rdcpos;
        ch = s.rdlin.at(static_cast<std::size_t>(s.rdcpos - 1));
    } else if (s.rdcpos == s.rdlen) {
        // The end of a line is a call of its own: with rdlen 3, three calls give characters, the
        // fourth gives eol and moves to 4, and the fifth asks for a new line.
        eol = true;
        s.rdcpos = s.rdlen + 1;
    } else if (s.rdcpos == s.rdlen + 1) {
        // The compiler's line reader: a stub that refuses and sets errmes.
        std::string line(parser_state::line_length, ' ');
        int32_t length = 0;
        mrsgnl(s.rdlno, echo && s.ecalin, eof, line, length, errmes);
    } else {
        error_text::stop_with_errmes("MRSGNC", "E-Unexpected value of RDCPOS", termination::internal_error, errmes);
    }
}

void mrsiq(int32_t nmchrq, bool& syer, bool& answer, const parser_state::statement_text& text,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSIQ"};
    kv_callinfo::call_frame frame(name);
    syer = false;
    answer = false;
    if (nmchrq < 1 || nmchrq > 3) {
        error_text::stop_with_errmes("MRSIQ ", "E-Unexpected value of NMCHRQ", termination::internal_error, errmes);
    }
    statement_token tk;
    // The token's number selects the test, and reading stops at the first mismatch, leaving the
    // tokens after it unread.
    for (int32_t state = 1; state <= nmchrq; ++state) {
        mrsnt2(false, tk, text, errmes);
        if (tk.type == 'f') return;
        if (tk.type == 'e') {
            syer = true;
            return;
        }
        bool match = false;
        if (state == 1) {
            match = tk.is('o', "(");
        } else if (state == 2) {
            match = tk.is_word("ALL");
        } else {
            match = tk.is('o', ",");
        }
        if (!match) return;
    }
    answer = true;
}

void mrssrp(std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MRSSRP", 2};
    kv_callinfo::call_frame frame(name);
    auto& s = parser_state::vars();
    s.stlno = s.rdlno;
    s.stcpos = s.rdcpos;
    // Line and length are saved along with the position, since in line mode a look-ahead may run
    // into another line.
    s.stlin = s.rdlin;
    s.stlen = s.rdlen;
    s.stok = true;
}

void mrsrrp(std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSRRP", 2};
    kv_callinfo::call_frame frame(name);
    auto& s = parser_state::vars();
    if (!s.stok) {
        error_text::stop_with_errmes("MRSRRP", "E-values not stored", termination::internal_error, errmes);
    }
    s.rdlno = s.stlno;
    s.rdcpos = s.stcpos;
    s.rdlin = s.stlin;
    s.rdlen = s.stlen;
    s.stok = false;
}
