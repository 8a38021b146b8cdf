// The run set-up before the first subinterval: the element scratch file, the Command
// file's extra statements, what the run does, the run's files, the post-simulation part,
// the master set-up, the checks that the options fit together, the data files and the end
// of the temporary log.
#pragma once

#include <cstdint>
#include <string>

#include "driver/run_order.h"
#include "driver/run_pass_phases.h"
#include "driver/run_startup_program.h"
#include "runfiles/data_files.h"
#include "runfiles/run_new_files.h"

namespace run_setup {

// What the set-up settles for the loop nest and the end of the run.
struct values {
    bool exsuse = false;  // the Command file has extra statements; the EXS file is written
    bool doclos = false;  // closure statements on the Command file
    bool doshck = false;  // shock statements
    bool isfnlv = false;  // final-level statements
    int32_t nsubto = 0;   // subtotal statements
    int32_t nsubtoac = 0; // subtotals actually computed
    bool pgdoeq = false;  // the run builds equations
    bool pgdsim = false;  // the run simulates
    bool pgdods = false;  // displays are done
    bool pgdowr = false;  // writes are done
    bool pgdoas = false;  // assertions are checked
    bool doud = false;    // final updates are done
    bool echall = false;  // all activity is echoed
    bool svef = false;    // a new Equations file is saved
    int32_t ndspg = 0;    // DISPLAYs, WRITEs and ASSERTIONs the program does
    int32_t nwrpg = 0;
    int32_t naspg = 0;
    run_new_files::settings files;  // the run's own files and the settings read with them
    data_files::run_settings data;  // what the run's data files are named from
    bool pgdopostsim = false;  // the model has post-simulation statements that this run can do
    bool dopostsim = false;    // the post-simulation part runs
    bool dopostsimpass1 = false;
    bool dopostsimpass2 = false;
    bool dopostsimpass3 = false;
    bool dolev = true;    // levels results
    bool delnewtavailable = false;  // the model has the Newton error variable ...
    int32_t delnewtpos = -1;        // ... at this variable number
    int32_t nmstps = 1;   // multi-step calculations of a subinterval, with the combination one
    bool extrap = false;
    char ssl = 'n';       // step solutions kept in the Solution file: "n", "l" or "a"
    void reset() { *this = values(); }
};

values& vars();

// What the run's data files are named from, as the set-up has settled it so far.
data_files::run_settings data_settings(const run_startup::program_run& r, const values& v);

// The set-up itself; fills the loop configuration of s and the settings of the passes.
void run_setup(run_startup::program_run& r, run_passes::pass_state& ps, run_order::state& s);

// What a simulation's passes read of the settings: the method and the multi-step
// calculations, the solve switches, the figures of accuracy. Automatic accuracy and
// Newton's method are refused until the run can do them.
void simulation_settings(run_startup::program_run& r, values& v, run_order::state& s);

}  // namespace run_setup
