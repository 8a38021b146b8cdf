#include "models/power/sequencers.h"

#include <string>

#include "driver/simulation_frame.h"
#include "driver/statement_frame.h"
#include "models/power/storage.h"

namespace power {

using simulation_frame::compiled_submatrix;
using simulation_frame::library_submatrix;
using simulation_frame::update_statement;

void m00001(generated_program::sequencer_args& a) {
    for (int32_t igno = 1; igno <= 4; ++igno) statement_frame::read_write_step(igno, a);
}

namespace {

// E_v, c_u: one row, -3 U U in the column of c_u.
void s_v_u(generated_program::sequencer_args& a) {
    compiled_submatrix m(a, E_v, c_u, "E_v c_u");
    if (!m.computes()) return;
    m.add(1, -3.0f * value(U) * value(U));
    m.end_row();
    m.finish();
}

// Statement numbers 7 to 10; the model source has each statement on the line of its number.
constexpr update_statement update_u{U, 7, 1, 7, 'c'};
constexpr update_statement update_v{V, 8, 2, 8, 'c'};
constexpr update_statement update_x{X, 9, 3, 9, 'p'};
constexpr update_statement update_y{Y, 10, 4, 10, 'p'};

// FORMULA GAPV = V - U*U*U, the first formula, statement 11. Post-simulation: its action
// letter lets it run only in the post-simulation job, on the updated U and V.
void s00001(int32_t axtun, std::string& errmes) {
    statement_frame::run_formula({"GAPV", 11, 1, 11}, axtun, errmes, [](statement_frame::formula&) {
        value(GAPV) = value(V) - value(U) * value(U) * value(U);
    });
}

}  // namespace

// Each equation's submatrices in ascending variable number.
void m00002(generated_program::sequencer_args& a) {
    // E_v: c_v - 3 U U c_u = 0.
    s_v_u(a);
    library_submatrix(a);  // c_v
    // E_y: p_y - 3 p_x = 0.
    library_submatrix(a);  // p_x
    library_submatrix(a);  // p_y
}

std::vector<generated_program::description::library_term> library_terms() {
    return {{"E_v", "c_v"}, {"E_y", "p_x"}, {"E_y", "p_y"}};
}

void m00003(generated_program::sequencer_args& a) {
    // UPDATE (CHANGE) U = c_u; UPDATE (CHANGE) V = c_v.
    simulation_frame::update_step(coefficients(), update_u, a, [] { change(U) = solution(c_u); });
    simulation_frame::update_step(coefficients(), update_v, a, [] { change(V) = solution(c_v); });
    // UPDATE X = p_x; UPDATE Y = p_y: a product update by one variable, (c x)/100.
    simulation_frame::update_step(coefficients(), update_x, a, [] { change(X) = (value(X) * solution(p_x)) / 100.0f; });
    simulation_frame::update_step(coefficients(), update_y, a, [] { change(Y) = (value(Y) * solution(p_y)) / 100.0f; });
}

void m00004(generated_program::sequencer_args& a) {
    statement_frame::formula_step(11, "GAPV", a.errmes, [&] { s00001(a.axtun, a.errmes); });
    statement_frame::read_write_step(12, a);  // WRITE GAPV to file POWGAP, header GAPV
}

}  // namespace power
