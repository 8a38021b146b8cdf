// The coefficient-value files written at the end of the data phase of a pass: the SLC file
// with the pre-simulation values in the first pass of the run, and in the first and third
// post-simulation passes the SLC, UDC and AVC files with the post-simulation values.
#include <string>

#include "base/run_passes.h"
#include "driver/run_setup.h"
#include "driver/run_sim_phases.h"
#include "driver/statement_dispatch.h"
#include "runfiles/run_files.h"
#include "simfiles/coefficient_value_files.h"

namespace run_sim {

namespace {

// Which part of the tables goes with each file of the post-simulation passes.
std::string tables_of_postsim_pass(bool pass1, const run_setup::values& setup) {
    if (!setup.dopostsimpass1) return "all";
    if (pass1) return setup.dopostsimpass3 ? "none" : "juststss";
    return "juststss";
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
    if (k.fstpas && k.ksinta == 1 && !pass1 && !pass3) {
        a.acttp = "slc";
        a.stssact = setup.dopostsimpass1 ? "notstss" : "all";
    } else if (pass1 || pass3) {
        if (!wrslc && !f.wrudc) return;
        a.acttp = wrslc ? "slc" : "udc";
        a.stssact = tables_of_postsim_pass(pass1, setup);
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
    if (!(pass1 || pass3)) return;
    // After the SLC file the UDC file, and after that the AVC file.
    if (a.acttp == "slc" && f.wrudc) {
        a.acttp = "udc";
        a.stssact = pass1 ? (setup.dopostsimpass2 ? "notstss" : "all") : "juststss";
        mgwacv(a, links, errmes);
    }
    if (a.acttp == "udc" && f.wravc) {
        a.acttp = "avc";
        mgwacv(a, links, errmes);
    }
}

}  // namespace run_sim
