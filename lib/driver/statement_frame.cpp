#include "driver/statement_frame.h"

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgrun1.h"
#include "base/run_passes.h"
#include "driver/statement_dispatch.h"
#include "model/coefficient_memory.h"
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

double start_timing(std::string& errmes) {
    double start = 0.0;
    if (timed()) mgicpu1act("fm", start, errmes);
    return start;
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

std::string line_text(const formula_statement& st) {
    return "at line " + std::to_string(st.mir_line) + " in the MIR file";
}

bool post_sim_pass_2_or_3() { return psimmod1::vars().postsimpass2 || mgrun1::dispatch().postsimpass3; }

}  // namespace

formula::formula(const formula_statement& st, int32_t axtun, std::string& errmes)
    : st_(st),
      axtun_(axtun),
      errmes_(errmes),
      cpu_start_(start_timing(errmes)),
      label_text_(fixed::make("Coef formula " + std::string(st.name), kv_callinfo::name_width)),
      label_{label_text_},
      frame_(label_) {
    auto& ctx = aritherror::vars();
    fixed::assign(ctx.currentaction, "formula for coefficient " + quoted(st.name));
    fixed::assign(ctx.currentaction2, line_text(st));
    ctx.currentigno = st.igno;
    ctx.currentigtp = "fm";
    ctx.currentactno1 = st.number;
    ctx.currentactno2 = 0;
    kvaprw(" before calculating formula for coefficient " + quoted(st.name), line_text(st), errmes_);
    computes_ = mrmgcom1::vars().doig(st.igno) != "n";
}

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

void formula::record(int32_t ier, double x, double y, std::initializer_list<active_index> where) {
    if (ier_ != 0) return;
    ier_ = ier;
    auto& ctx = aritherror::vars();
    ctx.errordivno = 1;
    ctx.numactiveind = 0;
    for (const active_index& a : where) {
        if (ctx.numactiveind == aritherror::max_active_indices) break;
        const int32_t k = ++ctx.numactiveind;
        ctx.errorindname[k] = fixed::make(a.name, 12);
        ctx.errorindsetno[k] = a.setno;
        ctx.errorindval[k] = a.value;
    }
    ctx.errorrval1 = static_cast<float>(x);
    ctx.errorrval2 = static_cast<float>(y);
}

void formula::finish() {
    if (mgrun1::dispatch().echo1) {
        // Prints nothing for counts of 0, so a formula without ZERODIVIDE defaults is silent.
        if (ier_ == 0) mredz(nzdz_, pvinc1::run().zdzval, nndz_, pvinc1::run().ndzval, "fm", errmes_);
        if (mgrun1::vars().rcpueachact) mgcpu1act("fm", cpu_start_, st_.igno, 0, errmes_);
    }
    if (ier_ != 0) mgier(ier_, axtun_, errmes_);
    kvaprw2(true, axtun_, false, 0, " while calculating formula for coefficient " + quoted(st_.name), line_text(st_),
            errmes_);
}

int32_t extent(int32_t setno) {
    const int32_t size = mrmgcom1::vars().ssz(setno);
    return size > 0 ? size : 0;
}

int64_t mapped(int32_t ssno, int32_t k) {
    return pvinc6::vars().ssmp(mrmgcom1::vars().ssmpst(ssno) + k - 1);
}

bool formula_step_begins(int32_t igno, std::string_view name, std::string& errmes) {
    const std::string& letter = mrmgcom1::vars().doig(igno);
    if (mgrun1::dispatch().echo1 && letter == "y") {
        kv_output::kv_to_out_1('t', 0, m_str::str(" Formula for '") + m_str::str_from_line_char(name) + m_str::str("'"));
    }
    if (letter == "n") return false;
    mgchmembefig(igno, errmes);
    return true;
}

void formula_step_ends(int32_t igno, std::string& errmes) { mgchmemaftig(igno, errmes); }

void set_step(int32_t igno, generated_program::sequencer_args& a) { mgst("mg", igno, a.sertab, a.errmes); }

void subset_step(int32_t igno, generated_program::sequencer_args& a) { mgniss(igno, a.errmes); }

void read_write_step(int32_t igno, generated_program::sequencer_args& a) { mgdorwd(igno, a.errmes); }

void zero_divide_step(zero_divide_kind which, float value) {
    if (post_sim_pass_2_or_3()) return;
    if (which != zero_divide_kind::nonzero_by_zero) pvinc1::run().zdzval = value;
    if (which != zero_divide_kind::zero_by_zero) pvinc1::run().ndzval = value;
}

void membership_step(int32_t igno, generated_program::sequencer_args& a) {
    if (pvinc1::run().prelim || a.fstpas) mg1mf(igno, a.fstpas, a.errmes);
}

void mapping_check_step(int32_t csno, generated_program::sequencer_args& a) {
    if (a.fstpas || pvinc1::run().prelim) mgchmr(true, csno, a.errmes);
}

void range_check_step(generated_program::sequencer_args& a) {
    const bool postsimpass3 = mgrun1::dispatch().postsimpass3;
    if (!(a.fstpas || postsimpass3) || a.rangecheckdone) return;
    mgcaiv(a.kstepa, a.kmstsl, a.ksinta, a.autacc, postsimpass3, a.silen, a.minsil, a.minsfl, a.udrtst, a.inrtst, a.ovok,
           a.contsi, a.errmes);
    a.rangecheckdone = true;
}

}  // namespace statement_frame
