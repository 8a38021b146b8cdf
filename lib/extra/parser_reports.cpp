/*
 * Reports what the statement parsers find wrong and keeps the shared error state in step with it.
 * For extra statements, mrsse2 and mrsme2 show the position first, then update the counts and
 * flags in parser_state; in line mode they hand over to other routines and leave that state alone.
 * Shortage of table space is handled in two ways: check_table_room ends the run, while
 * make_table_room enlarges the tables. Name lookup for coefficients and variables is here too.
 */
#include "extra/parser_reports.h"

#include <string>

#include "base/compiler_stubs.h"
#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "base/termination.h"
#include "cmdfile/statement_lookup.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"
#include "tables/statement_tables.h"

namespace {

// The position report of the Command file; both kinds of error are shown as semantic.
void show_position(int32_t secpos, const parser_state::statement_text& text, std::string& errmes) {
    cmsep("sm", text.cmdnum, secpos, text.store, errmes);
}

}  // namespace

void check_table_room(int32_t cmdnum, int64_t needed, int64_t room, std::string_view name, std::string_view what,
                      std::string& errmes) {
    // An exact fit is accepted: 50 entries in a room of 50 pass, 51 do not. The message has to be
    // written before incpar, which ends the run.
    if (needed <= room) return;
    kv_output::kv_to_out_1('t', 0,
                           m_str::str(" %% Command file statement number " + std::to_string(cmdnum) +
                                      ": the run has room for " + std::to_string(room) + " " + std::string(what) +
                                      " in all, counted at the start from the model and the extra statements"
                                      " (with a margin that debug option 165 leaves out); this statement needs"
                                      " more."));
    incpar(needed, room, name, errmes, termination::reached_by_input);
}

void make_table_room(int32_t subsets, int32_t statements, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    // The arguments are additional entries, so the current counts are added before comparing with
    // the capacities.
    const int32_t subsets_needed = m.numss + subsets;
    const int32_t statements_needed = m.numig + statements;
    // With 90 subsets, 15 more and a capacity of 100, 105 are needed and the table grows to 210.
    // The two tables are tested separately, so one may grow without the other.
    if (subsets_needed > m.mmnss) mrmgcom1::mralss("d", 2 * subsets_needed, subsets_needed, errmes);
    if (statements_needed > m.mmnig) mrmgcom1::grow_run_statements(2 * statements_needed, statements_needed, errmes);
}

// The statement is printed before the stop because error_stop must not return, as the [[noreturn]]
// declaration promises callers.
void refuse_unclosed_quote(std::string_view caller, std::string_view stop_text,
                           const parser_state::statement_text& text) {
    kv_output::kv_to_out_1('t', 0,
                           m_str::str(" %% Command file statement number " + std::to_string(text.cmdnum) +
                                      ": a quote in it is not closed, so the statement has no end:\\\\n  " +
                                      std::string(text.store.text(text.cmdnum))));
    termination::error_stop(caller, stop_text, termination::reached_by_input);
}

void mrsse2(int32_t selno, int32_t secpos, const parser_state::statement_text& text, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSSE2"};
    kv_callinfo::call_frame frame(name);
    if (!text.extras) {
        mrsse(selno, secpos, errmes);
        return;
    }
    show_position(secpos, text, errmes);
    auto& s = parser_state::vars();
    ++s.nsyer;
    // semok covers the extra statements as a whole, while kvok and kvsyok concern the current one;
    // only a syntax error clears kvsyok.
    s.semok = false;
    s.kvok = false;
    s.kvsyok = false;
}

void mrsme2(int32_t selno, int32_t secpos, const parser_state::statement_text& text, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSME2"};
    kv_callinfo::call_frame frame(name);
    auto& s = parser_state::vars();
    // Tested ahead of the extras branch, so the rule binds line mode as well. Callers look at
    // semchk before they report.
    if (!s.semchk) {
        error_text::stop_with_errmes("MRSME2", "E-Cannot be semantic error if SEMCHK is FALSE",
                                     termination::internal_error, errmes);
    }
    if (!text.extras) {
        mrsme(selno, secpos, errmes);
        return;
    }
    show_position(secpos, text, errmes);
    ++s.nsmer;
    s.semok = false;
    s.kvok = false;
}

void mrsmcv(std::string_view name, bool& found, char& which, int32_t& pos, int32_t numcs,
            const std::vector<std::string>& csnam, int32_t numvc, const std::vector<std::string>& vcnam,
            char& postsimch, std::string& errmes) {
    static const kv_callinfo::routine_name routine{"MRSMCV"};
    kv_callinfo::call_frame frame(routine);
    postsimch = ' ';
    which = ' ';
    pos = 0;
    // Coefficients are searched first, so a name present in both tables is taken as a coefficient.
    gicfd(name, csnam, 1, numcs, found, pos, errmes);
    if (found) {
        which = 'c';
        // mrscsp fills a string, so a one-character buffer carries its answer to the char result;
        // a variable leaves postsimch blank.
        std::string ch(1, ' ');
        mrscsp(pos, ch, errmes);
        postsimch = ch[0];
        return;
    }
    gicfd(name, vcnam, 1, numvc, found, pos, errmes);
    if (found) {
        which = 'v';
    } else {
        // Set again so that a failed search gives 0 whatever gicfd left in pos.
        pos = 0;
    }
}

void explain(std::string_view line) { kv_output::kv_to_out_1('b', mrunits::vars().infun, m_str::str(line)); }
