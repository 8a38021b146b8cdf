// The one-step run of a structurally singular LHS solved with modified equations.
#include "driver/run_sim_singular.h"

#include "base/kv_output.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "driver/run_setup.h"
#include "manual/kvmanref.h"
#include "model/solution_storage.h"
#include "stepsolve/classic_structural_singular.h"

namespace run_sim {

void cut_down_after_modified_lhs(run_order::state& s) {
    auto& k = mgrun1::counters();
    if (!orsng::vars().orsing || !k.fstpas) return;
    run_order::configuration& c = s.config;
    // The modification set the lower layers' method, counts and accuracy; these are the
    // copies the loop nest reads.
    c.method = "euler";
    c.nmstsl = 1;
    c.mstsl[1] = c.mstsl[2] = 0;
    c.extrap = false;
    c.newton = false;
    c.autacc = false;
    s.nmstps = 2;
    k.npass = 1;
    k.npassa = 1;
    k.nsint = 1;
    // The subinterval ends the simulation: its end moves the fraction done to sitot.
    s.sitot = 1.0;
    auto& p = pvinc5::sol();
    p.nmstsl = 1;
    p.mstsl[1] = p.mstsl[2] = 0;
    run_setup::values& v = run_setup::vars();
    v.extrap = false;
    v.nmstps = 2;
    v.files.autacc = false;
}

void structural_singularity_verdict(std::string& errmes) {
    if (!orsng::vars().orsing) return;
    kv_output::say("\\\\n %% LHS Matrix was structurally singular and have\\\\n   modified one or more equations in "
                   "order to solve the model.");
    kvmanref::manreftt("kvd3.15.2", "[See section 15.2 of REZ-3.]", errmes);
    kv_output::say("  Check the LOG file to see the details.\\\\n  Keep this in mind when looking at the "
                   "simulation\\\\n   results and updated data.\\\\n");
    termination::error_stop("REVERI", "E-LHS Structurally Singular", 15500);
}

}  // namespace run_sim
