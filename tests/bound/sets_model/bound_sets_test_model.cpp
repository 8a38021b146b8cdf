// The bound_model program (models/test_bound) whose first sequencer carries out the statements
// numbered after the model's eleven (READs and SETs that a description its tests write adds)
// before the model's own, so that such a description may declare the complementarity's
// coefficients and variables over sets. A library submatrix steps through at most four of
// the equation's sets, so every entry here is computed, the dummy's and the expression
// variable's too (a description for this program gives its equations no terms). Its storage
// holds the complementarity's coefficients (PSTD, PFLR, GSUP, the state CSTA) and variables
// (p_std and the expression and dummy variables) over sets 1 to BOUND_SETS, one element each
// in the runs here; the market price and its variable, and $del_Comp, stay scalars.
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "driver/coefficient_storage.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/simulation_frame.h"
#include "driver/statement_frame.h"
#include "driver/variable_storage.h"
#include "models/test_bound/sequencers.h"
#include "models/test_bound/storage.h"
#include "tables/mrmgcom1.h"

namespace {

std::vector<coefficient_storage::index> over_the_sets() {
    std::vector<coefficient_storage::index> over;
    for (int32_t setno = 1; setno <= BOUND_SETS; ++setno) over.push_back({setno, 0});
    return over;
}

coefficient_storage::store coefficients_over_the_sets() {
    using coefficient_storage::element;
    return coefficient_storage::store({{"PMRK", element::real, {}},
                                       {"PSTD", element::real, over_the_sets()},
                                       {"PFLR", element::real, over_the_sets()},
                                       {"GSUP", element::real, over_the_sets()},
                                       {"CSTA", element::real, over_the_sets()}});
}

variable_storage::store variables_over_the_sets() {
    return variable_storage::store({{"p_mrk", {}},
                                    {"p_std", over_the_sets()},
                                    {"$sup_StdFloor", over_the_sets()},
                                    {"$dum_StdFloor", over_the_sets()},
                                    {"$del_Comp", {}}});
}

constexpr int32_t model_statements = 11;

void added_first(generated_program::sequencer_args& a) {
    const auto& m = mrmgcom1::vars();
    for (int32_t igno = model_statements + 1; igno <= m.numig; ++igno) {
        if (fixed::trim(m.igtp(igno)) == "st") {
            statement_frame::set_step(igno, a);
        } else {
            statement_frame::read_write_step(igno, a);
        }
    }
    test_bound::m00001(a);
}

void entry(generated_program::sequencer_args& a, int32_t eqno, int32_t vcno, std::string_view label, float value) {
    simulation_frame::compiled_submatrix m(a, eqno, vcno, label);
    if (!m.computes()) return;
    m.add(1, value);
    m.end_row();
    m.finish();
}

// The model's equations (models/test_bound/README.md), each submatrix in ascending variable number.
void computed_entries(generated_program::sequencer_args& a) {
    using namespace test_bound;
    const bool on_floor = value(CSTA) == 1.0f;
    entry(a, E_sup, p_mrk, "E_sup p_mrk", value(PMRK) / 100.0f);
    entry(a, E_sup, p_std, "E_sup p_std", -value(PSTD) / 100.0f);
    entry(a, E_sup, sup_StdFloor, "E_sup $sup_StdFloor", 1.0f);
    entry(a, E_floor, p_std, "E_floor p_std", on_floor ? value(PSTD) / 100.0f : 0.0f);
    entry(a, E_floor, sup_StdFloor, "E_floor $sup_StdFloor", on_floor ? 0.0f : 1.0f);
    entry(a, E_floor, dum_StdFloor, "E_floor $dum_StdFloor", -1.0f);
    entry(a, E_floor, del_Comp, "E_floor $del_Comp", on_floor ? -(value(PFLR) - value(PSTD)) : value(GSUP));
}

}  // namespace

int main() {
    static_cast<coefficient_storage::store&>(test_bound::coefficients()) = coefficients_over_the_sets();
    static_cast<variable_storage::store&>(test_bound::variables()) = variables_over_the_sets();
    generated_program::description d;
    d.id.program = "bound_sets_test_model";
    d.id.prognv = fixed::make("<bound_sets_test_model 19-DEC-2026 (a MIRTA-generated program)>", 70);
    d.id.datepg = fixed::make("at 15:40:00 on 19-DEC-2026", 40);
    d.sequencers = {added_first};
    d.submatrix_sequencers = {computed_entries};
    d.update_sequencers = {test_bound::m00003};
    d.storage = variable_storage::procedures(test_bound::coefficients(), test_bound::variables());
    d.hooks = variable_storage::hooks(test_bound::coefficients(), test_bound::variables());
    run_startup::run_program(d);
}
