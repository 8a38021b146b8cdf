// The power model with a Newton variable (description source models/test_newton): each
// equation also carries its levels error times $del_Newton, so that a correction pass, with
// only $del_Newton shocked (by 1), takes V back to U^3 and Y back to X^3 from the levels the
// Euler steps left.
#include <span>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "base/termination.h"
#include "driver/coefficient_storage.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/simulation_frame.h"
#include "driver/variable_storage.h"
#include "models/power/program.h"
#include "models/power/sequencers.h"

namespace {

enum coefficient_number : int32_t { U = 1, V, X, Y };
enum variable_number : int32_t { c_u = 1, c_v, p_x, p_y, del_newton };
enum equation_number : int32_t { E_v = 1, E_y };

coefficient_storage::store& coefficients() {
    using coefficient_storage::element;
    static run_state::registered<coefficient_storage::store> s(std::vector<coefficient_storage::coefficient>{
        {"U", element::real, {}},
        {"V", element::real, {}},
        {"X", element::real, {}},
        {"Y", element::real, {}},
    });
    return s;
}

variable_storage::store& variables() {
    static run_state::registered<variable_storage::store> s(std::vector<variable_storage::variable>{
        {"c_u", {}},
        {"c_v", {}},
        {"p_x", {}},
        {"p_y", {}},
        {"$del_Newton", {}},
    });
    return s;
}

template <class T>
T& only(std::span<T> a) {
    if (a.size() != 1) termination::error_stop("NWCOEF", "E-Storage not allocated", termination::internal_error);
    return a[0];
}

float& value(int32_t csno) { return only(coefficients().reals(csno)); }
float& change(int32_t csno) { return only(coefficients().updates(csno)); }
float solution(int32_t vcno) { return only(variables().values(vcno)); }

using simulation_frame::compiled_submatrix;
using simulation_frame::library_submatrix;
using simulation_frame::update_statement;

// E_v, c_u: -3 U U.
void s_v_u(generated_program::sequencer_args& a) {
    compiled_submatrix m(a, E_v, c_u, "E_v c_u");
    if (!m.computes()) return;
    m.add(1, -3.0f * value(U) * value(U));
    m.end_row();
    m.finish();
}

// E_v, $del_Newton: V - U^3, the levels error of the equation.
void s_v_n(generated_program::sequencer_args& a) {
    compiled_submatrix m(a, E_v, del_newton, "E_v $del_Newton");
    if (!m.computes()) return;
    m.add(1, value(V) - value(U) * value(U) * value(U));
    m.end_row();
    m.finish();
}

// E_y, $del_Newton: 100 (Y - X^3) / Y, the levels error as a percentage of Y.
void s_y_n(generated_program::sequencer_args& a) {
    compiled_submatrix m(a, E_y, del_newton, "E_y $del_Newton");
    if (!m.computes()) return;
    m.add(1, 100.0f * (value(Y) - value(X) * value(X) * value(X)) / value(Y));
    m.end_row();
    m.finish();
}

constexpr update_statement update_u{U, 7, 1, 7, 'c'};
constexpr update_statement update_v{V, 8, 2, 8, 'c'};
constexpr update_statement update_x{X, 9, 3, 9, 'p'};
constexpr update_statement update_y{Y, 10, 4, 10, 'p'};

void m00002(generated_program::sequencer_args& a) {
    // E_v: c_v - 3 U U c_u + (V - U^3) $del_Newton = 0.
    s_v_u(a);
    library_submatrix(a);  // c_v
    s_v_n(a);
    // E_y: p_y - 3 p_x + 100 (Y - X^3)/Y $del_Newton = 0.
    library_submatrix(a);  // p_x
    library_submatrix(a);  // p_y
    s_y_n(a);
}

void m00003(generated_program::sequencer_args& a) {
    simulation_frame::update_step(coefficients(), update_u, a, [] { change(U) = solution(c_u); });
    simulation_frame::update_step(coefficients(), update_v, a, [] { change(V) = solution(c_v); });
    simulation_frame::update_step(coefficients(), update_x, a, [] { change(X) = (value(X) * solution(p_x)) / 100.0f; });
    simulation_frame::update_step(coefficients(), update_y, a, [] { change(Y) = (value(Y) * solution(p_y)) / 100.0f; });
}

}  // namespace

int main() {
    // The reads are the power program's; the stores, submatrices and updates are this model's.
    generated_program::description d;
    d.id = power::identity("newton_test_model");
    d.sequencers = {power::m00001};
    d.submatrix_sequencers = {m00002};
    d.update_sequencers = {m00003};
    d.storage = variable_storage::procedures(coefficients(), variables());
    d.hooks = variable_storage::hooks(coefficients(), variables());
    run_startup::run_program(d);
}
