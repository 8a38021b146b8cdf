// What the top of the Solution file describes, settled when it is written at the first step:
// the closure and shocks over the result variables, the retained components and the verbal
// description.
#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "base/cpch1.h"
#include "base/cplog2.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "closure/variable_table.h"
#include "complementarity/cp_blocks.h"
#include "closure/verbal_description.h"
#include "cmdfile/kvcm.h"
#include "driver/run_setup.h"
#include "driver/run_sim_phases.h"
#include "model/solution_storage.h"
#include "runfiles/run_files.h"
#include "shocks/subtotal_statements.h"
#include "stepsolve/condensed_info_headers.h"
#include "stepsolve/mgpf1.h"
#include "tables/condensation_tables.h"
#include "tables/run_options.h"

namespace run_sim {

namespace {

// The result variables as a table that components are chosen among.
struct result_table {
    std::vector<int32_t> ncomp, colbf, vcnind, vcstn;
    std::vector<std::string> vnam, lvn;
    closure_tables::variable_table table() const {
        return {static_cast<int32_t>(ncomp.size()), ncomp, vnam, colbf, false, lvn, true, vcnind, vcstn};
    }
};

result_table result_variables() {
    const auto& c = pvinc1::vars();
    result_table t;
    int32_t before = 0;
    int32_t arguments = 0;
    for (int32_t k = 1; k <= c.numbvc; ++k) {
        t.ncomp.push_back(c.bvcncp(k));
        t.colbf.push_back(before);
        before += c.bvcncp(k);
        t.vnam.emplace_back(c.bvcnam(k));
        t.lvn.emplace_back(c.bvclvn(k));
        t.vcnind.push_back(c.bvcnin(k));
        arguments += c.bvcnin(k);
    }
    for (int32_t i = 1; i <= arguments; ++i) t.vcstn.push_back(c.bvcstn(i));
    return t;
}

pointer_list pointers(const std::vector<int32_t>& counts, const mrmgcom1::column<int32_t>& list, int32_t length) {
    pointer_list p;
    p.counts = counts;
    p.list.assign(list.store().begin(), list.store().begin() + length);
    p.length = length;
    return p;
}

pointer_list chosen(const cmchss_result& r) {
    pointer_list p;
    p.counts = r.chosen.counts;
    p.list = r.chosen.list;
    p.length = static_cast<int32_t>(r.chosen.list.size());
    return p;
}

// The choice of the statements "<newdes> ... ;" among the components of `pool`.
pointer_list choose(std::string_view olddes, std::string_view newdes, char deflt, const pointer_list& pool,
                    const pointer_list& def, std::string& errmes) {
    const result_table t = result_variables();
    const closure_tables::variable_table table = t.table();
    const component_choice old{pool.counts, {pool.list.begin(), pool.list.begin() + pool.length}};
    const component_choice by_default{def.counts, {def.list.begin(), def.list.begin() + def.length}};
    const cmchss_args a{.olddes = olddes,
                        .newdes = newdes,
                        .deflt = deflt,
                        .table = table,
                        .old = old,
                        .def = by_default,
                        .mmcomp = pvinc5::sol().mmcomp};
    cmchss_result r;
    cmchss(a, r, errmes);
    return chosen(r);
}

void verbal_description_lines(solution_top& top, std::string& errmes) {
    // The user's method and steps: the approximate run of a complementarity model works
    // with a step plan of its own.
    const auto& in = cpin1::vars();
    const std::string method(fixed::trim(cpch1::vars().meth0));
    const int32_t nmsts0 = std::clamp(in.nmsts0, 0, 3);
    solution_method run;
    run.method = nmsts0 == 1 && in.mstsl0[0] == 1 && method == "euler" ? "johansen" : std::string_view(method);
    run.nmstsl = nmsts0;
    run.mstsl = std::span<const int32_t>(in.mstsl0.data(), static_cast<std::size_t>(nmsts0));
    run.nsint = mgrun1::counters().nsint;
    run.autacc = cplog4::vars().autac0;
    nvvdcf(run, kvcm::vars().store, errmes);
    const auto& d = verbal_description::vars();
    top.desc.assign(d.desc.begin(), d.desc.begin() + d.numdes);
}

// The user's calculations decide: the approximate run of a complementarity model has one of
// its own.
std::optional<pointer_list> xac_retained(const solution_top& top, std::string& errmes) {
    if (!xac_choice_wanted(cpin1::vars().nmsts0, mgdebg::is_on(1))) return std::nullopt;
    pointer_list all;
    const auto& c = pvinc1::vars();
    for (int32_t k = 1; k <= c.numbvc; ++k) all.counts.push_back(c.bvcncp(k));
    return choose("all", "XAC-retained", 'd', all, top.endogenous, errmes);
}

}  // namespace

solution_top prepare_top(std::string& errmes) {
    const run_setup::values& setup = run_setup::vars();
    const auto& p = pvinc5::sol();
    solution_top t;
    t.model = setup.files.model;
    t.version = setup.files.vers;
    t.modid = setup.files.modid;
    const result_counts counts = result_variable_counts(errmes);
    t.exogenous = pointers(counts.bexcmp, p.exlst, p.texlst);
    t.endogenous = pointers(counts.bndcmp, p.endlst, p.tndlst);
    t.shocked = pointers(counts.bshcmp, p.shlst, p.tshlst);
    kv_output::say("\\\\n CUMULATIVELY-RETAINED ENDOGENOUS\\\\n --------------------------------\\\\n");
    t.retained = choose("endogenous", "cumulatively-retained endogenous", 'a', t.endogenous, t.endogenous, errmes);
    verbal_description_lines(t, errmes);
    t.xac = xac_retained(t, errmes);
    t.shock.assign(static_cast<std::size_t>(std::max(1, p.mmshk)), 0.0f);
    const int32_t tshock = read_swk_shocks(run_files::vars().mgun1.swkun, t.shock, errmes);
    t.shock.resize(static_cast<std::size_t>(tshock));
    const auto& pf = mgpf1::vars();
    t.ulu28 = pf.ulu28;
    t.mmr = pf.mmr;
    t.ssl = setup.ssl;
    t.nsubtoac = setup.nsubtoac;
    return t;
}

void write_solution_top(std::string_view action, std::string& errmes) {
    state& v = vars();
    solution_top settled;
    bool written = false;
    top_steps steps;
    steps.prepare = [&] {
        settled = prepare_top(errmes);
        written = true;
        return settled;
    };
    const std::string style = kvbas1_variables::vars().programslfilewritetype;
    const int32_t slnun = run_files::vars().mgun1.slnun;
    steps.condensed_variable_headers = [&] { mgwcva("b", slnun, style, false, errmes); };
    steps.end_closure_analysis = [] {};
    // A model with complementarities has its top written by the approximate run, with the
    // user's closure and shocks; the accurate run writes nothing.
    steps.accurate_complementarity_run = cplog1::vars().cpdoac;
    steps.step_redone = cplog2::vars().cprdos;
    const std::string cndwkfil(fixed::trim(mgmemwf::vars().cndwkfil));
    mgssim(action, slnun, style, cndwkfil, steps, v.top, errmes);
    if (!written) return;
    // The lengths of the lists that the CND work file holds, for the readers at the end.
    pvinc5::sol().tcnlst = settled.retained.length;
    pvinc5::sol().tsxlst = settled.xac ? settled.xac->length : 0;
    auto& w = mgmemwf::vars();
    w.iscndwkfil = v.top.cnd.iscndwkfil;
    stop_on_error(errmes);
}

}  // namespace run_sim
