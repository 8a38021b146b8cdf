// The closure set-up: tables of the condensed variables, the closure, its saving, the pivot threshold.
#include "driver/closure_setup.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "closure/closure_saving.h"
#include "closure/initial_closure.h"
#include "closure/variable_table.h"
#include "driver/run_sim_complementarity.h"
#include "files/unit_pool.h"
#include "model/axt_reader_stores.h"
#include "model/solution_storage.h"
#include "model/subset_maps.h"
#include "stepsolve/pivot_threshold.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace {

[[noreturn]] void internal_stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes("MGEN", text, termination::internal_error, errmes);
}

// The statement file counts the argument sets of the condensed variables (XCVCSN of record
// BENF), the table file gives each variable's: more of them than the count is a damaged
// description, the user's to replace.
[[noreturn]] void refuse_argument_count(int32_t room, std::string& errmes) {
    // Counts again over all condensed variables, because the caller stops at the first set that
    // does not fit and does not know the full number to report.
    const auto& m = mrmgcom1::vars();
    int32_t given = 0;
    for (int32_t v = 1; v <= m.numvc; ++v) given += m.vcstat(v)[0] == 'c' ? m.vcnind(v) : 0;
    kv_output::kv_to_out('t', 0, " %% Record 'BENF' of the auxiliary statement file leaves room for ",
                         std::to_string(room), " argument sets of condensed variables (XCVCSN); the table file gives them ",
                         std::to_string(given), ".");
    error_text::stop_with_errmes("MGEN", "E-DCVCSN error", termination::reached_by_input, errmes);
}

// The argument sets of the condensed variables, taken from those of all variables.
void condensed_arguments(std::string& errmes) {
    // Packs the sets of the condensed variables together, in variable order. With argument counts
    // 2, 1 and 2 and only the first and third condensed, entries 1 and 2 come from vcstn 1 and 2,
    // entries 3 and 4 from vcstn 4 and 5.
    const auto& m = mrmgcom1::vars();
    auto& c = pvinc1::vars();
    int32_t before = 0;  // argument sets of the variables before this one
    int32_t nc = 0;
    int32_t appended = 0;
    for (int32_t v = 1; v <= m.numvc; ++v) {
        const int32_t narg = m.vcnind(v);
        if (m.vcstat(v)[0] == 'c') {
            c.cvcnin(++nc) = narg;
            for (int32_t k = 1; k <= narg; ++k) {
                // Tested before the store, so nothing is written past the dcvcsn entries.
                if (++appended > c.dcvcsn) refuse_argument_count(c.dcvcsn, errmes);
                c.cvcstn(appended) = m.vcstn(before + k);
            }
        }
        // Advances for every variable, condensed or not, because vcstn holds the sets of them all.
        before += narg;
    }
}

// The levels coefficient of each condensed and backsolved variable, blank where none.
void levels_names(std::string& errmes) {
    // Fills two lists in one pass: bvclvn numbers the condensed and backsolved variables together,
    // cvclvn the condensed ones alone.
    const auto& m = mrmgcom1::vars();
    auto& c = pvinc1::vars();
    int32_t nb = 0;
    int32_t nc = 0;
    for (int32_t v = 1; v <= m.numvc; ++v) {
        const char status = m.vcstat(v)[0];
        if (status != 'c' && status != 'b') continue;
        std::string name = fixed::blanks(12);
        for (int32_t k = 1; k <= m.numcs; ++k) {
            // The first coefficient whose csdif names the variable is taken; later ones are
            // ignored.
            if (m.csdif(k) == v) {
                fixed::assign(name, m.csnam(k));
                break;
            }
        }
        // The counters run on past the declared sizes while the stores are held back, so surplus
        // variables damage no memory and the two checks after the loop still see the mismatch.
        if (++nb <= c.numbvc) fixed::assign(c.bvclvn(nb), name);
        if (status == 'c' && ++nc <= c.numcvc) fixed::assign(c.cvclvn(nc), name);
    }
    if (nc != c.numcvc) internal_stop("E - NUMCVC incorrect", errmes);
    if (nb != c.numbvc) internal_stop("E - NUMBVC incorrect", errmes);
}

// The condensed variables' closure as the closure routines hold it.
environment_file::closure current_closure(const closure_setup::setting& s) {
    // Copies names, component counts and the exogenous and endogenous counts, but not the
    // component lists. Entry v - 1 of each vector belongs to condensed variable v, the numbering
    // keep_closure relies on.
    const auto& c = pvinc1::vars();
    environment_file::closure e;
    e.model = fixed::make(s.model, environment_file::model_length);
    e.versn = s.versn;
    e.modid = fixed::make(s.modid, environment_file::modid_length);
    e.nvar = c.numcvc;
    for (int32_t v = 1; v <= c.numcvc; ++v) {
        e.vnam.push_back(fixed::make(c.cvcnam(v), environment_file::name_length));
        e.ncomp.push_back(c.cvcncp(v));
        e.excmp.push_back(c.excmp(v));
        e.endcmp.push_back(c.endcmp(v));
    }
    return e;
}

// The way back from current_closure, with the component lists added. std::copy checks no bounds,
// so the stores in pvinc5 must be at least as long as the lists in e.
void keep_closure(const environment_file::closure& e) {
    auto& c = pvinc1::vars();
    auto& p = pvinc5::sol();
    for (int32_t v = 1; v <= c.numcvc; ++v) {
        c.excmp(v) = e.excmp[static_cast<std::size_t>(v - 1)];
        c.endcmp(v) = e.endcmp[static_cast<std::size_t>(v - 1)];
    }
    p.texlst = e.texlst;
    p.tndlst = e.tndlst;
    std::copy(e.exlst.begin(), e.exlst.end(), p.exlst.store().begin());
    std::copy(e.endlst.begin(), e.endlst.end(), p.endlst.store().begin());
}

}  // namespace

// The condensed tables come first, then the closure is preset, settled by enini and copied back,
// and last saved. Two paths return early with abtsim set: giving up the closure, and a run without
// simulation that uses existing equations.
void mgen(const closure_setup::setting& s, closure_setup::outcome& o, kvcm::statement_store& store,
          std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGEN"};
    kv_callinfo::call_frame frame(name);
    if (s.caller != "pv" && s.caller != "mg") internal_stop("E-Unexpected CALLER: " + std::string(s.caller), errmes);
    condensed_arguments(errmes);
    levels_names(errmes);

    kv_output::kv_to_out_1('t', 0, "\\\\n CHOICE OF ECONOMIC ENVIRONMENT");
    bool iscmdf = false;
    kvcmdf(iscmdf, errmes);
    auto& c = pvinc1::vars();
    auto& p = pvinc5::sol();
    std::string subset(static_cast<std::size_t>(p.mmncol), ' ');
    // sbset1 may hold fewer than mmncol letters; the columns beyond it stay blank in subset and
    // are not copied back.
    const int32_t letters = std::min(p.mmncol, static_cast<int32_t>(p.sbset1.size()));
    for (int32_t k = 1; k <= letters; ++k) subset[static_cast<std::size_t>(k - 1)] = p.sbset1(k)[0];
    // Works directly on excmp and endcmp, limited to the numcvc variables in use. It has to run
    // before current_closure, which reads the same counts.
    run_sim_complementarity::preset_closure(std::span(c.excmp.store()).first(static_cast<std::size_t>(c.numcvc)),
                                            std::span(c.endcmp.store()).first(static_cast<std::size_t>(c.numcvc)),
                                            p.mmncol, 0, subset, iscmdf, errmes);

    pvinc6::setupssi4(errmes);
    int32_t before = 0;
    for (int32_t v = 1; v <= c.numcvc; ++v) {
        // Holds the number of columns before each variable: component counts 3, 4 and 2 give 0, 3
        // and 7.
        c.colbfc(v) = before;
        before += c.cvcncp(v);
    }
    const auto table = closure_tables::condensed_variables(true, true);
    // olupos is true only when existing equations are used and ludecomposetranspose is off.
    const initial_closure::setting is{.caller = s.caller,
                                      .table = table,
                                      .nequat = s.nequat,
                                      .unit1 = s.envun,
                                      .olupos = s.usoebc && !s.ludecomposetranspose,
                                      .mmlist = p.mmlist,
                                      .mmcomp = p.mmcomp,
                                      .llinew = 78,
                                      .initcm = true,
                                      .ssinav = s.ssinav,
                                      .prognv = s.prognv};
    environment_file::closure closure = current_closure(s);
    initial_closure::outcome io;
    enini(is, closure, subset, io, errmes);
    // Pairs with setupssi4 above and comes ahead of the give-up test, so that return is covered as
    // well.
    pvinc6::deallssi4(errmes);
    // Done before the give-up test, so changed subset letters reach sbset1 even when the closure
    // is abandoned.
    for (int32_t k = 1; k <= letters; ++k) p.sbset1(k)[0] = subset[static_cast<std::size_t>(k - 1)];
    o.luop = io.luopen;
    // Leaves before keep_closure, so the counts and lists that enini put in closure are not copied
    // to the shared blocks.
    if (io.giveup) {
        o.abtsim = true;
        return;
    }
    keep_closure(closure);

    std::string description = "SAVE";
    // Must come before the request is built, because savun copies o.saveun at that point.
    kvuni2("new", o.saveun, description, errmes);
    const closure_saving::save_request r{.useolu = o.luop,
                                         .dosim = s.pgdsim,
                                         .savun = o.saveun,
                                         .ludecomposetranspose = s.ludecomposetranspose,
                                         .prognv = s.prognv,
                                         .spfile = io.spfile,
                                         .modenv = io.modenv,
                                         .envstatement = io.envstatement};
    nvesvkv(r, closure, o.savelu, errmes);
    // The closure has been saved by now, so such a run ends here and does not reach nvusp.
    if (!s.pgdsim && s.usoebc) {
        o.abtsim = true;
        return;
    }
    nvusp(o.luop, s.envun, o.ulu28, store, errmes);
}
