/*
 * Packs sizes from the storage set-up, counts from the model tables and settings held in shared
 * run variables into two argument structs, then hands them to mgmem1 and mgmem2 in that order. The
 * two builders only copy and add, so whatever they read must already hold its final value when
 * estimate is called. The same errmes goes through both calls.
 */
#include "driver/run_memory_estimates.h"

#include "base/run_passes.h"
#include "driver/run_setup.h"
#include "driver/run_sim_phases.h"
#include "model/expression_values.h"
#include "model/memory_estimates.h"
#include "model/solution_storage.h"

namespace run_memory {

namespace {

// The coefficient and simulation arrays.
mgmem1_args simulation_arrays(const run_order::state& s, const mgapr2_sizes& sizes, const storage_totals& totals,
                              int32_t newterr_dim) {
    const run_setup::values& setup = run_setup::vars();
    const auto& p = pvinc5::sol();
    mgmem1_args a;
    a.doshck = setup.doshck;
    a.doeq = s.config.pgdoeq;
    a.doeqmd = s.config.pgdoeq;  // the flag the model report was given
    a.scaleq = run_sim::vars().scaleq;
    a.tlval = p.tlval;
    a.xmncol = sizes.xmncol;
    a.xmnrow = sizes.xmnrow;
    a.xmcomp = sizes.xmcomp;
    a.newterr_dim = newterr_dim;
    a.xmnrowdouble = sizes.xmnrowdouble;
    a.xmncoldouble = sizes.xmncoldouble;
    a.xmcompdouble = sizes.xmcompdouble;
    a.tpucm = totals.tpucmi8;
    a.xsmres = totals.xsmresi8;
    a.xbncol = totals.tbcol;
    a.xrcow = totals.xrcow;
    a.xmcndr = totals.xmcndr;
    a.mmsbt = p.mmsbt;
    // The live loop counter, not the configured number: under automatic accuracy the loop nest
    // resets it at every attempt to the current subinterval plus one, or to the current one when
    // that reaches the end of the shock.
    a.nsint = mgrun1::counters().nsint;
    a.autacc = s.config.autacc;
    a.nmstsl = p.nmstsl;
    return a;
}

// The arrays sized by the model description: each count of the statement file with the
// extra statements of its kind, files with room for three more.
mgmem2_args description_arrays(const run_startup::model_start& m, const run_order::state& s) {
    const axs_head& h = m.head;
    const startup_checks::extra_statement_counts& x = m.extra;
    const auto& stacks = pvinc1b::vars();
    mgmem2_args a;
    a.doeq = s.config.pgdoeq;
    a.pgdsim = s.config.pgdsim;
    a.tcsmvc = h.tcsmvc;
    a.xnumig = h.numig + x.nexig;
    // An extra statement counted in nexst adds two here, the other two kinds one each: 40 in the
    // tables with nexst 3, nexwr 2 and nexds 1 gives 40 + 6 + 2 + 1 = 49.
    a.xcsrig = h.tcsrig + 2 * x.nexst + x.nexwr + x.nexds;
    a.xnumst = h.numst + x.nexst;
    a.xnumss = h.numss + x.nexss;
    a.numcs = h.numcs;
    a.ncsstn = h.ncsstn;
    a.xnumwr = h.numwr + x.nexwr;
    a.numrd = h.numrd;
    // With 5 files in the tables and 2 extra ones this is 10.
    a.xnumfl = h.numfl + x.nexfl + 3;
    a.numvc = h.numvc;
    a.nvcstn = h.nvcstn;
    a.numeq = h.numeq;
    a.neqstn = h.neqstn;
    a.numcvc = h.numcvc;
    a.numbvc = h.numbvc;
    a.xcvcsn = h.xcvcsn;
    a.xbvcsn = h.xbvcsn;
    a.dmmtog = stacks.dmmtog;
    a.mxpvrs = h.mxpvrs;
    a.mxpvis = h.mxpvis;
    a.mxpvlg = h.mxpvlg;
    a.mxpvop = h.mxpvop;
    a.mxpvin = h.mxpvin;
    a.mxpvrc = h.mxpvrc;
    a.mxpvic = h.mxpvic;
    return a;
}

}  // namespace

void estimate(const run_startup::model_start& m, const run_order::state& s, const mgapr2_sizes& sizes,
              const storage_totals& totals, int32_t newterr_dim, std::string& errmes) {
    // Without a preliminary pass neither estimate is made and errmes keeps what the caller put in
    // it.
    if (!s.config.dopre) return;
    mgmem1(simulation_arrays(s, sizes, totals, newterr_dim), errmes);
    mgmem2(description_arrays(m, s), errmes);
}

}  // namespace run_memory
