#include "runfiles/work_files.h"

#include <filesystem>

#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "files/direct_files.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "multistep/mslave.h"
#include "multistep/newton_reports.h"
#include "runfiles/coefficient_files.h"
#include "runfiles/run_files.h"
#include "tables/run_options.h"

namespace {

constexpr std::string_view caller = "MGONDF";

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

[[noreturn]] void stop(std::string_view text, std::string& errmes, int32_t type = 15500) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, type);
}

// A work file of the run: removed when the run fails. A servant's "old" and "wro" files
// are the master's, kept as registered.
bool open_work(int32_t unit, std::string_view name, std::string_view status, std::string_view ftype,
               std::string_view what, std::string& errmes) {
    bool openok = false;
    opflpn(unit, name, status, ftype, openok, errmes);
    if (openok && fixed::trim(status) == "new") termination_types::set_file_handle(unit, what, "delete");
    return openok;
}

std::string servant_or(std::string_view servant_name, const std::string& own) {
    return mslave::vars().isslave ? std::string(fixed::trim(servant_name)) : own;
}

}  // namespace

namespace work_files {

void name_later_files(const run_new_files::settings& s) {
    const std::string base = coefficient_files::base_name(s);
    fixed::assign(mgbas1::vars().ewkfil, base + ".ewk");
    fixed::assign(mgbas1::vars().uwfil, base + ".uwk");
}

void step_files(const run_new_files::settings& s, std::string& errmes) {
    auto& f = run_files::vars();
    auto& names = mgbas1::vars();
    const bool servant = mslave::vars().isslave;
    const std::string base = coefficient_files::base_name(s);
    kvsefo(false, errmes);
    fixed::assign(names.swkfil, base + ".swk");
    f.mglg1.swkop = open_work(f.mgun1.swkun, fixed::trim(names.swkfil), servant ? "old" : "new", "unformatted",
                              "SWK file", errmes);
    if (!f.mglg1.swkop) stop("E-Unable to open SWK file", errmes);
    fixed::assign(names.pwkfil, servant_or(mslave::vars().thisslavepwkfile, base + ".pwk"));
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

    f.mglg1.dwkop = false;
    if (method == "gragg" || method == "midpt") {
        int32_t mmrdr = 200;
        kvbnf1("mmrdr", mmrdr, errmes);
        fixed::assign(names.dwkfil, base + ".dwk");
        const int32_t reals = names.usedoublec ? 2 * mmrdr : mmrdr;
        bool openok = false;
        opdpfn(f.mgun1.dwkun, fixed::trim(names.dwkfil), "new", "unformatted", 0, 0, reals, openok, errmes);
        if (!openok) stop("E-Unable to open DWK file", errmes);
        termination_types::set_file_handle(f.mgun1.dwkun, "DWK file", "delete");
        f.mglg1.dwkop = true;
    }

    f.mglg1.iwkop = false;
    if (s.nsint > 1 || s.autacc || newtrptlog::vars().rnwterrend) {
        fixed::assign(names.iwkfil, servant_or(mslave::vars().thisslaveiwkfile, base + ".iwk"));
        f.mglg1.iwkop = open_work(f.mgun1.iwkun, fixed::trim(names.iwkfil), servant ? "wro" : "new", "header",
                                  "IWK file", errmes);
        if (!f.mglg1.iwkop) stop("E-Unable to open IWK file", errmes);
    }

    f.mglg1.ewkop = false;
    if (s.pgdoeq && (s.ndewk || (s.autacc && !mgdebg::is_on(74)))) {
        f.mglg1.ewkop =
            open_work(f.mgun1.ewkun, fixed::trim(names.ewkfil), "new", "unformatted", "EWK file", errmes);
        if (!f.mglg1.ewkop) stop("E-EWK file not opened", errmes, termination::internal_error);
    }
    f.e2kop = false;
    if (s.pgdoeq && f.use2un) {
        // A fresh name: an existing file is never taken over.
        std::string fname(512, ' ');
        kvtmpn(".e2k", fname, errmes);
        f.e2kop = open_work(f.e2kun, fixed::trim(fname), "new", "unformatted", "E2K file", errmes);
        if (!f.e2kop) stop("E-E2K file not opened", errmes, termination::internal_error);
    }
    kvsefo(true, errmes);

    f.mglg1.kpeqs = s.usoebc;
    if (!s.extrap && method != "path") s.nsint = 1;
    if (s.usoebc && s.wrsvi) {
        say("\\\\n %% Writing SVI file is not allowed when using existing Equations/BCV files.");
        stop("E-WRSVI,USOEBC incompatible", errmes);
    }

    f.mglg1.pnsop = false;
    if (s.nsubto > 0 && (s.autacc || s.nsint > 1)) {
        fixed::assign(names.pnsfil, servant_or(mslave::vars().thisslavepnsfile, base + ".pn0"));
        f.mglg1.pnsop = open_work(f.mgun1.pnsun, fixed::trim(names.pnsfil), servant ? "wro" : "new", "unformatted",
                                  "PNS file", errmes);
        if (!f.mglg1.pnsop) stop("E-Unable to open PNS work file", errmes);
    }
    f.mglg1.ensop = false;
    if (s.nsubto > 0) {
        fixed::assign(names.ensfil, servant_or(mslave::vars().thisslaveensfile, base + ".en0"));
        f.mglg1.ensop = open_work(f.mgun1.ensun, fixed::trim(names.ensfil), servant ? "wro" : "new", "unformatted",
                                  "ENS file", errmes);
        if (!f.mglg1.ensop) stop("E-Unable to open ENS work file", errmes);
    }

    f.doaal = false;
    if (s.autacc && s.pgdsim) {
        std::string name(fixed::trim(names.slnfil));
        kvomsf(name, ".sl4", errmes);
        fixed::assign(f.aalfil, std::string(fixed::trim(name)) + ".aal");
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

}  // namespace work_files
