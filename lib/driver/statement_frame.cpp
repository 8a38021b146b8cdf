/*
 * Runs each generated statement routine inside a frame and gives the sequencer its per-statement
 * steps. The step functions decide from the action letter and the pass flags whether a statement
 * runs at all. A formula object then builds the texts, sets the error context and checks earlier
 * arithmetic flags; the body computes through its guarded divisions, and finish() reports what
 * they recorded. Pass flags, zero-divide values, set sizes and subset maps are shared module
 * state, so the source order of the steps decides which values a routine sees.
 */
#include "driver/statement_frame.h"

#include <limits>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgrun1.h"
#include "base/run_passes.h"
#include "driver/statement_dispatch.h"
#include "model/coefficient_memory.h"
#include "model/subset_maps.h"
#include "sets/set_statement_state.h"
#include "tables/program_hooks.h"
#include "sets/set_statement.h"
#include "sets/subset_statements.h"
#include "statements/action_timing.h"
#include "statements/aritherror.h"
#include "statements/arithmetic_checks.h"
#include "statements/assertion_reports.h"
#include "statements/division_defaults.h"
#include "statements/membership_functions.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace statement_frame {

namespace {

bool timed() { return mgrun1::dispatch().echo1 && mgrun1::vars().rcpueachact; }

// Stays 0.0 when timing is off; finish() tests the same two flags before it uses the start time.
double start_timing(std::string& errmes) {
    double start = 0.0;
    if (timed()) mgicpu1act("fm", start, errmes);
    return start;
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

std::string line_text(int32_t mir_line) { return "at line " + std::to_string(mir_line) + " in the MIR file"; }

// The flags of the two passes live in different modules, so both have to be read.
bool post_sim_pass_2_or_3() { return psimmod1::vars().postsimpass2 || mgrun1::dispatch().postsimpass3; }

// The prefix " before calculating " takes 20 of these characters, which leaves 41 for the action
// text; " while calculating " leaves 42.
constexpr std::size_t check_text_width = 61;
constexpr int64_t direct_range = 1'000'000'000;

routine_statement as_routine(const formula_statement& st) {
    return {routine_kind::formula, st.name, st.igno, st.number, st.mir_line};
}

}  // namespace

// For a formula named ESUBD the label starts as "Coef formula ESUBD" and the action as formula for
// coefficient "ESUBD", 31 characters long, so the before text has 51 and is not cut. The before
// and during texts must be built before the action is brought to its fixed width of 120.
routine_texts texts_of(const routine_statement& st) {
    routine_texts t;
    switch (st.kind) {
        case routine_kind::formula:
            t.label = "Coef formula " + std::string(st.name);
            t.action = "formula for coefficient " + quoted(st.name);
            t.kind_code = "fm";
            break;
        case routine_kind::set_formula:
            t.label = "Set formula " + std::string(st.name);
            t.action = "formula for set " + quoted(st.name);
            t.kind_code = "st";
            break;
        case routine_kind::assertion:
            // A label made only of blanks counts as no label. The trimmed form serves just for
            // this test; the name itself is used as given.
            t.action = fixed::trim(st.name).empty() ? std::string("assertion") : "assertion " + quoted(st.name);
            t.label = t.action;
            t.kind_code = "as";
            t.assertion_label = fixed::trim(st.name).empty() ? std::string(" ") : std::string(st.name);
            break;
    }
    t.label = fixed::make(t.label, kv_callinfo::name_width);
    t.place = st.condensation ? std::string("introduced during condensation") : line_text(st.mir_line);
    t.before = (" before calculating " + t.action).substr(0, check_text_width);
    t.during = (" while calculating " + t.action).substr(0, check_text_width);
    t.action = fixed::make(t.action, 120);
    return t;
}

formula::formula(const formula_statement& st, int32_t axtun, std::string& errmes)
    : formula(as_routine(st), axtun, errmes) {}

// Members are initialised in the order the class declares them: texts_ must precede label_, which
// is built from it, and label_ must precede frame_. Moving cpu_start_ after frame_ would leave the
// pushing of the label out of the measured time.
formula::formula(const routine_statement& st, int32_t axtun, std::string& errmes)
    : st_(st),
      texts_(texts_of(st)),
      axtun_(axtun),
      errmes_(errmes),
      cpu_start_(start_timing(errmes)),
      label_{texts_.label},
      frame_(label_) {
    aritherror::set_context(texts_.action, texts_.place, st.igno, texts_.kind_code, st.number, 0);
    kvaprw(texts_.before, texts_.place, errmes_);
    // The letter is read after the flag check, so flags left by earlier work are looked at even
    // when this statement is skipped.
    computes_ = mrmgcom1::vars().doig(st.igno) != "n";
    if (computes_) start_body();
}

void formula::start_body() {
    if (st_.kind == routine_kind::assertion) {
        assok_ = true;
        mgbas1::assertions().numassfailpos = 0;
    } else if (st_.kind == routine_kind::set_formula) {
        const bool reserves = set_statement::vars().runtss && (pvinc1::run().prelim || psimmod1::vars().postsimpass2);
        if (reserves) {
            auto& e = pvinc6::vars();
            // The map starts one past the entries in use. With nssmp at 40 and a big set of 5
            // elements, it starts at 41 and room is requested up to 45, just what set_flag() fills
            // for k = 1 to 5.
            mrmgcom1::vars().ssmpst(st_.subset) = e.nssmp + 1;
            mgincpi8(e.nssmp + extent(st_.big_set), e.dssmp, "DSSMP", errmes_);
        }
    }
}

// When this returns false, quotient is left untouched, so the caller has to store the element's
// value itself. With only zero_by_zero allowed, 0/0 gives zdzval and adds one to nzdz_, while 6/0
// is recorded with code 4 and returns false.
bool formula::divide(double x, double y, zero_divide_rules rules, double& quotient,
                     std::initializer_list<active_index> where) {
    if (y != 0.0) {
        quotient = x / y;
        return true;
    }
    if (x == 0.0 && rules.zero_by_zero) {
        quotient = pvinc1::run().zdzval;
        ++nzdz_;
        return true;
    }
    if (x != 0.0) {  // a NaN numerator counts as nonzero
        if (rules.nonzero_by_zero) {
            quotient = pvinc1::run().ndzval;
            ++nndz_;
            return true;
        }
        record(4, x, y, where);
        return false;
    }
    // 0/0 where it is not allowed: reported as its own case of the arithmetic-error report.
    record(3, x, y, where);
    return false;
}

// Unlike divide(), this always hands back a number, so the rest of the expression is still
// evaluated after a forbidden division. Several divisions of one expression can therefore fail,
// and divno tells which was first.
double formula::quotient(double x, double y, zero_divide_rules rules, int32_t divno,
                         std::initializer_list<active_index> where) {
    if (y != 0.0) return x / y;
    if (x != 0.0) {  // a NaN numerator counts as nonzero
        if (rules.nonzero_by_zero) {
            ++nndz_;
            return pvinc1::run().ndzval;
        }
        record(4, divno, x, y, where);
        return 1.0;
    }
    if (rules.zero_by_zero) {
        ++nzdz_;
        return pvinc1::run().zdzval;
    }
    record(3, divno, x, y, where);
    return 1.0;
}

// 0/0 and x/0 share one code here, and neither touches the zero-divide counts.
double formula::strict_quotient(double x, double y, double on_zero, int32_t divno,
                                std::initializer_list<active_index> where) {
    if (y != 0.0) return x / y;
    record(2, divno, x, y, where);
    return on_zero;
}

void formula::record(int32_t ier, double x, double y, std::initializer_list<active_index> where) {
    record(ier, 1, x, y, where);
}

void formula::record(int32_t ier, int32_t divno, double x, double y, std::initializer_list<active_index> where) {
    // A nonzero ier_ marks that a failure is already held. Later ones return here, so the code,
    // division number and indices reported all belong to the same first failure.
    if (ier_ != 0) return;
    ier_ = ier;
    aritherror::vars().errordivno = divno;
    aritherror::record_failure(x, y, where);
}

// Unused places in both arrays stay 0, n gives the number filled, and pairs beyond the seventh are
// dropped.
void formula::assertion_fails(std::initializer_list<std::pair<int32_t, int32_t>> element) {
    std::array<int32_t, 7> positions{};
    std::array<int32_t, 7> sets{};
    int32_t n = 0;
    for (const auto& [position, setno] : element) {
        if (n == static_cast<int32_t>(positions.size())) break;
        positions[static_cast<std::size_t>(n)] = position;
        sets[static_cast<std::size_t>(n)] = setno;
        ++n;
    }
    // The flag is passed before it is cleared, so the first failing element is reported with true
    // and later ones with false.
    mgasf1(assok_, n, texts_.assertion_label, positions, sets, errmes_);
    assok_ = false;
}

void formula::set_flag(int32_t k, bool member) {
    // Element numbers count from 1, hence the - 1: with a map starting at 41, k = 3 writes entry
    // 43. k must stay within the big set's extent, because nothing here checks it.
    pvinc6::vars().ssmp(mrmgcom1::vars().ssmpst(st_.subset) + k - 1) = member ? 1 : 0;
}

// The order matters: zero-divide counts are reported only if no division failed, and a failed
// division is reported with its own code before the general check of the arithmetic flags.
void formula::finish() {
    if (mgrun1::dispatch().echo1) {
        // Prints nothing for counts of 0, so a formula without ZERODIVIDE defaults is silent.
        if (ier_ == 0) mredz(nzdz_, pvinc1::run().zdzval, nndz_, pvinc1::run().ndzval, "fm", errmes_);
        if (mgrun1::vars().rcpueachact) mgcpu1act("fm", cpu_start_, st_.igno, 0, errmes_);
    }
    if (ier_ != 0) mgier(ier_, axtun_, errmes_);
    kvaprw2(true, axtun_, false, 0, texts_.during, texts_.place, errmes_);
    if (st_.kind == routine_kind::assertion && !assok_) mgasf2("mg", texts_.assertion_label, assok_, errmes_);
}

// Only sum is range-tested; the 64-bit addition cannot overflow for any addend. 1,000,000,000 +
// 1,200,000,000 passes the first test, but 2,200,000,000 exceeds 2,147,483,647 and goes to
// kvintop. A sum of 1,500,000,000 goes there at once, even when adding 1.
int32_t integer_add(int32_t sum, int32_t addend) {
    if (sum >= -direct_range && sum <= direct_range) {
        // Done directly; a result that 32 bits cannot hold goes through the overflow check
        // rather than wrapping.
        const int64_t r = int64_t{sum} + addend;
        if (r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int32_t>(r);
        }
    }
    return kvintop('+', sum, addend);
}

// Here the second operand is the one range-tested, not the first. -2,000,000,000 less 500,000,000
// falls below the 32-bit minimum and so goes to kvintop.
int32_t integer_subtract(int32_t first, int32_t k) {
    if (k >= -direct_range && k <= direct_range) {
        const int64_t r = int64_t{first} - k;
        if (r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int32_t>(r);
        }
    }
    return kvintop('-', first, k);
}

int32_t extent(int32_t setno) {
    const int32_t size = mrmgcom1::vars().ssz(setno);
    // Clamping to 0 makes loops from 1 to the extent run no times, and keeps a negative size from
    // shrinking the room requested for a subset map.
    return size > 0 ? size : 0;
}

int64_t mapped(int32_t ssno, int32_t k) {
    // Uses the same indexing as set_flag(), so the subset's map start must be set before the call.
    // k is not checked.
    return pvinc6::vars().ssmp(mrmgcom1::vars().ssmpst(ssno) + k - 1);
}

// The echo needs exactly "y", but only "n" skips the statement, so any other letter runs it
// silently. A false result also means the closing memory step must not be called, since the
// opening one did not run.
bool formula_step_begins(int32_t igno, std::string_view name, std::string& errmes) {
    const std::string& letter = mrmgcom1::vars().doig(igno);
    if (mgrun1::dispatch().echo1 && letter == "y") {
        kv_output::kv_to_out_1('t', 0, m_str::str(" Formula for '") + m_str::str_from_line_char(name) + m_str::str("'"));
    }
    if (letter == "n") return false;
    mgchmembefig(igno, errmes);
    return true;
}

bool statement_step_begins(const step_statement& st, const generated_program::sequencer_args& a,
                           std::string& errmes) {
    // Tested before anything else so that a start-only statement outside its passes prints no
    // echo.
    if (st.start_only && !(a.fstpas || pvinc1::run().prelim)) return false;
    if (st.kind == routine_kind::formula) return formula_step_begins(st.igno, st.name, errmes);
    const std::string& letter = mrmgcom1::vars().doig(st.igno);
    if (mgrun1::dispatch().echo1 && letter == "y") {
        m_str::str line;
        if (st.kind == routine_kind::set_formula) {
            line = m_str::str(" Formula for set '") + m_str::str_from_line_char(st.name) + m_str::str("'");
        } else if (fixed::trim(st.name).empty()) {
            line = m_str::str(" Assertion at line number ") + m_str::str_from_int(st.mir_line);
        } else {
            line = m_str::str(" Assertion \"") + m_str::str_from_line_char(st.name) + m_str::str("\"");
        }
        kv_output::kv_to_out_1('t', 0, line);
    }
    if (letter == "n") return false;
    mgchmembefig(st.igno, errmes);
    return true;
}

void post_simulation_allocation_step(int32_t csno, generated_program::sequencer_args& a) {
    if (psimmod1::vars().postsimpass2) mgal1c(csno, a.errmes);
}

void post_simulation_mapping_check_step(int32_t csno, generated_program::sequencer_args& a) {
    if (post_sim_pass_2_or_3()) mgchmr(true, csno, a.errmes);
}

void formula_step_ends(int32_t igno, std::string& errmes) { mgchmemaftig(igno, errmes); }

void set_step(int32_t igno, generated_program::sequencer_args& a) { mgst("mg", igno, a.sertab, a.errmes); }

void subset_step(int32_t igno, generated_program::sequencer_args& a) { mgniss(igno, a.errmes); }

void read_write_step(int32_t igno, generated_program::sequencer_args& a) { mgdorwd(igno, a.errmes); }

void zero_divide_step(zero_divide_kind which, float value) {
    zero_divide_step(which, value, zero_divide_guard::outside_late_post_simulation);
}

void zero_divide_step(zero_divide_kind which, float value, zero_divide_guard guard) {
    const bool late = post_sim_pass_2_or_3();
    // The step acts only when the pass and the guard agree. In a late pass, a statement guarded as
    // outside_late_post_simulation compares true with false and returns, leaving both values as
    // they were.
    if (late != (guard == zero_divide_guard::only_late_post_simulation)) return;
    // Each test excludes the opposite kind, so "both" passes the two of them and sets both values.
    if (which != zero_divide_kind::nonzero_by_zero) pvinc1::run().zdzval = value;
    if (which != zero_divide_kind::zero_by_zero) pvinc1::run().ndzval = value;
}

void membership_step(int32_t igno, generated_program::sequencer_args& a) {
    // fstpas is handed on because either flag can lead here, and the call may come from the
    // preliminary pass alone.
    if (pvinc1::run().prelim || a.fstpas) mg1mf(igno, a.fstpas, a.errmes);
}

void mapping_check_step(int32_t csno, generated_program::sequencer_args& a) {
    if (a.fstpas || pvinc1::run().prelim) mgchmr(true, csno, a.errmes);
}

void range_check_step(generated_program::sequencer_args& a) {
    const bool postsimpass3 = mgrun1::dispatch().postsimpass3;
    // The preliminary pass alone does not trigger this check. The done flag lives in the
    // sequencer's arguments, so it must be false again before a later check can run.
    if (!(a.fstpas || postsimpass3) || a.rangecheckdone) return;
    mgcaiv(a.kstepa, a.kmstsl, a.ksinta, a.autacc, postsimpass3, a.silen, a.minsil, a.minsfl, a.udrtst, a.inrtst, a.ovok,
           a.contsi, a.errmes);
    a.rangecheckdone = true;
}

}  // namespace statement_frame
