// ormasim, the main model's simulation program, run by the driver.
#include "driver/run_startup_program.h"
#include "ormasim/process_entry.h"
#include "ormasim/program.h"

int main() {
    ormasim::prepare_process();
    run_startup::run_program(ormasim::program_description());
}
