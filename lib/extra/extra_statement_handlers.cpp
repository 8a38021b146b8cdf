/*
 * Takes one extra FILE, SET, SUBSET or TRANSFER statement through its parser, then completes the
 * table entries which that parse left at the end of the model tables. The handlers and parsers
 * talk through shared global state: a parse counts as accepted only if kvok is still true
 * afterwards, and an end of file is dealt with before that test. The SET, SUBSET and TRANSFER
 * handlers rely on the caller having counted the statement in numig, and they write EXS actions
 * and set exsuse only for an accepted statement. A FILE statement fills tables but writes no
 * action.
 */
#include "extra/extra_statement_handlers.h"

#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mgdebg.h"
#include "base/mrunits.h"
#include "base/termination.h"
#include "extra/exs_file.h"
#include "extra/file_statement_parser.h"
#include "extra/parser_reports.h"
#include "extra/parser_state.h"
#include "extra/postsim_statement_parser.h"
#include "extra/set_statement_parser.h"
#include "extra/subset_statement_parser.h"
#include "extra/transfer_statement_parser.h"
#include "model/set_expressions.h"
#include "sets/set_statement_state.h"
#include "tables/mrmgcom1.h"

namespace {

// The parsers' element-name list when no element file is open: one 12-character name.
std::vector<std::string> one_element() { return std::vector<std::string>(1, std::string(12, ' ')); }

void stop_on_eof(bool eof, std::string_view caller, const parser_state::statement_text& text) {
    if (eof) refuse_unclosed_quote(caller, "E-EOF error", text);
}

[[noreturn]] void internal(std::string_view caller, std::string_view text) {
    termination::error_stop(caller, text, termination::internal_error);
}

// A message line of a handler: terminal, log and the INF file.
void report(const m_str::str& text) { kv_output::kv_to_out_1('b', mrunits::vars().infun, text); }

// kvok rejects the current statement and is renewed for the next one. semok is not renewed between
// statements, so a single failure is still known when mgpend decides whether to stop the run.
void semantic_problem() {
    auto& ps = parser_state::vars();
    ps.kvok = false;
    ps.semok = false;
}

// A coefficient that sizes or bounds a new set must have all its values assigned.
void check_set_coefficient(int32_t cn, int32_t setno, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    // Status "a" means all values are assigned, "s" some and "n" none. Only "n" rejects the
    // statement; "s" goes on with a warning, and any other status is an internal error.
    const std::string& csas = t.csas(cn);
    if (csas == "a") return;
    if (csas != "n" && csas != "s") internal("MGPEST", "E-Unexpected CSAS");
    report(m_str::str("\\\\n Coefficient '") + std::string(fixed::trim(t.csnam(cn))) +
           "' used in \"extra\" statement to define set '" + std::string(fixed::trim(t.stnam(setno))) + "'.");
    if (csas == "n") {
        report("%% Semantic problem. No values have been assigned to this coefficient.");
        semantic_problem();
        return;
    }
    report("%%WARNING Only some values have been assigned to this coefficient.");
    termination::kvwrn("in", 1);
    fixed::assign(errmes, "W-Only some values assigned to coefficient in \"extra\" set statement");
}

// csrig is one flat list shared by the statements, and ncsrig(ig) counts the entries added for
// statement ig. With tcsrig at 40 and ncsrig(ig) at 0, two calls fill entries 41 and 42 and leave
// the count at 2. The count is only ever raised here, so it must have been set to zero beforehand.
void append_coefficient(int32_t ig, int32_t cn, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    incpar(int64_t{t.tcsrig} + 1, t.dcsrig, "DCSRIG", errmes);
    t.csrig(++t.tcsrig) = cn;
    ++t.ncsrig(ig);
}

}  // namespace

// mrsfl advances numfl itself when it accepts the statement, so after the kvok test numfl is the
// new file. The parser fills slot numfl + 1 while it is still reading, which means the FILE tables
// must have room for it before this is called.
void mgpefl(const parser_state::statement_text& text, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGPEFL"};
    kv_callinfo::call_frame frame(name);
    bool eof = false;
    int32_t newfileno = 0;
    std::string fllab(80, ' ');
    mrsfl(eof, newfileno, fllab, text, errmes);
    stop_on_eof(eof, "MGPEFL", text);
    if (!parser_state::vars().kvok) return;
    auto& t = mrmgcom1::vars();
    t.flsm(t.numfl) = true;
}

// The parse can add SUBSET statements behind the SET, so numig and numss are saved first.
// Afterwards ig0 is still the SET and ig0 + 1 to numig are its subsets. With ig0 = 30, numss = 12
// and two added subsets, statements 31 and 32 are tied to subsets 13 and 14.
void mgpest(int32_t exsun, bool& exsuse, const parser_state::statement_text& text,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGPEST"};
    kv_callinfo::call_frame frame(name);
    auto& t = mrmgcom1::vars();
    auto& ps = parser_state::vars();
    const int32_t ig0 = t.numig;
    const int32_t numss_before = t.numss;
    std::vector<std::string> setelt = one_element();
    set_statement_parser::set_result r;
    mrsst(false, 1, "MMEL1", set_statement::vars().tpstel, setelt, r, text, !mgdebg::is_on(211), errmes);
    stop_on_eof(r.eof, "MGPEST", text);
    if (!ps.kvok) return;
    const int32_t s = t.numst;
    // A ranked set orders its elements by the values of a coefficient (iein), which the
    // statement therefore reads like a size coefficient.
    const int32_t ranking = r.iscn == mgbas1::setrankedint && r.iein > 0 ? r.iein : 0;
    // A number of zero or below names no coefficient to check. The loop does not stop at a bad
    // coefficient, so each one is reported before the kvok test refuses the statement.
    for (int32_t cn : {r.szcn, r.iscn, r.iecn, ranking}) {
        if (cn > 0) check_set_coefficient(cn, s, errmes);
    }
    if (!ps.kvok) return;

    t.stiscn(s) = r.iscn;
    t.stiecn(s) = r.iecn;
    t.stisin(s) = r.isin;
    t.stiein(s) = r.iein;
    fixed::assign(t.stistm(s), r.istm);
    fixed::assign(t.stelhd(s), r.elhd);
    t.stelfn(s) = r.elfn;
    fixed::assign(t.stszst(s), r.szst);
    t.stszcn(s) = r.szcn;

    // The counts of the SET and of the subsets behind it are cleared before any coefficient is
    // appended, because the tables may hold old values there.
    for (int32_t ig = ig0; ig <= t.numig; ++ig) t.ncsrig(ig) = 0;
    const std::string& sttp = t.sttp(s);
    // A set of type "n" can take its size from a coefficient (szcn), and one of type "i" its two
    // bounds (iscn and iecn). The coefficients are listed under ig0 only, so the added subsets
    // keep a count of zero.
    if (sttp == "n") {
        if (r.szcn > 0) append_coefficient(ig0, r.szcn, errmes);
    } else if (sttp == "i") {
        if (r.iscn > 0) append_coefficient(ig0, r.iscn, errmes);
        if (r.iecn > 0) append_coefficient(ig0, r.iecn, errmes);
    } else {
        internal("MGPEST", "E-Unexpected STTP");
    }
    // Listed among the statement's coefficients, the ranking coefficient is computed in the
    // preliminary pass before the set is built.
    if (ranking > 0) append_coefficient(ig0, ranking, errmes);
    for (int32_t ig = ig0; ig <= t.numig; ++ig) fixed::assign(t.igpostsim(ig), ps.dfpostsim);

    if (t.igtp(ig0) != "st") internal("MGPEST", "E-Expect Set");
    exs_file::write_action(exsun, "st", ig0, "MGPEST", errmes);
    t.igtbn(ig0) = s;
    exsuse = true;
    // The SUBSET statements the definition added, in order.
    int32_t ss = numss_before;
    // ss rises in step with k, which is right only if the parse added its subsets in the same
    // order as their statements. All of them share the one stp, enhd and enfn of the parse result.
    for (int32_t k = ig0 + 1; k <= t.numig; ++k) {
        if (t.igtp(k) != "ss") internal("MGPEST", "E-Expect ss");
        exs_file::write_action(exsun, "ss", k, "MGPEST", errmes);
        t.igtbn(k) = ++ss;
        fixed::assign(t.sstp(ss), r.stp);
        fixed::assign(t.ssenhd(ss), r.enhd);
        t.ssenfn(ss) = r.enfn;
    }
}

void mgpess(int32_t exsun, bool& exsuse, const parser_state::statement_text& text,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGPESS"};
    kv_callinfo::call_frame frame(name);
    auto& t = mrmgcom1::vars();
    auto& ps = parser_state::vars();
    subset_statement::result r;
    const std::vector<std::string> setelt = one_element();
    mrsss(r, 1, setelt, text, errmes);
    stop_on_eof(r.eof, "MGPESS", text);
    if (!ps.kvok) return;
    // The accepted subset is the last one in its table and its statement the last one counted, so
    // both numbers are read after the parse.
    const int32_t s = t.numss;
    const int32_t ig = t.numig;
    t.ssenfn(s) = r.enfn;
    fixed::assign(t.ssenhd(s), r.enhd);
    fixed::assign(t.sstp(s), r.stp);
    t.igtbn(ig) = s;
    fixed::assign(t.igtp(ig), "ss");
    // The subset and every subset it implies, added while the loop runs.
    int32_t j = 0;
    // mraddss can raise numss, so the bound is read again on each turn. If subset 8 implies subset
    // 9, the loop goes on to k = 9 with statement ig + 1, and it ends once no further subset is
    // added.
    for (int32_t k = s; k <= t.numss; ++k, ++j) {
        int32_t added = 0;
        mraddss(k, ps.dfpostsim == "n", added, errmes);
        fixed::assign(t.sspostsim(k), ps.dfpostsim);
        t.ncsrig(ig + j) = 0;
        exs_file::write_action(exsun, "ss", ig + j, "MGPESS", errmes);
    }
    exsuse = true;
}

void mgpetr(int32_t exsun, bool& exsuse, const parser_state::statement_text& text,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGPETR"};
    kv_callinfo::call_frame frame(name);
    auto& t = mrmgcom1::vars();
    // The parser writes slot numtr + 1 before it knows whether the statement is good.
    incpar(int64_t{t.numtr} + 1, t.mmntr, "MMNTR", errmes);
    bool eof = false;
    int32_t newtrno = 0;
    mrstr(eof, newtrno, text, errmes);
    stop_on_eof(eof, "MGPETR", text);
    if (!parser_state::vars().kvok) return;
    const int32_t tr = t.numtr;
    const int32_t from = t.trfln1(tr);
    // A trfln2 equal to minus trfln1, such as 3 and -3, stands for the updated version of the
    // source file itself. That version exists only when fludst of the source is "y".
    if (t.trfln2(tr) == -from && t.fludst(from) != "y") {
        report(m_str::str("%% Semantic problem. Nothing on file '") + std::string(fixed::trim(t.fllnam(from))) +
               "' is being\\\\n   updated, so updated version of this file is  .\\\\n " +
               " Hence transferring to updated version is not allowed.");
        semantic_problem();
        return;
    }
    exs_file::write_action(exsun, "tr", t.numig, "MGPETR", errmes);
    exsuse = true;
    t.igtbn(t.numig) = tr;
    fixed::assign(t.igtp(t.numig), "tr");
}
