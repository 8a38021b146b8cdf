/*
 * Builds the table of phases for one run, hands it to run_order::run_all and then ends the process
 * through kvstop. The start-up phases are small lambdas over one program_run, so what the command
 * words and the options settle reaches later phases through that object.
 */
#include "driver/run_startup_program.h"

#include "base/escaping_exceptions.h"
#include "base/fixed_text.h"
#include "base/interrupts.h"
#include "base/process_exit.h"
#include "base/termination.h"
#include "base/units.h"
#include "driver/description_check.h"
#include "driver/run_end.h"
#include "driver/run_pass_phases.h"
#include "driver/run_setup.h"
#include "driver/run_sim_phases.h"
#include "driver/run_sim_servant.h"

namespace run_startup {

// The lambdas hold r by reference, so r must outlive every call made through p. The order matters
// too: the options phase reads the r.words that the command words fill, and the tables phase reads
// the description files that the options phase opens.
void install_startup_phases(program_run& r, run_order::phases& p) {
    using run_order::phase;
    p[phase::identity] = [&r](run_order::state&) { set_identity(r.id); };
    p[phase::start_values] = [](run_order::state&) { set_start_values(); };
    p[phase::library_startup] = [&r](run_order::state&) { library_startup(r.id, r.errmes); };
    p[phase::command_words] = [&r](run_order::state&) { read_command_words(r.id, r.words, r.errmes); };
    p[phase::options] = [&r](run_order::state&) { read_options(r.id, r.words, r.model, r.errmes); };
    p[phase::model_tables] = [&r](run_order::state&) { read_model_tables(r.id, r.model, r.errmes); };
}

void run_program(const generated_program::description& d,
                 std::function<void(run_order::phase, const run_order::state&)> observe) {
    // First, before the run starts any thread of its own: every later thread inherits the mask.
    interrupts::install();
    program_hooks::vars() = d.hooks;
    program_run r;
    r.id = d.id;
    run_passes::pass_state ps;
    run_order::phases p;
    p.observe = std::move(observe);
    install_startup_phases(r, p);
    // Replaces the entry that install_startup_phases has just set, adding the check of the
    // description once the tables are read. Installing the start-up phases after this would drop
    // the check.
    p[run_order::phase::model_tables] = [&r, &d](run_order::state&) {
        read_model_tables(r.id, r.model, r.errmes);
        description_check::check_program(d);
    };
    run_passes::install_pass_phases(d, r.model, ps, p);
    run_sim::install(d, r, ps, p);
    run_passes::install_subinterval_line(p);
    run_sim_servant::install(r, ps, p);
    using run_order::phase;
    p[phase::run_setup] = [&r, &ps](run_order::state& s) { run_setup::run_setup(r, ps, s); };
    p[phase::postsim_job_start] = [&r](run_order::state& s) { run_end::postsim_job_start(r, s); };
    p[phase::postsim_job_end] = [&r](run_order::state& s) { run_end::postsim_job_end(r, s); };
    p[phase::end_of_run] = [&r](run_order::state& s) { run_end::end_of_run(r, s); };
    run_order::state s;
    escaping_exceptions::install_terminate_handler();
    // The run's results wait under temporary names until it completes.
    units::stage_results(true);
    // The handler for exit_called has to stand ahead of the catch-all, which would otherwise pass
    // an ending already under way to stop_for_current_exception.
    try {
        run_order::run_all(s, p);
        // Routines hand warnings back in errmes; only an error text reaches kvstop.
        termination::kvstop(fixed::begins_with(r.errmes, 'E') ? r.errmes : std::string(70, ' '));
    } catch (const process_exit::exit_called&) {
        throw;  // the ending that tests install
    } catch (...) {
        escaping_exceptions::stop_for_current_exception("RUN_PROGRAM");
    }
}

}  // namespace run_startup
