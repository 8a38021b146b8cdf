/*
 * Fills in the trade model's description, handing the storage procedures and hooks the same two
 * stores that the sequencers work on.
 */
#include "models/trade/program.h"

#include "base/fixed_text.h"
#include "driver/variable_storage.h"
#include "models/trade/sequencers.h"
#include "models/trade/storage.h"

namespace trade {

generated_program::description description(const std::string& program) {
    generated_program::description d;
    d.id.program = program;
    d.id.prognv = fixed::make("<" + program + " 19-DEC-2026 (a MIRTA-generated program)>", 70);
    d.id.datepg = fixed::make("at 11:15:00 on 19-DEC-2026", 40);
    d.sequencers = {m00001};
    d.submatrix_sequencers = {m00002};
    // m00003 computes earn from the solutions of wfac and supf, since E_dcom has it substituted
    // out.
    d.backsolve_sequencers = {m00003};
    d.update_sequencers = {m00004};
    d.storage = variable_storage::procedures(coefficients(), variables());
    d.hooks = variable_storage::hooks(coefficients(), variables());
    d.coefficients = &coefficients();
    d.variables = &variables();
    // Twelve terms, in the order of m00002's library_submatrix calls.
    d.library_terms = library_terms();
    return d;
}

}  // namespace trade
