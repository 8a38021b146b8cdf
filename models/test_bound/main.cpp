// The bound_model program (the test_bound model): a held price with a floor under it (README.md). Above the floor
// the held price follows the market price and the support is 0; on the floor it stays there
// and the support takes up the difference.
#include "base/fixed_text.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/variable_storage.h"
#include "models/test_bound/sequencers.h"
#include "models/test_bound/storage.h"

int main() {
    generated_program::description d;
    d.id.program = "bound_model";
    d.id.prognv = fixed::make("<bound_model 19-DEC-2026 (a MIRTA-generated program)>", 70);
    d.id.datepg = fixed::make("at 15:40:00 on 19-DEC-2026", 40);
    d.sequencers = {test_bound::m00001};
    d.submatrix_sequencers = {test_bound::m00002};
    d.update_sequencers = {test_bound::m00003};
    d.storage = variable_storage::procedures(test_bound::coefficients(), test_bound::variables());
    d.hooks = variable_storage::hooks(test_bound::coefficients(), test_bound::variables());
    run_startup::run_program(d);
}
