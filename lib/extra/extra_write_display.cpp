/*
 * Parses an extra WRITE or DISPLAY statement and enters it, together with any sets and subsets
 * that its text defines on the way. The parse adds those as statements behind the WRITE or
 * DISPLAY, so the statement is moved to the end, and the actions that set them up come before the
 * output that needs them. The counts of statements, sets and subsets saved before the parse tell
 * new entries from old ones. The table entry is filled before the actions are written, and the
 * check on substituted variables reads that entry.
 */
#include "extra/extra_write_display.h"

#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "extra/exs_file.h"
#include "extra/parser_reports.h"
#include "extra/parser_state.h"
#include "extra/rwd_statement_parser.h"
#include "extra/set_name_tokens.h"
#include "extra/token_records.h"
#include "sets/set_statement_state.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view caller_name = "MGPE3T";

[[noreturn]] void internal(std::string_view text) {
    termination::error_stop(caller_name, text, termination::internal_error);
}

// The variables that WRITE or DISPLAY number n writes: minus their numbers.
std::vector<int32_t> variables_written(bool is_write, int32_t n) {
    const auto& t = mrmgcom1::vars();
    std::vector<int32_t> vars;
    // In dscsn and in the table columns the sign tells the kind: -17 is variable 17, and a
    // positive number is not a variable. A WRITE that is no table has wrvar for this instead, and
    // its number is taken without a change of sign.
    if (!is_write) {
        if (t.dscsn(n) < 0) vars.push_back(-t.dscsn(n));
        return vars;
    }
    if (t.wrtabletype(n) != "n") {
        for (const int32_t entry : mrmgcom1::table_columns(n)) {
            if (entry < 0) vars.push_back(-entry);
        }
    } else if (t.wrvar(n)) {
        vars.push_back(t.wrcsn(n));
    }
    return vars;
}

// Values of a variable substituted out of the model are never computed.
void refuse_substituted_variables(bool is_write, int32_t n) {
    const auto& t = mrmgcom1::vars();
    for (int32_t v : variables_written(is_write, n)) {
        const std::string& stat = t.vcstat(v);
        // Status "b" and "c" are the only ones whose values can be written. The first variable
        // with another status ends the run, so any further ones are not listed.
        if (stat == "b" || stat == "c") continue;
        kv_output::kv_to_out_1('t', 0,
                               m_str::str("\\\\n %% Sorry, cannot write or display values of variable \"") +
                                   t.vcnam(v) + "\"\\\\n  since it has been substituted out of the model.\\\\n");
        termination::error_stop(caller_name, "E-Cannot write subbed out variable", termination::ordinary_error);
    }
}

void fill_entry(bool is_write, int32_t n, const rwd::results& r) {
    auto& t = mrmgcom1::vars();
    // The parser leaves these flags in shared storage and not in its result, so they must be
    // copied before another WRITE or DISPLAY statement is parsed.
    const auto& seteltisin = mrsrwd1::vars().seteltisin;
    mrmgcom1::per_argument args{};
    mrmgcom1::per_argument inset{};
    // The loop stops at the shorter of the two lengths. Both arrays start out as zeros, so
    // argument places the statement does not use hold 0 and not values from an earlier entry.
    for (std::size_t i = 0; i < r.xrdarg.size() && i < args.size(); ++i) {
        args[i] = r.xrdarg[i];
        inset[i] = seteltisin[i];
    }
    if (!is_write) {
        t.dscsn(n) = r.xdscsn;
        fixed::assign(t.dslb(n), r.xdslb);
        t.dsarg(n) = args;
        t.dsseteltisin(n) = inset;
        return;
    }
    t.wrfln(n) = r.xwrfln;
    fixed::assign(t.wrhd(n), r.xwrhd);
    fixed::assign(t.wrvltp(n), r.xwrvltp);
    t.wrcsn(n) = r.xwrcsn;
    fixed::assign(t.wrlb(n), r.xwrlb);
    fixed::assign(t.wrln(n), r.xwrln);
    t.wrarg(n) = args;
    t.wrseteltisin(n) = inset;
    t.wrvar(n) = r.xwrvar;
    fixed::assign(t.wrtp(n), r.wrtype);
    fixed::assign(t.wrmaptp(n), r.xwrmaptp);
}

}  // namespace

void mgpe3t(std::string_view caller, std::string_view igtype, int32_t exsun, bool& exsuse,
            const parser_state::statement_text& text, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGPE3T"};
    kv_callinfo::call_frame frame(name);
    if (fixed::trim(caller) != "mg" && fixed::trim(caller) != "pv") internal("E-unexpected caller");
    if (igtype != "wr" && igtype != "ds") internal("E-Unexpected IGTYPE");
    if (!text.extras) internal("E-Expect EXTRAS true");
    auto& t = mrmgcom1::vars();
    const bool is_write = igtype == "wr";
    // The DISPLAY table is checked as the WRITE table is: never written past its end.
    if (is_write) {
        incpar(int64_t{t.numwr} + 1, t.mmnwr, "MMNWR", errmes);
    } else {
        incpar(int64_t{t.numds} + 1, t.mmnds, "MMNDS", errmes);
    }
    // The caller has already counted this statement, so numigo is its own number, and whatever the
    // parse adds starts at numigo + 1.
    const int32_t numigo = t.numig;
    const int32_t numsto = t.numst;
    const int32_t numsso = t.numss;

    rwd::read_inputs in;
    in.inuhd = " ";
    in.inulnm = " ";
    token_records::records rec(50, std::string(4, ' '));
    int32_t tprec = 0;
    rwd::results r;
    std::vector<std::string> stel1(1, std::string(12, ' '));
    const element_store_ref elements{set_statement::vars().tpstel, 1, &stel1};
    mrsrwd(igtype, in, elements, text, rec, tprec, r, errmes);
    if (r.eof) refuse_unclosed_quote("MGPE3T", "E-EOF encountered", text);
    auto& ps = parser_state::vars();
    if (!ps.semok) return;

    t.igtbn(numigo) = r.tbn;
    // Reserves the single csrig entry for the coefficient or variable of this statement. Its
    // number is filled in further down, after the move.
    incpar(int64_t{t.tcsrig} + 1, t.dcsrig, "DCSRIG", errmes);
    ++t.tcsrig;
    t.ncsrig(numigo) = 1;

    // The statement moves behind the SET and SUBSET statements its parse added.
    const std::string own_igtp = t.igtp(numigo);
    // If the statement is 40 and the parse added 41 and 42, then 41 moves to 40, 42 moves to 41,
    // and the statement becomes 42. Its type is copied beforehand because the first turn
    // overwrites slot 40.
    for (int32_t ig = numigo + 1; ig <= t.numig; ++ig) {
        t.igtp(ig - 1) = t.igtp(ig);
        t.igtbn(ig - 1) = t.igtbn(ig);
        t.ncsrig(ig - 1) = t.ncsrig(ig);
    }
    t.igtp(t.numig) = own_igtp;
    t.igtbn(t.numig) = r.tbn;
    t.ncsrig(t.numig) = 1;

    const int32_t n = is_write ? t.numwr : t.numds;
    fill_entry(is_write, n, r);

    // The qualifier can only move a statement into the post-simulation part; without it the
    // default holds. The sets and subsets added by the parse get the same character.
    const std::string xigpsim = r.xigpsim == "y" ? std::string("y") : ps.dfpostsim;
    for (int32_t ig = numigo; ig <= t.numig; ++ig) fixed::assign(t.igpostsim(ig), xigpsim);

    int32_t kst = numsto;
    int32_t kss = numsso;
    // The strict bound leaves out the statement itself, now the last. New sets and subsets are
    // numbered on from the counts before the parse, each kind on its own.
    for (int32_t ig = numigo; ig < t.numig; ++ig) {
        t.ncsrig(ig) = 0;
        if (t.igtp(ig) == "st") {
            exs_file::write_action(exsun, "st", ig, caller_name, errmes);
            t.igtbn(ig) = ++kst;
            fixed::assign(t.stpostsim(kst), xigpsim);
        } else if (t.igtp(ig) == "ss") {
            exs_file::write_action(exsun, "ss", ig, caller_name, errmes);
            t.igtbn(ig) = ++kss;
            fixed::assign(t.sspostsim(kss), xigpsim);
        } else {
            internal("E - Unexpected IGTP");
        }
    }
    t.csrig(t.tcsrig) = is_write ? r.xwrcsn : r.xdscsn;
    // The loop must have met as many "ss" statements as the parse added subsets; otherwise igtbn
    // would point at the wrong subsets.
    if (numigo < t.numig && kss != t.numss) internal("E-expect NUMSS=KSS here");

    exs_file::write_action(exsun, igtype, t.numig, caller_name, errmes);
    t.igtbn(t.numig) = n;
    fixed::assign(t.igtp(t.numig), igtype);
    refuse_substituted_variables(is_write, n);
    exsuse = true;
}
