/*
 * Decides which work files a run needs, checks for files already at their names, opens them on
 * units in the shared run state and registers the new ones for removal. Small predicates on the
 * settings and the memory-sharing switches make the decision, and both the list of files to be
 * written and the opening code use them. In a simulation name_later_files comes before later_files
 * and memory_files, which read the names it sets. later_files also reduces nsint, which
 * sharing_checks then tests. A servant opens several of the files under its master's names instead
 * of creating them.
 */
#include "runfiles/work_files.h"

#include <array>

#include "base/file_conflicts.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/run_cleanup.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "files/direct_files.h"
#include "files/file_suffixes.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "manual/kvmanref.h"
#include "multistep/mslave.h"
#include "multistep/newton_reports.h"
#include "runfiles/coefficient_files.h"
#include "runfiles/run_files.h"
#include "tables/pointer_records.h"
#include "tables/run_options.h"

namespace {

using run_files::say;
using run_files::stop;

// A work file of the run: created at its name (not a result that waits for the end of the
// run) and removed when the run fails. A servant's "old" and "wro" files are the master's,
// kept as registered.
bool open_work(int32_t unit, std::string_view name, std::string_view status, std::string_view ftype,
               std::string_view what, std::string& errmes) {
    // Only "new" counts as creation; it is passed on as "nwk", and after a successful opening the
    // file is registered by unit and by name. With "old" or "wro" neither the check nor the
    // registration runs, so a servant never puts its master's file up for removal here.
    const bool created = fixed::trim(status) == "new";
    if (created) file_conflicts::refuse_existing_work_file(name, what);
    const run_cleanup::creating stretch;  // an interrupt waits until the file is registered
    bool openok = false;
    opflpn(unit, name, created ? "nwk" : status, ftype, openok, errmes);
    if (openok && created) {
        termination_types::set_file_handle(unit, what, "delete");
        run_cleanup::add_file(std::string(fixed::trim(name)));
    }
    return openok;
}

std::string servant_or(std::string_view servant_name, const std::string& own) {
    return mslave::vars().isslave ? std::string(fixed::trim(servant_name)) : own;
}

// Which work files a simulation with settings `s` uses (the memory work files after the
// sharing checks: the flags they set, from the memory-sharing statements).
bool uses_dwk(const run_new_files::settings& s) {
    // The comparison is exact: a method written "Gragg" would get no DWK file, so the keyword has
    // to be in lower case by now.
    const std::string_view method = fixed::trim(s.method);
    return method == "gragg" || method == "midpt";
}
bool uses_iwk(const run_new_files::settings& s) {
    // Tests nsint as it was asked for, since later_files calls this before it reduces the count.
    return s.nsint > 1 || s.autacc || newtrptlog::vars().rnwterrend;
}
bool uses_ewk(const run_new_files::settings& s) { return s.pgdoeq && (s.ndewk || (s.autacc && !mgdebg::is_on(74))); }
// Narrower than ENS: a run with nsubto = 2, one subinterval and no automatic accuracy has an ENS
// file but no PNS file.
bool uses_pns(const run_new_files::settings& s) { return s.nsubto > 0 && (s.autacc || s.nsint > 1); }
bool uses_ens(const run_new_files::settings& s) { return s.nsubto > 0; }
bool low_memory(const run_new_files::settings& s) { return mgmemwf::vars().nzshm && (s.svef || s.pgdsim); }
bool more_than_one_subinterval(const run_new_files::settings& s) {
    // Going through subintervals() gives the same answer before and after later_files overwrites
    // nsint with the reduced count.
    return s.autacc || work_files::subintervals(s) > 1;
}

// A memory work file: its suffix and whether the run uses it.
struct memory_use {
    std::string_view suffix;
    bool used;
};
std::array<memory_use, 5> memory_uses(const run_new_files::settings& s) {
    // low_memory also holds for a run that only saves an Equations file, hence the second test of
    // pgdsim. The order of the entries matters: memory_files picks them by index, 0 for ".fak" up
    // to 4 for ".smk", so an entry inserted or moved here would be opened under another file's
    // name and unit.
    const bool low = low_memory(s) && s.pgdsim;
    const bool several = more_than_one_subinterval(s);
    return {{{".fak", low && several}, {".mvk", low && several}, {".s1k", low}, {".msk", low}, {".smk", low}}};
}

}  // namespace

namespace work_files {

int32_t subintervals(const run_new_files::settings& s) {
    // With nsint = 4 and method "euler" the result is 1 without extrapolation and 4 with it.
    // Applying the reduction to its own result changes nothing, so it may be repeated.
    return s.extrap || fixed::trim(s.method) == "path" ? s.nsint : 1;
}

std::vector<file_conflicts::use> written_files(const run_new_files::settings& s, const std::string& base,
                                               std::string_view after) {
    // This only builds a list and opens nothing. A work file added to the opening functions below
    // needs an entry here too, under the same condition, or the list will leave it out.
    std::vector<file_conflicts::use> uses;
    const auto add = [&](bool used, std::string_view suffix, std::string_view what) {
        if (used) uses.push_back({base + std::string(suffix), std::string(what) + ", " + std::string(after)});
    };
    std::string errmes(80, ' ');
    add(true, file_suffix("swk", errmes), "SWK work file");
    add(true, file_suffix("pwk", errmes), "PWK work file");
    add(uses_dwk(s), file_suffix("dwk", errmes), "DWK work file");
    add(uses_iwk(s), file_suffix("iwk", errmes), "IWK work file");
    add(uses_ewk(s), file_suffix("ewk", errmes), "EWK work file");
    add(mgmemwf::vars().csshm, file_suffix("uwk", errmes), "Update Work file");
    add(uses_pns(s), ".pn0", "PNS work file");
    add(uses_ens(s), ".en0", "ENS work file");
    add(s.autacc, ".aal", "automatic accuracy file");
    for (const memory_use& m : memory_uses(s)) add(m.used, m.suffix, "memory work file");
    // Listed whatever the settings, as memory_files sets this name without a condition.
    add(true, ".cdk", "CND work file");
    add(s.pgdocp, ".css", "CSS work file");
    // The updated values of each calculation and their extrapolation, named after the Command file.
    for (int32_t ksint = 1; ksint <= subintervals(s); ++ksint) {
        for (int32_t k = 1; k <= s.nmstsl + 1; ++k) {
            // The extra pass k = nmstsl + 1 stands for the extrapolation, which has the fixed
            // number 4. With nmstsl = 2 the numbers are 1, 2 and 4, described as UC5, UC6 and UC8.
            const int32_t kmstsl = k <= s.nmstsl ? k : 4;
            std::string name(512, ' ');
            mgbas1::getucxfilename(kmstsl, ksint, name, errmes);
            const std::string of = kmstsl == 4 ? "the extrapolation" : "calculation " + std::to_string(k);
            uses.push_back({std::string(fixed::trim(name)), "UC" + std::to_string(kmstsl + 4) + " work file of " + of +
                                                                " in subinterval " + std::to_string(ksint) +
                                                                ", named after the Command file"});
        }
    }
    return uses;
}

void name_later_files(const run_new_files::settings& s) {
    // Both names are set whether or not the run uses the files. later_files opens EWK at ewkfil
    // and memory_files checks for a file at uwfil, so neither may run before this has.
    const std::string base = coefficient_files::base_name(s);
    std::string errmes(80, ' ');
    fixed::assign(mgbas1::vars().ewkfil, base + file_suffix("ewk", errmes));
    fixed::assign(mgbas1::vars().uwfil, base + file_suffix("uwk", errmes));
}

void step_files(const run_new_files::settings& s, std::string& errmes) {
    auto& f = run_files::vars();
    auto& names = mgbas1::vars();
    const bool servant = mslave::vars().isslave;
    const std::string base = coefficient_files::base_name(s);
    // Echo is off from here to the matching call at the end; an opening added to this function
    // belongs between the two.
    kvsefo(false, errmes);
    // SWK is named from the base in a servant too, where it is opened as "old" rather than
    // created. PWK differs: a servant takes its master's name for it and opens it as "wro".
    fixed::assign(names.swkfil, base + file_suffix("swk", errmes));
    f.mglg1.swkop = open_work(f.mgun1.swkun, fixed::trim(names.swkfil), servant ? "old" : "new", "unformatted",
                              "SWK file", errmes);
    if (!f.mglg1.swkop) stop("E-Unable to open SWK file", errmes);
    fixed::assign(names.pwkfil, servant_or(mslave::vars().thisslavepwkfile, base + file_suffix("pwk", errmes)));
    f.mglg1.pwkop = open_work(f.mgun1.pwkun, fixed::trim(names.pwkfil), servant ? "wro" : "new", "unformatted",
                              "PWK file", errmes);
    if (!f.mglg1.pwkop) stop("E-Unable to open PWK file", errmes);
    kvsefo(true, errmes);
}

void later_files(run_new_files::settings& s, std::string& errmes) {
    auto& f = run_files::vars();
    auto& names = mgbas1::vars();
    const bool servant = mslave::vars().isslave;
    const std::string base = coefficient_files::base_name(s);
    const std::string_view method = fixed::trim(s.method);
    kvsefo(false, errmes);

    // Each open flag is cleared before its condition is tested, so a file the settings do not call
    // for is marked as not open instead of keeping an earlier value.
    f.mglg1.dwkop = false;
    if (uses_dwk(s)) {
        // DWK is a direct-access file that needs a record length, which open_work cannot pass on,
        // so the check, the opening and the registration are done here. The length doubles in
        // double precision: if mmrdr is still 200 after kvbnf1, reals is 400.
        int32_t mmrdr = 200;
        kvbnf1("mmrdr", mmrdr, errmes);
        fixed::assign(names.dwkfil, base + file_suffix("dwk", errmes));
        const int32_t reals = names.usedoublec ? 2 * mmrdr : mmrdr;
        file_conflicts::refuse_existing_work_file(fixed::trim(names.dwkfil), "DWK file");
        bool openok = false;
        opdpfn(f.mgun1.dwkun, fixed::trim(names.dwkfil), "new", "unformatted", 0, 0, reals, openok, errmes);
        if (!openok) stop("E-Unable to open DWK file", errmes);
        termination_types::set_file_handle(f.mgun1.dwkun, "DWK file", "delete");
        f.mglg1.dwkop = true;
    }

    f.mglg1.iwkop = false;
    if (uses_iwk(s)) {
        fixed::assign(names.iwkfil, servant_or(mslave::vars().thisslaveiwkfile, base + file_suffix("iwk", errmes)));
        f.mglg1.iwkop = open_work(f.mgun1.iwkun, fixed::trim(names.iwkfil), servant ? "wro" : "new", "header",
                                  "IWK file", errmes);
        if (!f.mglg1.iwkop) stop("E-Unable to open IWK file", errmes);
    }

    f.mglg1.ewkop = false;
    if (uses_ewk(s)) {
        // ewkfil is not built here but was filled by name_later_files.
        f.mglg1.ewkop =
            open_work(f.mgun1.ewkun, fixed::trim(names.ewkfil), "new", "unformatted", "EWK file", errmes);
        if (!f.mglg1.ewkop) stop("E-EWK file not opened", errmes, termination::internal_error);
    }
    // No second Equations work file: the store's spill is kept in memory (run_files.h).
    f.e2kop = false;
    kvsefo(true, errmes);

    f.mglg1.kpeqs = s.usoebc;
    // From here on nsint is the count the run really makes. The place matters: IWK was decided
    // above on the count asked for, PNS is decided below on the reduced one. With nsint = 4,
    // method "euler", no extrapolation and no automatic accuracy, IWK is opened, nsint becomes 1
    // and PNS is not opened.
    s.nsint = work_files::subintervals(s);
    if (s.usoebc && s.wrsvi) {
        say("\\\\n %% Writing SVI file is not allowed when using existing Equations/BCV files.");
        stop("E-WRSVI,USOEBC incompatible", errmes);
    }

    f.mglg1.pnsop = false;
    if (uses_pns(s)) {
        fixed::assign(names.pnsfil, servant_or(mslave::vars().thisslavepnsfile, base + ".pn0"));
        f.mglg1.pnsop = open_work(f.mgun1.pnsun, fixed::trim(names.pnsfil), servant ? "wro" : "new", "unformatted",
                                  "PNS file", errmes);
        if (!f.mglg1.pnsop) stop("E-Unable to open PNS work file", errmes);
    }
    f.mglg1.ensop = false;
    if (uses_ens(s)) {
        fixed::assign(names.ensfil, servant_or(mslave::vars().thisslaveensfile, base + ".en0"));
        f.mglg1.ensop = open_work(f.mgun1.ensun, fixed::trim(names.ensfil), servant ? "wro" : "new", "unformatted",
                                  "ENS file", errmes);
        if (!f.mglg1.ensop) stop("E-Unable to open ENS work file", errmes);
    }

    f.doaal = false;
    if (s.autacc && s.pgdsim) {
        // kvomsf works on a copy, so slnfil itself keeps its suffix.
        std::string name(fixed::trim(names.slnfil));
        kvomsf(name, file_suffix("sln", errmes), errmes);
        fixed::assign(f.aalfil, std::string(fixed::trim(name)) + ".aal");
        // This opening only creates the file: it is closed at once with "keep" and its unit is not
        // held. Removal after a failure is therefore registered by name, not by unit as in
        // open_work.
        int32_t unit = 0;
        std::string desc = "AA1UN ";
        kvuni2("new", unit, desc, errmes);
        bool openok = false;
        opflpn(unit, fixed::trim(f.aalfil), "new", "formatted", openok, errmes);
        if (!openok) stop("E-Could not open AAL file", errmes);
        clseq(unit, "keep", errmes);
        kvuni2("end", unit, desc, errmes);
        // Reopened for appending by the accuracy control; a failed run removes it.
        termination_types::remove_if_run_fails(fixed::trim(f.aalfil));
        f.doaal = true;
    }
}

void sharing_checks(const run_new_files::settings& s, std::string& errmes) {
    // In a simulation nsint must already be the reduced count. A single Euler calculation with
    // nsint = 4 and no extrapolation has been cut to 1 by later_files and passes; the unreduced 4
    // would stop the run.
    if (s.cpskac && s.pgdsim &&
        !(s.nmstsl == 1 && s.nsint == 1 && !s.autacc && fixed::trim(s.method) == "euler")) {
        say("\\\\n \"complementarity do_acc_run = no ;\" is only allowed\\\\n  if are doing single multi-step Euler "
            "solve over one\\\\n  subinterval without automatic accuracy. Since this\\\\n  not the case here, will "
            "not continue.");
        kvmanref::manreftt("kvd3.16.5.6", "[See section 16.5.6 of REZ-3.]", errmes);
        stop("E-Problem setting up not to do accurate run", errmes);
    }
    auto& m = mgmemwf::vars();
    const bool requested = m.csshm || m.nzshm;
    if (!s.svef && !s.pgdsim) {
        if (requested) {
            say("\\\\n [Memory sharing not relevant since not doing simulation or saving Equations file.]");
            // The switches are cleared and not merely ignored, because the predicates above and
            // memory_files read them again.
            m.csshm = m.nzshm = false;
        }
    } else {
        if (m.nzshm && s.pgdsim && s.svef) {
            say("\\\\n %% When sharing memory, cannot save an Equations file\\\\n  and do a simulation on the same run. "
                "\\\\n Please choose one or the other.");
            stop("E-Sharing memory. Do sim or save Eq file (not both)", errmes);
        }
        if (requested && s.usoebc) {
            say("\\\\n %% Cannot share memory when use existing Eq and BCV files.");
            stop("E-Sharing memory not compatible with old EQ,BCV files.", errmes);
        }
    }
    const bool low = low_memory(s);
    // All the flags start from one condition and are then taken back. When it holds, a run that
    // only saves the Equations file keeps just udcshm and vcshm; a simulation over one subinterval
    // without automatic accuracy also keeps the SOL1, MSTSOL and SIM flags. memory_files goes by
    // memory_uses and not by these flags, so a change to one must be made in the other.
    m.udcshm = m.vcshm = m.usefgawk = m.usemvwk = m.usesol1wk = m.usemstsolwk = m.usesimwk = low;
    if (!s.pgdsim) m.usefgawk = m.usemvwk = false;
    if (!s.autacc && s.nsint == 1) {
        m.usefgawk = m.usemvwk = false;
        m.fgawkop = m.mvwkop = false;
    }
    if (!s.pgdsim) m.usesol1wk = m.usemstsolwk = m.usesimwk = false;
}

void memory_files(run_new_files::settings& s, std::string& errmes) {
    auto& m = mgmemwf::vars();
    const std::string base = coefficient_files::base_name(s);
    // The reference members alias fields of mgmemwf, so open_memory stores the name, unit and open
    // flag straight into the shared state, even through its const parameter.
    struct memory_file {
        bool use;
        std::string& name;
        std::string_view suffix;
        bool& open;
        int32_t& unit;
        std::string_view description;
        std::string_view failure;
    };
    const auto open_memory = [&](const memory_file& f) {
        f.open = false;
        // For an unused file only the open flag is reset; its name and unit keep whatever they
        // held and mean nothing.
        if (!f.use) return;
        fixed::assign(f.name, base + std::string(f.suffix));
        std::string desc(f.description);
        kvuni2("new", f.unit, desc, errmes);
        f.open = open_work(f.unit, fixed::trim(f.name), "new", "unformatted", "memory work file", errmes);
        if (!f.open) stop(f.failure, errmes);
    };
    // The Update Work file is written at its name before each solve (multistep/updated_coefficients).
    if (m.csshm) file_conflicts::refuse_existing_work_file(fixed::trim(mgbas1::vars().uwfil), "Update Work file");
    const auto u = memory_uses(s);
    open_memory({u[0].used, m.fgawkfil, u[0].suffix, m.fgawkop, m.fgawkun, "FGAWUN", "E-Unable to open FGA work file"});
    open_memory({u[1].used, m.mvwkfil, u[1].suffix, m.mvwkop, m.mvwkun, "MVWKUN", "E-Unable to open MV work file"});
    open_memory({u[2].used, m.sol1wkfil, u[2].suffix, m.sol1wkop, m.sol1wkun, "SL1WKU",
                 "E-Unable to open SOL1 work file"});
    open_memory({u[3].used, m.mstsolwkfil, u[3].suffix, m.mstsolwkop, m.mstsolwkun, "MSTSLK",
                 "E-Unable to open MSTSOL work file"});
    // Only the name is set here; the file is neither opened nor registered for removal in this
    // function.
    fixed::assign(m.cndwkfil, base + ".cdk");
    // Kept under debug switch 124, it would take the place of a file of its name at the end (a
    // servant's is its master's copy).
    if (mgdebg::is_on(124) && !mslave::vars().isslave) {
        file_conflicts::refuse_existing_work_file(fixed::trim(m.cndwkfil), "CND work file");
    }
    open_memory({u[4].used, m.simwkfil, u[4].suffix, m.simwkop, m.simwkun, "SIMWK ",
                 "E-Unable to open Simulation work file"});
    // The CSS file keeps its unit and open flag in the settings, which is why `s` is not const in
    // this function.
    s.cstsop = false;
    s.cstsun = 0;
    if (s.pgdocp) {
        std::string desc = "CSTSUN";
        kvuni2("new", s.cstsun, desc, errmes);
        s.cstsop = open_work(s.cstsun, base + ".css", "new", "unformatted", "CSS file", errmes);
        if (!s.cstsop) stop("E-Unable to open Current Step Subtotals work file", errmes);
    }
}

}  // namespace work_files
