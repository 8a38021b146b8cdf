// The simulation phases of a run: the closure and shocks set up in the first pass, the
// storage of the simulation, the equations and solve of every step, the backsolves and
// updates, the combination of the multi-step calculations and the end of each subinterval,
// and what the Solution file and the updated data get after the last one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>
#include <utility>
#include <string_view>

#include "driver/closure_setup.h"
#include "driver/program_description.h"
#include "driver/run_order.h"
#include "driver/run_pass_phases.h"
#include "driver/run_startup_program.h"
#include "multistep/accuracy_report.h"
#include "multistep/automatic_accuracy.h"
#include "simfiles/solution_top.h"

namespace run_sim {

// CPU seconds and the elapsed-time stamp from a start.
struct stopwatch {
    float cpu = 0.0f;
    int32_t year = 0, day = 0, second = 0;
    void start();
    float seconds() const;  // CPU seconds since the start
    // "<head><seconds, F12.2> seconds.]" and the elapsed time since the start under title.
    void report(std::string_view head, std::string_view title) const;
};

// When every action is timed: the report of the longest actions of kind acttp ("sm", "bs",
// "ud") after the group of statements of that kind has run in a step.
void longest_actions(std::string_view acttp, std::string& errmes);
// When every action is timed: the step's backsolve ("bs") or update ("ud") times start at zero.
void fresh_action_times(std::string_view acttp);

// The driver's simulation state for the whole run.
struct state {
    // The closure and shocks, set up once (first pass of the run).
    bool szendn = false;  // the closure set-up has been entered
    bool shdone = false;  // the shocks have been set up
    std::string shactp1 = "1 ", shactp2 = "1 ";  // closure and shock points: action and statement
    int32_t shacno1 = 0, shacno2 = 0;
    bool noxssw1 = false, noxssw2 = false;  // the point lies among the model's own statements
    closure_setup::outcome closure;
    bool closure_failed = false;  // a closure analysis went on past an error that ended its closure
    int32_t sbtun = 0;    // subtotals work file
    bool sbtop = false;
    // The steps.
    bool contsi = true;   // the subinterval goes on
    bool rtsiok = true;   // the range tests of the subinterval passed
    bool no_update = false;  // the pass ended at its backsolve: its step has no update to end
    bool cpsiok = true;   // the complementarity states of the subinterval passed their checks
    bool accstp = false;  // automatic accuracy cannot go on (a failure at the minimum length)
    int32_t nwensalloksubint = 0;  // inaccurately solved equations of accepted subintervals
    int32_t nwens_at_attempt = 0;  // the run's count of them at the top of the attempt
    bool csifludexsi_done = false; // the command-line test switch has acted
    bool csiflud_done = false;     // the command-line test switch of the updates has acted
    bool scpvoc = false;  // a cumulative percentage change fell below -100
    bool scaleq = false;  // the equations are scaled
    // The first step of a subinterval kept for a redo: the entries of its shocked columns go
    // to the Equations work file (strhs, the count in simulation_frame's switches); a redo
    // reuses its factors (rustp1) with right-hand sides from those entries (rhonew).
    bool strhs = false;
    bool strhs_at_top = false;  // strhs as the subinterval started
    bool rustp1 = false;
    bool rhonew = false;
    float prevas = 0.0f;  // carried from step to step by the solve
    top_state top;        // the top of the Solution file
    multistep::accuracy_report_counts accuracy_counts;  // the extrapolation report's counts
    int32_t xmcndr = 0;   // rows plus the backsolved components: a result record's length
    int32_t machf = 6;    // figures the installation computes to
    int32_t reqf = 0;     // figures of accuracy required
    stopwatch action;       // the current action (equations, solve, backsolve, update)
    stopwatch step;         // the step, from its formulas
    stopwatch update;       // the update of the step
    stopwatch calculation;  // the multi-step calculation
    stopwatch first_solve;  // from the first solve of the calculation
    stopwatch subinterval;
    void reset() { *this = state(); }
};

state& vars();

// Fills the simulation phase slots of p and the set-up sites of the reads; d, r and ps must
// outlive the run.
void install(const generated_program::description& d, run_startup::program_run& r, run_passes::pass_state& ps,
             run_order::phases& p);

// The phases, one per stretch of a pass (the bodies install() puts in the slots).
void setup_site(int32_t site, run_startup::program_run& r, run_passes::pass_state& ps, const run_order::state& s);
void storage_setup(const generated_program::description& d, run_startup::program_run& r, const run_order::state& s);
// The set-up of the second post-simulation pass, once its sets are known: the post-simulation
// coefficients are laid out and their string store sized to the characters they need.
void postsim_storage_setup(std::string& errmes);
void equations_entry(run_startup::program_run& r, const run_order::state& s);
// The sizes of the first left-hand-side store: 50000 each (10 under debug option 71), or
// the sizes asked for by the Command file. The simulation's and a servant's first store.
std::array<int32_t, 3> first_store_sizes();
// The coefficient values at the start of a subinterval after the first, written at the
// first pass of each of its calculations for the backsolve to read back.
void interval_work(run_startup::program_run& r, const run_order::state& s);
// The coefficient-value files due at the end of the data phase of this pass.
void coefficient_files(const run_startup::program_run& r, const run_passes::pass_state& ps);
// Debug switch 248: the current values of all coefficients ("cs"), updated coefficients
// ("uc") or variables ("vc") added to the step dump file.
void value_dump(const run_order::state& s, std::string_view kind);
// The dump at the end of the data phase of a pass: the coefficients, and in the third
// post-simulation pass the variables too.
void data_phase_dump(const run_order::state& s);
// The end of the data phase of a pass, after its coefficient files: the dump, then the
// verdict on the initial values.
void data_phase_end(const run_order::state& s, const run_passes::pass_state& ps);
void equations(const generated_program::description& d, run_startup::program_run& r, run_passes::pass_state& ps,
               run_order::state& s);
void solve(run_startup::program_run& r, run_order::state& s);
void backsolve(const generated_program::description& d, run_startup::program_run& r, run_passes::pass_state& ps,
               run_order::state& s);
// The test switch "-csiflud=K,M": under automatic accuracy, once in the run, the attempt of
// subinterval K is cut short after the updates of calculation M (contsi and rtsiok cleared, as
// an updated value out of range does). Whether it acted now.
bool cut_after_calculation(const run_startup::program_run& r, int32_t kmstsl);
void update(const generated_program::description& d, run_startup::program_run& r, run_passes::pass_state& ps,
            run_order::state& s);
void end_of_step(const generated_program::description& d, run_startup::program_run& r, run_order::state& s);
void calculation_end(run_startup::program_run& r, const run_passes::pass_state& ps, run_order::state& s);
void attempt_end(run_startup::program_run& r, run_order::state& s);
void after_last_subinterval(run_startup::program_run& r, run_order::state& s);
// The cumulative solution and the subtotals written to the Solution file (where names the
// driver's place in the line that reports it).
void solution_results(const run_startup::program_run& r, const run_order::state& s, std::string_view where,
                      std::string& errmes);
// The subintervals: the acceptance test of an attempt and the redo of a rejected one.
void judge_subinterval(run_startup::program_run& r, run_order::state& s, std::span<const int32_t> dnpfig);
void redo(run_startup::program_run& r, run_order::state& s);
// The pass's results folded into the movement statistics (several subintervals or
// automatic accuracy).
void pass_movements(double silen, std::span<const float> results, std::string& errmes);
// The movements of the subinterval against the earlier ones, with the fractions it had.
void movement_check(const run_order::state& s, const multistep::subinterval_fractions& before, std::string& errmes);
void install_subintervals(run_startup::program_run& r, run_passes::pass_state& ps, run_order::phases& p);
// Newton corrections: the choice at the top of an ordinary pass, the letter the shocks of the
// pass follow ('u', 'c', or 'n' on a correction pass), and after the update the next
// correction pass when one is due.
void newton_setup(run_startup::program_run& r, run_order::state& s);
char newton_letter();
// The Newton correction passes in a row after the last Euler step, as the solve counts them.
int32_t& newton_corrections_done();
// Whether the equations of this pass gather their Newton error terms for the report.
void error_terms_wanted(bool simulates, bool newton);
// The exogenous, endogenous and shocked columns of the step and their shares of the shocks
// (`mgprs`), with the step's multi-step solutions in place; an error ends the run.
void step_shock_shares(const run_order::state& s, std::string& errmes);
// The shares of the current step's shocks taken back from the totals, as the solve does after a
// first step.
void own_step_shares(const run_order::state& s, std::string& errmes);
void newton_corrections(run_startup::program_run& r, run_order::state& s);

// The post-simulation job: the pass that runs (at the top of each of its passes), and its
// line and data versions before its reads and formulas.
void postsim_pass_choice(const generated_program::description& d, run_order::state& s);
// A run that shares memory (mgmemwf vcshm, udcshm) frees the variables' solution arrays after
// the updates of every step and the updated coefficients' change arrays after each pass's
// reads and formulas, and allocates them again, zeroed, before their next use (the step's
// backsolve, the updates). Without sharing, or in a program without such arrays, these do
// nothing: the arrays then live from the storage set-up to the end of the run.
void variables_in(const generated_program::description& d, std::string& errmes);
void variables_out(const generated_program::description& d);
void changes_in(const generated_program::description& d, std::string& errmes);
void changes_out(const generated_program::description& d);
// The accuracy records of the extrapolation (VNFGA) in memory while fn runs: in a run that
// shares memory they live on their work file, come back first and go back after (unchanged
// when fn only reads them).
void with_accuracy_records(const std::function<void()>& fn, bool changes, std::string& errmes);
void postsim_pass_line_and_versions(run_passes::pass_state& ps);

// The top of the Solution file: "all", or "notstss" when the post-simulation part writes
// the sets.
void write_solution_top(std::string_view action, std::string& errmes);
// What the top of the Solution file describes, settled from the closure and the shocks.
solution_top prepare_top(std::string& errmes);

// A run that only analyses its closure ("simulation = analyse-closure ;" or
// "policy-closure-analyse"), at the point of its first step where the top is written: the
// top with zero results, then the deliberate fatal end.
bool closure_analysis_due();
void closure_analysis_top(std::string& errmes);

// The levels values: the pre-simulation ones after the reads of the run's first pass, and
// the post-simulation ones with the levels results of the Solution file at the end.
void pre_simulation_levels(const run_order::state& s);
void levels_results(const run_startup::program_run& r, const run_order::state& s);

// The accumulated results against the shocks ("endmstsl", "endint", "end").
void shock_check(std::string_view when, const run_order::state& s);

// A failure handed back in errmes ends the run.
void stop_on_error(const std::string& errmes, int32_t type = 15500);

// Debug option 240: the time stamp and a line naming the stretch of the step that begins.
void stamp_line(const run_passes::pass_state& ps, std::string_view label);

// The values (csno, values) of the real coefficients that updates change, as they stand:
// kept at the start of a subinterval or of a step, put back before it runs again.
using updated_values = std::vector<std::pair<int32_t, std::vector<double>>>;
updated_values keep_updated_values(std::string& errmes);
void put_back_updated_values(const updated_values& kept, std::string& errmes);
// At the end of an approximate complementarity run that calculates the subtotals: each
// subtotal of its single calculation combined with the earlier subintervals' and kept on the
// ENS work file for the accurate run's combination.
void combine_approximate_subtotals(const run_order::state& s, std::string& errmes);
// The updated values the current subinterval started from (empty for the first subinterval,
// which starts from the data files), and the same subinterval begun again from them as a new
// attempt (the accurate run of a model with complementarities).
const updated_values& subinterval_start_values();
void repeat_subinterval(std::string& errmes);

}  // namespace run_sim
