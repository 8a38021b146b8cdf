// The model tables at start-up: the statement file's head, the tables allocated with room
// for the Command file's extra statements, the checks that the program, its description
// files and the library belong together, and the table file read.
#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/mgrun1.h"
#include "base/os_services.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "base/units.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "driver/run_sim_complementarity.h"
#include "driver/run_sim_phases.h"
#include "driver/run_startup_options.h"
#include "model/axt_reader.h"
#include "model/axt_reader_io.h"
#include "model/axt_reader_stores.h"
#include "model/expression_values.h"
#include "model/set_expressions.h"
#include "multistep/coefficient_scratch.h"
#include "runfiles/run_files.h"
#include "statements/membership_functions.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace run_startup {

namespace {

constexpr std::string_view caller = "REVERI";

[[noreturn]] void internal_error(std::string_view message) { termination::error_stop(caller, message, 15300); }

int32_t at_least_1(int32_t n) { return std::max(1, n); }

// Fixed work stores of the formula evaluator's strings.
void string_work_stores(const axs_head& h) {
    auto& v = mrmgcom1::vars();
    constexpr int32_t dimpvstrwork = 20000;
    v.mmpvstr = at_least_1(h.mxpvstr);
    axt_read::allocate_once(caller, v.pvstrlen, v.mmpvstr);
    axt_read::allocate_once(caller, v.pvstrstartpos, v.mmpvstr);
    axt_read::allocate_once(caller, v.pvstrwork, dimpvstrwork);
    v.dimpvstrwork = dimpvstrwork;
}

// A model without equations or without variables only handles data: no information files,
// and data jobs start in low memory unless the Command file says otherwise.
void data_only_settings(const axs_head& h, program_options::settings& o, std::string& errmes) {
    auto& modes = mgbas1::modes();
    modes.datamaniplowmem = false;
    modes.datamanipminmem = false;
    if (h.numeq != 0 && h.numvc != 0) return;
    o.wrcli = o.wrsvi = o.wrcdi = false;
    mgrun1::vars().wrsmz = false;
    if (h.numeq != 0 || h.numvc != 0) return;
    modes.datamaniplowmem = true;
    warn_no_effect("data job min memory", "in this system", kvcm::vars().store, errmes);
    cmpyn("data job low memory", modes.datamaniplowmem, "Using low memory for data jobs",
          "Not using low memory for data jobs", kvcm::vars().store, errmes);
    if (mgdebg::is_on(236)) {
        modes.datamanipminmem = true;
        coefficient_scratch::make_directory(run_files::vars().progscratchdir, errmes);
    }
}

int64_t description_bytes(int32_t axsun, int32_t axtun) {
    int64_t axs = 0;
    int64_t axt = 0;
    if (units::size(axsun, axs) != 0 || units::size(axtun, axt) != 0) internal_error("E-Description file sizes");
    return axs + axt;
}

void allocate_tables(const model_start& m, std::string& errmes) {
    const axs_head& h = m.head;
    const table_capacities c = capacities(h, m.extra, mgdebg::is_on(165));
    auto& v = mrmgcom1::vars();
    pvinc1::allcmv(at_least_1(h.tcsmvc), errmes);
    mrmgcom1::allig(at_least_1(c.statements), errmes);
    mrmgcom1::allfm(at_least_1(h.numfm), errmes);
    pvinc5::allin(at_least_1(c.index_names), errmes);
    mrmgcom1::allrig(at_least_1(c.coefficients_per_statement), errmes);
    mrmgcom1::allst("p", at_least_1(c.sets), errmes);
    mgbas1::mgantermssetexp(v.mmnst, errmes);
    mgbas1::mganumsetsingleton(v.mmnst, errmes);
    mrmgcom1::allss("p", at_least_1(c.subsets), errmes);
    mrmgcom1::allcs(at_least_1(h.numcs), errmes);
    axt_read::allocate_once(caller, v.cspos, v.mmncs);
    pvinc1::allcss(at_least_1(h.ncsstn), errmes);
    mrmgcom1::mgalwr(at_least_1(c.writes), errmes);
    mrmgcom1::alltr(at_least_1(c.transfers), errmes);
    mrmgcom1::mgalrd(at_least_1(h.numrd), errmes);
    mrmgcom1::mgalds(at_least_1(c.displays), errmes);
    mrmgcom1::allfl(at_least_1(c.files), errmes);
    mrmgcom1::allvc(h.pgdoeq ? at_least_1(h.numvc) : 1, errmes);
    pvinc1::allvcs(h.pgdoeq ? at_least_1(h.nvcstn) : 1, errmes);
    mrmgcom1::alleq(h.pgdoeq ? at_least_1(h.numeq) : 1, errmes);
    mrmgcom1::alleqs(h.pgdoeq ? at_least_1(h.neqstn) : 1, errmes);
    pvinc1::alloccinfo(h.pgdoeq ? at_least_1(h.topeqoccinfo) : 1, h.pgdoeq ? at_least_1(h.topvcoccinfo) : 1, errmes);
    pvinc1::allcvc(h.pgdoeq ? at_least_1(h.numcvc) : 1, errmes);
    pvinc1::allbvc(h.pgdoeq ? at_least_1(h.numbvc) : 1, errmes);
    pvinc1::allcvs(h.pgdsim ? at_least_1(h.xcvcsn) : 1, errmes);
    pvinc1::allbvs(h.pgdsim ? at_least_1(h.xbvcsn) : 1, errmes);
    pvcomp::mgalcp("p", at_least_1(h.numcp), errmes);

    set_table_counts(h);
}

// "When MIRTA was run, KVDIR=" with the package directory recorded at generation.
void creation_checks(const identity& id, model_start& m, int32_t axtun, std::string& errmes) {
    if (!mgdebg::is_on(26)) mgcaxd("mg", m.head.datexs, m.datext, m.axt, id.datepg, errmes);
    kv_output::kv_to_out('t', 0, "When MIRTA was run, KVDIR=\\\\b", "\"C:\\KV\"");
    const int32_t copr = axt_read::scalar(caller, axtun, "COPR");
    mgbas1::vars().usedoublec = mgbas1::vars().usedoubleu = copr == 8;
    mgcgrn(axtun, m.axt, errmes);
}

void program_flag_checks(const axs_head& h) {
    if (h.lowmem) termination::error_stop(caller, "E-LOWMEM and RUNTSS incompatible", 15500);
    if (h.pgdoeq && (h.ndewk || h.ucshm || h.pgdost || !h.pcshm || !h.skpsmd)) {
        internal_error("E-Program flag inconsistency");
    }
}

// The update statements: their kinds, coefficients and the runs of their quantities.
// Their counts are checked against the `bytes` of the description files before they size
// the tables.
void update_tables(model_start& m, int32_t axtun, int64_t bytes, std::string& errmes) {
    std::array<int32_t, 20> pgcn{};
    axt_read::ints(caller, axtun, "PGCN", pgcn, 13);
    m.numud = pgcn[10];
    axt_read::refuse_count(caller, axtun, "PGCN", "updates", m.numud, bytes);
    auto& v = mrmgcom1::vars();
    mrmgcom1::allud(at_least_1(m.numud), errmes);
    v.numud = m.numud;
    int32_t total = 0;
    if (m.numud >= 1) {
        axt_read::texts(caller, axtun, "UDTP", v.udtp, m.numud);
        axt_read::ints(caller, axtun, "UDLC", v.udlscn, m.numud);
        axt_read::ints(caller, axtun, "UDNC", v.udncvi, m.numud);
        axt_read::ints(caller, axtun, "UDCP", v.udcvip, m.numud);
        total = axt_read::checked_sum(caller, axtun, "UDNC", v.udncvi, m.numud,
                                      std::min<int64_t>(bytes, std::numeric_limits<int32_t>::max()));
    }
    mrmgcom1::alludcvi(at_least_1(total), errmes);
    if (m.numud > 0) axt_read::ints(caller, axtun, "UDCV", v.udcvi, total);
}

// The mapping functions; a mapping statement hands its post-simulation letter to its
// function. Their count is checked against the `bytes` of the description files.
void mapping_functions(int32_t axtun, int64_t bytes, std::string& errmes) {
    auto& v = mrmgcom1::vars();
    const int32_t nummf = axt_read::scalar(caller, axtun, "NOMF");
    axt_read::refuse_count(caller, axtun, "NOMF", "mapping functions", nummf, bytes);
    mrmgcom1::mgallmf("p", at_least_1(nummf), errmes);
    v.nummf = nummf;
    if (nummf >= 1) {
        axt_read::ints(caller, axtun, "MFDM", v.mfdomain, nummf);
        axt_read::check_numbers(caller, axtun, "MFDM", v.mfdomain, nummf, axt_read::sets());
        axt_read::ints(caller, axtun, "MFCD", v.mfcodomain, nummf);
        axt_read::check_numbers(caller, axtun, "MFCD", v.mfcodomain, nummf, axt_read::sets());
        axt_read::texts(caller, axtun, "MFGT", v.mfneededformgorpv, nummf);
    }
    for (int32_t ig = 1; ig <= v.numig; ++ig) {
        if (fixed::trim(v.igtp(ig)) != "mf") continue;
        const int32_t mf = v.igtbn(ig);
        if (mf < 1 || mf > nummf) axt_read::refuse(caller, axtun, "IGTN", "a mapping function out of range");
        v.mfpostsim(mf) = v.igpostsim(ig);
    }
    mrmgcom1::mgallmfval("p", 1, errmes);
}

// TPCR, the length of the range restrictions, sizes their table before the reader fills it
// from CSRT: a length other than CSRT's (none when the file has no CSRT) ends the run before
// anything is allocated.
int32_t range_restrictions_length(int32_t axtun) {
    const int32_t tpcr = axt_read::scalar(caller, axtun, "TPCR");
    const int32_t held = axt_read::values_in(axtun, "CSRT");
    if (tpcr != held) {
        axt_read::refuse(caller, axtun, "TPCR",
                         std::to_string(tpcr) + " range-restriction entries; header CSRT holds " +
                             std::to_string(held));
    }
    return tpcr;
}

// Each UPDATE's coefficient is one that the simulation updates (CSIU "y"), read with the
// coefficients after the update tables: the generated updates and the storage of updated
// values are laid out from CSIU.
void updated_coefficients_check(int32_t axtun) {
    const auto& v = mrmgcom1::vars();
    axt_read::check_numbers(caller, axtun, "UDLC", v.udlscn, v.numud, axt_read::coefficients());
    for (int32_t u = 1; u <= v.numud; ++u) {
        const int32_t cs = v.udlscn(u);
        if (v.csiufm(cs) == "y") continue;
        axt_read::refuse(caller, axtun, "CSIU",
                         "entry " + std::to_string(cs) + " is \"" + v.csiufm(cs) + "\", the coefficient of UPDATE " +
                             std::to_string(u));
    }
}

void evaluator_settings(model_start& m, int32_t axtun, std::string& errmes) {
    std::array<std::string, 1> letter = {std::string(1, ' ')};
    axt_read::texts(caller, axtun, "CITS", letter, 1);
    mrmgcom1::membership().haveconvertediinstosums = letter[0] == "y";
    axt_read::texts(caller, axtun, "SVFM", letter, 1);
    m.interpreter_stacks = letter[0] == "y";
    if (m.interpreter_stacks) {
        const axs_head& h = m.head;
        pvinc1b::allril(at_least_1(h.mxpvrs), at_least_1(h.mxpvis), at_least_1(h.mxpvlg), errmes);
        pvinc1b::alloir(at_least_1(h.mxpvop), at_least_1(h.mxpvin), at_least_1(h.mxpvrc), at_least_1(h.mxpvic),
                        errmes);
    }
    m.maxdimptrmgprog = axt_read::scalar(caller, axtun, "MXDP");
}

}  // namespace

void read_model_tables(const identity& id, model_start& m, std::string& errmes) {
    const auto& units = run_files::vars().mgun1;
    // The reader clears it for a model without complementarities.
    m.head.pgdocp = true;
    mgraxs(units.axsun, id.axs_version, m.head, errmes);
    const int64_t bytes = description_bytes(units.axsun, units.axtun);
    refuse_counts_beyond(units.axsun, m.head, bytes, errmes);
    string_work_stores(m.head);
    if (m.head.ucshm) internal_error("E-Expect UCSHM false");
    data_only_settings(m.head, m.options, errmes);
    allocate_tables(m, errmes);
    kvseha("off", errmes);
    if (mgdebg::is_on(260)) termination::error_stop(caller, "E-Error because DEBG(260) is set", 15500);
    creation_checks(id, m, units.axtun, errmes);
    program_flag_checks(m.head);

    pvinc1::alcsvr(at_least_1(range_restrictions_length(units.axtun)), errmes);
    update_tables(m, units.axtun, bytes, errmes);
    mgrxt1(units.axtun, "mg", m.datext, m.head.pgdoeq, m.numucs, errmes);
    updated_coefficients_check(units.axtun);
    mapping_functions(units.axtun, bytes, errmes);
    evaluator_settings(m, units.axtun, errmes);
    if (m.head.pgdoeq || m.head.pgdost) mgrxt2(units.axtun, "mg", m.head.pgdoeq, m.head.pgdsim, errmes);
    // The complementarities' tolerances, once they are known: a bad statement stops the run
    // before any file of its results is opened.
    std::string tolerance_error(70, ' ');
    run_sim_complementarity::read_tolerances(m.options.iscmdf, kvcm::vars().store, tolerance_error);
    run_sim::stop_on_error(tolerance_error);
    pvinc3::mgaiinsvsk("p", 1, 1, errmes);
}

}  // namespace run_startup
