// The coefficient-value files written at the end of the data phase of a pass: the SLC file
// with the pre-simulation values in the first pass of the run, in the first and third
// post-simulation passes the SLC, UDC and AVC files with the post-simulation values, and in
// the extra pass after a multi-step calculation the temporary UDC file of its updated values;
// and the step dump of all values (debug switch 248).
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_passes.h"
#include "complementarity/cp_blocks.h"
#include "driver/run_setup.h"
#include "driver/run_sim_phases.h"
#include "driver/statement_dispatch.h"
#include "runfiles/run_files.h"
#include "rwd/set_element_checks.h"
#include "simfiles/average_coefficient_file.h"
#include "simfiles/coefficient_value_files.h"
#include "statements/component_values.h"
#include "statements/arithmetic_checks.h"

namespace run_sim {

namespace {

// Which part of the tables goes with the SLC file in the post-simulation passes.
std::string slc_tables_of_postsim_pass(bool pass1, const run_setup::values& setup) {
    if (!setup.dopostsimpass1) return "all";
    if (pass1) return setup.dopostsimpass3 ? "none" : "juststss";
    return "juststss";
}

// And with the UDC and AVC files, whether or not an SLC file is written.
std::string udc_tables_of_postsim_pass(bool pass1, const run_setup::values& setup) {
    if (pass1) return setup.dopostsimpass2 ? "notstss" : "all";
    return "juststss";
}

// The averages of the pre- and post-simulation values, once both files are complete.
void averages(const run_startup::program_run& r, const run_new_files::settings& f, std::string& errmes) {
    average_coefficient_file::services services;
    services.labelling = [](int32_t csno, kvbas1_procedures::tphasetandeltinfo& labelling, std::string& e) {
        const std::vector<int32_t> none(15, 0);
        mghasecv("cs", csno, false, none, none, labelling, e);
    };
    services.check = [](std::string_view a, std::string_view b, std::string& e) { kvaprw(a, b, e); };
    services.note = [](std::string_view a, std::string_view b, std::string& e) {
        bool fatal = false;
        kvapw2(a, b, false, fatal, e);
        return fatal;
    };
    mgwavc(fixed::trim(f.udcfil), f.avcun, fixed::trim(f.slcfil), r.model.numucs, services, errmes);
}

}  // namespace

void coefficient_files(const run_startup::program_run& r, const run_passes::pass_state& ps) {
    const run_setup::values& setup = run_setup::vars();
    const run_new_files::settings& f = setup.files;
    const auto& k = mgrun1::counters();
    const bool pass1 = psimmod1::vars().postsimpass1;
    const bool pass3 = mgrun1::dispatch().postsimpass3;
    const bool wrslc = f.doslc;
    if (!(wrslc || f.wrcvl || f.wrudc)) return;
    coefficient_value_files::mgwacv_args a;
    if (k.udcpas == 1) {
        // The extra pass after a calculation: its updated values to the temporary UDC file.
        if (!f.wrudc || pass3) return;
        a.acttp = "udctmp";
        a.stssact = "all";
    } else if (k.fstpas && k.kstepa == 1 && k.ksinta == 1 && !pass1 && !pass3 && !cplog1::vars().cpdoac) {
        // (The accurate run of a complementarity model repeats the first subinterval: its
        // approximate run has written the SLC file. A Newton correction of the first step
        // repeats the pass with the flag of the first pass still set; the file has its values.)
        a.acttp = "slc";
        a.stssact = setup.dopostsimpass1 ? "notstss" : "all";
    } else if (pass1 || pass3) {
        if (!wrslc && !f.wrudc) return;
        a.acttp = wrslc ? "slc" : "udc";
        a.stssact = wrslc ? slc_tables_of_postsim_pass(pass1, setup) : udc_tables_of_postsim_pass(pass1, setup);
    } else {
        return;
    }
    a.udcun = f.udcun;
    a.udcfil = f.udcfil;
    a.avcun = f.avcun;
    a.kmstsl = k.kmstsl;
    a.numucs = r.model.numucs;
    a.echo1 = mgrun1::dispatch().echo1;
    a.fstpas = k.fstpas;
    a.numcp = r.model.head.numcp;
    a.wrcvl = f.wrcvl;
    a.slcasc = ps.settings.slcasc;
    auto& files = run_files::vars();
    coefficient_value_files::run_links links{files.slcun, files.slcop, files.kpslc, files.delnewslc};
    links.postsimpass1 = pass1;
    links.postsimpass3 = pass3;
    links.dopostsimpass1 = setup.dopostsimpass1;
    links.dopostsimpass3 = setup.dopostsimpass3;
    std::string errmes(70, ' ');
    mgwacv(a, links, errmes);
    stop_on_error(errmes);
    if (!(pass1 || pass3)) return;
    // After the SLC file the UDC file, and after that the AVC file.
    if (a.acttp == "slc" && f.wrudc) {
        a.acttp = "udc";
        a.stssact = udc_tables_of_postsim_pass(pass1, setup);
        mgwacv(a, links, errmes);
        stop_on_error(errmes);
    }
    if (a.acttp == "udc" && f.wravc) {
        a.acttp = "avc";
        mgwacv(a, links, errmes);
        stop_on_error(errmes);
    }
    if (f.wravc && (pass3 || !setup.dopostsimpass3)) averages(r, f, errmes);
    stop_on_error(errmes);
}

void value_dump(const run_order::state& s, std::string_view kind) {
    auto& d = mgrun1::dump();
    if (!d.dumpcuvallsteps) return;
    d.postsimjob = s.postsimjob;
    d.postsimpass3 = s.postsimjob && mgrun1::dispatch().postsimpass3;
    std::string errmes(70, ' ');
    mgdcuvalls(kind, errmes);
    stop_on_error(errmes);
}

void data_phase_dump(const run_order::state& s) {
    // A simulation pass without reads dumps its coefficients once its backsolve has read them.
    if (s.config.pgdsim && !pvinc1::run().docbc && !pvinc1::run().prelim && !s.postsimjob) return;
    value_dump(s, "cs");
    if (s.postsimjob && mgrun1::dispatch().postsimpass3) value_dump(s, "vc");
}

void data_phase_end(const run_order::state& s, const run_passes::pass_state& ps) {
    data_phase_dump(s);
    run_passes::initial_values_verdict(ps);
}

}  // namespace run_sim
