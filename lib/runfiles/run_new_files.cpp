#include "runfiles/run_new_files.h"

#include <utility>

#include "base/char_helpers.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/new_results.h"
#include "base/run_cleanup.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "files/file_suffixes.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/creation_info.h"
#include "har/har_files.h"
#include "har/model_headers.h"
#include "multistep/mslave.h"
#include "multistep/newton_reports.h"
#include "runfiles/coefficient_files.h"
#include "runfiles/data_files.h"
#include "runfiles/rk_settings.h"
#include "runfiles/run_files.h"
#include "runfiles/simulation_settings.h"
#include "runfiles/solution_file.h"
#include "runfiles/work_files.h"
#include "rungekutta/homocheck.h"
#include "rungekutta/rk_output.h"
#include "rungekutta/rungekutta.h"
#include "statements/assertion_reports.h"
#include "statements/component_values.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"
#include "terminal/prompted_file_names.h"

namespace {

using run_files::say;
using run_files::stop;

kvcm::statement_store& store() { return kvcm::vars().store; }

using run_files::new_unit;

// Word wrdno of the statement beginning with keywd, as text; found false when absent.
std::string statement_value(std::string_view keywd, int32_t wrdno, bool& found, std::string& errmes) {
    std::string value(512, ' ');
    int32_t ival = 0;
    float rval = 0.0f;
    cmpsc(keywd, 'c', wrdno, found, value, ival, rval, store(), errmes);
    return value;
}

struct command_file_root {
    bool ok = false;
    std::string root = std::string(512, ' ');
    int32_t length = 0;
    std::string with(std::string_view suffix) const {
        return root.substr(0, static_cast<std::size_t>(length)) + std::string(suffix);
    }
};

// The units of the run's files, taken before anything is read.
void take_units(run_new_files::settings& s, std::string& errmes) {
    auto& u = run_files::vars().mgun1;
    const std::pair<std::string_view, int32_t*> units[] = {
        {"EQSUN ", &u.eqsun}, {"DSPUN ", &s.dspun}, {"BCVUN ", &u.bcvun}, {"CWKUN ", &u.cwkun},
        {"SWKUN ", &u.swkun}, {"PWKUN ", &u.pwkun}, {"SLNUN ", &u.slnun}, {"DWKUN ", &u.dwkun},
        {"IWKUN ", &u.iwkun}, {"SLXUN ", &u.slxun}, {"EWKUN ", &u.ewkun}, {"UWUN  ", &u.uwun},
        {"ENVUN ", &u.envun}, {"SHUN  ", &u.shun},  {"UXUN1 ", &u.uxun1}, {"UXUN2 ", &u.uxun2},
        {"UXUN3 ", &u.uxun3}, {"UXUN4 ", &u.uxun4}, {"RDTUN ", &s.rdtun}, {"E2KUN ", &run_files::vars().e2kun},
        {"PNSUN ", &u.pnsun}, {"ENSUN ", &u.ensun}, {"SBTUN ", &u.sbtun}};
    for (const auto& [description, unit] : units) *unit = new_unit(description, errmes);
    u.smdun = u.stpun = -1;
}

void range_test_initial_values(run_new_files::settings& s, std::string& errmes) {
    s.inrtst = s.autacc ? "y" : "w";
    bool found = false;
    std::string word;
    if (s.iscmdf) {
        word = fixed::trim(statement_value("range test initial values =", 6, found, errmes));
        mrtrcs(word, "lower", errmes);
        if (found && rk_settings::early_abort_on()) word = "warn";
    }
    if (!found) {
        say(s.autacc ? "(Will range test initial values.)" : "(Range test of initial values will produce warnings.)");
        return;
    }
    if (word == "yes") {
        say("(Will range test initial values.)");
        s.inrtst = "y";
    } else if (word == "no") {
        say("(Will not range test initial values.)");
        s.inrtst = "n";
    } else if (word == "warn") {
        say("(Range test of initial values will produce warnings.)");
        s.inrtst = "w";
    } else {
        say(" %% Unexpected \"range test initial values =\" value.\\\\n    Expect 'yes' or 'no' or 'warn.");
        stop("E-Unexpected range test initial values", errmes);
    }
}

// A file name of a statement: "<cmf>" replaced, the suffix removed; `suffix` becomes the one
// the statement writes, in its letter case, when it writes one.
std::string statement_file_name(std::string_view keywd, int32_t wrdno, std::string& suffix,
                                const command_file_root& root, bool& found, std::string& errmes) {
    std::string name(512, ' ');
    fixed::assign(name, fixed::trim(statement_value(keywd, wrdno, found, errmes)));
    if (!found) return "";
    kvreps("cmf", root.ok, root.root.substr(0, static_cast<std::size_t>(root.length)), name, errmes);
    suffix = cut_suffix(name, suffix, errmes);
    return std::string(fixed::trim(name));
}

// "use equations file": an existing Equations file and its SLC file; false when the
// statement is absent.
bool existing_equations_file(run_new_files::settings& s, const command_file_root& root, std::string& errmes) {
    bool found = false;
    std::string eqsuf = file_suffix("eq", errmes);
    const std::string eqname = statement_file_name("use equations file", 4, eqsuf, root, found, errmes);
    if (!found) return false;
    if (!s.pgdms) {
        say("\\\\n %% This program is not capable of doing simulations\\\\n (perhaps because there are no UPDATE "
            "statements in the model),   so cannot use Equations file. \\\\n  You must use NOVRA for simulations.");
        stop("E-Cannot do sim so cannot use Eq file", errmes);
    }
    auto& f = run_files::vars();
    bool openok = false;
    opflps(f.mgun1.eqsun, "old", "unformatted", eqname, eqsuf, mgbas1::vars().eqsfil, openok, errmes);
    if (!openok) stop("E-Could not open Equations file ", errmes);
    f.mglg1.eqsop = true;
    rmodel(f.mgun1.eqsun, false, "  ", s.model, s.vers, s.modid, errmes);
    kviefn(0, f.mgun1.eqsun, "Using existing Equations file", errmes);
    int32_t number = 0;
    cmgnck("use bcv file", number, store(), errmes);
    if (number > 0) {
        say("%% Sorry, \"use bcv file\" no longer supported.\\\\n   It was replaced in Release 10 by \"use slc "
            "file\".");
        stop("E-Use BCV file no longer supported", errmes);
    }
    bool slc_given = false;
    std::string slcsuf = ".slc";
    std::string slcname = statement_file_name("use slc file", 4, slcsuf, root, slc_given, errmes);
    if (!slc_given) slcname = eqname;
    // A CVL file holds what an SLC file holds: the values of a run without a simulation that
    // saved its Equations file, which writes no SLC file. Named with its suffix, it is taken as
    // it is, so that a later run without a simulation can start from those two files.
    bool cvl = false;
    if (slcname.size() > 4) icceq2(slcname.substr(slcname.size() - 4), ".cvl", cvl, errmes);
    opflps(f.mgun1.bcvun, "old", "unformatted", slcname, cvl ? ".cvl" : slcsuf, mgbas1::vars().bcvfil, openok,
           errmes);
    if (!openok) stop("E-Could not open existing SLC file", errmes);
    // Its values are read by header from the file's index, which only a header-array file has.
    if (!har_files::is_indexed(f.mgun1.bcvun)) {
        say(" %% File '" + std::string(fixed::trim(mgbas1::vars().bcvfil)) +
            "' is not an SLC file: it is not of header-array style. Name the SLC (or CVL) file of the run that "
            "wrote the Equations file in the statement \"use slc file\".");
        stop("E-SLC file not of header-array style", errmes);
    }
    f.mglg1.bcvop = true;
    s.usoebc = true;
    kviefn(0, f.mgun1.bcvun, "Using existing SLC file", errmes);
    s.lbcvf = nlfnam(mgbas1::vars().bcvfil, 512, errmes);
    return true;
}

// "equations file =": a new Equations file saved by the run.
void new_equations_file(run_new_files::settings& s, const command_file_root& root, std::string& errmes) {
    bool found = false;
    std::string eqsuf = file_suffix("eq", errmes);
    const std::string eqname =
        s.isslave ? std::string() : statement_file_name("equations file =", 4, eqsuf, root, found, errmes);
    s.svef = found;
    if (!found) return;
    auto& f = run_files::vars();
    bool openok = false;
    opflps(f.mgun1.eqsun, "new", "header", eqname, eqsuf, mgbas1::vars().eqsfil, openok, errmes);
    if (!openok) stop("E-Could not open Equations file ", errmes);
    // A failed run leaves no half-made Equations file behind.
    termination_types::set_file_handle(f.mgun1.eqsun, "Equations file", "delete");
    new_results::note_new_file(mgbas1::vars().eqsfil);
    f.mglg1.eqsop = true;
    kviefn(0, f.mgun1.eqsun, "New Equations file is", errmes);
    kvfnrp("equations file", f.mgun1.eqsun, errmes);
}

// The Equations file and the model identity of a program with equations.
void equations_file_and_identity(run_new_files::settings& s, const command_file_root& root, std::string& errmes) {
    fixed::assign(s.model, "");
    fixed::assign(s.modid, "");
    s.vers = 1;
    if (!s.iscmdf) return;
    if (existing_equations_file(s, root, errmes)) return;
    new_equations_file(s, root, errmes);
    if (!s.svef && !s.pgdsim && !s.usenwt && !newtrptlog::vars().rnwterrinit) s.pgdoeq = false;
    bool found = false;
    const std::string model = statement_value("model =", 3, found, errmes);
    if (found) fixed::assign(s.model, fixed::trim(model));
    std::string text(512, ' ');
    int32_t ival = -1;
    float rval = 0.0f;
    cmpsc("version =", 'i', 3, found, text, ival, rval, store(), errmes);
    if (found) s.vers = ival;
    int32_t number = 0;
    cmgnck("identifier =", number, store(), errmes);
    if (number > 0) {
        // The text between "identifier =" and the statement's closing ";".
        const std::string_view statement = store().text(number);
        const std::size_t from = std::min<std::size_t>(12, statement.size());
        fixed::assign(s.modid, statement.substr(from, statement.size() > from ? statement.size() - from - 1 : 0));
    }
    say(m_str::str(" (Model is '") + std::string(fixed::trim(s.model)) + "'.   Version number is " +
        std::to_string(s.vers) + ".)");
    if (!fixed::is_blank(s.modid)) {
        say(m_str::str(" (Model identifier is\\\\b '") + std::string(fixed::trim(s.modid)) + "'.)");
    }
    if (!s.svef) return;
    const std::string& eqsfil = mgbas1::vars().eqsfil;
    s.leqsf = nlfnam(eqsfil, 512, errmes);
    if (s.leqsf - 4 < 1) {
        // The Equations work file is named after what comes before the suffix.
        say(m_str::str("\\\\n %% The Equations file name '") + std::string(fixed::trim(eqsfil)) +
            "' has nothing before its suffix '.eq4':\\\\n  give a name in the statement \"equations file = ... ;\".");
        stop("E-EWK length error", errmes, termination::reached_by_input);
    }
    const std::string eqroot = eqsfil.substr(0, static_cast<std::size_t>(s.leqsf - 4));
    fixed::assign(mgbas1::vars().ewkfil, eqroot + file_suffix("ewk", errmes));
    solution_file::write_first_preamble(run_files::vars().mgun1.eqsun, solution_file::preamble_kind::equations,
                                        kvbas1_variables::vars().programeqfilewritetype, s, "", errmes);
}

// The name of a data file, from the model or a "file" statement of the Command file. The
// Display file is created before the data files are opened, so a clash must be found
// before it replaces the data file.
bool names_a_data_file(std::string_view dspname, std::string& errmes) {
    const auto& t = mrmgcom1::vars();
    for (int32_t f = 1; f <= t.numfl; ++f) {
        if (fixed::trim(t.flstat(f)) == "a" && data_files::same_file_name(fixed::trim(t.flanam(f)), dspname)) {
            return true;
        }
    }
    const kvcm::statement_store& st = store();
    for (int32_t i = 1; i <= st.ncm; ++i) {
        const std::string_view text = st.text(i);
        bool found = false;
        int32_t from = 0;
        int32_t to = 0;
        const auto word = [&](int32_t n) {
            cmsubw(text, n, found, from, to, errmes);
            return found ? std::string(text.substr(static_cast<std::size_t>(from - 1),
                                                   static_cast<std::size_t>(to - from + 1)))
                         : std::string();
        };
        std::string first = word(1);
        mrtrcs(first, "lower", errmes);
        if (first != "file") continue;
        std::string name = word(4);
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        name.resize(512, ' ');
        data_files::replace_cmf(name, errmes);
        if (data_files::same_file_name(fixed::trim(name), dspname)) return true;
    }
    return false;
}

// The Display file of a Command-file run: "display file =" ("<cmf>" replaced), else the
// Command-file root with ".dis"; neither stops the run.
std::string display_file_name(const command_file_root& root, std::string& errmes) {
    bool found = false;
    std::string name = statement_value("display file =", 4, found, errmes);
    if (found) {
        kvreps("cmf", root.ok, root.root.substr(0, static_cast<std::size_t>(root.length)), name, errmes);
        return std::string(fixed::trim(name));
    }
    if (root.ok) return root.with(".dis");
    say("\\\\n %% Display file name has not been specified.\\\\n (Put a statement of the form\\\\n  \"display "
        "file = <file_name> ;\"\\\\n in your Command file.)");
    say("(Alternatively, change Command file name suffix to \".CMF\".\\\\n Then Display file will be "
        "given same root name as the Command file.)");
    stop("E-Display file name not specified", errmes);
}

void display_file(run_new_files::settings& s, const command_file_root& root, std::string& errmes) {
    std::string& dspfil = mgbas1::vars().dspfil;
    int32_t acrecl = 0;
    bool openok = false;
    if (s.iscmdf) {
        fixed::assign(dspfil, display_file_name(root, errmes));
        if (names_a_data_file(fixed::trim(dspfil), errmes)) {
            say(m_str::str(" The name '") + std::string(fixed::trim(dspfil)) +
                "' of the Display file is the name of a data file.");
            say(" You must change one of these names and rerun this.");
            stop("E-Display file is same as for another file", errmes);
        }
        opsfpn(s.dspun, fixed::trim(dspfil), "new", "formatted", s.dsppw, acrecl, openok, errmes);
        if (!openok) stop("E-Display file not opened", errmes);
        s.ldspf = nlfnam(dspfil, 512, errmes);
        kviefn(0, s.dspun, "Display file is", errmes);
    } else {
        say(" Name of the Display file \\\\n ------------------------");
        int32_t lusnam = 0;
        // No default name: an empty answer is no name, and the name is asked again.
        opsfl(s.dspun, false, "", "new", "formatted", false, "", false, "", s.dsppw, acrecl, dspfil, lusnam, false,
              openok, errmes);
        if (!openok) stop("E-Display file not opened", errmes);
        s.ldspf = std::max(1, lusnam);
    }
    s.dspop = true;
    auto& flags = run_files::vars().mglg1;
    flags.dspop = true;
    flags.kpdsp = true;
    kviefn(s.dspun, s.dspun, "This Display file is", errmes);
    wrcref(s.dspun, s.prognv, "print", errmes);
    int32_t unit = s.dspun;
    kvunit("w" + std::to_string(s.dsppw), unit, errmes);
    kvfnrp("display file", s.dspun, errmes);
    ++data_files::vars().nioufl;
}

// The file of terminal answers kept between passes: beside the Solution file, else the
// Command-file root + ".rdt", else a fresh temporary name. It is opened as a result is
// ("new": written under a temporary name beside its own), so that an earlier file of the
// name stays as it was; the run deletes it before its results are published.
std::string rdt_file(run_new_files::settings& s, const command_file_root& root, std::string& errmes) {
    constexpr int32_t tries = 30;
    for (int32_t attempt = 1; attempt <= tries; ++attempt) {
        std::string name;
        if (s.pgdsim) {
            name = coefficient_files::base_name(s) + ".rdt";
        } else if (root.ok) {
            name = root.with(".rdt");
        } else {
            name = fresh_temporary_name(".rdt", errmes);
        }
        bool openok = false;
        opflpn(s.rdtun, name, "new", "header", openok, errmes);
        if (openok) {
            s.rdtop = true;
            // Scratch: a run that fails leaves none behind.
            termination_types::set_file_handle(s.rdtun, "RDT file", "delete");
            return name;
        }
    }
    stop("E-Unable to open RDT file", errmes);
}

// The file of failed assertions and arithmetic errors beside the RDT file `rdtname`: its name
// less ".rdt" (none for a Solution file named ".sl4", as its other files are),
// "-assert-arith-fail" (in a servant with its calculation), ".har".
std::string assert_fail_name(std::string_view rdtname, std::string& errmes) {
    std::string base(rdtname.substr(0, rdtname.size() >= 4 ? rdtname.size() - 4 : rdtname.size()));
    std::string tail = "-assert-arith-fail";
    if (mslave::vars().isslave) {
        const int32_t k = mslave::vars().thisslavekmstsl;
        // Debug switch 145 gives a servant the first calculation too.
        if (k < 1 || k > 3) stop("E-Unexpected ThisSlaveKMSTSL value", errmes, termination::internal_error);
        tail += "-ms" + std::to_string(k);
    }
    tail += ".har";
    if (base.size() + tail.size() > 512) base.resize(512 - tail.size());
    return base + tail;
}

// Values of failed assertions and arithmetic errors: beside the RDT file.
void assert_fail_file(run_new_files::settings& s, std::string_view rdtname, std::string& errmes) {
    auto& a = mgbas1::assertions();
    fixed::assign(a.assertfailfilename, assert_fail_name(rdtname, errmes));
    a.assertfailunit = new_unit("ASFLUN", errmes);
    const run_cleanup::creating stretch;  // an interrupt waits until the file is registered
    bool openok = false;
    // Written when the run fails, for the user to read then: not a result that waits for the
    // run's completion ("nwk": at its name).
    opflpn(a.assertfailunit, fixed::trim(a.assertfailfilename), "nwk", "header", openok, errmes);
    if (!openok) stop("E-Unable to open Assert Fail file", errmes);
    s.assertfailopen = true;
    // Like the end of a good run, a failed run leaves the file behind only when it holds
    // values (the first header written to it keeps it).
    termination_types::set_file_handle(a.assertfailunit, "Assert Fail file", "delete");
    run_cleanup::add_file(std::string(fixed::trim(a.assertfailfilename)));
}

// The file of debug switch 248, named after the Solution file (`named`, with ".sl4") or, in a
// run without simulation, the Command file (with ".cmf").
std::string step_dump_name(std::string_view named, bool pgdsim, std::string& errmes) {
    std::string name(fixed::trim(named));
    kvomsf(name, pgdsim ? file_suffix("sln", errmes) : ".cmf", errmes);
    return std::string(fixed::trim(name)) + "-DumpCUV.har";
}

// The files mgondf will create for a Command-file run that is not a servant's, each with the
// statement that names it; the statements are left untaken for the steps that read them.
run_new_files::new_files written_files(const run_new_files::settings& s, const command_file_root& root,
                                       std::string& errmes) {
    run_new_files::new_files files;
    if (!s.iscmdf || s.isslave) return files;
    std::vector<file_conflicts::use>& uses = files.uses;
    std::string& solution = files.solution;
    std::string& after = files.after;
    const statements_left_untaken untaken(store());
    const auto statement = [](std::string_view phrase, std::string_view value) {
        return R"((")" + std::string(phrase) + " " + std::string(fixed::trim(value)) + R"( ;"))";
    };
    bool usoebc = false;
    if (s.pgdoeq) {
        std::string usesuf = file_suffix("eq", errmes);
        statement_file_name("use equations file", 4, usesuf, root, usoebc, errmes);
        bool found = false;
        std::string eqsuf = file_suffix("eq", errmes);
        const std::string eqname = statement_file_name("equations file =", 4, eqsuf, root, found, errmes);
        if (!usoebc && found) {
            uses.push_back({eqname + eqsuf, "Equations file " + statement("equations file =", eqname)});
        }
    }
    const std::string cmroot = root.root.substr(0, static_cast<std::size_t>(root.length));
    // The stem of the file of terminal answers: the Solution file's, else the Command file's root.
    std::string stem = root.ok ? cmroot : std::string();
    after = "named after the Command file";
    if (s.pgdsim) {
        bool given = false;
        std::string value;
        {
            const statements_left_untaken peek(store());  // for solution_file::name
            value = statement_value("solution file =", 4, given, errmes);
        }
        const solution_file::named_file named_solution = solution_file::name(s, root.ok, cmroot, errmes);
        stem = fixed::trim(named_solution.root);
        const std::string named = given ? statement("solution file =", value) : std::string("(the Command file's root)");
        after = "named after the Solution file " + named;
        solution = stem + named_solution.suffix;
        uses.push_back({solution, "Solution file " + named});
        for (auto& u : coefficient_files::written_files(s, stem, after, errmes)) uses.push_back(std::move(u));
        const auto& rk = rungekutta::rkenv();
        if (rk.initialised && rk.haserrorestimate) {
            uses.push_back({rungekutta::accuracy_file_name(stem), "Runge-Kutta accuracy file, " + after});
        }
        const std::string& homogeneity = mgbas1::vars().autohomosimtodo;
        if (!homogeneity.empty() && (homogeneity[0] == 'n' || homogeneity[0] == 'r')) {
            uses.push_back({homocheck::report_file_name(stem, homogeneity[0]),
                            "homogeneity simulation report, " + after});
        }
        for (auto& u : work_files::written_files(s, stem, after)) uses.push_back(std::move(u));
    } else if (const std::string cvl = coefficient_files::cvl_request(errmes); !cvl.empty()) {
        uses.push_back(
            {coefficient_files::cvl_name(cvl, root.ok, cmroot, errmes), "CVL file " + statement("CVL file =", cvl)});
    }
    if (s.pgdods && !usoebc) {
        bool given = false;
        {
            const statements_left_untaken peek(store());  // for display_file_name
            statement_value("display file =", 4, given, errmes);
        }
        const std::string name = display_file_name(root, errmes);
        uses.push_back({name, given ? "Display file " + statement("display file =", name)
                                    : "Display file, named after the Command file"});
    }
    if (mgdebg::is_on(248)) {
        const std::string named = s.pgdsim ? solution : std::string(fixed::trim(mgbas1::cmf().origcmfname));
        uses.push_back({step_dump_name(named, s.pgdsim, errmes), "step dump of debug switch 248, " + after});
    }
    // The file of terminal answers never takes its name (it is written under a temporary name of
    // its own), but a unit of the run holds the name while it is written; the Assert Fail file is
    // made at its name beside it.
    if (!stem.empty()) {
        uses.push_back({stem + ".rdt", "RDT file, " + after});
        uses.push_back({assert_fail_name(stem + ".rdt", errmes), "Assert Fail file, " + after});
    }
    return files;
}

// Debug switch 248: the values of every coefficient at every step.
void step_dump_file(const run_new_files::settings& s, std::string& errmes) {
    auto& d = mgrun1::dump();
    d.dumpcuvallsteps = false;
    if (s.isslave || !s.iscmdf || !mgdebg::is_on(248)) return;
    fixed::assign(d.dumpcuvallstepsfile,
                  step_dump_name(s.pgdsim ? mgbas1::vars().slnfil : mgbas1::cmf().origcmfname, s.pgdsim, errmes));
    d.dumpcuvallstepsunit = new_unit("DCUVAS", errmes);
    bool openok = false;
    opflpn(d.dumpcuvallstepsunit, fixed::trim(d.dumpcuvallstepsfile), "new", "header", openok, errmes);
    if (!openok) stop("E-Unable to open DumpCUVAllSteps file", errmes);
    d.dumpcuvallsteps = true;
}

}  // namespace

void mgondf(run_new_files::settings& s, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGONDF"};
    kv_callinfo::call_frame frame(name);
    take_units(s, errmes);
    fixed::assign(mgbas1::vars().eqsfil, "");
    fixed::assign(mgbas1::vars().dspfil, "");
    fixed::assign(mgbas1::vars().slnfil, "");
    fixed::assign(mgbas1::vars().bcvfil, "");
    s.ldspf = 1;
    s.usoebc = false;
    run_files::vars().mglg1.bcvop = false;

    if (s.pgdoeq && !s.iscmdf) {
        say(" %% You must use a Command file when there\\\\n     are Equations in the MIR file.");
        stop("E-Must use Command file", errmes);
    }
    command_file_root root;
    if (s.iscmdf) mgcmrt(root.ok, root.root, root.length, errmes);
    if (s.pgdsim) simulation_settings::read_method_and_steps(s, errmes);

    range_test_initial_values(s, errmes);
    if (s.iscmdf) {
        int32_t number = 0;
        cmgnck("BCV file =", number, store(), errmes);
        if (number > 0) {
            say("%% BCV files are no longer produced so \"BCV file =\"\\\\n    statements are no lonber allowed "
                "on a Command file.\\\\n     Please delete that statement.");
            stop("E-BCV files no longer produced", errmes);
        }
    }
    if (s.before_first_file) s.before_first_file(written_files(s, root, errmes));
    if (s.pgdoeq) {
        equations_file_and_identity(s, root, errmes);
    } else {
        // A program without equations, or "NEQ = yes ;": no Equations file can be made.
        warn_no_effect("equations file", "in a run without equations", store(), errmes);
    }
    if (s.pgdsim) {
        std::string tmdate;
        solution_file::create(s, root.ok, root.root.substr(0, static_cast<std::size_t>(root.length)), tmdate, errmes);
        coefficient_files::create(s, tmdate, errmes);
        solution_file::write_second_preamble(s, errmes);
        work_files::name_later_files(s);
        coefficient_files::extrapolation_accuracy_file(s, errmes);
        work_files::step_files(s, errmes);
    } else if (s.iscmdf && !s.isslave) {
        coefficient_files::cvl_file(s, root.ok, root.root.substr(0, static_cast<std::size_t>(root.length)), errmes);
        if (s.wrcvl) solution_file::write_second_preamble(s, errmes);
    }
    if (s.pgdods && !s.usoebc && !s.isslave) display_file(s, root, errmes);
    const std::string rdtname = rdt_file(s, root, errmes);
    assert_fail_file(s, rdtname, errmes);
    if (s.pgdsim) work_files::later_files(s, errmes);
    work_files::sharing_checks(s, errmes);
    if (s.pgdsim) work_files::memory_files(s, errmes);
    step_dump_file(s, errmes);
}
