/*
 * Surrounds the computation of one backsolved variable with optional timing, a call label, an
 * error context and arithmetic checks. The constructor does the opening work and finish() the
 * closing work, and both word their checks from the same what_ and using_ texts. The echo and the
 * memory step lie outside that frame, before and after the routine. Timing is taken only when
 * echo1 and rcpueachact are both on.
 */
#include "driver/backsolve_frame.h"

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgrun1.h"
#include "driver/statement_dispatch.h"
#include "model/coefficient_memory.h"
#include "statements/action_timing.h"
#include "statements/aritherror.h"
#include "statements/arithmetic_checks.h"

namespace backsolve_frame {

namespace {

bool timed() { return mgrun1::dispatch().echo1 && mgrun1::vars().rcpueachact; }

double start_timing(std::string& errmes) {
    double start = 0.0;
    if (timed()) mgicpu1act("bs", start, errmes);
    return start;
}

}  // namespace

// Members are initialised in the order the class declares them, not in the order of this list.
// label_ is built from label_text_ and frame_ from label_, so that declaration order must be kept.
backsolve::backsolve(generated_program::sequencer_args& a, const backsolve_statement& st)
    : a_(a),
      st_(st),
      cpu_start_(start_timing(a.errmes)),
      what_("backsolve for variable \"" + std::string(st.variable) + "\""),
      using_(" using equation \"" + std::string(st.equation) + "\""),
      label_text_(fixed::make("backsolve " + std::string(st.variable), kv_callinfo::name_width)),
      label_{label_text_},
      frame_(label_) {
    aritherror::set_context(what_, using_, st.igno, "bs", st.eqno, st.vcno);
    kvaprw(" before calculating " + what_, using_, a.errmes);
}

void backsolve::finish() {
    if (timed()) mgcpu1act("bs", cpu_start_, st_.igno, st_.vcno, a_.errmes);
    kvaprw2(true, a_.axtun, false, 0, " while calculating " + what_, using_, a_.errmes);
}

void echo_backsolve(const backsolve_statement& st) {
    if (!mgrun1::dispatch().echo1) return;
    kv_output::kv_to_out_1('t', 0,
                           m_str::str(" Backsolving for variable '") + m_str::str_from_line_char(st.variable) +
                               m_str::str("' using equation '") + m_str::str_from_line_char(st.equation) +
                               m_str::str("'"));
}

void after_backsolve(const backsolve_statement& st, std::string& errmes) { mgchmemaftig(st.igno, errmes); }

}  // namespace backsolve_frame
