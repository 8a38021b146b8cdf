/*
 * Takes a test model from its identity to its result files by calling the driver's, closure's and
 * shock routines in a fixed order. The function `run` owns the program_run and lends it to a body,
 * from which the other steps are called. Much of what passes between the steps goes through shared
 * tables (mrmgcom1, pvinc1, pvinc5), so an earlier step must have filled them. The lists of
 * condensed variables and the closure come before the shocks, and the list of shocks then goes to
 * the subtotals file. One errmes is handed along throughout.
 */
#include "support/test_model_program.h"

#include <span>

#include "base/escaping_exceptions.h"
#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/termination.h"
#include "base/units.h"
#include "closure/condensed_variable_list.h"
#include "closure/variable_table.h"
#include "cmdfile/kvcm.h"
#include "driver/coefficient_storage.h"
#include "driver/run_pass_phases.h"
#include "driver/run_startup_options.h"
#include "driver/statement_frame.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "model/solution_storage.h"
#include "model/string_store.h"
#include "model/subset_maps.h"
#include "runfiles/run_files.h"
#include "sets/element_store_startup.h"
#include "sets/set_statement_state.h"
#include "shocks/subtotal_statements.h"
#include "shocks/subtotals_file.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"

namespace test_model_program {

run_startup::identity identity(std::string_view program, std::string_view date, std::string_view time) {
    run_startup::identity id;
    id.program = std::string(program);
    id.prognv = fixed::make("<" + id.program + " " + std::string(date) + " (a MIRTA-generated program)>", 70);
    id.datepg = fixed::make("at " + std::string(time) + " on " + std::string(date), 40);
    return id;
}

// Neither path may come back to the caller: the normal one ends in kvstop, the other in the
// handler's stop.
void run(const run_startup::identity& id, const program_hooks::table& hooks, std::string_view caller,
         const std::function<void(run_startup::program_run&)>& body) {
    program_hooks::vars() = hooks;
    run_startup::program_run r;
    r.id = id;
    // Installed ahead of the try block, for exceptions no handler gets to see, such as one leaving
    // a noexcept function.
    escaping_exceptions::install_terminate_handler();
    try {
        run_startup::set_identity(r.id);
        run_startup::set_start_values();
        run_startup::library_startup(r.id, r.errmes);
        // The words read here are input to read_options, and the model it is given goes on to
        // read_model_tables, so these three keep their order.
        run_startup::read_command_words(r.id, r.words, r.errmes);
        run_startup::read_options(r.id, r.words, r.model, r.errmes);
        run_startup::read_model_tables(r.id, r.model, r.errmes);
        body(r);
        // Only a message beginning with 'E' is passed on as an error; any other text left in
        // errmes is replaced by 70 blanks.
        termination::kvstop(fixed::begins_with(r.errmes, 'E') ? r.errmes : std::string(70, ' '));
    } catch (...) {
        escaping_exceptions::stop_for_current_exception(caller);
    }
}

void sets_and_storage(run_startup::program_run& r, generated_program::sequencer sets,
                      const std::function<void(generated_program::sequencer_args&)>& formulas) {
    auto& t = mrmgcom1::vars();
    int32_t el2un = 0;
    mgrfe(run_files::vars().mgun1.axtun, t.mmnst, t.numst, t.stelst, t.stadd, t.stszub, el2un, r.errmes);
    mgtem(t.mmnst, t.numst, t.stelst, t.stadd, t.stszub, el2un, r.errmes);
    mgmels(t.mmnst, t.numst, t.stelst, r.errmes);
    // The stand-in runs its sets once, as its preliminary pass, without the stores of a
    // generated program: sizes, subsets and names are not settled at run time. Its SUBSET
    // statements are due in that pass, so they place their maps there.
    auto& st = set_statement::vars();
    st.dopre = true;
    st.runtsz = st.runtss = st.runtel = false;
    // As the preliminary pass of a program: the string stores start with one character and
    // the subset maps with one entry.
    pvinc4::allchcsmem("p", 1, r.errmes);
    psimmod2::allchcsmemps("p", 1, r.errmes);
    pvinc6::allssm("p", 1, r.errmes);
    pvinc1::run().prelim = true;
    generated_program::sequencer_args a;
    a.axtun = run_files::vars().mgun1.axtun;
    sets(a);
    // The flag covers the set statements alone: the storage set-up and the formulas must run with
    // it off.
    pvinc1::run().prelim = false;
    run_order::state s;
    s.config.pgdoeq = s.config.pgdsim = true;
    run_passes::storage_setup(r.model, s, r.errmes);
    formulas(a);
}

mgapr2_sizes condensed_lists(std::string& errmes) {
    auto& m = mrmgcom1::vars();
    // Variables are numbered from 1. The sizes come first because mgcvc below is given the
    // component counts in ncp.
    for (int32_t v = 1; v <= m.numvc; ++v) mgcvsiz("vc", v, m.ncp(v), errmes);
    mgapr2_sizes sizes;
    mgapr2("mg", true, true, sizes, errmes);
    auto& c = pvinc1::vars();
    // Both calls read the same variables and differ in the letter and in where the list goes; the
    // shocks and subtotals steps below use the "c" list.
    mgcvc("c", m.numvc, m.vcnam, m.ncp, m.vcstat, c.numcvc, c.cvcnam, c.cvcncp, errmes);
    mgcvc("b", m.numvc, m.vcnam, m.ncp, m.vcstat, c.numbvc, c.bvcnam, c.bvcncp, errmes);
    return sizes;
}

closure_setup::outcome closure(run_startup::program_run& r, closure_setup::setting& s) {
    std::string& errmes = r.errmes;
    s.prognv = r.id.prognv;
    s.versn = 1;
    // The setting is the caller's own object, so the unit number can still be read from it after
    // the return, and any identity or version put in it beforehand is overwritten.
    kvunit("new", s.envun, errmes);
    closure_setup::outcome o;
    mgen(s, o, kvcm::vars().store, errmes);
    return o;
}

shock_list shocks(run_startup::program_run& r) {
    std::string& errmes = r.errmes;
    auto& c = pvinc1::vars();
    const auto& p = pvinc5::sol();
    // The spans are views of the filled front of each store: with numcvc = 5, just the first five
    // entries of excmp are seen. They own nothing, so the stores must stay in place while cmchsh
    // runs, and each count must not exceed its store's size.
    const cmchsh_args a{.levok = true,
                        .numucs = r.model.numucs,
                        .exocom = std::span(c.excmp.store()).first(c.numcvc),
                        .exolis = std::span(p.exlst.store()).first(p.texlst),
                        .texlis = p.texlst};
    shock_list list;
    // Sized to capacity and zeroed before the statements are read; tshlis, not the vector's
    // length, tells how many entries of shockl count.
    list.shockl.assign(p.mmlist, 0);
    list.shock.assign(p.mmncol, 0.0f);
    shock_file file;
    kvunit("new", file.shkun, errmes);
    cmchsh(a, list, file, errmes);
    // The file's record is local, so its unit number would be lost at the return.
    close_shock_file(file, errmes);
    return list;
}

bool subtotals_file(const shock_list& list, int32_t& sbtun, int32_t& nsubto, std::string& errmes) {
    const auto& c = pvinc1::vars();
    // Copies just the used part: with 100 places and tshlis = 3, three entries are taken and the
    // unused zeros stay out.
    component_choice shocked{list.shkcmp, {list.shockl.begin(), list.shockl.begin() + list.tshlis}};
    const auto& p = pvinc5::sol();
    const component_choice exogenous{{c.excmp.store().begin(), c.excmp.store().begin() + c.numcvc},
                                     {p.exlst.store().begin(), p.exlst.store().begin() + p.texlst}};
    const auto table = closure_tables::condensed_variables(true, true);
    const std::string solution_file = stem_of_command_file() + ".sl4";
    nvuist_args u;
    u.basfil = solution_file;
    u.vectle = std::span(c.cvcncp.store()).first(c.numcvc);
    u.shocked = shocked;
    u.read_subtotal = subtotal_statement_reader(table, exogenous, "exogenous", true, u.store);
    // Starting values for a call that opens nothing: the caller then gets false and a count of 0.
    // As sbtun receives a unit number either way, the result, not the unit, tells whether there is
    // a file.
    bool sbtope = false;
    nsubto = 0;
    kvunit("new", sbtun, errmes);
    nvuist(u, sbtope, sbtun, nsubto, errmes);
    return sbtope;
}

// Blanks are trimmed first so that the suffix is compared at the name's real end. The match is
// case-sensitive and needs something before the suffix: "gragg.cmf" gives "gragg", while
// "GRAGG.CMF" and ".cmf" stay as they are.
std::string stem_of_command_file() {
    std::string name(fixed::trim(kvbas1_variables::vars().cmdfil));
    if (name.size() > 4 && name.substr(name.size() - 4) == ".cmf") name.resize(name.size() - 4);
    return name;
}

void write_lines(const std::string& name, const std::vector<std::string>& lines, std::string_view caller,
                 std::string_view what, std::string& errmes) {
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    bool openok = false;
    // A dump for the test to read, also after a failed run: written at its name ("nwk").
    opflpn(unit, name, "nwk", "formatted", openok, errmes);
    // Shared start of both messages: `what` = "report" gives "E-report not opened" or "E-report
    // not written".
    const std::string e = "E-" + std::string(what);
    if (!openok) termination::error_stop(caller, e + " not opened", termination::ordinary_error);
    for (const std::string& line : lines) {
        // A nonzero status means the line was not taken, and the first such line ends the run.
        // With no lines at all, the file is still created and kept, empty.
        if (units::write_line(unit, line) != 0) {
            termination::error_stop(caller, e + " not written", termination::ordinary_error);
        }
    }
    clseq(unit, "keep", errmes);
}

}  // namespace test_model_program
