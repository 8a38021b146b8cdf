// The parameter program: computes the model's behavioural parameters and writes them.
#include "base/fixed_text.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "ormapar/sequencers.h"
#include "ormapar/storage.h"

int main() {
    generated_program::description d;
    d.id.program = "ormapar";
    d.id.prognv = fixed::make("<ormapar 01-JUL-2021 (a MIRTA-generated program)>", 70);
    d.id.datepg = fixed::make("at 14:22:07 on 01-JUL-2021", 40);
    d.sequencers = {ormapar::m00001, ormapar::m00002, ormapar::m00003, ormapar::m00004};
    d.replay_after = 3;  // the Command file's extra statements run before the mapping check
    d.hooks = ormapar::coefficients().hooks();
    run_startup::run_program(d);
}
