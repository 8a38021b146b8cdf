// The power program: V = U^3 in changes and Y = X^3 in percentage changes, read from and
// updated in one header-array file. Every multi-step method's result can be worked out by
// hand.
#include "base/fixed_text.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/variable_storage.h"
#include "models/power/sequencers.h"
#include "models/power/storage.h"

int main() {
    generated_program::description d;
    d.id.program = "power";
    d.id.prognv = fixed::make("<power 19-DEC-2026 (a MIRTA-generated program)>", 70);
    d.id.datepg = fixed::make("at 08:30:00 on 19-DEC-2026", 40);
    d.sequencers = {power::m00001, power::m00004};
    d.submatrix_sequencers = {power::m00002};
    d.update_sequencers = {power::m00003};
    d.storage = variable_storage::procedures(power::coefficients(), power::variables());
    d.hooks = variable_storage::hooks(power::coefficients(), power::variables());
    run_startup::run_program(d);
}
