/*
 * Runs the SET statement as a state machine: start prepares a row, parse reads tokens and dispatch
 * hands each to the parser that owns the current state, and finish settles the result. The new row
 * lies just beyond the set count until commit raises it, so an unfinished set is not counted. The
 * counts saved at the start let a syntax error take back rows added on the way.
 */
#include "extra/set_statement_parser.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "extra/set_statement_parser_frame.h"
#include "extra/set_statement_parser_head.h"
#include "model/set_expressions.h"
#include "sets/set_statement_state.h"
#include "tables/mrmgcom1.h"

namespace set_statement_parser {
namespace {

// Does not return, which is why dispatch can end with a call to it and no return value.
[[noreturn]] void internal_error(set_parse& p, std::string_view text) {
    fixed::assign(p.errmes, text);
    termination::error_stop("MRSST", text, termination::internal_error);
}

void say(const m_str::str& line) { kv_output::kv_to_out_1('t', 0, line); }

// The new set's row and the outputs, before the first token.
void start(set_parse& p) {
    auto& m = mrmgcom1::vars();
    p.numstorig = m.numst;
    p.numssorig = m.numss;
    p.numigorig = m.numig;
    p.out = set_result();
    // With counto no row is prepared; only the saved counts and the cleared result are set.
    if (p.counto) return;
    const int32_t n = p.new_set();
    fixed::assign(m.stnam(n), "");
    m.stadd(n) = 0;
    m.stszub(n) = 0;
    fixed::assign(m.stelst(n), "u");
    fixed::assign(m.stlb(n), "");
    fixed::assign(m.sttp(n), "n");
    auto& x = mgbas1::setexp();
    // The new row is numst + 1, so a table of 100 rows is already full at numst 100. This has to
    // be tested before the two writes below.
    if (m.numst >= x.dimntermssetexp) {
        say(m_str::str("NUMST=") + std::to_string(m.numst) + ", DimNTermsSetExp=" +
            std::to_string(x.dimntermssetexp));
        // The test keeps the index at 1 or more when fewer than two statements exist.
        const std::string previous = m.numig >= 2 ? m.igtp(m.numig - 1) : std::string("  ");
        say(m_str::str("NUMIG=") + std::to_string(m.numig) + ", IGTP(NUMIG-1)=\"" + previous + "\"");
        internal_error(p, "E-DimNTermsSetExp is too small");
    }
    if (m.numst >= x.dimnumsetsingleton) {
        internal_error(p, "E-DimNumSetSingleton is too small");
    }
    x.ntermssetexp(n) = 0;
    x.numsetsingleton(n) = 0;
}

step dispatch(set_parse& p) {
    const int32_t s = p.state;
    if (s == 1) return head::state_1(p);
    if (s == 2) return head::state_2(p);
    if (s == 4 || s == 5) return set_element_lists::at_state(p);
    if (s == 3 || s == 7 || s == 8 || s == 12 || s == 13 || (s >= 31 && s <= 35)) return set_sizes_parser::at_state(p);
    if (s == 20) return head::state_20(p);
    if (s == 22) return head::state_22(p);
    if (s == 23) return head::state_23(p);
    if (s >= 41 && s <= 46) return set_definitions_parser::at_state(p);
    if (s == 51 || s == 52) return set_expressions_parser::at_state(p);
    if (s == 53) return head::state_53(p);
    internal_error(p, "E-Unexpected state");
}

void commit(set_parse& p) {
    auto& m = mrmgcom1::vars();
    const int32_t n = ++m.numst;
    // Bounds in falling order give a negative count, such as 5 to 3 giving -1. It becomes 0 here,
    // before tpstel is moved by it.
    if (m.stszub(n) < 0) m.stszub(n) = 0;
    const bool stored = m.stelst(n) == "f";
    const bool intertemporal_now = p.stmt.extras && !set_statement::vars().dopre && m.stelst(n) == "i";
    if (stored || intertemporal_now) {
        // The set takes the next free stretch of the element store: with tpstel 40 and size 3,
        // stadd is 41 and tpstel becomes 43. Other sets keep the 0 from start.
        m.stadd(n) = p.tpstel + 1;
        p.tpstel += m.stszub(n);
    }
    p.out.tbn = n;
}

void completion(set_parse& p) {
    const auto& s = parser_state::vars();
    if (!s.semchk || !s.kvok) return;
    set_sizes_parser::completion_checks(p);
    if (p.out.stcui == "e") set_expressions_parser::complete_expression(p);
    // kvok is tested again because the checks above can find errors; a refused set must not be
    // counted.
    if (parser_state::vars().kvok) commit(p);
}

// The syntax exit. The statement keeps none of the rows it added before the error: a ranked
// set adds its implied subsets as soon as the ranking's name is read, before the ";".
void abandon(set_parse& p) {
    head::syntax_exit(p);
    if (p.counto || parser_state::vars().kvok) return;
    auto& m = mrmgcom1::vars();
    // Lowering the counts is enough: rows beyond them are no longer in use and can be filled
    // again.
    m.numst = p.numstorig;
    m.numss = p.numssorig;
    m.numig = p.numigorig;
}

// Token loop: one state per token until the statement is complete or abandoned.
void parse(set_parse& p) {
    bool tkproc = true;
    for (;;) {
        if (tkproc) {
            read_token(p);
            if (p.tk.type == 'f') p.out.eof = true;
            // End of file and an error token both abandon the statement, but only the former also
            // sets eof for the caller.
            if (p.tk.type == 'f' || p.tk.type == 'e') {
                abandon(p);
                return;
            }
        }
        tkproc = true;
        switch (dispatch(p)) {
            case step::next_token:
                break;
            case step::same_token:
                // The state has changed but the token was not used up, so the next round
                // dispatches it again without reading.
                tkproc = false;
                break;
            case step::syntax_exit:
                abandon(p);
                return;
            case step::complete:
                completion(p);
                return;
            // Leaves without completion, so commit does not run and the set is not added.
            case step::end:
                return;
        }
    }
}

void finish(set_parse& p) {
    auto& m = mrmgcom1::vars();
    const bool kvok = parser_state::vars().kvok;
    // A simple complement is marked by type "C" and the same special number in both coefficient
    // fields. numst is the set just committed, so this must come after parse.
    if (p.iskusimplecomplementexpression && kvok) {
        p.out.stp = "C";
        p.out.iscn = mgbas1::setcomplementint;
        p.out.iecn = mgbas1::setcomplementint;
        fixed::assign(m.stelst(m.numst), "u");
    }
    // A refused statement must leave the three counts as start found them; a difference stops the
    // program.
    if (!p.counto && !kvok && (m.numst != p.numstorig || m.numss != p.numssorig || m.numig != p.numigorig))
        internal_error(p, "E-Must not increase NUMST/SS/IG if KVOK is false");
}

}  // namespace
}  // namespace set_statement_parser

// The three steps share one set_parse and must run in this order: parse relies on the row and
// counts from start, and finish on the outcome of parse.
void mrsst(bool counto, int32_t mmstel, std::string_view dname, int32_t& tpstel, std::vector<std::string>& setelt,
           set_statement_parser::set_result& result, const parser_state::statement_text& text,
           bool increasesetexpstackfast, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSST"};
    kv_callinfo::call_frame frame(name);
    set_statement_parser::set_parse p(counto, mmstel, dname, tpstel, setelt, result, text, increasesetexpstackfast,
                                      errmes);
    set_statement_parser::start(p);
    set_statement_parser::parse(p);
    set_statement_parser::finish(p);
}
