// The steps of the run set-up that settle what the run does after the run's files are made.
#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "closure/closure_analysis.h"
#include "driver/run_setup_parts.h"
#include "manual/kvmanref.h"
#include "model/axt_reader_stores.h"
#include "base/mgdebg.h"
#include "multistep/mslave.h"
#include "multistep/servant_directories.h"
#include "tables/run_options.h"
#include "multistep/newton_reports.h"
#include "tables/mrmgcom1.h"

namespace run_setup {

namespace {

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

// The statement table is numbered from 1, and a single statement marked "y" is enough; a model
// with no statements gives false.
bool has_postsim_statements() {
    const auto& t = mrmgcom1::vars();
    for (int32_t ig = 1; ig <= t.numig; ++ig)
        if (t.igpostsim(ig) == "y") return true;
    return false;
}

std::string lower(std::string_view text) {
    std::string s(fixed::trim(text));
    std::string errmes(70, ' ');
    mrtrcs(s, "lower", errmes);
    return s;
}

// Position of the Newton error variable among the model's variables, 0 when absent.
int32_t newton_variable() {
    // Names are compared in lower case, so "$del_Newton" in the model matches whatever its
    // capitals. Variables are numbered from 1, which leaves 0 free to mean absent.
    const auto& t = mrmgcom1::vars();
    for (int32_t i = 1; i <= t.numvc; ++i)
        if (lower(t.vcnam(i)) == "$del_newton") return i;
    return 0;
}

}  // namespace

// Settles first whether the model's post-simulation statements can be done at all (pgdopostsim),
// then whether they run (dopostsim), then which passes run. The order matters: each later test
// reads the flag as the earlier ones left it. The pass flags are only ever set here, so they count
// on starting false.
void postsim_part(const run_startup::program_run& r, values& v, std::string& errmes) {
    v.pgdopostsim = has_postsim_statements();
    if (v.pgdopostsim && !v.pgdsim) {
        // Two flags share a name: the one in the model's head tells what the program can do, the
        // one in v what this run does. They choose between the two warnings.
        if (!r.model.head.pgdsim) {
            say("\\\\n %%WARNING. \\\\n    There are no EQUATIONs or UPDATEs so the postsim\\\\n     statements will be "
                "ignored.");
            termination::kvwrn("in", 1);
            fixed::assign(errmes, "W-Postsim actions will be ignored (no Eq etc)");
        } else {
            say("\\\\n %%WARNING. \\\\n    Are not doing a simulation so the postsim\\\\n     statements will be "
                "ignored.");
            termination::kvwrn("in", 1);
            fixed::assign(errmes, "W-Postsim actions will be ignored (not doing sim)");
        }
        // Clearing the flag also keeps a run without a simulation clear of the two fatal checks
        // below, so it ends with a warning only.
        v.pgdopostsim = false;
    }
    // A closure-only run turns off dopostsim but leaves pgdopostsim true, so the checks below,
    // which read pgdopostsim, still apply to it.
    v.dopostsim = v.pgdopostsim && !mgclospluszeros::vars().solnisclosurepluszeros &&
                  !mganalpolclosure::vars().analysepolclosure;
    if (v.pgdsim && v.pgdopostsim && !v.doud) {
        say("\\\\n %% Cannot do postsim statements since you are not writing updated data.  [Remove \"nud = yes ;\" "
            "from your Command file if it is there.]");
        termination::error_stop("REVERI", "E-Must do updated data for postsim statements", 15500);
    }
    if (v.files.usoebc && v.pgdopostsim) {
        say("\\\\n %% Sorry, you cannot start from Equations and BCV files\\\\n   since there are postsim sets in the "
            "model.\\\\n");
        // The test is on the model's post-simulation statements, which the text calls its sets.
        say(" (The model has post-simulation statements: a run from existing Equations and SLC files\\\\n   cannot do "
            "them.)");
        termination::error_stop("REVERI", "E-Using Eq,SLC not allowed with postsim sets", 15500);
    }
    // The command line can only add the suppression, not lift one set in the options. It is read
    // after the fatal checks, so suppressing the processing does not avoid them.
    bool nopostsimprocessing = r.model.options.nopostsimprocessing;
    if (r.words.nopostsimprocessing) {
        say("[Postsim processing suppressed (from command line)]");
        nopostsimprocessing = true;
    }
    if (nopostsimprocessing) {
        v.dopostsim = false;
    } else if (v.dopostsim) {
        v.dopostsimpass1 = v.dopostsimpass2 = v.dopostsimpass3 = true;
    }
    // The UDC file takes the values of the first pass of the job.
    if (v.files.wrudc) v.dopostsimpass1 = true;
}

// Conditions that merely make servants pointless or unusable clear ismaster and let the run go on
// alone; the conflicts tested after them stop the run. Once past these tests, the calculations are
// shared out and the servants' directories made.
void master_setup(const run_startup::program_run& r, const values& v) {
    auto& s = mslave::vars();
    if (!s.ismaster) return;
    if (!v.pgdsim) {
        say("\\\\n %% INFORMATION. Ignoring servants statement in Command file since are not doing a simulation.  "
            "[Will not be a master.]");
        s.ismaster = false;
        return;
    }
    if (v.files.nmstsl == 1) {
        say("\\\\n %% INFORMATION. Ignoring servants statement in Command file since only doing 1 multi-step "
            "calculation.\\\\n   [Will not be a master.]");
        s.ismaster = false;
        return;
    }
    if (mgmemwf::vars().csshm || mgmemwf::vars().nzshm) {
        say("\\\\n %% INFORMATION. Ignoring servants statement in Command file since are sharing memory. [Will not "
            "be a master.]");
        s.ismaster = false;
        return;
    }
    if (v.files.usoebc) termination::error_stop("REVERI", "E-Cannot be a master since are using existing EQ/BCV files", 15500);
    const program_options::settings& o = r.model.options;
    // A model with complementarities, whatever its own approximate-run setting.
    if (pvcomp::vars().numcp > 0) {
        if (!o.cpalsc) termination::error_stop("REVERI", "E-Not be master. Are complementarities but not doing approx run", 15500);
        if (o.cpskac) termination::error_stop("REVERI", "E-Not a master. Complementarities but not doing accurate run", 15500);
        if (v.nsubto > 0 && !o.cpsubtotonapprox) {
            say("\\\\n %% Cannot be a master. There are complementarities and subtotals\\\\n   but you are not doing "
                "subtotals on the approximate run.\\\\n");
            termination::error_stop("REVERI", "E-When a master, complement subtots must be done on approx run", 15500);
        }
    }
    // One calculation has already returned above, so nmstsl is 2 or more here; it indexes a table
    // of three and must not exceed 3.
    const int32_t nmstsl = v.files.nmstsl;
    // The master keeps one calculation for itself, so two calculations leave work for one servant
    // only.
    if (nmstsl == 2 && s.numberslaves == 2) {
        say(" [Will only use one servant since only doing 2 multi-step calculations.]");
        s.numberslaves = 1;
    }
    // Which calculations the servants do; the master does the rest.
    auto& m = mslave_methods::vars();
    m.dokmstslbyslave = {false, false, false};
    const bool swap = mgdebg::is_on(145);
    if (s.numberslaves == 1) {
        // A single servant takes the last calculation: with nmstsl 3 the table becomes false,
        // false, true, and the master does 1 and 2.
        m.dokmstslbyslave[static_cast<std::size_t>(nmstsl - 1)] = true;
        // Debug switch 145 moves the servant to the calculation before the last: 1 of 2, or 2 of
        // 3.
        if (swap) m.dokmstslbyslave = nmstsl == 2 ? std::array<bool, 3>{true, false, false}
                                                  : std::array<bool, 3>{false, true, false};
    } else {
        // Two servants are left only when there are three calculations. They take 2 and 3 and the
        // master 1, or with the switch 1 and 2 and the master 3.
        m.dokmstslbyslave = swap ? std::array<bool, 3>{true, true, false} : std::array<bool, 3>{false, true, true};
    }
    // Restates the choice as calculation numbers, with 0 for those the master does: false, true,
    // true gives 0, 2, 3.
    for (int32_t k = 1; k <= 3; ++k) {
        const std::size_t i = mslave_methods::slot(k);
        m.slavekmstsl[i] = m.dokmstslbyslave[i] ? k : 0;
    }
    std::string errmes(70, ' ');
    mslave_methods::masterslavefilenames("mg", fixed::trim(mgbas1::vars().slnfil), errmes);
    for (int32_t k = 1; k <= 3; ++k) {
        if (m.dokmstslbyslave[mslave_methods::slot(k)]) mslave_methods::makeslaveworkdir(k, errmes);
    }
}

// Replaces the default of true for dolev: levels results need the option, a simulation, equations
// made in this run and at least one variable with a nonzero vclev.
void levels_and_newton(run_startup::program_run& r, values& v) {
    v.dolev = false;
    if (r.model.options.dolev && v.pgdsim) {
        const auto& t = mrmgcom1::vars();
        bool levels_variable = false;
        for (int32_t i = 1; i <= t.numvc; ++i) levels_variable = levels_variable || t.vclev(i) != 0;
        if (v.files.usoebc) {
            say("\\\\n Levels results will not be available since are\\\\n starting from existing Equations and BCV "
                "files.");
        } else {
            v.dolev = levels_variable;
        }
    }
    if (!v.pgdsim) r.model.head.pgdocp = false;
    v.delnewtavailable = false;
    v.delnewtpos = -1;
    // The variable is looked for only when the model has equations; otherwise it counts as absent,
    // and asking for Newton's method stops the run.
    const int32_t position = r.model.head.pgdoeq ? newton_variable() : 0;
    if (position == 0) {
        // Newton's method is chosen by the NWT option or by "method = newton ;" (read by mgondf).
        if (r.model.options.usenwt || v.files.usenwt) {
            say("\\\\n %% The Newton variable \"$del_Newton\" is not in the model.\\\\n   Did you use option NWT "
                "when you ran MIRTA?");
            kvmanref::manreftt("kvd3.7.5", "[See section 7.5 of REZ-3.]", r.errmes);
            termination::error_stop("REVERI", "E-Newton variable not found", 15500);
        }
        // Without the variable there is no error to report, so the four report switches go off,
        // even if the user set them.
        auto& n = newtrptlog::vars();
        n.rnwterrinit = n.rnwterrsubint = n.rnwterrend = n.rnwterrall = false;
        return;
    }
    v.delnewtavailable = true;
    v.delnewtpos = position;
    // This can turn on the first pass while dopostsim is false, so code that tests one flag must
    // not take the other for granted.
    if (newtrptlog::vars().rnwterrend) v.dopostsimpass1 = true;
}

}  // namespace run_setup
