/*
 * Wraps the forming of submatrices and the updating of coefficients in labels, arithmetic checks,
 * timing and echo. A submatrix gathers the terms of a row in a buffer that all submatrices share,
 * hands the row on in end_row and writes its count in finish, so finish comes after the last row
 * and two submatrices must not be formed at once. A failed division waits for finish, while a
 * failed logarithm is reported on the spot. An update runs before, the caller's change and after,
 * in that order.
 */
#include "driver/simulation_frame.h"

#include <cmath>
#include <span>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgrun1.h"
#include "base/run_passes.h"
#include "base/termination.h"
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
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace simulation_frame {

namespace {

// The position of entry n among the entries of the condensed system ("c") up to it.
int32_t condensed_number(const mrmgcom1::column<std::string>& status, int32_t n) {
    // If entries 1 and 3 are "c" and entry 2 is not, n = 3 gives 2; n = 0 gives 0.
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

double start_timing(std::string& errmes) {
    double start = 0.0;
    if (timed()) mgicpu1act("sm", start, errmes);
    return start;
}

std::string in_quotes(std::string_view name) { return "\"" + std::string(name) + "\""; }

// The echo of an equation comes before its label is pushed.
std::string equation_label(std::string_view name) {
    if (switches().doeq && echo()) {
        kv_output::kv_to_out_1('t', 0,
                               m_str::str("\\\\n Equation '") + m_str::str_from_line_char(name) + m_str::str("'"));
    }
    return fixed::make("Equation " + std::string(name), kv_callinfo::name_width);
}

// A compiled submatrix forms the rows of its equation and the components of its variable as
// the description files give them: an equation they lack, or rows or components past those
// they give, mean files that are not the ones the program was made with.
[[noreturn]] void refuse_description(std::string_view said, std::string_view text) {
    kv_output::kv_to_out('t', 0, " %% The program's ", said, " the description files ", mgbas1::description_files(),
                         ": they are not the files the program was made with, or are damaged.");
    termination::error_stop("SUBMATRIX", text, termination::reached_by_input);
}

// Equation eqno's rows in the description files, once the files are known to hold it.
int32_t described_rows(int32_t eqno, std::string_view what) {
    const auto& m = mrmgcom1::vars();
    // The constructors call this while initialising rows_, so a bad number ends the run before
    // their bodies use it as an index into rowbf. Equations count from 1.
    if (eqno < 1 || eqno > m.numeq) {
        refuse_description(std::string(what) + " is in its equation number " + std::to_string(eqno) +
                               ", which is not among the " + std::to_string(m.numeq) + " equations of",
                           "E - eqno out of range");
    }
    return m.neq(eqno);
}

}  // namespace

equation_switches& switches() {
    static equation_switches s;
    return s;
}

// Members initialise in the order the class declares them. That order takes the time before the
// label is pushed and has place_ ready for what_, and what_ for described_rows, so moving a member
// in the class can break this.
compiled_submatrix::compiled_submatrix(generated_program::sequencer_args& a, const submatrix_statement& st)
    : a_(a),
      cpu_start_(start_timing(a.errmes)),
      label_text_(fixed::make("submatrix " + std::string(st.variable), kv_callinfo::name_width)),
      label_{label_text_},
      frame_(label_),
      full_(true),
      merging_(st.merging),
      igno_(st.igno),
      vcno_(st.vcno),
      kstep_(mgrun1::counters().kstep),
      during_(" while calculating submatrix for variable " + in_quotes(st.variable)),
      place_(" in equation " + in_quotes(st.equation)),
      what_("submatrix for variable " + in_quotes(st.variable) + place_),
      eqno_(st.eqno),
      rows_(described_rows(st.eqno, what_)) {
    aritherror::set_context("submatrix for variable " + in_quotes(st.variable), place_, st.igno, "sm", st.eqno,
                            st.vcno);
    kvaprw(" before calculating submatrix for variable " + in_quotes(st.variable), place_, a.errmes);
    const auto& m = mrmgcom1::vars();
    // A skipped submatrix keeps computes_ false and columns_ 0. The routine must ask computes()
    // and return, for any term added now would be refused as outside the variable.
    if (m.smnd(st.vcno) == "n" || !switches().doeq) return;
    computes_ = true;
    // These count the rows and columns that stand before the block: with ncolbf_ 10, component 3
    // is column 13.
    nrowbf_ = m.rowbf(st.eqno);
    ncolbf_ = m.colbf(st.vcno);
    columns_ = m.ncp(st.vcno);
    ceqno_ = st.ceqno;
    cvcno_ = st.cvcno;
    if (echo()) {
        kv_output::kv_to_out_1('t', 0,
                               m_str::str("    Submatrix for variable '") + m_str::str_from_line_char(st.variable) +
                                   m_str::str("'"));
    }
    w_.nz = 0;
    // merge() takes a mark equal to row_ + 1 for an entry of the current row. A 1 left by an
    // earlier submatrix would pass for row 1 and send the sum into a wrong entry.
    if (merging_) {
        for (int32_t k = 1; k <= m.ncp(st.vcno); ++k) w_.lrw(k) = 0;
    }
}

// The short frame: full_ stays false, so it has no timing, error context or checks, and end_row
// takes a.kstepa. SMND alone decides here whether the submatrix is formed.
compiled_submatrix::compiled_submatrix(generated_program::sequencer_args& a, int32_t eqno, int32_t vcno,
                                       std::string_view label)
    : a_(a),
      label_text_(fixed::make(std::string("Submatrix ") + std::string(label), kv_callinfo::name_width)),
      label_{label_text_},
      frame_(label_),
      vcno_(vcno),
      what_("submatrix " + in_quotes(label)),
      eqno_(eqno),
      rows_(described_rows(eqno, what_)) {
    const auto& m = mrmgcom1::vars();
    computes_ = m.smnd(vcno) != "n";
    nrowbf_ = m.rowbf(eqno);
    ncolbf_ = m.colbf(vcno);
    columns_ = m.ncp(vcno);
    ceqno_ = condensed_number(m.eqstat, eqno);
    cvcno_ = condensed_number(m.vcstat, vcno);
    // The Newton variable's coefficients are the equations' errors, wanted even where the
    // shocked column keeps them out of the matrix.
    const auto& n = delnewtl::vars();
    newton_ = n.calcnewterr && vcno == n.delnewtvcno;
}

void compiled_submatrix::refuse_column(int32_t component) const {
    refuse_description(what_ + " has an entry in component " + std::to_string(component) + " of variable " +
                           in_quotes(fixed::trim(mrmgcom1::vars().vcnam(vcno_))) + ", which has " +
                           std::to_string(columns_) + (columns_ == 1 ? " component" : " components") + " in",
                       "E-Submatrix entry outside its variable");
}

void compiled_submatrix::newton_term(float value) {
    // row_ counts finished rows, so the current one is row_ + 1: with nrowbf_ 20 and row_ 4 the
    // error goes to 25.
    const int64_t r = int64_t{nrowbf_} + row_ + 1;
    if (r >= 1 && r <= s_.newterr.size()) s_.newterr(r) = value;
}

void compiled_submatrix::end_row() {
    // Tested before row_ goes up: with rows_ 3, the fourth call finds row_ at 3 and ends the run.
    if (row_ >= rows_) {
        refuse_description(what_ + " forms row " + std::to_string(row_ + 1) + " of equation " +
                               in_quotes(fixed::trim(mrmgcom1::vars().eqnam(eqno_))) + ", which has " +
                               std::to_string(rows_) + (rows_ == 1 ? " row" : " rows") + " in",
                           "E-Equation row outside its block");
    }
    const auto& u = run_files::vars().mgun1;
    auto& sw = switches();
    // Raising row_ here also makes this row's marks stale for merge(), with no clearing. place()
    // only raises w_.nz, so the next row starts from the count this call leaves.
    mganz2w(w_.mco, w_.nz, ++row_, w_.ent.store(), w_.icn.store(), nrowbf_, ncolbf_, smnz_,
            full_ ? kstep_ : a_.kstepa, rhsnz_, u.ewkun, sw.strhs, sw.strhnz, false, a_.errmes);
}

void compiled_submatrix::record(int32_t ier, double x, double y, std::initializer_list<active_index> where) {
    ier_ = ier;
    aritherror::record_failure(x, y, where);
}

bool compiled_submatrix::divide(double x, double y, int32_t divno, std::initializer_list<active_index> where,
                                double& quotient) {
    if (y != 0.0) {
        quotient = x / y;
        return true;
    }
    // The first failure keeps its operands, indices and number; later zero divisors just give 1.
    // finish() reports the code held in ier_.
    if (ier_ == 0) {
        record(2, x, y, where);
        aritherror::vars().errordivno = divno;
    }
    quotient = 1.0;
    return false;
}

double compiled_submatrix::logarithm(double x, int32_t logno, std::initializer_list<active_index> where) {
    if (x <= 0.0) {
        // Code 32 replaces a code 2 that an earlier division may have left waiting.
        record(32, x, 0.0, where);
        aritherror::vars().errorlogeno = logno;
        mgier(ier_, a_.axtun, a_.errmes);
    }
    return std::log(x);
}

void compiled_submatrix::finish() {
    const bool fmrhsc = pvinc1::run().fmrhsc;
    auto& m = mrmgcom1::vars();
    // Cells run down the equations first: with numceq 40, equation 28 and variable 33 fall in cell
    // 28 + 32 * 40 = 1308. The product is formed in 64 bits.
    m.ceqrinfo(ceqno_ + (int64_t{cvcno_} - 1) * m.numceq) = static_cast<float>(fmrhsc ? smnz_ + rhsnz_ : smnz_);
    if (echo() && ier_ == 0) {
        if (fmrhsc) {
            mgenz2(smnz_, rhsnz_, a_.errmes);
        } else {
            mrecnz(smnz_, a_.errmes);
        }
    }
    // The rest belongs to the full frame, which took a start time and set the error context.
    if (!full_) return;
    if (timed()) mgcpu1act("sm", cpu_start_, igno_, vcno_, a_.errmes);
    if (ier_ != 0) mgier(ier_, a_.axtun, a_.errmes);
    kvaprw2(true, a_.axtun, false, 0, during_, place_, a_.errmes);
}

// Building label_text_ prints the echo, and frame_ then pushes the label, which lasts until the
// requests in equation_step are done.
equation::equation(std::string_view name) : label_text_(equation_label(name)), label_{label_text_}, frame_(label_) {}

void library_submatrix(generated_program::sequencer_args& a) {
    const auto& r = pvinc1::run();
    const auto& u = run_files::vars().mgun1;
    auto& sw = switches();
    const bool svef = !r.fmrhsc;  // read afresh at every request
    mgcsm2w(sw.doeq, u.axsun, a.kstepa, echo(), u.ewkun, r.kzc, sw.ndewk, svef, sw.strhs, sw.strhnz, false, 0,
            a.errmes);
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
    // This check runs before the update's own context is set, the second one after it and with the
    // line. The 0 stands where a submatrix gives its variable's number.
    kvaprw(what, " ", a.errmes);
    aritherror::set_context("update of coefficient " + quoted_name(s, u.csno), line_text(u.mir_line), u.igno, "ud",
                            u.number, 0);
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
    // updates() goes in holding the change and comes out holding the new value, so the change is
    // checked before this call. kind is one character without a terminator, hence the length 1.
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

// Gathers the pass's values into one request. mgpcuv answers through rtsiok and contsi in the
// sequencer's own arguments, and true means go on.
bool range_check_step(int32_t csno, generated_program::sequencer_args& a) {
    program_hooks::range_check r;
    r.csno = csno;
    r.when = "u";
    r.kstepa = a.kstepa;
    r.kmstsl = a.kmstsl;
    r.ksinta = a.ksinta;
    r.autacc = a.autacc;
    r.postsimpass3 = mgrun1::dispatch().postsimpass3;
    r.silen = a.silen;
    r.minsil = a.minsil;
    r.minsfl = a.minsfl;
    r.udrtst = a.udrtst;
    r.inrtst = a.inrtst;
    mgpcuv(r, a.rtsiok, a.contsi, a.errmes);
    return a.contsi;
}

}  // namespace simulation_frame
