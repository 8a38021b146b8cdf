// The order of a run of a generated program: the start-up phases, the nest of loops over
// subintervals, attempts, multi-step calculations and passes, the phases of one pass and
// the end of the run. Each phase is a slot of a table; a slot left empty does nothing, so
// the loop nest holds and counts correctly while the phases are filled in one by one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/run_passes.h"

namespace run_order {

// The phases, in the order of a run. The pass phases run inside the loop nest.
enum class phase : int32_t {
    // Start-up.
    identity,        // program identity and call tracing
    start_values,    // start values of the run's flags and counters
    library_startup, // kvstrt and the BLAS and thread report
    command_words,   // the program's own command-line words
    options,         // options, Command file, auxiliary files, option statements
    model_tables,    // statement file, table allocation, table file
    run_setup,       // run set-up before the first subinterval
    // The loop nest.
    subinterval_top,
    attempt_top,
    calculation_top,
    postsim_pass_choice,
    pass_top,          // flags of the pass and the objects the sequencers receive
    coordination,      // master and servant coordination at the start of a pass
    preliminary_pass,  // banner and sequencers of the preliminary pass
    pass_banner,
    restart_from_files,  // sets and values from the BCV file instead of sequencers
    newton_setup,
    reads_and_formulas,
    equations_entry,  // storage set-up after the preliminary pass; first LHS allocation
    equations,
    solve,
    backsolve,  // per column; combined in the combination pass
    update,
    end_of_step,
    newton_corrections,
    calculation_end,
    attempt_end,  // updated data, accuracy summary, acceptance test, file closing
    redo,
    after_last_subinterval,
    postsim_job_start,
    postsim_job_end,
    // The end.
    end_of_run,
    count
};

constexpr int32_t phase_count = static_cast<int32_t>(phase::count);

std::string_view phase_name(phase p);

// What the run set-up settles and the loop nest reads.
struct configuration {
    bool pgdsim = false;  // the run simulates
    bool pgdoeq = false;  // the run builds equations
    bool builds_equations = false;  // a run without simulation builds them (Equations file, Newton errors)
    bool dopre = true;    // a preliminary pass is made
    int32_t nsint = 1;
    int32_t nmstsl = 1;                 // multi-step calculations, one per step count (1 to 3)
    std::array<int32_t, 3> mstsl{1, 0, 0};  // the step counts
    std::string method = "euler";       // "gragg" makes one pass more than steps
    bool extrap = false;                // extrapolation from the calculations
    bool autacc = false;                // automatic accuracy
    bool newton = false;                // Newton correction set-up in every pass
    bool extra_updated_pass = false;    // debug switch 161
    bool dopostsimpass1 = false;        // the post-simulation job is wanted ...
    bool dopostsimpass3 = false;        // ... with its third pass
};

// The driver's run state for the current attempt: the configuration, the fractions of the
// shock and which kind of pass runs.
struct state {
    configuration config;
    double sidone = 0.0;  // fraction applied before this subinterval
    double silen = 1.0;   // fraction this subinterval applies
    double sitot = 1.0;   // fraction reached at its end
    int32_t nmstps = 1;   // multi-step calculations of a subinterval (with the combination one)
    bool isextp = false;     // this one-pass calculation forms the extrapolated result
    bool combination = false;  // this pass combines the calculations instead of solving
    bool postsimjob = false;
    bool postsim_done = false;
    bool accepted = true;      // the acceptance test of the attempt (automatic accuracy)
    bool leave_to_end = false; // a phase sends the run to its end (data-only runs, ...)
    bool leave_calculation = false;  // a phase leaves this multi-step calculation (next kmstsl)
    bool leave_subinterval = false;  // a phase leaves this subinterval, fractions unmoved
    bool cut_short = false;  // a phase ends the attempt: on to its end, where it is redone
    bool leaves() const { return leave_to_end || leave_calculation || leave_subinterval || cut_short; }
    bool correction_next = false;  // a Newton correction pass follows the pass just done
    bool step_again = false;       // the step just ended is done again from its backsolve
    bool fractions_moved = false;  // the acceptance test has moved the fractions on itself
};

// The phase bodies and an observer that sees every phase as it starts (for traces).
struct phases {
    std::array<std::function<void(state&)>, phase_count> body;
    std::function<void(phase, const state&)> observe;
    std::function<void(state&)>& operator[](phase p) { return body[static_cast<std::size_t>(p)]; }
    void reset() { *this = phases(); }
};

// The loop nest from the first subinterval to the end of the post-simulation job (the
// run's end phase is not part of it).
void run_loops(state& s, phases& p);

// The whole run: the start-up phases, the loop nest and the end phase.
void run_all(state& s, phases& p);

}  // namespace run_order
