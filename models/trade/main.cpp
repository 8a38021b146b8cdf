// The trade program: two areas, three wares and two primary inputs in a general equilibrium
// of constant returns (README.md), linearised in percentage changes, its income backsolved
// and its buyers' prices substituted out.
#include "base/fixed_text.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/variable_storage.h"
#include "models/trade/sequencers.h"
#include "models/trade/storage.h"

int main() {
    generated_program::description d;
    d.id.program = "trade";
    d.id.prognv = fixed::make("<trade 19-DEC-2026 (a MIRTA-generated program)>", 70);
    d.id.datepg = fixed::make("at 11:15:00 on 19-DEC-2026", 40);
    d.sequencers = {trade::m00001};
    d.submatrix_sequencers = {trade::m00002};
    d.backsolve_sequencers = {trade::m00003};
    d.update_sequencers = {trade::m00004};
    d.storage = variable_storage::procedures(trade::coefficients(), trade::variables());
    d.hooks = variable_storage::hooks(trade::coefficients(), trade::variables());
    run_startup::run_program(d);
}
