/*
 * Parses one READ, WRITE or DISPLAY statement as a state machine over a single call object, which
 * refers to the caller's records, results and error text. mrsrwd resets the results, writes the
 * opening "op" record and hands over to parse(), which runs until some step returns false. State 1
 * takes quantifiers and then either a qualifier list or the object name; the qualifier states lead
 * back to it, except after ALLSETS. A finished statement leaves through a false return too, so
 * false alone does not mean an error.
 */
#include "extra/rwd_statement_parser.h"

#include <stdexcept>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mrunits.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "extra/argument_lists.h"
#include "extra/parser_reports.h"
#include "extra/rwd_statement_end.h"
#include "extra/rwd_statement_object.h"
#include "extra/rwd_statement_parser_work.h"
#include "extra/statement_reading.h"

mrsrwd1::block& mrsrwd1::vars() {
    static run_state::registered<block> b;
    return b;
}

namespace rwd {

void call::semantic(const std::string& line, int32_t pos) {
    // A negative pos, the default, stands for the start of the current token. The report does not
    // end the parse: callers go on, so one statement can give several semantic errors.
    mrsme2(ps().rdlno, pos < 0 ? tk.sttok : pos, text, errmes);
    kv_output::kv_to_out_1('b', mrunits::vars().infun, line);
}

void call::syntax(const std::string& line) {
    mrsse2(ps().rdlno, tk.sttok, text, errmes);
    kv_output::kv_to_out_1('b', mrunits::vars().infun, line);
}

void call::token(std::string_view tktp, int32_t tkint, std::string_view tkchar) {
    argument_lists::append_token(rec, tprec, tktp, tkint, tkchar, errmes);
}

void call::internal(std::string_view text_of_error) {
    fixed::assign(errmes, text_of_error);
    termination::error_stop("MRSRWD", errmes, termination::internal_error);
}

std::string state_message(call& c, bool end_of_text) {
    switch (c.state) {
    case 1:
        return end_of_text ? " End of file reached while still processing statement."
                           : " Looking for a quantifier or a coefficient name.";
    case 2:
        // The location clause reports its own syntax errors.
        if (end_of_text) return " End of file reached while still processing statement.";
        break;
    case 41:
    case 42:
        if (end_of_text) return " End of file reached while still processing statement.";
        return c.state == 41 ? " Expecting the DISPLAY qualifier POSTSIM." : " Expecting ')' to end a DISPLAY qualifier.";
    case 21: return " Expecting READ qualifier BY_ELEMENTS or IFHeaderExists.";
    case 22: return " Expecting \")\" or \",\" to end a READ qualifier.";
    case 30: return " Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM.";
    case 31: return " Expecting ')' to end WRITE qualifier SET.";
    case 7:
        if (!c.is_write()) return " Expected information or ';'.";
        if (c.is_allsets()) {
            return " Expected labelling information or ';'.\\\\n (Neither header nor long name allowed here.)";
        }
        return " Expected information, ';' or 'LONGNAME'.";
    default: break;
    }
    // State 2 with a wrong token also arrives here. internal() does not return, so no value is
    // needed.
    c.internal("E-Unexpected message state");
}

}  // namespace rwd

namespace {

using rwd::call;


// The values on entry.
void start(call& c) {
    auto& out = c.out;
    out = rwd::results{};
    mrsrwd1::vars().reset();
    // Both flags begin at the default, and the PostSim qualifiers can only turn them to "y".
    // currentpostsim is shared, so without this reset a qualifier would last into the next
    // statement.
    c.local_postsim = c.ps().dfpostsim;
    c.ps().currentpostsim = c.ps().dfpostsim;
    if (c.is_read()) {
        out.xrinit = "y";
        out.xrdtp = "n";
        out.xrdifheaderexists = "n";
    }
}

// State 1 up to the token after the quantifiers; false when the call ends.
bool quantifiers_then_token(call& c) {
    for (;;) {
        bool syer = false;
        bool answer = false;
        // The test for a quantifier runs ahead in the text; mrsrrp puts the reading position back
        // so that mrsgq, or the next read_token, starts at the same place.
        mrssrp(c.errmes);
        mrsiq(3, syer, answer, c.text, c.errmes);
        if (syer) {
            kv_output::kv_to_out_1('b', mrunits::vars().infun, " Looking for a quantifier or a coefficient name.");
            return false;
        }
        mrsrrp(c.errmes);
        if (!answer) break;
        quantifier q;
        argument_lists::reserve_records(c.rec, c.tprec, 16);
        mrsgq(c.igtype, false, c.out.echinf, q, c.rec, c.tprec, c.stack, c.text, c.errmes);
        if (q.eof) c.out.eof = true;
        if (q.eof || q.syer) return false;
        ++c.nquant;
    }
    return true;
}

// The READ qualifiers (states 21, 22).
bool read_qualifier(call& c) {
    // For "(BY_ELEMENTS, IfHeaderExists)" the states run 21, 22, 21, 22 and then 1. Repeating a
    // word just sets its value again.
    if (c.state == 21) {
        if (c.tk.is_word("BY_ELEMENTS")) {
            c.out.xrdtp = "e";
        } else if (c.tk.is_word("IfHeaderExists")) {
            c.out.xrdifheaderexists = "y";
        } else {
            return false;
        }
        c.state = 22;
        return true;
    }
    if (c.tk.is('o', ",")) {
        c.state = 21;
    } else if (c.tk.is('o', ")")) {
        // From here on a second "(" in state 1 counts as a syntax error.
        c.qualifiers_read = true;
        c.state = 1;
    } else {
        return false;
    }
    return true;
}

void layout_qualifier(call& c, char layout) {
    // The first layout stays: repeating the same word is accepted, while a different one is
    // reported and changes nothing.
    if (c.layout != ' ' && c.layout != layout) {
        c.semantic("At most one of \"ShortSetElt\", \"LongSetElt\", \"NoFirstCol\" is allowed .");
    } else {
        c.layout = layout;
    }
}

// A WRITE qualifier word (state 30); false when it is none.
bool write_qualifier_word(call& c) {
    auto write_type = [&c](std::string_view type, char mapping) {
        // The first type word holds, and even the same word a second time is reported. BY_ELEMENTS
        // passes an empty type, so wrtype keeps its default "c" and the mapping 'c' records the
        // choice.
        if (c.wrtype_given) {
            c.semantic(" WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified.");
            return;
        }
        c.wrtype_given = true;
        if (!type.empty()) fixed::assign(c.out.wrtype, type);
        c.mapping = mapping;
    };
    if (c.tk.is_word("SET")) {
        write_type("s", c.mapping);
    } else if (c.tk.is_word("ALLSETS")) {
        write_type("S", c.mapping);
    } else if (c.tk.is_word("BY_ELEMENTS")) {
        write_type("", 'c');
    } else if (c.tk.is_word("PostSim")) {
        if (c.postsim_given) {
            c.semantic("Qualifier \"PostSim\" has already been specified.");
        } else {
            c.postsim_given = true;
            c.local_postsim = "y";
            c.ps().currentpostsim = "y";
        }
    } else if (c.tk.is_word("TABLE")) {
        if (c.table) {
            c.semantic("Qualifier \"TABLE\" has already been specified.");
        } else {
            c.table = true;
            c.table_count = 0;
        }
    } else if (c.tk.is_word("ShortSetElt")) {
        layout_qualifier(c, 'S');
    } else if (c.tk.is_word("LongSetElt")) {
        layout_qualifier(c, 'L');
    } else if (c.tk.is_word("NoFirstCol")) {
        layout_qualifier(c, 'N');
    } else {
        return false;
    }
    c.state = 31;
    return true;
}

// The end of a WRITE qualifier (state 31); false on a wrong token.
bool write_qualifier_end(call& c) {
    if (c.tk.is('o', ",")) {
        c.state = 30;
        return true;
    }
    if (!c.tk.is('o', ")")) return false;
    c.qualifiers_read = true;
    c.state = 1;
    // ALLSETS names no object, so state 1 is skipped and the location clause comes next; an "ar"
    // record with -1 is written if semok still holds.
    if (c.is_allsets()) {
        if (c.ps().semok) c.token("ar", -1);
        c.loc.subst = 1;
        c.state = 2;
    }
    return true;
}

// The DISPLAY qualifier (states 41, 42); false on a wrong token.
bool display_qualifier(call& c) {
    // POSTSIM is the only word taken, and with no "," accepted in state 42 the list ends after it.
    if (c.state == 41) {
        if (!c.tk.is_word("POSTSIM")) return false;
        c.local_postsim = "y";
        c.ps().currentpostsim = "y";
        c.state = 42;
        return true;
    }
    if (!c.tk.is('o', ")")) return false;
    c.qualifiers_read = true;
    c.state = 1;
    return true;
}

// Reads the next token; false when the call ends (end of text or a bad token).
bool read_token(call& c) {
    mrsnt2(c.out.echinf, c.tk, c.text, c.errmes);
    // End of text sets out.eof besides the message, while a token of type 'e' ends the call with
    // no message from here.
    if (c.tk.type == 'f') {
        c.out.eof = true;
        c.syntax(rwd::state_message(c, true));
        return false;
    }
    return c.tk.type != 'e';
}

// One turn of state 1; false when the call ends.
bool state_one(call& c) {
    // Quantifiers may stand before the qualifier list, after it, or both, because state 1 is
    // entered again once the list is closed.
    if (!quantifiers_then_token(c)) return false;
    if (!read_token(c)) return false;
    if (!c.qualifiers_read && c.tk.is('o', "(")) {
        c.state = c.is_read() ? 21 : (c.is_write() ? 30 : 41);
        return true;
    }
    if (c.tk.type != 'n') {
        c.syntax(rwd::state_message(c, false));
        return false;
    }
    return rwd::parse_object(c);
}

void parse(call& c) {
    for (;;) {
        // State 1 reads its own tokens, since quantifiers have to be looked for before a token is
        // taken.
        if (c.state == 1) {
            if (!state_one(c)) return;
            continue;
        }
        if (c.reuse_token) {
            c.reuse_token = false;
        } else if (!read_token(c)) {
            return;
        }
        bool ok = true;
        switch (c.state) {
        case 21:
        case 22: ok = read_qualifier(c); break;
        case 30: ok = c.tk.type == 'n' && write_qualifier_word(c); break;
        case 31: ok = write_qualifier_end(c); break;
        case 41:
        case 42: ok = display_qualifier(c); break;
        // States 2 and 7 skip the syntax message below when their step returns false; for a wrong
        // token in state 2, state_message has no text and would stop with an internal error.
        case 2:
            if (!rwd::location_token(c)) return;
            continue;
        case 7:
            if (!rwd::end_token(c)) return;
            continue;
        default: c.internal("E-Unexpected state");
        }
        if (!ok) {
            c.syntax(rwd::state_message(c, false));
            return;
        }
    }
}

}  // namespace

void mrsrwd(std::string_view igtype, const rwd::read_inputs& in, element_store_ref store,
            const parser_state::statement_text& text, token_records::records& rec, int32_t& tprec, rwd::results& out,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSRWD"};
    kv_callinfo::call_frame frame(name);
    call c(igtype, in, store, text, rec, tprec, out, errmes);
    if (!c.is_read() && !c.is_write() && !c.is_display()) c.internal("Unexpected statement type");
    // The READ that initialises from the caller's file belongs to the model compiler.
    if (c.is_read() && in.init) c.internal("E-Routine should not be called");
    // start() must come before xigsc is set, because it replaces all of out. With tprec at 40,
    // xigsc becomes 41, the record the "op" token then takes.
    start(c);
    auto& ps = c.ps();
    if (ps.semchk && ps.semok) {
        out.xigsc = tprec + 1;
        c.token("op", 0, c.is_read() ? "BREAD" : (c.is_write() ? "BWRIT" : "BDISP"));
    }
    parse(c);
}
