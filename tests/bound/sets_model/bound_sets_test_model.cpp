// The bound_model program (models/test_bound) over sets: its first sequencer carries out the
// SETs and READs numbered after the model's eleven statements (those a description its tests
// write adds) before the model's own, so that such a description may declare the
// complementarity's coefficients and variables over sets. A library submatrix steps through
// at most four of an equation's sets, so every entry here is computed, element by element,
// the dummy's and the expression variable's too (a description for this program gives its
// equations no terms), and the descriptions add equation 3, E_mrk: p_aux (variable 6) =
// p_mrk, which keeps a row in the system when the sets are empty. Its storage holds the
// complementarity's coefficients (PSTD, PFLR, GSUP, the state CSTA) and variables (p_std and
// the expression and dummy variables) over sets 1 to BOUND_SETS; the market price, its
// variable, $del_Comp and p_aux are scalars, unless BOUND_EVERYTHING is 1: then they, the
// market price and E_mrk are over the sets too (a variable's entries sit in the column of the
// row's element), for descriptions whose every coefficient, variable and equation is over them.
// The description files the build writes beside it (from the model's own source) are not this
// program's.
#include <span>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "driver/coefficient_storage.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/simulation_frame.h"
#include "driver/statement_frame.h"
#include "driver/variable_storage.h"
#include "models/formula_table.h"
#include "models/test_bound/storage.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr bool everything = BOUND_EVERYTHING == 1;

std::vector<coefficient_storage::index> over_the_sets() {
    std::vector<coefficient_storage::index> over;
    for (int32_t setno = 1; setno <= BOUND_SETS; ++setno) over.push_back({setno, 0});
    return over;
}

// The arguments of the quantities that are scalars unless everything is over the sets.
std::vector<coefficient_storage::index> scalar_or_over_the_sets() {
    return everything ? over_the_sets() : std::vector<coefficient_storage::index>{};
}

coefficient_storage::store coefficients_over_the_sets() {
    using coefficient_storage::element;
    return coefficient_storage::store({{"PMRK", element::real, scalar_or_over_the_sets()},
                                       {"PSTD", element::real, over_the_sets()},
                                       {"PFLR", element::real, over_the_sets()},
                                       {"GSUP", element::real, over_the_sets()},
                                       {"CSTA", element::real, over_the_sets()}});
}

variable_storage::store variables_over_the_sets() {
    return variable_storage::store({{"p_mrk", scalar_or_over_the_sets()},
                                    {"p_std", over_the_sets()},
                                    {"$sup_StdFloor", over_the_sets()},
                                    {"$dum_StdFloor", over_the_sets()},
                                    {"$del_Comp", scalar_or_over_the_sets()},
                                    {"p_aux", scalar_or_over_the_sets()}});
}

constexpr int32_t model_statements = 11;

// The values of coefficient csno, its change array and variable vcno's solution, element by element.
std::span<float> values(int32_t csno) { return test_bound::coefficients().reals(csno); }
std::span<float> changes(int32_t csno) { return test_bound::coefficients().updates(csno); }

// CSTA = 1 where the floor is above the held price less the support (on the floor), else 2.
void f_csta() {
    using namespace test_bound;
    for (std::size_t i = 0; i < values(CSTA).size(); ++i) {
        values(CSTA)[i] = values(PFLR)[i] > values(PSTD)[i] - values(GSUP)[i] ? 1.0f : 2.0f;
    }
}

constexpr model_formulas::formula_row formulas[] = {{test_bound::CSTA, 5, 1, f_csta}};

void added_first(generated_program::sequencer_args& a) {
    const auto& m = mrmgcom1::vars();
    for (int32_t igno = model_statements + 1; igno <= m.numig; ++igno) {
        const std::string_view kind = fixed::trim(m.igtp(igno));
        if (kind == "st") statement_frame::set_step(igno, a);
        if (kind == "rd") statement_frame::read_write_step(igno, a);
    }
    for (int32_t igno = 1; igno <= 4; ++igno) statement_frame::read_write_step(igno, a);
    model_formulas::run_all(formulas, test_bound::coefficients(), a);
    statement_frame::read_write_step(11, a);  // DISPLAY PSTD
}

// One submatrix, a row per element of the equation's sets; `scalar` for a variable of one
// component in every row (unless everything is over the sets).
template <class Entry>
void rows(generated_program::sequencer_args& a, int32_t eqno, int32_t vcno, std::string_view label, bool scalar,
          Entry&& entry) {
    simulation_frame::compiled_submatrix m(a, eqno, vcno, label);
    if (!m.computes()) return;
    for (std::size_t i = 0; i < values(test_bound::CSTA).size(); ++i) {
        m.add(scalar && !everything ? 1 : static_cast<int32_t>(i) + 1, entry(i));
        m.end_row();
    }
    m.finish();
}

// The model's equations (models/test_bound/README.md), each submatrix in ascending variable number.
void computed_entries(generated_program::sequencer_args& a) {
    using namespace test_bound;
    const auto on_floor = [](std::size_t i) { return values(CSTA)[i] == 1.0f; };
    rows(a, E_sup, p_mrk, "E_sup p_mrk", true,
         [](std::size_t i) { return values(PMRK)[everything ? i : 0] / 100.0f; });
    rows(a, E_sup, p_std, "E_sup p_std", false, [](std::size_t i) { return -values(PSTD)[i] / 100.0f; });
    rows(a, E_sup, sup_StdFloor, "E_sup $sup_StdFloor", false, [](std::size_t) { return 1.0f; });
    rows(a, E_floor, p_std, "E_floor p_std", false,
         [&](std::size_t i) { return on_floor(i) ? values(PSTD)[i] / 100.0f : 0.0f; });
    rows(a, E_floor, sup_StdFloor, "E_floor $sup_StdFloor", false,
         [&](std::size_t i) { return on_floor(i) ? 0.0f : 1.0f; });
    rows(a, E_floor, dum_StdFloor, "E_floor $dum_StdFloor", false, [](std::size_t) { return -1.0f; });
    rows(a, E_floor, del_Comp, "E_floor $del_Comp", true, [&](std::size_t i) {
        return on_floor(i) ? -(values(PFLR)[i] - values(PSTD)[i]) : values(GSUP)[i];
    });
    // E_mrk (equation 3, the descriptions' own): p_aux (variable 6) - p_mrk = 0, a row of the
    // system when the sets have no elements (none either when everything is over the sets).
    if (everything) {
        rows(a, 3, p_mrk, "E_mrk p_mrk", false, [](std::size_t) { return -1.0f; });
        rows(a, 3, 6, "E_mrk p_aux", false, [](std::size_t) { return 1.0f; });
        return;
    }
    simulation_frame::compiled_submatrix mrk(a, 3, p_mrk, "E_mrk p_mrk");
    if (mrk.computes()) {
        mrk.add(1, -1.0f);
        mrk.end_row();
        mrk.finish();
    }
    simulation_frame::compiled_submatrix aux(a, 3, 6, "E_mrk p_aux");
    if (aux.computes()) {
        aux.add(1, 1.0f);
        aux.end_row();
        aux.finish();
    }
}

// Statements 8 to 10: UPDATE PMRK = p_mrk and PSTD = p_std (products), UPDATE (CHANGE) GSUP = $sup_StdFloor.
constexpr simulation_frame::update_statement update_pmrk{test_bound::PMRK, 8, 1, 8, 'p'};
constexpr simulation_frame::update_statement update_pstd{test_bound::PSTD, 9, 2, 9, 'p'};
constexpr simulation_frame::update_statement update_gsup{test_bound::GSUP, 10, 3, 10, 'c'};

void updates(generated_program::sequencer_args& a) {
    using namespace test_bound;
    auto& cs = coefficients();
    const auto solutions = [](int32_t vcno) { return variables().values(vcno); };
    simulation_frame::update_step(cs, update_pmrk, a, [&] {
        for (std::size_t i = 0; i < changes(PMRK).size(); ++i) {
            changes(PMRK)[i] = values(PMRK)[i] * solutions(p_mrk)[i] / 100.0f;
        }
    });
    simulation_frame::update_step(cs, update_pstd, a, [&] {
        for (std::size_t i = 0; i < changes(PSTD).size(); ++i) changes(PSTD)[i] = values(PSTD)[i] * solutions(p_std)[i] / 100.0f;
    });
    simulation_frame::update_step(cs, update_gsup, a, [&] {
        for (std::size_t i = 0; i < changes(GSUP).size(); ++i) changes(GSUP)[i] = solutions(sup_StdFloor)[i];
    });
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
    d.update_sequencers = {updates};
    d.storage = variable_storage::procedures(test_bound::coefficients(), test_bound::variables());
    d.hooks = variable_storage::hooks(test_bound::coefficients(), test_bound::variables());
    run_startup::run_program(d);
}
