// The trade program whose equation E_xprod has two library-written submatrices of xprod, for
// the descriptions its tests write with `describe` (trade's source with its term in xprod
// twice): two entries of the matrix in one row and column wherever both terms are nonzero.
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/simulation_frame.h"
#include "models/trade/program.h"

namespace {

// The first term in xprod of E_xprod: trade's own submatrices, which follow, start with the
// second.
void m00002(generated_program::sequencer_args& a) { simulation_frame::library_submatrix(a); }

}  // namespace

int main() {
    generated_program::description d = trade::description("trade");
    d.submatrix_sequencers.insert(d.submatrix_sequencers.begin(), m00002);
    d.library_terms->insert(d.library_terms->begin(), {"E_xprod", "xprod"});
    run_startup::run_program(d);
}
