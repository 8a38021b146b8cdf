#include "models/test_bound/sequencers.h"

#include <string>
#include <string_view>

#include "driver/simulation_frame.h"
#include "driver/statement_frame.h"
#include "models/formula_table.h"
#include "models/test_bound/storage.h"

namespace test_bound {

using simulation_frame::compiled_submatrix;
using simulation_frame::library_submatrix;
using simulation_frame::update_statement;

namespace {

// ---- Formula 1 (statement 5) ----------------------------------------------------------------

// CSTA = 1 when the floor is above the held price less the support (on the floor), else 2.
// Equality counts as above the floor, as the states do.
void f_csta() { value(CSTA) = value(PFLR) > value(PSTD) - value(GSUP) ? 1.0f : 2.0f; }

using model_formulas::formula_row;

constexpr formula_row formulas[] = {
    {CSTA, 5, 1, f_csta},
};

bool on_floor() { return value(CSTA) == 1.0f; }

// ---- Compiled submatrices (one row each) ---------------------------------------------------

template <class Entry>
void one_entry(generated_program::sequencer_args& a, int32_t eqno, int32_t vcno, std::string_view label,
               Entry&& entry) {
    compiled_submatrix m(a, eqno, vcno, label);
    if (!m.computes()) return;
    m.add(1, entry());
    m.end_row();
    m.finish();
}

// Statement numbers 8 to 10; the model source has each statement on the line of its number.
constexpr update_statement update_pmrk{PMRK, 8, 1, 8, 'p'};
constexpr update_statement update_pstd{PSTD, 9, 2, 9, 'p'};
constexpr update_statement update_gsup{GSUP, 10, 3, 10, 'c'};

}  // namespace

void m00001(generated_program::sequencer_args& a) {
    for (int32_t igno = 1; igno <= 4; ++igno) statement_frame::read_write_step(igno, a);
    model_formulas::run_all(formulas, coefficients(), a);
    statement_frame::read_write_step(11, a);  // DISPLAY PSTD
}

// Each equation's submatrices in ascending variable number.
void m00002(generated_program::sequencer_args& a) {
    // E_sup: $sup_StdFloor - PSTD/100 p_std + PMRK/100 p_mrk = 0.
    one_entry(a, E_sup, p_mrk, "E_sup p_mrk", [] { return value(PMRK) / 100.0f; });
    one_entry(a, E_sup, p_std, "E_sup p_std", [] { return -value(PSTD) / 100.0f; });
    library_submatrix(a);  // $sup_StdFloor
    // E_floor, on the floor (CSTA 1): PSTD/100 p_std - (PFLR - PSTD) $del_Comp - $dum_StdFloor = 0;
    // above it (CSTA 2): $sup_StdFloor + GSUP $del_Comp - $dum_StdFloor = 0. With the dummy
    // exogenous and unshocked and $del_Comp shocked by 1, the held price is taken to its floor,
    // or the support to 0, over the run.
    one_entry(a, E_floor, p_std, "E_floor p_std", [] { return on_floor() ? value(PSTD) / 100.0f : 0.0f; });
    one_entry(a, E_floor, sup_StdFloor, "E_floor $sup_StdFloor", [] { return on_floor() ? 0.0f : 1.0f; });
    library_submatrix(a);  // $dum_StdFloor
    one_entry(a, E_floor, del_Comp, "E_floor $del_Comp",
              [] { return on_floor() ? -(value(PFLR) - value(PSTD)) : value(GSUP); });
}

void m00003(generated_program::sequencer_args& a) {
    // UPDATE PMRK = p_mrk; UPDATE PSTD = p_std: a product update by one variable, (c x)/100.
    simulation_frame::update_step(coefficients(), update_pmrk, a,
                                  [] { change(PMRK) = (value(PMRK) * solution(p_mrk)) / 100.0f; });
    simulation_frame::update_step(coefficients(), update_pstd, a,
                                  [] { change(PSTD) = (value(PSTD) * solution(p_std)) / 100.0f; });
    // UPDATE (CHANGE) GSUP = $sup_StdFloor.
    simulation_frame::update_step(coefficients(), update_gsup, a, [] { change(GSUP) = solution(sup_StdFloor); });
}

}  // namespace test_bound
