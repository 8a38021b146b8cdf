// The passes of the post-simulation job: which one runs, what each does before its reads
// and formulas, the line it shows and the data versions it reads and writes.
#include <string>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/run_passes.h"
#include "driver/run_setup.h"
#include "driver/run_sim_homogeneity.h"
#include "driver/run_sim_phases.h"
#include "driver/statement_dispatch.h"
#include "model/solution_storage.h"
#include "multistep/newton_reports.h"
#include "runfiles/data_files.h"
#include "runfiles/run_files.h"
#include "tables/mrmgcom1.h"

namespace run_sim {

namespace {

// The actual file of version 3 of every old or updated logical file in use becomes the file
// that holds the data at the end of the simulation.
void end_of_simulation_versions() {
    auto& t = mrmgcom1::vars();
    const int32_t last = 8 + (mgrun1::counters().nsint - 1) % 2;
    for (int32_t f = 1; f <= t.numfl; ++f) {
        const std::string kind(fixed::trim(t.fltyp(f)));
        if (!t.flsm(f) || (kind != "old" && kind != "wuv")) continue;
        const bool header = t.flfm(f) == "h";
        const bool updated = !fixed::is_blank(data_files::afn(t, f, 2));
        data_files::afn(t, f, 3) = data_files::afn(t, f, header ? (updated ? 2 : 1) : last);
        data_files::afs(t, f, 3) = "k";
    }
    if (t.numfl < t.mmnfl) {
        data_files::afn(t, t.numfl + 1, 3) = data_files::afn(t, t.numfl + 1, last);
        data_files::afs(t, t.numfl + 1, 3) = "k";
    }
}

}  // namespace

void postsim_pass_choice(const generated_program::description& d, run_order::state&) {
    const auto& k = mgrun1::counters();
    auto& post = psimmod1::vars();
    auto& dispatch = mgrun1::dispatch();
    post.postsimpass1 = k.kstep == 1;
    post.postsimpass2 = k.kstep == 2;
    dispatch.postsimpass3 = k.kstep == 3;
    if (k.kstep >= 2) newtrptlog::vars().rnwtpasend = false;
    std::string errmes(70, ' ');
    if (post.postsimpass2) {
        // The solution at the end of the simulation, for the statements that read variables.
        variables_in(d, errmes);
        mgetsp(errmes);
        stop_on_error(errmes);
    }
    if (dispatch.postsimpass3) {
        write_solution_top("juststss", errmes);
        homogeneity_simulation_check();
    }
}

void postsim_pass_line_and_versions(run_passes::pass_state& ps) {
    auto& post = psimmod1::vars();
    auto& dispatch = mgrun1::dispatch();
    auto& u = data_files::run_units();
    const run_setup::values& setup = run_setup::vars();
    if (post.postsimpass1) {
        kv_output::say(
            "\\\\n [On this pass, do all reads and formulas, starting from the updated data. This finds the "
            "post-simulation values of all Coefficients.]\\\\n");
        end_of_simulation_versions();
        u.rdfsno = 3;
        u.wrfsno = 0;
        ps.settings.pgdowr = ps.settings.pgdods = false;
    } else if (post.postsimpass2) {
        kv_output::say("\\\\n [On this pass, do all sets, subsets and mappings defined in the PostSim part of the MIR file.]\\\\n");
        u.rdfsno = u.wrfsno = 1;
        ps.settings.pgdowr = false;
    } else if (dispatch.postsimpass3) {
        kv_output::say(
            "\\\\n [On this pass, carry out all actions (reads, formulas, writes etc) in the PostSim part of the MIR "
            "file.]\\\\n");
        u.rdfsno = u.wrfsno = 1;
        ps.settings.pgdowr = setup.pgdowr;
        ps.settings.pgdods = setup.pgdods;
    }
    dispatch.pgdowr = ps.settings.pgdowr;
}

}  // namespace run_sim
