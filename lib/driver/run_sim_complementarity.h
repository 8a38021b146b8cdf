// The driver's side of complementarities: the Command file's statements as the tolerance
// statements read them, the tolerances of the model's complementarities, and the closure
// presetting on the run's model tables.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cmdfile/kvcm.h"
#include "complementarity/tolerances.h"
#include "driver/run_order.h"
#include "driver/run_pass_phases.h"
#include "driver/run_startup_program.h"
#include "startup/program_options.h"

namespace run_sim_complementarity {

// The statement store's lookups behind the tolerance statements.
class command_file_statements : public complementarity::statement_source {
public:
    explicit command_file_statements(kvcm::statement_store& store, std::string& errmes) : store_(store), errmes_(errmes) {}
    int32_t next(std::string_view phrase) override;
    std::string word(int32_t cmdnum, int32_t positn, int32_t skip, int32_t& nextp) override;
    void show(int32_t cmdnum, int32_t positn) override;

private:
    kvcm::statement_store& store_;
    std::string& errmes_;
};

// mgcpbt on pvcomp's tables: once, after the auxiliary table file is read, when the model has
// complementarities.
void read_tolerances(bool iscmdf, kvcm::statement_store& store, std::string& errmes);

// The plan of a simulation with complementarities: the approximate run, its step redos, the
// accurate run and the state checks, wrapped around the simulation's phases.
void install(run_startup::program_run& r, run_passes::pass_state& ps, run_order::phases& p);
// The model's complementarities are run with an approximate run (each subinterval twice).
bool approximate_runs();
// The end of the post-simulation job: automatic accuracy as the simulation had it (the job
// runs without it), for the end of the run's reports.
void postsim_job_end();
// The rule of that choice, from the "complementarity do_approx_run" option and whether the
// run simulates: for the run's files, set up before the plan takes the options.
bool approximate_runs_wanted(bool cpalsc, bool pgdsim);
// The approximate run is under way and an accurate run follows it (it is not skipped).
bool accurate_run_follows();
// The end of a subinterval of the accurate run: its states checked against the approximate
// run's (before the accuracy summary); false when the subinterval must be redone shorter.
bool subinterval_states(const run_order::state& s);
// A step of the approximate run whose left-hand side is singular: the states before the step,
// for the analysis of the singularity that the run's end reports.
void report_states(const run_order::state& s);

// After the updates of a step of the approximate run, under debug switches 131 and 133: the
// calculation's cumulative solution and first subtotal shown and compared (a difference ends
// the run).
void approximate_step_dumps();
// Once the approximate run that calculates the subtotals has ended, under debug switch 132:
// its cumulative solution and first subtotal shown.
void approximate_run_dump();

// The positions in coefficient csno (1-based, in the order of the complementarity's
// components, the first set fastest) of the components of a complementarity over the sets
// `over`, each the coefficient's own argument set or a subset of it; argok false when the
// coefficient refused them (with input recovery), isinc whether the positions increase.
void coefficient_positions(int32_t csno, std::span<const int32_t> over, std::vector<int32_t>& positions, bool& argok,
                           bool& isinc, std::string& errmes);

// A servant: no approximate run; the first pass of an accurate run is done (its DISPLAYs
// and WRITEs are the master's); of a model with complementarities it runs as the accurate run
// (a master starts servants in its accurate runs only).
void servant_run(bool accurate);

// After the subtotal statements are counted: whether the approximate run's cumulative solution
// becomes a subtotal of its own (its letter in /cpch2/, one more subtotal), and none in a
// servant of a model with complementarities.
void approximate_solution_subtotal(const program_options::settings& o, bool pgdsim, int32_t& nsubto, int32_t& nsubtoac);
// The subtotals are calculated on the approximate runs.
bool subtotals_on_approximate_run();
// The combination pass of an accurate run whose subtotals the approximate run calculated:
// the subtotal count and the work files' open flags of the run come back.
void accurate_combination_top();

// mgcpbc on the run's variables, condensed variables and complementarities.
void preset_closure(std::span<int32_t> excmp, std::span<int32_t> endcmp, int32_t dsset, int32_t sksset,
                    std::string& subset, bool iscmdf, std::string& errmes);

}  // namespace run_sim_complementarity
