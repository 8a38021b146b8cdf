/*
 * Turns the run's settings and Command-file statements into open files that already carry their
 * first headers. create serves simulations and cvl_file runs without one; both put their main file
 * on run_files::vars().slcun, while the UDC and AVC units are kept in the settings. Each new file
 * goes through the same steps: a unit, open_new, creation information, history for SLC and CVL
 * files, then stamp and style. written_files foretells the names that create and
 * extrapolation_accuracy_file will use without opening anything, so its conditions and suffixes
 * have to change together with theirs.
 */
#include "runfiles/coefficient_files.h"

#include <array>

#include "base/char_helpers.h"
#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/new_results.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "base/file_names.h"
#include "files/file_suffixes.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/creation_info.h"
#include "har/write_style.h"
#include "multistep/mslave.h"
#include "runfiles/run_files.h"
#include "simfiles/coefficient_value_files.h"
#include "simfiles/history_records.h"
#include "simfiles/text_headers.h"
#include "tables/run_options.h"
#include "terminal/prompted_input.h"

namespace {

using run_files::say;
using run_files::stop;

kvcm::statement_store& store() { return kvcm::vars().store; }

using run_files::new_unit;

// A new header file of the run, removed when the run fails.
bool open_new(int32_t unit, std::string_view name, std::string_view ftype, std::string_view what,
              std::string& errmes) {
    bool openok = false;
    opflpn(unit, name, "new", ftype, openok, errmes);
    // Registered only after a successful opening, so a name that could not be opened as new is not
    // put down for deletion.
    if (openok) termination_types::set_file_handle(unit, what, "delete");
    if (openok) new_results::note_new_file(name);
    return openok;
}

// The coefficient-value files are header-array files in either style of the Solution file, and
// say so: a later run reads an SLC file as a BCV file through its header index only when its
// style reads "ha".
void stamp_and_style(int32_t unit, std::string_view tmdate, std::string_view lname, std::string& errmes) {
    wrtmdt(unit, "unformatted", tmdate, "XXTD", lname, errmes);
    std::string style = "ha";
    kvflwt("wr", unit, style, errmes);
    int32_t blanks = 4;
    kvflnb("wr", unit, blanks, errmes);
}

// "CVL file =": the name, "<cmf>" for the value yes; a simulation ignores it.
void read_cvl_request(run_new_files::settings& s, std::string& errmes) {
    // Without a Command file s.wrcvl keeps its value, which is why both callers clear it first.
    if (!s.iscmdf) return;
    warn_no_effect("CVL system_coefficients", "in this system", store(), errmes);
    fixed::assign(s.cvlfil, coefficient_files::cvl_request(errmes));
    // A blank name is the sign that no CVL file was asked for.
    s.wrcvl = !fixed::is_blank(s.cvlfil);
    if (s.wrcvl && s.pgdsim) {
        say("\\\\n Ignoring request to write CVL file since are doing simulation.\\\\n");
        // s.cvlfil still holds the name after this, so wrcvl and not the name tells whether a CVL
        // file is to be written.
        s.wrcvl = false;
    }
}

}  // namespace

namespace coefficient_files {

std::string cvl_request(std::string& errmes) {
    bool found = false;
    std::string name(512, ' ');
    int32_t ival = 0;
    float rval = 0.0f;
    cmpsc("CVL file =", 'c', 4, found, name, ival, rval, store(), errmes);
    // The word is a copy: lower-casing it for the test leaves the case of a real file name alone.
    std::string word(fixed::trim(name));
    // Only a word of exactly three letters is tested, so "YES" becomes "<cmf>" while "yes.cvl"
    // stays a file name. Without a statement the name is still blank and the result is empty.
    if (found && word.size() == 3) {
        mrtrcs(word, "lower", errmes);
        if (word == "yes") return "<cmf>";
    }
    return std::string(fixed::trim(name));
}

// The request "<cmf>" with the root "tax" becomes "tax" and then "tax.cvl".
std::string cvl_name(std::string_view request, bool cmrtok, std::string_view cmroot, std::string& errmes) {
    std::string name = fixed::make(fixed::trim(request), 512);
    kvreps("cmf", cmrtok, cmroot, name, errmes);
    kvomsf(name, ".cvl", errmes);
    std::string full = std::string(fixed::trim(name)) + ".cvl";
    // Names are held in fields of 512 characters, so a longer result is cut to that length.
    if (full.size() > 512) full.resize(512);
    return full;
}

void cvl_file(run_new_files::settings& s, bool cmrtok, std::string_view cmroot, std::string& errmes) {
    auto& files = run_files::vars();
    // The simulation's files are switched off first: slcun is about to serve the CVL file, and no
    // other coefficient file is made in such a run.
    s.doslc = false;
    s.wrudc = s.wravc = false;
    s.wrcvl = false;
    read_cvl_request(s, errmes);
    if (!s.wrcvl) return;
    files.slcun = new_unit("CVLUN ", errmes);
    say("\\\\n (Will write CVL file).");
    const std::string full = cvl_name(s.cvlfil, cmrtok, cmroot, errmes);
    // From here s.cvlfil holds the finished name instead of the request.
    fixed::assign(s.cvlfil, full);
    if (!open_new(files.slcun, full, "header", "CVL file", errmes)) stop("E-Unable to open CVL file", errmes);
    // The values are written and the file closed in the first pass: a later failure still
    // takes it away.
    termination_types::remove_if_run_fails(full);
    wrcref(files.slcun, s.prognv, "header", errmes);
    // The history is written under the same "slc" key as for an SLC file.
    mgwhs(files.slcun, "slc", s.prognv, s.dmstsl, s.nmstsl, s.mstsl, fixed::trim(s.method), errmes);
    // There is no stamp handed in as in create, so the time is taken here.
    std::string tmdate(40, ' ');
    kvtdc(tmdate, errmes);
    stamp_and_style(files.slcun, tmdate, "when CVL file created", errmes);
}

std::vector<file_conflicts::use> written_files(const run_new_files::settings& s, const std::string& base,
                                               std::string_view after, std::string& errmes) {
    std::vector<file_conflicts::use> uses;
    // Both conditions are needed: the list covers simulations only, and the answers come from
    // Command-file statements.
    if (!s.pgdsim || !s.iscmdf) return uses;
    // Has to live until the function returns, since the queries below run under it and create must
    // still find the same statements.
    const statements_left_untaken untaken(store());
    const auto yes = [&](std::string_view keywd, int32_t wrdno) {
        bool found = false;
        char answer = 'n';
        cmpsoc(keywd, wrdno, "yn", found, answer, store(), errmes);
        // A missing statement counts as no.
        return found && answer == 'y';
    };
    const auto add = [&](bool used, std::string_view suffix, std::string_view what) {
        // With base "run1" the suffix ".slc" gives the name "run1.slc" and the description "SLC
        // file, " followed by the text of `after`.
        if (used) uses.push_back({base + std::string(suffix), std::string(what) + ", " + std::string(after)});
    };
    // An SLC file that "slc file = no ;" drops is made all the same, and deleted after the first step.
    add(true, ".slc", "SLC file");
    // The command line decides before the statement is looked at, as in create.
    const bool udc = s.udcsetcommandline || yes("udc file", 4);
    add(udc, ".udc", "UDC file");
    // Debug option 161 writes each calculation's updated values beside the UDC file.
    for (int32_t k = 1; udc && mgdebg::is_on(161) && k <= s.nmstsl; ++k) {
        uses.push_back({coefficient_value_files::temporary_udc_name(base + ".udc", k, errmes),
                        "temporary UDC file of calculation " + std::to_string(k) + " (debug option 161), " +
                            std::string(after)});
    }
    // Listed on the statement alone; create stops the run if the SLC or UDC file it depends on is
    // not being kept.
    add(yes("avc file", 4), ".avc", "AVC file");
    // The same condition as in extrapolation_accuracy_file: without extrapolation or debug switch
    // 1 the statement has no effect.
    add((s.extrap || mgdebg::is_on(1)) && yes("extrapolation accuracy file =", 5), file_suffix("xac", errmes),
        "Extrapolation Accuracy file");
    return uses;
}

std::string base_name(const run_new_files::settings& s) {
    const std::string& slnfil = mgbas1::vars().slnfil;
    // lslnf counts the name with a suffix of four characters: 8 for "run1.sl4" leaves "run1". A
    // length under 4 gives an empty stem instead of a negative count.
    return slnfil.substr(0, static_cast<std::size_t>(std::max(0, s.lslnf - 4)));
}

void create(run_new_files::settings& s, std::string_view tmdate, std::string& errmes) {
    auto& files = run_files::vars();
    const bool servant = mslave::vars().isslave;
    s.doslc = s.pgdsim;
    s.wrudc = s.wravc = false;
    s.wrcvl = false;
    // A servant leaves before any statement is read, with the UDC, AVC and CVL flags off.
    if (servant) {
        // The master writes the SLC file; its name is all a servant needs. A servant started
        // by hand on a work directory without it is the user's to mend.
        files.slcun = new_unit("SLCUN ", errmes);
        bool openok = false;
        opflpn(files.slcun, fixed::trim(mslave::vars().thisslaveslcinfofile), "old", "header", openok, errmes);
        if (!openok) stop("E-Could not open existing SlaveSLCFile", errmes, termination::reached_by_input);
        fixed::assign(s.slcfil, fixed::trim(mslave::vars().thisslaveslcinfofile));
        return;
    }
    if (s.iscmdf) {
        // The present state of delnewslc is the default that the statement may overturn. The
        // answer does not touch doslc, so the file is created either way.
        bool produce = !files.delnewslc;
        cmpyn("slc file", produce, "Will produce SLC file", "Will not produce SLC file", store(), errmes);
        warn_no_effect("slc system_coefficients", "in this system", store(), errmes);
        files.delnewslc = !produce;
    }
    if (s.pgdsim && s.iscmdf) {
        if (s.udcsetcommandline) {
            say("[Will produce UDC file (command line).]");
            s.wrudc = true;
        } else {
            cmpyn("udc file", s.wrudc, "Will produce UDC file", "Will not produce UDC file", store(), errmes);
        }
        cmpyn("avc file", s.wravc, "Will produce AVC file", "Will not produce AVC file", store(), errmes);
        // The averages are taken from the SLC file: one that "slc file = no ;" drops does not count.
        if (s.wravc && !(s.doslc && !files.delnewslc && s.wrudc)) {
            say("\\\\n %% Can only write AVC file if producing both SLC and UDC files.\\\\n");
            stop("E-AVC/SLC/UDC problem", errmes);
        }
    }
    read_cvl_request(s, errmes);
    // read_cvl_request drops the request in a simulation and doslc is set only for one, so both
    // flags together mean an internal inconsistency.
    if (s.wrcvl && s.doslc) stop("E-DOSLC/WRCVL problem", errmes, termination::internal_error);
    if (!s.doslc) return;  // a run without simulation does not come here

    files.slcun = new_unit("SLCUN ", errmes);
    const std::string base = base_name(s);
    fixed::assign(s.slcfil, base + ".slc");
    bool same = false;
    // The old file matters only when the run starts from one. The comparison has to precede the
    // opening, which would create the new file under that name.
    if (s.usoebc) iccheq(s.slcfil, mgbas1::vars().bcvfil, same, errmes);
    if (same) {
        say("\\\\n %% You are using an old SLC file which has the same name\\\\n   as the one you are about to create. "
            "Please change \\\\n          one of these names.");
        stop("E-Old/new SLC name clash", errmes);
    }
    files.slcop = open_new(files.slcun, fixed::trim(s.slcfil), "header", "SLC file", errmes);
    // The file is closed and opened again while the values are read back: its name goes too.
    if (files.slcop) termination_types::remove_if_run_fails(fixed::trim(s.slcfil));
    if (!files.slcop) stop("E-Unable to open new SLC file", errmes);
    wrcref(files.slcun, s.prognv, "header", errmes);
    // Only the SLC file gets the history; the UDC and AVC files go without it.
    mgwhs(files.slcun, "slc", s.prognv, s.dmstsl, s.nmstsl, s.mstsl, fixed::trim(s.method), errmes);
    if (s.wrudc) {
        s.udcun = new_unit("UDCUN ", errmes);
        fixed::assign(s.udcfil, base + ".udc");
        if (!open_new(s.udcun, fixed::trim(s.udcfil), "header", "UDC file", errmes)) {
            stop("E-Unable to open UDC file", errmes);
        }
        wrcref(s.udcun, s.prognv, "header", errmes);
    }
    if (s.wravc) {
        s.avcun = new_unit("AVCUN ", errmes);
        fixed::assign(s.avcfil, base + ".avc");
        if (!open_new(s.avcun, fixed::trim(s.avcfil), "header", "AVC file", errmes)) {
            stop("E-Unable to open AVC file", errmes);
        }
        wrcref(s.avcun, s.prognv, "header", errmes);
    }
    // All files get the same tmdate, so they agree with one another; only the label tells which
    // pair was created.
    stamp_and_style(files.slcun, tmdate, "when SL4 and SLC files created", errmes);
    if (s.wrudc) stamp_and_style(s.udcun, tmdate, "when SL4 and UDC files created", errmes);
    if (s.wravc) stamp_and_style(s.avcun, tmdate, "when SL4 and AVC files created", errmes);
}

void extrapolation_accuracy_file(run_new_files::settings& s, std::string& errmes) {
    auto& files = run_files::vars();
    // Cleared first, so each early return leaves the flag saying that no file is open.
    files.mglg1.slxop = false;
    const bool debug = mgdebg::is_on(1);
    if (!s.extrap && !debug) return;
    char answer = 'n';
    if (s.iscmdf) {
        bool found = false;
        cmpsoc("extrapolation accuracy file =", 5, "yn", found, answer, store(), errmes);
    } else {
        say("\\\\n Do you want an Extrapolation Accuracy file?  [y/N]   ");
        std::string choice(1, ' ');
        ansck(choice, " yn", errmes);
        // A blank answer, a bare carriage-return, counts as no.
        answer = choice[0] == 'y' ? 'y' : 'n';
    }
    if (answer != 'y') return;
    // The unit is not taken here; slxun has to be set before the call.
    const int32_t u = files.mgun1.slxun;
    const std::string name = base_name(s) + file_suffix("xac", errmes);
    files.mglg1.slxop = open_new(u, name, "formatted", "Extrapolation Accuracy file", errmes);
    if (!files.mglg1.slxop) {
        // A request in the Command file must be met or the run ends, whereas a user at the
        // terminal is told and the run goes on without the file.
        if (s.iscmdf) stop("E-Could not open XAC file", errmes);
        say(" (Not creating an Extrapolation Accuracy file)");
        return;
    }
    const auto line = [&](const std::string& text) { kv_output::kv_to_out_1('f', u, text); };
    if (s.extrap) {
        line("\\\\n Results shown in the extrapolation part of this file are");
        std::string counts;
        // Step counts 2, 4 and 6 give "2-step, 4-step, 6-step".
        for (int32_t k = 1; k <= s.nmstsl; ++k) counts += (k > 1 ? ", " : "") + std::to_string(s.steps(k)) + "-step";
        line(" " + counts + "  and extrapolated results.");
        if (debug) line(" (Partial results from each step are also shown here.)");
    } else {
        // Without extrapolation only the first calculation's step count is reported.
        line("\\\\n (Partial results from each of the " + std::to_string(s.steps(1)) + " steps are shown here.)");
    }
    kviefn(u, u, "This Extrapolation Accuracy file is", errmes);
    wrcref(u, s.prognv, "print", errmes);
    kviefn(0, u, "Extrapolation Accuracy file is", errmes);
}

}  // namespace coefficient_files
