// ormasim, the main model's simulation program: its identity, its sequencers by phase
// (ormasim/generated/, from tools/ormasim/tables/), its storage and hooks, run by the driver.
#include "base/fixed_text.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "ormasim/generated/sequencers.h"
#include "ormasim/process_entry.h"
#include "ormasim/routine_support.h"

int main() {
    ormasim::prepare_process();
    ormasim::storage& s = ormasim::program_storage();
    generated_program::description d;
    d.id.program = "ormasim";
    d.id.prognv = fixed::make("<ormasim 19-DEC-2026 (a MIRTA-generated program)>", 70);
    d.id.datepg = fixed::make("at 18:00:00 on 19-DEC-2026", 40);
    d.sequencers = ormasim::statement_sequencers();
    d.submatrix_sequencers = ormasim::submatrix_sequencers();
    d.backsolve_sequencers = ormasim::backsolve_sequencers();
    d.update_sequencers = ormasim::update_sequencers();
    d.storage = s.procedures();
    d.hooks = s.hooks();
    run_startup::run_program(d);
}
