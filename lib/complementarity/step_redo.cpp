// Step lengths of the approximate run.
#include "complementarity/step_redo.h"

#include <algorithm>

#include "base/cpdbl2.h"
#include "base/cplog2.h"
#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "complementarity/cp_blocks.h"

namespace complementarity {

namespace {

// A step that would pass the end of the run is cut; a total within float rounding of 1 is 1.
void end_clamp(double& cpslen, double cpsdon, double& cpstot) {
    // With 0.9 done and a step of 0.25 the total would be 1.15, so the step becomes 0.1 and the
    // total exactly 1.
    if (cpstot > 1.0) {
        cpslen = 1.0 - cpsdon;
        cpstot = 1.0;
    } else if (cpstot >= static_cast<double>(0.9999995f)) {
        // Only the total is rounded up here; the step length stays as it was.
        cpstot = 1.0;
    }
}

}  // namespace

// cprdos decides the path: when it is false the step just finished is accepted and the next one
// set up, otherwise the same step gets a new length. cpsdon moves only on acceptance, so a redo
// starts from the same point.
void mgcprs(redo_args& a, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCPRS"};
    kv_callinfo::call_frame frame(name);
    auto& len = cpdbl2::vars();
    auto& more = cpdbl3::vars();
    auto& rds2 = cplog3::vars().cprds2;
    double& cpslfr = cpdbl1::vars().cpslfr;

    if (!cplog2::vars().cprdos) {
        rds2 = false;
        more.redos = 0;
        len.cpsdon += len.cpslen;
        if (len.cpsdon < 1.0) {
            more.cpslenpreviousstep = len.cpslen;
            // The next step starts from the ordinary length cpslor, so a shortening made by a redo
            // does not carry over. Once cpsdon reaches 1, cpslen and cpstot are left alone.
            len.cpslen = more.cpslor;
            more.cpstot = len.cpsdon + len.cpslen;
            end_clamp(len.cpslen, len.cpsdon, more.cpstot);
        }
        return;
    }

    // The count goes up before the test: 1000 redos of a step pass and the 1001st stops the run.
    // An accepted step sets it back to 0.
    if (++more.redos > max_redos_of_a_step) {
        kv_output::say(m_str::str("\\\\n %% A step of the approximate run has been redone "), m_str::str_from_int(max_redos_of_a_step),
                       m_str::str(" times\\\\n   and its state change still does not settle."));
        error_text::stop_with_errmes("MGCPRS", "E-Too many redos of one step of the approximate run",
                                     termination::ordinary_error, errmes);
    }
    const double old = len.cpslen;
    const double previous_fraction = cpslfr;
    if (rds2) {
        // The shorter the step, the larger the growth, so a tiny step does not need very many
        // redos: 0.01 becomes 0.0101, while 0.00005 grows by the factor 1.15.
        double f;
        if (old >= static_cast<double>(0.001f)) f = static_cast<double>(1.01f);
        else if (old >= static_cast<double>(0.0001f)) f = static_cast<double>(1.08f);
        else if (old >= static_cast<double>(0.00001f)) f = static_cast<double>(1.15f);
        else f = static_cast<double>(1.3f);
        len.cpslen = old * f;
    } else if (mgdebg::is_on(190)) {
        len.cpslen = old * cpslfr;
    } else {
        // The floor stops a crossing near the start from shrinking the step to almost nothing:
        // with old 0.1, cpslfr 0.001 and cpslmf 0.005 the new length is 0.0005. Debug switch 190
        // leaves the floor out.
        len.cpslen = old * static_cast<double>(std::max(static_cast<float>(cpslfr), a.cpslmf));
    }
    more.cpstot = len.cpsdon + len.cpslen;
    end_clamp(len.cpslen, len.cpsdon, more.cpstot);
    // Recomputed because the floor or the end clamp may have changed the length actually used.
    cpslfr = len.cpslen / old;
    // A lengthened step keeps its fraction relative to the length before the shortening: 0.2 cut
    // to 0.1 gives 0.5, and growth to 0.101 makes it 0.505.
    if (rds2) cpslfr *= previous_fraction;

    using m_str::str;
    kv_output::say(str("\\\\n (Redoing this step to change state more gradually.)"));
    kv_output::say(str(" Have completed "), m_str::str_from_re(static_cast<float>(len.cpsdon)),
                   str(" of the approximate run so far.\\\\n Will have done "), m_str::str_from_re(static_cast<float>(more.cpstot)),
                   str(" by the end of this (redone) step.\\\\n"));
    if (mgdebg::is_on(188)) kv_output::say(str("  [CPSLEN="), m_str::str_from_re8(len.cpslen), str(".]"));
    // The count and the file position go back together, so the redone step starts its right-hand
    // sides afresh. An empty rewind_rhs is skipped, since calling an empty std::function throws.
    if (a.strhs) {
        a.strhnz = 0;
        if (a.rewind_rhs) a.rewind_rhs();
    }
    if (cplog7::vars().cpskac) a.lfnowr = 0;
}

}  // namespace complementarity
