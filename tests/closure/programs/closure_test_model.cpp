// The closure tests' model, written as a generated simulation program sets up its closure and
// shocks: start-up through the driver (options, Command file, its description files beside
// the binary, models/test_closure), the preliminary pass's sets, the storage set-up, the two
// levels formulas, then the condensed-variable lists (mgcvc), the closure (mgen), the shock
// statements (cmchsh) and the subtotals file (nvuist). It ends by writing the shock list to
// the text file "<Command file stem>.shk" (the closure and the shocked components per
// condensed variable, then one line per shocked column: column number and value).
// The steps it shares with the step tests' model are in support/test_model_program.
//
// Sets GOOD (corn, salt, wool), SITE (hill, vale), DRY (salt, wool) a subset of GOOD.
// Condensed variables qout(GOOD,SITE) % levels LEVQ, pgood(GOOD) %, tdry(DRY) change (ORIG_LEVEL 40),
// levy % levels LEVR; backsolved wbill(SITE). Condensed equation E_qdry(DRY,SITE): 4 rows.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "base/run_passes.h"
#include "driver/coefficient_storage.h"
#include "driver/statement_frame.h"
#include "files/sequential_files.h"
#include "model/solution_storage.h"
#include "support/test_model_program.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace {

using coefficient_storage::element;

enum set_number : int32_t { GOOD = 1, SITE, DRY };
enum coefficient_number : int32_t { LEVQ = 1, LEVR };

coefficient_storage::store& storage() {
    static coefficient_storage::store s({
        {"LEVQ", element::real, {{GOOD}, {SITE}}},
        {"LEVR", element::real, {}},
    });
    return s;
}

// Statements 1 to 4: the sets and the subset, as the preliminary pass runs them.
void m00001(generated_program::sequencer_args& a) {
    for (const int32_t ig : {1, 2, 3}) statement_frame::set_step(ig, a);
    statement_frame::subset_step(4, a);
}

// The two formulas, run directly once the storage exists (the simulation's first pass will
// run them through its sequencers): LEVQ(g,s) = 100 * ORD(g) + 10 * ORD(s); LEVR = 1.25 (the
// power of a levy of 25 %).
void levels_formulas() {
    auto levq = storage().reals(LEVQ);
    for (int32_t s = 1; s <= statement_frame::extent(SITE); ++s) {
        for (int32_t g = 1; g <= statement_frame::extent(GOOD); ++g) {
            levq[static_cast<std::size_t>(g - 1 + (s - 1) * statement_frame::extent(GOOD))] =
                static_cast<float>(100 * g + 10 * s);
        }
    }
    storage().reals(LEVR)[0] = 1.25f;
    auto& m = mrmgcom1::vars();
    for (const int32_t cs : {LEVQ, LEVR}) m.cscalc(cs) = "y";
}

// The condensed system's sizes and the two lists of condensed variables; returns the rows.
// The variables' component counts (ncp) and the closure's capacities and pointer lists
// (pvinc5 mmlist, mmcomp, mmncol, exlst, endlst, sbset1) are filled here from the loaded
// tables: the simulation driver's storage set-up at the end of the preliminary pass
// (mgobsz, the pvinc5 allocators) will fill them, and this function then shrinks to the two
// calls of mgcvc.
int32_t condensed_system(std::string& errmes) {
    const mgapr2_sizes sizes = test_model_program::condensed_lists(errmes);
    auto& p = pvinc5::sol();
    p.mmlist = p.mmcomp = p.mmncol = sizes.xmncol;
    p.exlst.assign(sizes.xmncol, 0);
    p.endlst.assign(sizes.xmncol, 0);
    p.sbset1.assign(sizes.xmncol, " ");
    return sizes.xmnrow;
}

std::string numbers(std::span<const int32_t> values) {
    std::string text;
    for (const int32_t v : values) text += " " + std::to_string(v);
    return text;
}

void write_shock_list(const std::string& name, const shock_list& list, std::string& errmes) {
    const auto& c = pvinc1::vars();
    std::vector<std::string> lines = {"exogenous" + numbers(std::span(c.excmp.store()).first(c.numcvc)),
                                      "shocked" + numbers(list.shkcmp)};
    int32_t at = 0;
    for (std::size_t k = 0; k < list.sset.size(); ++k) {
        if (list.sset[k] != 'y') continue;
        char value[32];
        std::snprintf(value, sizeof value, "%.6g", static_cast<double>(list.shock[static_cast<std::size_t>(at++)]));
        lines.push_back(std::to_string(k + 1) + " " + value);
    }
    test_model_program::write_lines(name, lines, "CLOSURE_TEST_MODEL", "Shock list", errmes);
}

void simulation_setup(run_startup::program_run& r) {
    std::string& errmes = r.errmes;
    closure_setup::setting s;
    s.model = "TESTCLOS";
    s.modid = "closure test model";
    s.nequat = condensed_system(errmes);
    const closure_setup::outcome o = test_model_program::closure(r, s);
    if (o.savelu) clseq(o.saveun, "keep", errmes);

    const shock_list list = test_model_program::shocks(r);
    int32_t sbtuni = 0;
    int32_t nsubto = 0;
    if (test_model_program::subtotals_file(list, sbtuni, nsubto, errmes)) clseq(sbtuni, "keep", errmes);
    write_shock_list(test_model_program::stem_of_command_file() + ".shk", list, errmes);
}

}  // namespace

int main() {
    const run_startup::identity id = test_model_program::identity("closure_test_model", "18-DEC-2026", "11:40:00");
    test_model_program::run(id, storage().hooks(), "CLOSURE_TEST_MODEL", [](run_startup::program_run& r) {
        test_model_program::sets_and_storage(r, m00001, [](generated_program::sequencer_args&) { levels_formulas(); });
        simulation_setup(r);
    });
}
