#include "driver/simulation_frame.h"

#include <span>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgrun1.h"
#include "base/run_passes.h"
#include "driver/statement_dispatch.h"
#include "equations/lhs_appends.h"
#include "equations/library_submatrices.h"
#include "model/coefficient_memory.h"
#include "model/solution_storage.h"
#include "multistep/coefficient_update.h"
#include "multistep/newton_reports.h"
#include "runfiles/run_files.h"
#include "statements/action_timing.h"
#include "statements/aritherror.h"
#include "statements/arithmetic_checks.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace simulation_frame {

namespace {

// The position of entry n among the entries of the condensed system ("c") up to it.
int32_t condensed_number(const mrmgcom1::column<std::string>& status, int32_t n) {
    int32_t k = 0;
    for (int32_t i = 1; i <= n; ++i) k += status(i) == "c" ? 1 : 0;
    return k;
}

bool echo() { return mgrun1::dispatch().echo1; }
bool timed() { return echo() && mgrun1::vars().rcpueachact; }

std::string quoted_name(const coefficient_storage::store& s, int32_t csno) {
    return "\"" + std::string(s.entry(csno).name) + "\"";
}

std::string line_text(int32_t mir_line) { return "at line " + std::to_string(mir_line) + " in the MIR file"; }

}  // namespace

compiled_submatrix::compiled_submatrix(generated_program::sequencer_args& a, int32_t eqno, int32_t vcno,
                                       std::string_view label)
    : a_(a),
      label_text_(fixed::make(std::string("Submatrix ") + std::string(label), kv_callinfo::name_width)),
      label_{label_text_},
      frame_(label_) {
    const auto& m = mrmgcom1::vars();
    computes_ = m.smnd(vcno) != "n";
    nrowbf_ = m.rowbf(eqno);
    ncolbf_ = m.colbf(vcno);
    ceqno_ = condensed_number(m.eqstat, eqno);
    cvcno_ = condensed_number(m.vcstat, vcno);
    // The Newton variable's coefficients are the equations' errors, wanted even where the
    // shocked column keeps them out of the matrix.
    const auto& n = delnewtl::vars();
    newton_ = n.calcnewterr && vcno == n.delnewtvcno;
}

void compiled_submatrix::add(int32_t component, float value) {
    if (newton_ && component == 1) {
        auto& sol = pvinc5::sol();
        const int64_t r = int64_t{nrowbf_} + row_ + 1;
        if (r >= 1 && r <= sol.newterr.size()) sol.newterr(r) = value;
    }
    if (value == 0.0f && !pvinc1::run().kzc) return;
    if (pvinc1::run().fmrhsc && pvinc5::sol().shenv(ncolbf_ + component) == "x") return;
    auto& w = pvinc5b::vars();
    ++w.nz;
    w.ent(w.nz) = value;
    w.icn(w.nz) = component;
}

void compiled_submatrix::end_row() {
    auto& w = pvinc5b::vars();
    const auto& u = run_files::vars().mgun1;
    mganz2w(w.mco, w.nz, ++row_, w.ent.store(), w.icn.store(), nrowbf_, ncolbf_, smnz_, a_.kstepa, rhsnz_, u.ewkun,
            false, strhnz_, false, a_.errmes);
}

void compiled_submatrix::finish() {
    const bool fmrhsc = pvinc1::run().fmrhsc;
    auto& m = mrmgcom1::vars();
    m.ceqrinfo(ceqno_ + (int64_t{cvcno_} - 1) * m.numceq) = static_cast<float>(fmrhsc ? smnz_ + rhsnz_ : smnz_);
    if (!echo()) return;
    if (fmrhsc) {
        mgenz2(smnz_, rhsnz_, a_.errmes);
    } else {
        mrecnz(smnz_, a_.errmes);
    }
}

void library_submatrix(generated_program::sequencer_args& a) {
    const auto& r = pvinc1::run();
    const auto& u = run_files::vars().mgun1;
    int32_t strhnz = 0;
    mgcsm2w(true, u.axsun, a.kstepa, echo(), u.ewkun, r.kzc, false, !r.fmrhsc, false, strhnz, false, 0, a.errmes);
}

update_frame::update_frame(coefficient_storage::store& store, const update_statement& st,
                           generated_program::sequencer_args& args)
    : s(store),
      u(st),
      a(args),
      label_text(fixed::make("update " + std::string(store.entry(st.csno).name), kv_callinfo::name_width)),
      label{label_text} {
    if (timed()) mgicpu1act("ud", cpu_start, a.errmes);
}

void update_frame::before() {
    const std::string what = " before calculating update of coefficient " + quoted_name(s, u.csno);
    kvaprw(what, " ", a.errmes);
    auto& ctx = aritherror::vars();
    fixed::assign(ctx.currentaction, "update of coefficient " + quoted_name(s, u.csno));
    fixed::assign(ctx.currentaction2, line_text(u.mir_line));
    ctx.currentigno = u.igno;
    ctx.currentigtp = "ud";
    ctx.currentactno1 = u.number;
    ctx.currentactno2 = 0;
    kvaprw(what, line_text(u.mir_line), a.errmes);
}

void update_frame::after() {
    // No change formula divides by anything but the constant 100: no division count.
    const int32_t axtun = a.axtun;  // the sequencer hands the auxiliary table unit on
    kvaprw2(true, axtun, false, 0, " while calculating update of coefficient " + quoted_name(s, u.csno),
            line_text(u.mir_line), a.errmes);
    const auto& m = mrmgcom1::vars();
    const auto& c = mgrun1::counters();
    const std::span<const float> cx = s.reals(u.csno);
    mguda2(run_files::vars().mgun1.dwkun, m.dwkpos(u.csno), c.kstep, c.nstep, pvinc1::run().method,
           m.cssize(u.csno), cx, s.updates(u.csno), true, std::string_view(&u.kind, 1), a.errmes);
    if (timed()) mgcpu1act("ud", cpu_start, u.igno, 0, a.errmes);
    kvaprw2(true, axtun, true, u.csno, " while completing update of coefficient " + quoted_name(s, u.csno), " ",
            a.errmes);
}

void echo_update(const coefficient_storage::store& s, int32_t csno) {
    if (!echo()) return;
    kv_output::kv_to_out_1('t', 0,
                           m_str::str("Update of \"") + m_str::str_from_line_char(s.entry(csno).name) +
                               m_str::str("\""));
}

void after_update(int32_t igno, std::string& errmes) { mgchmemaftig(igno, errmes); }

}  // namespace simulation_frame
