/*
 * Packs a data program's name, stamps, sequencers and hooks into the driver's description, with
 * the identity text made to length 70 and the stamp to 40, marks it as having no equations and
 * runs it.
 */
#include "driver/data_program.h"

#include <string>

#include "base/fixed_text.h"
#include "driver/run_startup_program.h"

namespace generated_program {

description describe(const data_program& p) {
    description d;
    d.id.program = std::string(p.name);
    d.id.prognv = fixed::make("<" + std::string(p.name) + " " + std::string(p.generated) + " (a MIRTA-generated program)>", 70);
    d.id.datepg = fixed::make(p.stamp, 40);
    d.id.equations = false;
    d.sequencers = p.sequencers;
    d.replay_after = p.replay_after;
    d.hooks = p.hooks;
    return d;
}

void run_data_program(const data_program& p) { run_startup::run_program(describe(p)); }

}  // namespace generated_program
