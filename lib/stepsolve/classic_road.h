// The pieces of the classic step-solve road (mgsim) that its frame, its LU48 and LU28
// factorisations and the part after the factorisation share: what one call carries from
// phase to phase, what survives from call to call, and the phases themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_state.h"
#include "sparselu/lu48_controls.h"
#include "stepsolve/step_solve.h"

namespace classic_road {

// Kept from call to call (besides the pivot work file's areas).
struct kept {
    int32_t lhsnzpivot = 0;   // LHS entries of the step whose LU48 pivots are in force
    bool usedlu = false;      // the run's first factors came from an LU file of an earlier run
    bool uwfrf1 = false;      // the solve's refinement flag of the first step
    int32_t lhsnz_first = 0;  // LHS entries of the first step of the latest calculation 1
    // What the road did in the run, for its reports and tests.
    int32_t analyses = 0;     // fresh analyses (LU48 analysis or LU28A)
    int32_t reuses = 0;       // factorisations with the pivots of an earlier step that held
    int32_t failed_reuses = 0;
    int32_t restarts = 0;     // calls run again after the store was enlarged
    void reset() { *this = kept(); }
};
kept& vars();

// Where a call goes next; the frame walks them until `done`.
enum class stage {
    restart_point,          // phase 2: every call, and again after the store was enlarged
    lhs_formed,             // the LHS is in compressed columns: diagnostics and last checks
    path_chosen,            // the factors come from a file, or LU48 or LU28 is to run
    factorise,              // the factorisation proper (re-entered after a failed reuse)
    store_too_small,        // enlarge the store and run the call again
    after_factorisation,    // statistics, files, the solve and the end of the call
    first_step_copied,      // a later calculation's first step: only the measure of the solution
    done,
};

// The once-per-call values that survive a restart, and those that route the phases.
struct call {
    mgsim_kv::step_arguments& a;
    explicit call(mgsim_kv::step_arguments& args) : a(args) {}

    // Phase 1: kept across restarts.
    bool keepaddingtorupivlhslu48 = false;
    bool ikeep1read = false, modifypivotinfo = false, use48ajob2 = false;
    bool testlualternatives = false;
    int32_t lutestpass = 0;

    // Phase 2 on: cleared by a restart.
    bool canupv = true;
    bool use28 = false;
    bool uselu = false, reuslu = false;
    bool lhs_formed = false;
    int32_t lhsnz = 0, lhnzor = 0;
    int32_t lhscst = 1, lhsrst = 1;
    lu48::cntl_array cntl{};
    lu48::icntl_array icntl{};
    lu48::info_array info{};
    float rinfo = 0.0f;
    int32_t job = 1;
    bool nd48a = true, us48a = false, pvfail = false, realnz = false;
    bool modifypivotinfoallabove = false;
    bool nd28a = true, us28a = false;
    int32_t iflag = 0, strank = 0;
    // The LU alternatives test: an LU28 pass analyses afresh, and each pass's least sizes.
    bool lu28_forced_fresh = false;
    int32_t info3 = 0;  // INFO(3) of the step's LU48 analysis
    int32_t alt_minmmnz = 0, alt_minmmnz1 = 0, alt_minmmnz2 = 0;
    std::string shrdhd = "SHOC";
    // CPU and elapsed-time start marks of the factorisation.
    float cpu_start = 0.0f;
    int32_t year = 0, day = 0, seconds = 0;
    // The store as the step's equations left it, so that an enlarged store can be given the
    // same entries back (the enlargement does not keep the contents). When the LHS is taken
    // from a store over all columns, only the column pointers tell an entry's column: they
    // are kept too, since taking the endogenous columns overwrites them.
    std::vector<float> raw_coef;
    std::vector<int32_t> raw_row, raw_col, raw_colptr;
    int32_t raw_eqnz = 0;
    bool raw_kept = false;
    // The simulation work arrays are on their work file (shared memory): once per call.
    bool simulation_arrays_out = false;

    void clear_for_restart();
};

inline constexpr std::string_view caller_name = "MGSIM";
// Counts and positions are int32_t, as the store keeps them; spans are indexed by size_t.
inline std::size_t size(int32_t n) { return static_cast<std::size_t>(n); }
// An internal error of the road, under its name.
[[noreturn]] void internal_stop(std::string_view text, std::string& errmes);

// The frame's phases.

// The LU48 factorisation, fresh or with the pivots in force. Returns the next stage.
stage factorise_lu48(call& c);
// The LU48 choices that the reuse of pivots makes: whether this step is analysed afresh
// (nd48a, modifypivotinfo; the LHS copy of the pivots to come goes to the pivot work file),
// the analysis itself or, for a step without one, the pivot information of the earlier
// analysis brought back; and a structurally singular LHS (LU48 or LU28), reported and, where
// asked, modified for one step (the next stage then analyses it afresh).
void choose_reuse(call& c);
void analyse_or_restore(call& c);
stage structurally_singular(call& c);
// The formed LHS again in the store, in compressed columns, from the entries the equations
// left (for the structurally singular LHS, whose store the analysis has permuted).
void reform_lhs(call& c);
// LU28, with mgsim4's decision to reuse the pivots of an earlier step.
stage factorise_lu28(call& c);
// mgsim4: can the LU28 pivots in the pivot work file serve this step?
void mgsim4(int32_t kstepa, int32_t kmstsl, bool rupiv, bool canupv, int32_t pwkun, int32_t lhscst, bool& nd28a,
            int32_t idisp[2], int32_t& n2, std::string_view pivath, std::string& errmes);
// From the factors to the end of the call.
void after_factorisation(call& c);
// The least store sizes, the time and (debug switch 2) the block statistics of a
// factorisation computed in this call; each pass of the LU alternatives test reports them too.
void report_factorisation(call& c);
// The measure of the solution and what follows it, also for a later calculation's first step.
void measure_and_finish(call& c);
// The LU file or the pivot work file as the source of the factors; the next stage (the
// restart point when the store had to be enlarged first).
stage factors_from_files(call& c);

// The dump and stop switches of the formed LHS, and the LU alternatives test.
void formed_lhs_diagnostics(call& c);
void lu_alternatives_set_up(call& c);
void omitted_entries(call& c);
// Runs the six passes of the alternatives test on the formed LHS and ends the run.
[[noreturn]] void lu_alternatives_test(call& c);

}  // namespace classic_road
