/*
 * Gathers the program's identity, its sequencers and its storage into the one description that
 * main hands to the driver.
 */
#include "ormasim/program.h"

#include "base/fixed_text.h"
#include "ormasim/generated/sequencers.h"
#include "ormasim/routine_support.h"

namespace ormasim {

generated_program::description program_description() {
    // The description keeps addresses inside this storage, so it must be the static one: a local
    // copy would leave them dangling after the return.
    storage& s = program_storage();
    generated_program::description d;
    d.id.program = "ormasim";
    d.id.prognv = fixed::make("<ormasim 19-DEC-2026 (a MIRTA-generated program)>", 70);
    d.id.datepg = fixed::make("at 18:00:00 on 19-DEC-2026", 40);
    d.sequencers = statement_sequencers();
    d.submatrix_sequencers = submatrix_sequencers();
    d.backsolve_sequencers = backsolve_sequencers();
    d.update_sequencers = update_sequencers();
    d.storage = s.procedures();
    d.hooks = s.hooks();
    d.coefficients = &s.coefficients;
    d.variables = &s.variables;
    d.library_terms = library_terms();
    return d;
}

}  // namespace ormasim
