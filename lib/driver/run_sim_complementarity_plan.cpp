// The plan of a simulation of a model with complementarities: each subinterval run first as an
// approximate Euler run whose steps are redone when a component changes state inside them,
// then, unless the accurate run is skipped, again with the user's settings and the closure and
// shocks that hold every component in the state the approximate run reached; the state checks
// at the end of each step, of each subinterval of the accurate run and of the simulation.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/cpdbl2.h"
#include "base/cplog2.h"
#include "base/cplog9.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "complementarity/complementarity_frame.h"
#include "complementarity/cp_blocks.h"
#include "complementarity/run_switch.h"
#include "complementarity/step_redo.h"
#include "driver/run_setup.h"
#include "driver/run_sim_complementarity.h"
#include "driver/run_sim_phases.h"
#include "driver/statement_dispatch.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "har/new_file_close.h"
#include "har/putheaders.h"
#include "har/sequential_blocks.h"
#include "har/sequential_search.h"
#include "manual/kvmanref.h"
#include "model/axt_reader_stores.h"
#include "model/coefficient_memory.h"
#include "model/solution_storage.h"
#include "multistep/mslave.h"
#include "multistep/updated_data.h"
#include "runfiles/data_files.h"
#include "runfiles/run_files.h"
#include "shocks/subinterval_shocks.h"
#include "sparselu/mgmnz.h"
#include "statements/component_values.h"
#include "stepsolve/step_solve.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"
#include "tables/run_options.h"

namespace run_sim_complementarity {

namespace {

constexpr std::string_view caller = "REVERI";
using m_str::str;

// What the plan keeps over the run.
struct plan_state {
    bool decided = false;
    bool approx_mode = false;      // the approximate run is done (pgdocp of the plan)
    std::string xnenv, shenv;      // closure and shocks recorded at the first step and at "acc"
    int32_t redos = 0;             // steps of the approximate runs redone
    bool accurate_begun = false;   // an accurate run has started
    run_passes::pass_state* passes = nullptr;  // the WRITE and DISPLAY settings of the passes
    // The open flags of the PNS and ENS work files as the run's set-up left them.
    bool files_kept = false, pnsop = false, ensop = false;
    // The Command file's complementarity options, taken once.
    bool options_taken = false;
    bool cpalsc = true;
    int32_t cpstar = -1;
    float cpslmf = 0.005f;
    // Automatic accuracy as the simulation had it, put back when the post-simulation job ends.
    bool autacc = false, autac0 = false;
    void reset() { *this = plan_state(); }
};

plan_state& plan() {
    static run_state::registered<plan_state> p;
    return p;
}

template <class T>
std::span<const T> first(const mrmgcom1::column<T>& c, int32_t n) {
    const auto& v = c.store();
    return std::span<const T>(v.data(), std::min(v.size(), static_cast<std::size_t>(std::max(n, 0))));
}

// The other layers' copies of the run's complementarity mode.
void mirror_mode() {
    const auto& l = cplog1::vars();
    auto& f = mgsim_kv::facts();
    f.cpdoap = l.cpdoap;
    f.cpdoac = l.cpdoac;
    f.cpslen = cpdbl2::vars().cpslen;
    f.cpslenpreviousstep = cpdbl3::vars().cpslenpreviousstep;
    f.autac0 = cplog4::vars().autac0;
    auto& d = mgrun1::dispatch();
    d.cpdoap = l.cpdoap;
    d.cpdoac = l.cpdoac;
    d.cpskac = cplog7::vars().cpskac ? 1 : 0;
    if (cplog1a::vars().cpfstpasdoneaccrun) d.cpfstpasdoneaccrun = true;
    mgrun1::dump().cpdoap = l.cpdoap;
}

// The run settings as the switch sees them, and back into every place that reads them.
complementarity::run_settings current_settings(const run_startup::program_run& r, const run_order::state& s) {
    const run_setup::values& setup = run_setup::vars();
    complementarity::run_settings x;
    x.method = fixed::make(pvinc1::run().method, 6);
    x.nmstsl = s.config.nmstsl;
    x.mstsl = s.config.mstsl;
    x.nmstps = s.nmstps;
    x.extrap = s.config.extrap;
    x.autacc = s.config.autacc;
    x.svef = setup.svef;
    x.dsalls = r.model.options.dsalls;
    x.wtalls = r.model.options.wtalls;
    const run_passes::pass_state* ps = plan().passes;
    x.dowr = ps ? ps->settings.pgdowr : mgrun1::dispatch().pgdowr;
    x.dods = ps ? ps->settings.pgdods : setup.pgdods;
    x.dolev = setup.dolev;
    x.usoebc = setup.files.usoebc;
    x.ksinta = mgrun1::counters().ksinta + 1;  // the attempt about to start
    return x;
}

void install_settings(const complementarity::run_settings& x, run_order::state& s) {
    s.config.method = std::string(fixed::trim(x.method));
    s.config.nmstsl = x.nmstsl;
    s.config.mstsl = x.mstsl;
    s.config.extrap = x.extrap;
    s.config.autacc = x.autacc;
    s.nmstps = x.nmstps;
    pvinc1::run().method = fixed::make(x.method, 6);
    auto& p = pvinc5::sol();
    p.nmstsl = x.nmstsl;
    p.mstsl = x.mstsl;
    run_setup::values& setup = run_setup::vars();
    setup.extrap = x.extrap;
    setup.nmstps = x.nmstps;
    setup.files.autacc = x.autacc;
    setup.svef = x.svef;
    mgrun1::dispatch().pgdowr = x.dowr;
    // The WRITEs and DISPLAYs of the run's passes follow the settings, planned afresh.
    if (run_passes::pass_state* ps = plan().passes) {
        if (ps->settings.pgdowr != x.dowr || ps->settings.pgdods != x.dods) ps->planfixed = false;
        ps->settings.pgdowr = x.dowr;
        ps->settings.pgdods = x.dods;
    }
}

// The run's closure and shocks and the model's tables as the frame reads them.
complementarity::frame_tables tables() {
    const auto& cp = pvcomp::vars();
    complementarity::frame_tables t;
    t.numcp = cp.numcp;
    const auto ncp = static_cast<std::size_t>(std::max(cp.numcp, 0));
    t.cpint = std::span<const std::array<int32_t, 11>>(cp.cpint.store()).first(ncp);
    t.cpchar = std::span<const std::string>(cp.cpchar.store()).first(ncp);
    t.cpeactol = std::span<const float>(cp.cpeactol.store()).first(ncp);
    t.cpbactol = std::span<const float>(cp.cpbactol.store()).first(ncp);
    return t;
}

// The levels at the start of a later subinterval, in the packed layout of the pre-simulation
// levels: each levels variable's block from its coefficient's values at that start. The
// accurate run's shocks take the variables from there to the states the approximate run of
// the subinterval reached.
void subinterval_start_levels(std::vector<float>& levels) {
    const run_sim::updated_values& kept = run_sim::subinterval_start_values();
    if (kept.empty()) return;
    const auto& m = mrmgcom1::vars();
    std::size_t at = 0;
    for (int32_t v = 1; v <= m.numvc; ++v) {
        const std::string_view st = m.vcstat(v);
        if ((st != "c" && st != "b") || m.vclev(v) == 0) continue;
        const auto n = static_cast<std::size_t>(std::max(m.ncp(v), 0));
        for (const auto& [cs, values] : kept) {
            if (cs != m.vclev(v) || values.size() < n || at + n > levels.size()) continue;
            for (std::size_t i = 0; i < n; ++i) levels[at + i] = static_cast<float>(values[i]);
        }
        at += n;
    }
}

struct frame_data {
    std::string vcstat, cvctp;
    std::vector<int32_t> csdif, cvcncp, colbfc, ncp, vclev;
    std::vector<std::string> csnam, cvcnam;
    std::vector<float> prelev;
    complementarity::frame_tables t;
};

void fill(frame_data& d, bool from_subinterval_start) {
    const auto& m = mrmgcom1::vars();
    const auto& c = pvinc1::vars();
    const auto& p = pvinc5::sol();
    d.t = tables();
    for (int32_t v = 1; v <= m.numvc; ++v) {
        d.vcstat += m.vcstat(v).empty() ? ' ' : m.vcstat(v)[0];
        d.ncp.push_back(m.ncp(v));
        d.vclev.push_back(m.vclev(v));
    }
    for (int32_t cs = 1; cs <= m.numcs; ++cs) {
        d.csdif.push_back(m.csdif(cs));
        d.csnam.push_back(m.csnam(cs));
    }
    for (int32_t v = 1; v <= c.numcvc; ++v) {
        d.cvcncp.push_back(c.cvcncp(v));
        d.colbfc.push_back(c.colbfc(v));
        d.cvctp += c.cvctp(v).empty() ? 'c' : c.cvctp(v)[0];
        d.cvcnam.push_back(c.cvcnam(v));
    }
    d.prelev = p.prelev.store();
    if (from_subinterval_start) subinterval_start_levels(d.prelev);
    auto& t = d.t;
    t.vcstat = d.vcstat;
    t.csdif = d.csdif;
    t.csnam = d.csnam;
    t.cvcncp = d.cvcncp;
    t.colbfc = d.colbfc;
    t.cvctp = d.cvctp;
    t.cvcnam = d.cvcnam;
    t.levels = complementarity::levels_layout{d.vcstat, d.ncp, d.vclev, d.csdif};
    t.prelev = d.prelev;
    const auto n = static_cast<std::size_t>(c.numcvc);
    t.excmp.assign(c.excmp.store().begin(), c.excmp.store().begin() + static_cast<std::ptrdiff_t>(n));
    t.endcmp.assign(c.endcmp.store().begin(), c.endcmp.store().begin() + static_cast<std::ptrdiff_t>(n));
    t.shcomp.assign(c.shcomp.store().begin(), c.shcomp.store().begin() + static_cast<std::ptrdiff_t>(n));
    const auto cap = static_cast<std::size_t>(std::max(p.mmlist, 1));
    const auto list = [cap](const mrmgcom1::column<int32_t>& l) {
        std::vector<int32_t> v(l.store().begin(), l.store().end());
        v.resize(std::max(v.size(), cap), 0);
        return v;
    };
    t.exlst = list(p.exlst);
    t.endlst = list(p.endlst);
    t.shlst = list(p.shlst);
    t.texlst = p.texlst;
    t.tndlst = p.tndlst;
    t.tshlst = p.tshlst;
    t.shock.assign(p.shock.store().begin(), p.shock.store().begin() + std::clamp(p.tshock, 0, static_cast<int32_t>(p.shock.size())));
    t.xnenv = plan().xnenv;
    t.shenv = plan().shenv;
}

// The closure and shocks that "acc" rebuilt, into the run's lists.
void take_closure(const complementarity::frame_tables& t) {
    auto& c = pvinc1::vars();
    auto& p = pvinc5::sol();
    for (int32_t v = 1; v <= c.numcvc; ++v) {
        const auto i = static_cast<std::size_t>(v - 1);
        c.excmp(v) = t.excmp[i];
        c.endcmp(v) = t.endcmp[i];
        c.shcomp(v) = t.shcomp[i];
    }
    const auto copy = [](const std::vector<int32_t>& from, int32_t count, mrmgcom1::column<int32_t>& to) {
        if (count > static_cast<int32_t>(to.size())) {
            termination::error_stop(caller, "E-Closure lists of the accurate run longer than MMLIST", termination::internal_error);
        }
        for (int32_t k = 1; k <= count; ++k) to(k) = from[static_cast<std::size_t>(k - 1)];
    };
    copy(t.exlst, t.texlst, p.exlst);
    copy(t.endlst, t.tndlst, p.endlst);
    copy(t.shlst, t.tshlst, p.shlst);
    p.texlst = t.texlst;
    p.tndlst = t.tndlst;
    p.tshlst = t.tshlst;
    const auto tshock = static_cast<int32_t>(t.shock.size());
    if (tshock > static_cast<int32_t>(p.shock.size())) {
        p.shock.store().resize(static_cast<std::size_t>(tshock), 0.0f);
        p.mmshk = std::max(p.mmshk, tshock);
    }
    for (int32_t k = 1; k <= tshock; ++k) p.shock(k) = t.shock[static_cast<std::size_t>(k - 1)];
    p.tshock = tshock;
}

// What the frame reads of the run through the driver.
class driver_access : public complementarity::run_access {
public:
    std::vector<int32_t> argument_sets(int32_t csno) override {
        const auto& m = mrmgcom1::vars();
        std::vector<int32_t> sets;
        for (int32_t i = 0; i < m.csnind(csno); ++i) sets.push_back(m.csstn(m.csstnp(csno) + i));
        return sets;
    }
    int32_t set_size(int32_t set) override { return mrmgcom1::vars().ssz(set); }
    std::vector<double> coefficient_values(int32_t csno, bool updated) override {
        std::string errmes(70, ' ');
        int64_t n = 0;
        mgcvsizi8("cs", csno, n, errmes);
        run_sim::stop_on_error(errmes);
        std::vector<float> reals(static_cast<std::size_t>(std::max<int64_t>(n, 1)), 0.0f);
        std::vector<double> doubles(reals.size(), 0.0);
        std::vector<int32_t> ints(1, 0);
        value_targets targets;
        targets.outrealarray = reals;
        targets.copytodouble = true;
        targets.outdoublearray = doubles;
        targets.outintarray = ints;
        mgcuvtvsd("mg", "cs", csno, updated, targets, errmes);
        run_sim::stop_on_error(errmes);
        doubles.resize(static_cast<std::size_t>(std::max<int64_t>(n, 0)));
        return doubles;
    }
    void component_positions(int32_t csno, int32_t over_csno, std::vector<int32_t>& positions, bool& argok,
                             bool& isinc) override {
        std::string errmes(70, ' ');
        const std::vector<int32_t> over = argument_sets(over_csno);
        coefficient_positions(csno, over, positions, argok, isinc, errmes);
        run_sim::stop_on_error(errmes);
    }
    std::string component_args(int32_t cvn, int32_t component) override {
        std::string errmes(70, ' ');
        std::string text(128, ' ');
        int32_t length = 0;
        mgcvac("vc", cvn, true, component, std::array<int32_t, 7>{}, ",", true, text, length, errmes);
        run_sim::stop_on_error(errmes);
        text.resize(static_cast<std::size_t>(std::clamp(length, 0, 128)));
        const std::size_t at = text.find('(');
        return at == std::string::npos ? std::string() : text.substr(at);
    }
    void manual_reference(std::string_view id, std::string_view older) override {
        std::string errmes(70, ' ');
        kvmanref::manreftt(id, older, errmes);
    }
    void rewrite_shocks(std::span<const float> shock) override {
        std::string errmes(70, ' ');
        const int32_t swkun = run_files::vars().mgun1.swkun;
        int32_t mmrlr = 0;
        kvbnf1("mmrlr", mmrlr, errmes);
        kvrew(swkun, errmes);
        std::string tempch(4, ' ');
        posfil(swkun, "SHCI", tempch, errmes);
        run_sim::stop_on_error(errmes);
        const std::vector<float> nothing(1, 0.0f);
        wr1r1b(swkun, shock.empty() ? std::span<const float>(nothing) : shock, 1, static_cast<int32_t>(shock.size()),
               mmrlr, "    ", errmes);
        run_sim::stop_on_error(errmes);
    }
    // One complementarity's state table on the SLC file, over its sets and "$CPINFO".
    void write_slc_header(const complementarity::slc_header& h) override {
        const auto& m = mrmgcom1::vars();
        std::string errmes(70, ' ');
        const auto acdim = static_cast<int32_t>(h.sizes.size());
        std::array<int64_t, 7> dims{1, 1, 1, 1, 1, 1, 1};
        // An empty set leaves the table no components: the header has none either.
        for (int32_t i = 0; i < acdim && i < 7; ++i) {
            dims[static_cast<std::size_t>(i)] = h.sizes[static_cast<std::size_t>(i)];
        }
        const std::array<int64_t, 7> start{1, 1, 1, 1, 1, 1, 1};
        std::vector<std::string> setnames, names;
        std::string known;
        std::vector<int32_t> elad, elno;
        for (std::size_t i = 0; i < h.sets.size(); ++i) {
            const int32_t set = h.sets[i];
            setnames.push_back(fixed::make(m.stnam(set), 12));
            const bool has_names = m.stelst(set) == "k";
            known += has_names ? 'k' : 'u';
            elad.push_back(static_cast<int32_t>(names.size()) + 1);
            elno.push_back(0);
            if (has_names) {
                for (int32_t e = 1; e <= m.ssz(set); ++e) names.push_back(fixed::make(pvinc3::vars().stel(m.stadd(set) + e - 1), 12));
            }
        }
        setnames.push_back(fixed::make("$CPINFO", 12));
        known += 'k';
        elad.push_back(static_cast<int32_t>(names.size()) + 1);
        elno.push_back(0);
        names.insert(names.end(), h.cpinfo.begin(), h.cpinfo.end());
        putheaders::put7re_args a;
        a.unitnr = run_files::vars().slcun;
        a.header = h.name;
        a.arr = h.values;
        a.dimarr = dims;
        a.stposarray = start;
        a.hmtowritearray = dims;
        a.acdim = acdim;
        a.csname = h.coefficient;
        a.ddset = acdim;
        a.stname = setnames;
        a.stelst = known;
        a.elno = elno;
        a.elad = elad;
        a.mmel = static_cast<int32_t>(names.size());
        a.stel = names;
        a.lname = h.longname;
        putheaders::put7re(a, errmes);
        run_sim::stop_on_error(errmes);
    }
    void close_slc(bool delete_it) override {
        auto& f = run_files::vars();
        // The post-simulation job still writes the set and subset tables, and closes the file.
        if (!delete_it && run_setup::vars().dopostsimpass1) return;
        std::string errmes(70, ' ');
        if (delete_it) {
            clseq(f.slcun, "delete", errmes);
        } else {
            kvfnrp("SLC file", f.slcun, errmes);
            clnwhf(f.slcun, "keep", errmes);
            f.kpslc = true;
        }
        run_sim::stop_on_error(errmes);
        kvunit("end", f.slcun, errmes);
        f.slcop = false;
    }
};

complementarity::frame_call call_of(const run_order::state& s) {
    const auto& k = mgrun1::counters();
    const auto& f = run_files::vars();
    complementarity::frame_call c;
    c.kstep = k.kstep;
    c.ksint = k.ksint;
    c.nsint = k.nsint;
    c.pgdocp = plan().approx_mode;
    c.autacc = s.config.autacc;
    c.pgdocpsim = plan().approx_mode;
    c.wrslc = f.slcop;
    c.cpalsc = plan().cpalsc;
    c.delnewslc = f.delnewslc;
    return c;
}

// One action of the frame on the run's tables; "acc" gives back the closure and shocks.
complementarity::frame_call act(std::string_view action, const run_order::state& s) {
    frame_data d;
    fill(d, action == "acc" && mgrun1::counters().ksint > 1);
    complementarity::frame_call c = call_of(s);
    driver_access access;
    std::string errmes(70, ' ');
    complementarity::mgcpsc(action, c, d.t, access, errmes);
    run_sim::stop_on_error(errmes);
    plan().xnenv = d.t.xnenv;
    plan().shenv = d.t.shenv;
    if (action == "acc") take_closure(d.t);
    return c;
}

// The options of the statement table into the blocks that the complementarity routines read.
void take_options(const run_startup::program_run& r) {
    plan_state& p = plan();
    if (p.options_taken) return;
    p.options_taken = true;
    const program_options::settings& o = r.model.options;
    p.cpalsc = o.cpalsc;
    p.cpstar = o.cpstar >= 1 ? o.cpstar : -1;
    p.cpslmf = o.cpslmf;
    cplog5::vars().cprsar = o.cprsar;
    cplog6::vars().cpsbef = o.cpsbef;
    cplog7::vars().cpskac = o.cpskac;
    cplog8::vars().cpsubtotonapprox = o.cpsubtotonapprox;
}

bool mode() {
    plan_state& p = plan();
    if (!p.decided) {
        p.decided = true;
        const run_setup::values& setup = run_setup::vars();
        p.approx_mode = approximate_runs_wanted(p.cpalsc, setup.pgdsim);
    }
    return p.approx_mode;
}

bool approx_run() { return mode() && cplog1::vars().cpdoap; }

// The subtotals are calculated in one of the two runs: there the run's count and the work
// files of the earlier subintervals' results, none in the other.
void subtotals_of_the_run(bool here) {
    plan_state& st = plan();
    auto& f = run_files::vars();
    if (!st.files_kept) {
        st.files_kept = true;
        st.pnsop = f.mglg1.pnsop;
        st.ensop = f.mglg1.ensop;
    }
    const int32_t n = run_setup::vars().nsubtoac;
    pvinc5::sol().nsubto = here ? n : 0;
    if (here && n > 0) {
        f.mglg1.pnsop = st.pnsop;
        f.mglg1.ensop = st.ensop;
    } else {
        f.mglg1.pnsop = f.mglg1.ensop = false;
    }
}

// Top of a subinterval: the approximate run starts, or, when it has just ended, the accurate run.
void subinterval_top(run_startup::program_run& r, run_order::state& s) {
    auto& l = cplog1::vars();
    std::string errmes(70, ' ');
    if (!l.cpdoap) {
        // After an accurate run (of the subinterval before, or of this one rejected by the
        // accuracy test) the approximate run starts again from the closure and shocks of the
        // start of the simulation, recorded by the shock step.
        if (plan().accurate_begun && cplog1::vars().cpdoac) {
            auto& c = pvinc1::vars();
            auto& p = pvinc5::sol();
            const auto n = static_cast<std::size_t>(c.numcvc);
            std::string cpxnap, cpshap;
            for (int32_t col = 1; col <= pvinc1::run().totcol; ++col) {
                cpxnap += p.cpxnap(col).empty() ? ' ' : p.cpxnap(col)[0];
                cpshap += p.cpshap(col).empty() ? ' ' : p.cpshap(col)[0];
            }
            complementarity::closure_lists lists{std::span(c.excmp.store()).first(n), std::span(c.endcmp.store()).first(n),
                                                 std::span(c.shcomp.store()).first(n), std::span(p.exlst.store()),
                                                 std::span(p.endlst.store()), std::span(p.shlst.store())};
            complementarity::mgcpep(cpxnap, cpshap, first(c.cvcncp, c.numcvc), lists, errmes);
            run_sim::stop_on_error(errmes);
            p.texlst = lists.texlst;
            p.tndlst = lists.tndlst;
            p.tshlst = lists.tshlst;
        }
        complementarity::run_settings x = current_settings(r, s);
        complementarity::mgcppr("approx", plan().cpstar, cplog7::vars().cpskac, x, errmes);
        run_sim::stop_on_error(errmes);
        install_settings(x, s);
        l.cpdoap = true;
        l.cpdoac = false;
        subtotals_of_the_run(subtotals_on_approximate_run());
        cplog2::vars().cpvrsl = !mgdebg::is_on(182);
        cpdbl2::vars().cpsdon = 0.0;
        cpdbl3::vars().cpstot = 0.0;
    } else {
        l.cpdoap = false;
        l.cpdoac = true;
        subtotals_of_the_run(!subtotals_on_approximate_run());
    }
    mirror_mode();
}

// Top of a calculation of the approximate run: steps of the ordinary length 1/N.
void calculation_top(const run_order::state& s) {
    if (!approx_run() || s.combination || !cplog2::vars().cpvrsl) return;
    const auto& k = mgrun1::counters();
    auto& d3 = cpdbl3::vars();
    auto& d2 = cpdbl2::vars();
    d3.cpslor = 1.0 / std::max(1, k.nstep);
    d2.cpslen = d3.cpslor;
    d3.cpslenpreviousstep = d2.cpslen;
    d3.cpstot = d2.cpsdon + d2.cpslen;
    d3.redos = 0;
    mirror_mode();
}

// Whether a complementarity's state changed in the previous step of this calculation: a
// calculation's first pass keeps what the flag said before it.
void pass_top() {
    if (!mode()) return;
    auto& c9 = cplog9::vars();
    if (mgrun1::counters().kstepa > 1) c9.cpstatechprevstep = c9.cpstatechthisstep;
    c9.cpstatechthisstep = false;
    mirror_mode();
}

// After the banner of a pass after the first of the approximate run: how far it has come,
// and its step count cut to this step when this step takes it to its end.
void approximate_run_lines(const run_order::state& s) {
    auto& k = mgrun1::counters();
    if (s.postsimjob || s.combination || k.kstepa <= 1 || !cplog2::vars().cpvrsl) return;
    using m_str::str;
    const double cpstot = cpdbl3::vars().cpstot;
    kv_output::say(str("\\\\n Have completed "), m_str::str_from_re(static_cast<float>(cpdbl2::vars().cpsdon)),
                   str(" of the approximate run so far. If do not redo this next step, will have done\\\\n  "),
                   m_str::str_from_re(static_cast<float>(cpstot)), str(" by the end of this next step."));
    if (approx_run() && cpstot == 1.0 && k.kstepa < k.npassa) {
        kv_output::say(str("\\\\n  [Reducing number of steps from "), m_str::str_from_int(k.npassa), str(" to "),
                       m_str::str_from_int(k.kstepa), str(".]\\\\n"));
        k.npass = k.npassa = k.kstepa;
    }
}

// After the updates of a step of the approximate run: its states, and the length of the
// next step or of the step done again.
bool end_of_approx_step(run_order::state& s) {
    auto& k = mgrun1::counters();
    approximate_step_dumps();
    act("end-step", s);
    if (!cplog2::vars().cpvrsl) return false;
    complementarity::redo_args a;
    a.cpslmf = plan().cpslmf;
    std::string errmes(70, ' ');
    // A step meant to end the run (its end set to exactly 1) ends it, even when the part done,
    // a sum of step lengths, falls a rounding short of 1.
    const bool meant_last = cpdbl3::vars().cpstot >= 1.0;
    // The data file open for WRITE statements, forgotten when a redone step of an approximate
    // run without an accurate run would write it again.
    auto& units = data_files::run_units();
    a.lfnowr = units.lfnowr;
    complementarity::mgcprs(a, errmes);
    run_sim::stop_on_error(errmes);
    units.lfnowr = a.lfnowr;
    const bool redo = cplog2::vars().cprdos;
    if (!redo && meant_last) cpdbl2::vars().cpsdon = 1.0;
    if (redo) ++plan().redos;
    mgrun1::dump().redone = redo ? mgrun1::dump().redone + 1 : 0;
    // The run ends when the part done reaches 1; the step that takes it there is the last.
    // A run that needs more steps than it was planned with gets them; one that reaches its
    // end sooner is cut at the top of its last pass (approximate_run_lines).
    const int32_t next = redo ? k.kstep : k.kstep + 1;
    if (cpdbl2::vars().cpsdon >= 1.0) {
        k.npass = k.npassa = k.kstep;
    } else {
        k.npass = k.npassa = std::max(k.npassa, cpdbl3::vars().cpstot >= 1.0 ? next : next + 1);
    }
    k.nstep = std::max(k.nstep, k.npass);
    mirror_mode();
    return redo;
}

// The approximate run has ended: the switch to the accurate run of the same subinterval.
void approx_end(run_startup::program_run& r, run_order::state& s) {
    auto& k = mgrun1::counters();
    std::string errmes(70, ' ');
    // The approximate run's subtotals are complete: combined with the earlier subintervals'.
    if (subtotals_on_approximate_run() && run_setup::vars().nsubtoac > 0) {
        if (pvinc5::sol().nsubto != run_setup::vars().nsubtoac) {
            termination::error_stop(caller, "E-Expect NSUBTO=NSUBTOAC here", termination::internal_error);
        }
        run_sim::combine_approximate_subtotals(s, errmes);
    }
    complementarity::run_settings x = current_settings(r, s);
    complementarity::mgcppr("accurate", plan().cpstar, cplog7::vars().cpskac, x, errmes);
    run_sim::stop_on_error(errmes);
    install_settings(x, s);
    // The subinterval's shocks, in place of the last step's shares, for the accurate run's.
    {
        auto& c = pvinc1::vars();
        auto& p = pvinc5::sol();
        std::string cvctp;
        for (int32_t v = 1; v <= c.numcvc; ++v) cvctp += c.cvctp(v).empty() ? 'c' : c.cvctp(v)[0];
        mgcpsi(run_files::vars().mgun1.swkun, first(c.shcomp, c.numcvc), cvctp, std::span<float>(p.shock.store()), p.tshock,
               s.sidone, s.silen, errmes);
        run_sim::stop_on_error(errmes);
    }
    act("acc", s);
    auto& m = mrmgcom1::vars();
    for (int32_t v = 1; v <= m.numvc; ++v) m.smnd(v) = "y";
    if (subtotals_on_approximate_run()) approximate_run_dump();
    cplog2::vars().cpvrsl = false;
    cplog2::vars().cprdos = false;
    kv_output::say(str("KSINT=") + m_str::str_from_int(k.ksint));
    if (k.ksint == 1) {
        kv_output::say(str("Calling MGALANPCV2 to re-initialise coeffs"));
        mgalanpcv2(false, true, errmes);
        run_sim::stop_on_error(errmes);
        kv_output::say(str("Called MGALANPCV2 to re-initialise coeffs"));
    }
    // The first attempt of the first subinterval allocates the left-hand-side store at its first
    // step, so the accurate run of that attempt allocates it again; later ones keep it.
    if (k.ksinta == 1) {
        auto& store = mgmnz::vars();
        store.eqrow.release();
        store.eqcol.release();
        store.eqcoef.release();
    }
    // A later subinterval's accurate run starts from the values its approximate run started from.
    run_sim::repeat_subinterval(errmes);
    plan().accurate_begun = true;
    // The same subinterval again, as the accurate run; the storage of the run stays.
    --k.ksint;
    --k.ksinta;
    s.sitot = s.sidone;
    s.config.dopre = false;
    s.accepted = true;
    mirror_mode();
}

// The post-simulation job runs without the complementarities' modes and without automatic
// accuracy.
void postsim_job_top(run_order::state& s) {
    auto& l = cplog1::vars();
    l.cpdoap = l.cpdoac = false;
    cplog2::vars().cpvrsl = false;
    plan().approx_mode = false;
    plan().decided = true;
    s.config.autacc = false;
    bool& autacc = run_setup::vars().files.autacc;
    bool& autac0 = cplog4::vars().autac0;
    plan().autacc = std::exchange(autacc, false);
    plan().autac0 = std::exchange(autac0, false);
    mirror_mode();
}

void install_plan(run_startup::program_run& r, run_order::phases& p) {
    using run_order::phase;
    p[phase::subinterval_top] = [&r, top = p[phase::subinterval_top]](run_order::state& s) {
        take_options(r);
        if (s.postsimjob) {
            postsim_job_top(s);
        } else if (mode()) {
            subinterval_top(r, s);
        }
        if (top) top(s);
    };
    // A subinterval that the accuracy test rejected is done again from its start: its
    // approximate run first, over the shorter length, then its accurate run.
    p[phase::redo] = [&r, again = p[phase::redo]](run_order::state& s) {
        if (again) again(s);
        if (!s.postsimjob && mode() && cplog1::vars().cpdoac) subinterval_top(r, s);
    };
    p[phase::calculation_top] = [top = p[phase::calculation_top]](run_order::state& s) {
        if (top) top(s);
        calculation_top(s);
    };
    p[phase::pass_top] = [top = p[phase::pass_top]](run_order::state& s) {
        if (top) top(s);
        pass_top();
    };
    p[phase::pass_banner] = [banner = p[phase::pass_banner]](run_order::state& s) {
        if (banner) banner(s);
        approximate_run_lines(s);
    };
    p[phase::end_of_step] = [end = p[phase::end_of_step]](run_order::state& s) {
        const bool counts = approx_run() && !s.combination && run_sim::vars().contsi;
        const bool redo = counts && end_of_approx_step(s);
        if (end) end(s);
        // The data files of a pass of the accurate run are closed: its first pass is done.
        if (mode() && cplog1::vars().cpdoac && !s.combination) {
            cplog1a::vars().cpfstpasdoneaccrun = true;
            mirror_mode();
        }
        // The step done again, from its backsolve: the solution the step first found, scaled
        // to the shorter step, from the multi-step solutions the step started from.
        if (redo && !s.leaves()) s.step_again = true;
    };
    p[phase::attempt_end] = [&r, end = p[phase::attempt_end]](run_order::state& s) {
        if (accurate_run_follows()) return approx_end(r, s);
        if (end) end(s);
    };
    p[phase::after_last_subinterval] = [&r, end = p[phase::after_last_subinterval]](run_order::state& s) {
        if (end) end(s);
        take_options(r);
        if (pvcomp::vars().numcp > 0 && run_setup::vars().pgdsim) {
            act("end", s);
            if (plan().redos > 0 || mode()) {
                kv_output::say(str(" [Steps of the approximate run redone: ") + m_str::str_from_int(plan().redos) + str(".]"));
            }
        }
    };
}

}  // namespace

bool approximate_runs_wanted(bool cpalsc, bool pgdsim) {
    return pvcomp::vars().numcp > 0 && pgdsim && cpalsc && !mslave::vars().isslave;
}

bool approximate_runs() { return mode(); }

void postsim_job_end() {
    run_setup::vars().files.autacc = plan().autacc;
    cplog4::vars().autac0 = plan().autac0;
    mirror_mode();
}

bool accurate_run_follows() { return approx_run() && !cplog7::vars().cpskac; }

bool subinterval_states(const run_order::state& s) {
    if (!mode() || !cplog1::vars().cpdoac || s.postsimjob) return true;
    return act("end-subint", s).cpsiok;
}

void report_states(const run_order::state& s) {
    if (approx_run()) act("rep-states", s);
}

void approximate_solution_subtotal(const program_options::settings& o, bool pgdsim, int32_t& nsubto, int32_t& nsubtoac) {
    auto& letter = cpch2::vars().cpapproxassubtotset;
    letter = ' ';
    if (pvcomp::vars().numcp <= 0) return;
    if (mslave::vars().isslave) {
        nsubto = nsubtoac = 0;
        return;
    }
    if (!pgdsim || !o.cpalsc || !o.cpsubtotonapprox) return;
    if (o.cpapproxassubtotset == 'f' || o.cpapproxassubtotset == 'l') {
        letter = o.cpapproxassubtotset;
    } else if (o.cpapproxassubtotset == ' ' && nsubto > 0) {
        letter = 'f';
        kv_output::say(str("\\\\n (Approximate solution will be first subtotal.)"));
    }
    if (letter == ' ') return;
    ++nsubto;
    ++nsubtoac;
}

bool subtotals_on_approximate_run() {
    return pvcomp::vars().numcp > 0 && cplog8::vars().cpsubtotonapprox && mode();
}

void accurate_combination_top() {
    if (!cplog1::vars().cpdoac || !subtotals_on_approximate_run()) return;
    plan_state& st = plan();
    const int32_t n = run_setup::vars().nsubtoac;
    pvinc5::sol().nsubto = n;
    if (n <= 0) return;
    auto& f = run_files::vars();
    f.mglg1.pnsop = st.pnsop;
    f.mglg1.ensop = st.ensop;
    if (!f.mglg1.ensop) termination::error_stop(caller, "E-Expect ENSOP true here", termination::internal_error);
}

void servant_run(bool accurate) {
    if (pvcomp::vars().numcp <= 0) return;
    cplog1a::vars().cpfstpasdoneaccrun = true;
    if (accurate) {
        cplog1::vars().cpdoap = false;
        cplog1::vars().cpdoac = true;
    }
    mirror_mode();
}

void install(run_startup::program_run& r, run_passes::pass_state& ps, run_order::phases& p) {
    plan().passes = &ps;
    install_plan(r, p);
}

}  // namespace run_sim_complementarity
