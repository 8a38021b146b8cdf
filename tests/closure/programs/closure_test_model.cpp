// The closure tests' model, written as a generated simulation program sets up its closure and
// shocks: start-up through the driver (options, Command file, its description files beside
// the binary, models/test_closure), the preliminary pass's sets, the storage set-up, the two
// levels formulas, then the condensed-variable lists (mgcvc), the closure (mgen), the shock
// statements (cmchsh) and the subtotals file (nvuist). It ends by writing the shock list to
// the text file "<Command file stem>.shk" (the closure and the shocked components per
// condensed variable, then one line per shocked column: column number and value).
//
// Sets GOOD (corn, salt, wool), SITE (hill, vale), DRY (salt, wool) a subset of GOOD.
// Condensed variables qout(GOOD,SITE) % levels LEVQ, pgood(GOOD) %, tdry(DRY) change,
// levy % levels LEVR; backsolved wbill(SITE). Condensed equation E_qdry(DRY,SITE): 4 rows.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "base/escaping_exceptions.h"
#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/process_exit.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "closure/condensed_variable_list.h"
#include "closure/variable_table.h"
#include "cmdfile/kvcm.h"
#include "driver/closure_setup.h"
#include "driver/coefficient_storage.h"
#include "driver/run_pass_phases.h"
#include "driver/run_startup_options.h"
#include "driver/run_startup_program.h"
#include "driver/statement_frame.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "model/model_report.h"
#include "tables/object_sizes.h"
#include "model/solution_storage.h"
#include "runfiles/run_files.h"
#include "sets/element_store_startup.h"
#include "shocks/shock_statements.h"
#include "shocks/subtotal_statements.h"
#include "shocks/subtotals_file.h"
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

void sets_and_storage(run_startup::program_run& r) {
    auto& t = mrmgcom1::vars();
    int32_t el2un = 0;
    mgrfe(run_files::vars().mgun1.axtun, t.mmnst, t.numst, t.stelst, t.stadd, t.stszub, el2un, r.errmes);
    mgtem(t.mmnst, t.numst, t.stelst, t.stadd, t.stszub, el2un, r.errmes);
    mgmels(t.mmnst, t.numst, t.stelst, r.errmes);
    pvinc1::run().prelim = true;
    generated_program::sequencer_args a;
    a.axtun = run_files::vars().mgun1.axtun;
    m00001(a);
    pvinc1::run().prelim = false;
    run_order::state s;
    s.config.pgdoeq = s.config.pgdsim = true;
    run_passes::storage_setup(s, r.errmes);
    levels_formulas();
}

// The condensed system's sizes (the model report's rows and columns) and the two lists of
// condensed variables. The variables' component counts (ncp) and the closure's capacities and
// pointer lists (pvinc5 mmlist, mmcomp, mmncol, exlst, endlst, sbset1) are filled here from
// the loaded tables: the simulation driver's storage set-up at the end of the preliminary
// pass (mgobsz, the pvinc5 allocators) will fill them, and this function then shrinks to the
// two calls of mgcvc.
int32_t condensed_system(std::string& errmes) {
    auto& m = mrmgcom1::vars();
    for (int32_t v = 1; v <= m.numvc; ++v) mgcvsiz("vc", v, m.ncp(v), errmes);
    mgapr2_sizes sizes;
    mgapr2("mg", true, true, sizes, errmes);
    auto& c = pvinc1::vars();
    mgcvc("c", m.numvc, m.vcnam, m.ncp, m.vcstat, c.numcvc, c.cvcnam, c.cvcncp, errmes);
    mgcvc("b", m.numvc, m.vcnam, m.ncp, m.vcstat, c.numbvc, c.bvcnam, c.bvcncp, errmes);
    auto& p = pvinc5::sol();
    p.mmlist = p.mmcomp = p.mmncol = sizes.xmncol;
    p.exlst.assign(sizes.xmncol, 0);
    p.endlst.assign(sizes.xmncol, 0);
    p.sbset1.assign(sizes.xmncol, " ");
    return sizes.xmnrow;
}

std::string stem_of_command_file() {
    std::string name(fixed::trim(kvbas1_variables::vars().cmdfil));
    if (name.size() > 4 && name.substr(name.size() - 4) == ".cmf") name.resize(name.size() - 4);
    return name;
}

std::string numbers(std::span<const int32_t> values) {
    std::string text;
    for (const int32_t v : values) text += " " + std::to_string(v);
    return text;
}

// The result file, created as a new file of the run so that a failure later removes it.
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
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    bool openok = false;
    opflpn(unit, name, "new", "formatted", openok, errmes);
    if (!openok) termination::error_stop("CLOSURE_TEST_MODEL", "E-Shock list not opened", 15500);
    for (const std::string& line : lines) {
        if (units::write_line(unit, line) != 0) termination::error_stop("CLOSURE_TEST_MODEL", "E-Shock list not written", 15500);
    }
    clseq(unit, "keep", errmes);
}

void simulation_setup(run_startup::program_run& r) {
    std::string& errmes = r.errmes;
    closure_setup::setting s;
    s.prognv = r.id.prognv;
    s.model = "TESTCLOS";
    s.modid = "closure test model";
    s.versn = 1;
    s.nequat = condensed_system(errmes);
    kvunit("new", s.envun, errmes);
    closure_setup::outcome o;
    mgen(s, o, kvcm::vars().store, errmes);
    if (o.savelu) clseq(o.saveun, "keep", errmes);

    auto& c = pvinc1::vars();
    const auto& p = pvinc5::sol();
    const cmchsh_args a{.levok = true,
                        .numucs = r.model.numucs,
                        .exocom = std::span(c.excmp.store()).first(c.numcvc),
                        .exolis = std::span(p.exlst.store()).first(p.texlst),
                        .texlis = p.texlst};
    shock_list list;
    list.shockl.assign(p.mmlist, 0);
    list.shock.assign(p.mmncol, 0.0f);
    shock_file file;
    kvunit("new", file.shkun, errmes);
    cmchsh(a, list, file, errmes);
    close_shock_file(file, errmes);

    component_choice shocked{list.shkcmp, {list.shockl.begin(), list.shockl.begin() + list.tshlis}};
    const auto table = closure_tables::condensed_variables(true, true);
    const std::string solution_file = stem_of_command_file() + ".sl4";
    nvuist_args u;
    u.basfil = solution_file;
    u.vectle = std::span(c.cvcncp.store()).first(c.numcvc);
    u.shocked = shocked;
    u.read_subtotal = subtotal_statement_reader(table, shocked, "shocked exogenous", true, u.store);
    bool sbtope = false;
    int32_t sbtuni = 0;
    int32_t nsubto = 0;
    kvunit("new", sbtuni, errmes);
    nvuist(u, sbtope, sbtuni, nsubto, errmes);
    if (sbtope) clseq(sbtuni, "keep", errmes);
    write_shock_list(stem_of_command_file() + ".shk", list, errmes);
}

}  // namespace

int main() {
    program_hooks::vars() = storage().hooks();
    run_startup::program_run r;
    r.id.program = "closure_test_model";
    r.id.prognv = fixed::make("<closure_test_model 18-DEC-2026 (a MIRTA-generated program)>", 70);
    r.id.datepg = fixed::make("at 11:40:00 on 18-DEC-2026", 40);
    escaping_exceptions::install_terminate_handler();
    try {
        run_startup::set_identity(r.id);
        run_startup::set_start_values();
        run_startup::library_startup(r.id, r.errmes);
        run_startup::read_command_words(r.words, r.errmes);
        run_startup::read_options(r.id, r.words, r.model, r.errmes);
        run_startup::read_model_tables(r.id, r.model, r.errmes);
        sets_and_storage(r);
        simulation_setup(r);
        termination::kvstop(fixed::begins_with(r.errmes, 'E') ? r.errmes : std::string(70, ' '));
    } catch (...) {
        escaping_exceptions::stop_for_current_exception("CLOSURE_TEST_MODEL");
    }
}
