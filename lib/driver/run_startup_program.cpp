#include "driver/run_startup_program.h"

#include "base/termination.h"

namespace run_startup {

namespace {

// The loop configuration of a run without simulation; a simulating run needs the run
// set-up (steps, subintervals, method) that later phases provide.
void configure(const model_start& m, run_order::configuration& c) {
    const bool pgdoeq = m.head.pgdoeq && !m.options.tneq;
    c.pgdoeq = pgdoeq;
    c.pgdsim = m.head.pgdsim && pgdoeq && !m.options.tnsm;
}

}  // namespace

void install_startup_phases(program_run& r, run_order::phases& p) {
    using run_order::phase;
    p[phase::identity] = [&r](run_order::state&) { set_identity(r.id); };
    p[phase::start_values] = [](run_order::state&) { set_start_values(); };
    p[phase::library_startup] = [&r](run_order::state&) { library_startup(r.id, r.errmes); };
    p[phase::command_words] = [&r](run_order::state&) { read_command_words(r.words, r.errmes); };
    p[phase::options] = [&r](run_order::state&) { read_options(r.id, r.words, r.model, r.errmes); };
    p[phase::model_tables] = [&r](run_order::state& s) {
        read_model_tables(r.id, r.model, r.errmes);
        configure(r.model, s.config);
    };
    p[phase::run_setup] = [](run_order::state& s) {
        if (s.config.pgdsim) {
            termination::error_stop("REVERI", "E-Simulation runs are not available in this program yet", 15500);
        }
    };
}

void run_program(const identity& id, run_order::phases& p) {
    program_run r;
    r.id = id;
    install_startup_phases(r, p);
    run_order::state s;
    run_order::run_all(s, p);
    termination::kvstop(std::string(70, ' '));
}

}  // namespace run_startup
