/*
 * Assembles the description that run_program takes, joining the identity, the sequencers and the
 * two stores into one value.
 */
#include "models/power/program.h"

#include "base/fixed_text.h"
#include "driver/variable_storage.h"
#include "models/power/sequencers.h"
#include "models/power/storage.h"

namespace power {

run_startup::identity identity(const std::string& program) {
    run_startup::identity id;
    id.program = program;
    id.prognv = fixed::make("<" + program + " 19-DEC-2026 (a MIRTA-generated program)>", 70);
    id.datepg = fixed::make("at 08:30:00 on 19-DEC-2026", 40);
    return id;
}

generated_program::description description(const std::string& program) {
    generated_program::description d;
    d.id = identity(program);
    // m00001 holds statements 1 to 4 and m00004 the post-simulation statements 11 and 12.
    d.sequencers = {m00001, m00004};
    d.submatrix_sequencers = {m00002};
    d.update_sequencers = {m00003};
    d.storage = variable_storage::procedures(coefficients(), variables());
    d.hooks = variable_storage::hooks(coefficients(), variables());
    // The stores are static locals, so these pointers stay valid after d is returned.
    d.coefficients = &coefficients();
    d.variables = &variables();
    d.library_terms = library_terms();
    return d;
}

}  // namespace power
