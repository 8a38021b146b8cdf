// The power program whose equation E_v has two library-written submatrices of c_v, for the
// descriptions its tests write with `describe` (power's source with a second term of c_v in
// E_v): two entries of the matrix in one row and column wherever both terms are nonzero.
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/simulation_frame.h"
#include "models/power/program.h"
#include "models/power/sequencers.h"
#include "models/power/storage.h"

namespace {

using simulation_frame::library_submatrix;

// E_v: c_v + (second term) c_v - 3 U U c_u = 0; E_y: p_y - 3 p_x = 0.
void m00002(generated_program::sequencer_args& a) {
    {
        simulation_frame::compiled_submatrix m(a, power::E_v, power::c_u, "E_v c_u");
        if (m.computes()) {
            m.add(1, -3.0f * power::value(power::U) * power::value(power::U));
            m.end_row();
            m.finish();
        }
    }
    library_submatrix(a);  // c_v
    library_submatrix(a);  // c_v again
    library_submatrix(a);  // p_x
    library_submatrix(a);  // p_y
}

}  // namespace

int main() {
    generated_program::description d = power::description("twice_test_model");
    d.submatrix_sequencers = {m00002};
    d.library_terms = {{{"E_v", "c_v"}, {"E_v", "c_v"}, {"E_y", "p_x"}, {"E_y", "p_y"}}};
    run_startup::run_program(d);
}
