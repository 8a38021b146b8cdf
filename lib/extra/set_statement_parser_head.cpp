/*
 * Reads the head of a SET statement, from the optional qualifier and the name to the choice of the
 * body, and handles the closing ";" and counting mode. The states look at the current token p.tk,
 * may change p.state, and return a step that tells the token loop whether to read on, dispatch
 * again or stop. A qualifier runs through states 1, 22 and 23 and back to 1; the name then leads
 * to state 2, which picks the body. Name, label and kind go straight into the table row at
 * new_set(), so later states can read them before the set is entered.
 */
#include "extra/set_statement_parser_head.h"

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "base/name_checks.h"
#include "base/termination.h"
#include "extra/parser_reports.h"
#include "extra/statement_reading.h"
#include "manual/kvmanref.h"
#include "model/run_time_additions.h"
#include "tables/mrmgcom1.h"

namespace set_statement_parser::head {
namespace {

// Reads the kind that state 22 stored in the new set's row, so it is meaningful only before the
// commit moves new_set() on.
bool intertemporal(const set_parse& p) { return mrmgcom1::vars().sttp(p.new_set()) == "i"; }

// The message of the syntax-error exit in the current state; empty for the states whose
// own checks report (READ ELEMENTS, its location, BY).
std::string exit_message(const set_parse& p) {
    // One state can have several messages, because the flags show how far the statement has come.
    // In state 2, for example, only 'SIZE' is offered once "MAXIMUM" has been read, and no label
    // is offered after a first one.
    switch (p.state) {
        case 1:
            return p.qlrec ? "Expecting set name." : "Expecting set name or '('.";
        case 2:
            if (p.maxrec) return "Expecting 'SIZE'.";
            return p.infrec ? "Expecting 'MAXIMUM', 'SIZE' or '('."
                            : "Looking for information, 'MAXIMUM', 'SIZE' or '('.";
        case 3:
            return p.maxrec ? "Expecting set maximum size." : "Expecting set size.";
        case 4:
            return p.size == 0 ? "Expecting a set element name [or \")\" if defining empty set]."
                               : "Expecting a set element name.";
        case 5:
            return "Expecting ',' or '-' or ')' as part of list of fixed set elements.";
        case 7:
            // The "(" is offered for intertemporal sets alone, since intertemporal_or_list sends
            // them here with "(" as the current token.
            if (intertemporal(p))
                return p.maxrec ? "Expecting '(', 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."
                                : "Expecting '(', ';' or 'READ ELEMENTS FROM ...'.";
            return p.maxrec ? "Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."
                            : "Expecting ';' or 'READ ELEMENTS FROM ...'.";
        case 8:
            return "Expecting integer coefficient name.";
        case 20:
            return "Expecting \";\" to end a SET statement.";
        case 22:
            return "Expecting a SET qualifier 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'.";
        case 23:
            return "Expecting \")\" to end SET qualifier.";
        case 31:
            return "Expecting intertemporal element stem.";
        case 32:
            return "Expecting '[' as part of intertemporal element specification.";
        case 33:
            return p.cfrec ? "Expecting integer as part of intertemporal element."
                           : "Expecting coefficient or integer as part of intertemporal element.";
        case 34:
            return p.cfrec ? "Expecting '+', '-' or ']' as part of intertemporal element."
                           : "Expecting ']' as part of intertemporal element specification.";
        case 35:
            return p.isfirstelement ? "Expecting '-' or ')' as part of intertemporal element specification."
                                    : "Expecting ')' as part of intertemporal element specification.";
        case 41:
            return "Expecting first set name as part of set complement statement.";
        case 42:
            return "Expecting \"x\", \"ranked\" or \";\"  in set product/ranked/equality.";
        case 43:
            return "Expecting second set name as part of set product statement.";
        case 44:
            return "Expecting \"UP\" or \"DOWN\" as part of Set Ranked statement.";
        case 46:
            return "Expecting Coefficient or Variable name as part of Set Ranked statement.";
        case 51:
            return "Expecting set name or element or ( as part of set expression.";
        case 52:
            return "Expecting set operator or ) as part of set expression.";
        default:
            return {};
    }
}

}  // namespace

void syntax_exit(set_parse& p) {
    // Kind "e" means the tokeniser has already reported, so a second report at the same token is
    // avoided.
    if (p.tk.type != 'e') mrsse2(parser_state::vars().rdlno, p.tk.sttok, p.stmt, p.errmes);
    const std::string message = exit_message(p);
    if (!message.empty()) {
        // The text passes through a field of 75 characters; a new message has to fit in it.
        kv_output::kv_to_out_1('b', mrunits::vars().infun, m_str::str(fixed::trim(fixed::make(message, 75))));
        return;
    }
    // A bad or missing token in a state that reports its own errors has been reported by
    // the tokeniser or above; only a state asking for this exit without a message is wrong.
    if (p.tk.type == 'e' || p.tk.type == 'f') return;
    fixed::assign(p.errmes, "E-Unexpected message state");
    termination::error_stop("MRSST", "E-Unexpected message state", termination::internal_error);
}

step state_1(set_parse& p) {
    auto& m = mrmgcom1::vars();
    const auto& s = parser_state::vars();
    // Once a qualifier has been read, a second "(" is not taken here and ends up below as a
    // reserved operator.
    if (p.is_operator("(") && !p.qlrec) {
        p.state = 22;
        return step::next_token;
    }
    // Names made of digits only are let in as well and left to the name check. A name that fails
    // it is reported, but the parse goes on to state 2, so later errors in the statement are still
    // found.
    if (p.tk.type == 'n' || p.tk.type == 'd') {
        if (!p.counto) {
            bool ok = true;
            std::string message(256, ' ');
            kvchname("set", p.text(), false, ok, message, p.errmes);
            if (!ok) syntax_report(p, " " + std::string(fixed::trim(message)));
        }
        if (s.semchk) {
            bool found = false;
            int32_t pos = 0;
            // The search covers rows 1 to numst, which leaves out the new set's own row at numst +
            // 1.
            gicfd(p.text(), m.stnam.store(), 1, m.numst, found, pos, p.errmes);
            // Outside extra statements, an earlier set marked "s" in stnamedby does not count as a
            // duplicate: its name is handed to mrfindsyssetname instead.
            if (found && !p.stmt.extras && m.stnamedby(pos) == "s") {
                table::mrfindsyssetname(m.mmnst, m.numst, m.stnam.store(), m.stnam(pos), p.errmes);
            } else if (found) {
                semantic_report(p, " This has already been used as a set.");
            }
        }
        fixed::assign(m.stnam(p.new_set()), p.text());
        p.infrec = false;
        p.maxrec = false;
        p.state = 2;
        return step::next_token;
    }
    // The statement's ";" is no reserved word: it is answered as a missing name.
    if (p.tk.type == 'o' && !p.is_operator(";")) {
        syntax_report(p, " " + std::string(fixed::trim(p.tk.token)) +
                             " is reserved as an operator. It cannot be used as a SET name.");
        kvmanref::manreftt("kvd2.4.2.1", "[See Section 4.2.1 of DUV-2.]", p.errmes);
        // The report is already made, so the parse ends here; syntax_exit would report the same
        // token again.
        return step::end;
    }
    return step::syntax_exit;
}

namespace {

// After "(" in an intertemporal set: a stem and "[" start an intertemporal element.
// The position is restored in every case but a refused one.
step intertemporal_or_list(set_parse& p) {
    // Two tokens after "(" decide: "(p[0]" has "[" as the second and goes to state 7, while "(a,
    // b" has "," and is a plain list. Both are read into locals, so p.tk is still the "(" that
    // state 7 expects.
    mrssrp(p.errmes);
    statement_token stem;
    statement_token bracket;
    mrsnt2(true, stem, p.stmt, p.errmes);
    mrsnt2(true, bracket, p.stmt, p.errmes);
    if (bracket.is('o', "[")) {
        // The state is still 2 here, so the message printed is that of state 2, placed at the "(".
        if (parser_state::vars().rqszub) return step::syntax_exit;
        mrsrrp(p.errmes);
        p.state = 7;
        return step::same_token;
    }
    // Without the restore the list would lose its first element name and the token after it.
    mrsrrp(p.errmes);
    set_element_lists::begin_list(p);
    return step::next_token;
}

}  // namespace

step state_2(set_parse& p) {
    auto& m = mrmgcom1::vars();
    // After "MAXIMUM" a label is no longer accepted and falls through to the syntax exit.
    if (p.tk.type == 'i' && !p.maxrec) {
        if (!p.infrec) {
            if (!p.counto) fixed::assign(m.stlb(p.new_set()), p.text());
            p.infrec = true;
        } else {
            syntax_report(p, " More than one lot of information given.  All but the first are ignored.");
        }
        return step::next_token;
    }
    if (p.tk.type == 'n') {
        // Counting mode has nothing to count in a set given by a size, a list or READ, so it stops
        // at the first word or "(" and leaves enfn alone.
        if (p.counto) return step::end;
        if (p.is_name("SIZE")) {
            // "SIZE 5" sets szst to "f"; "MAXIMUM SIZE 5" leaves it at its default "u".
            if (!p.maxrec) p.out.szst = "f";
            p.state = 3;
            return step::next_token;
        }
        if (p.is_name("MAXIMUM")) {
            p.maxrec = true;
            return step::next_token;
        }
        if (parser_state::vars().rqszub) return step::syntax_exit;
        p.state = 7;
        // State 7 has to see this very word, so it is dispatched again instead of being skipped.
        return step::same_token;
    }
    if (p.is_operator("(")) {
        if (p.counto) return step::end;
        if (intertemporal(p)) return intertemporal_or_list(p);
        set_element_lists::begin_list(p);
        return step::next_token;
    }
    if (p.is_operator("=")) return set_definitions_parser::at_equals(p);
    // A name (and label) alone says nothing of the set's size or elements.
    return step::syntax_exit;
}

step state_20(set_parse& p) {
    if (!p.is_operator(";")) return step::syntax_exit;
    // The mismatch is reported but the step remains complete; the commit follows only when nothing
    // went wrong.
    if (p.bracketdepth != 0) syntax_report(p, " Bracket mismatch problem in set expression.");
    return step::complete;
}

step state_22(set_parse& p) {
    if (p.tk.type != 'n') return step::syntax_exit;
    // Without semantic checking the word is neither compared nor stored, and any name passes.
    if (parser_state::vars().semchk) {
        auto& sttp = mrmgcom1::vars().sttp(p.new_set());
        if (p.is_name("INTERTEMPORAL")) {
            p.sttpsp = true;
            fixed::assign(sttp, "i");
        } else if (p.is_name("NON_INTERTEMPORAL")) {
            p.sttpsp = true;
            fixed::assign(sttp, "n");
        } else {
            // The kind "u" makes intertemporal() false, so the rest of the statement is read like
            // that of an ordinary set.
            fixed::assign(sttp, "u");
            semantic_report(p, " Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'.");
        }
    }
    p.state = 23;
    return step::next_token;
}

step state_23(set_parse& p) {
    if (p.is_operator(")")) {
        // Set only after the ")", this flag makes state 1 refuse another qualifier and drop '('
        // from its message.
        p.qlrec = true;
        p.state = 1;
        return step::next_token;
    }
    return p.counto ? step::end : step::syntax_exit;
}

step state_53(set_parse& p) {
    if (!p.counto) {
        fixed::assign(p.errmes, "E-Should only get to STATE 53 if COUNTO is true");
        termination::error_stop("MRSST", "E-Should only get to STATE 53 if COUNTO is true",
                                 termination::internal_error);
    }
    if (p.is_operator(";")) return step::end;
    // Words other than UNION and INTERSECT raise the count, so "a UNION b;" adds 2. Quoted
    // elements and brackets have other kinds and are passed over.
    if (p.tk.type == 'n' && !p.is_name("UNION") && !p.is_name("INTERSECT")) ++p.out.enfn;
    return step::next_token;
}

}  // namespace set_statement_parser::head
