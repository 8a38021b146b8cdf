/*
 * Settles the stem that the statement and table files share, then opens both and reads the
 * creation text from the table file. mgoaxf takes the stem from the servant's settings, the
 * program's path, the Command file or a prompt, in that order of preference. The statement file is
 * opened and closed once as a trial, handed to split_axs_loops while closed, and only then opened
 * for use. The units and the flags axsop and axtop live in run_files::vars(). The prompted road
 * sets both flags itself, so mgoaxf then passes over its own opening block.
 */
#include "runfiles/auxiliary_files.h"

#include <array>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/units.h"
#include "cmdfile/command_line.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "files/file_suffixes.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/get_routines.h"
#include "model/axs_splitting.h"
#include "multistep/mslave.h"
#include "runfiles/run_files.h"
#include "terminal/prompted_file_names.h"

namespace {

// Does not return, so code after a failed check can rely on the check having held; the callers'
// "return stop(...)" merely marks the end of the road.
[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop("MGOAXF", errmes, type);
}

void say(std::string_view text) { kv_output::kv_to_out_1('t', 0, std::string(text)); }

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

// The program's own path less a final ".exe" (any case).
void names_from_program_path(std::string& axsfil, std::string& axtfil) {
    const std::string_view path = fixed::trim(kvbas1_variables::vars().programfullpathname);
    // A path of four characters or fewer leaves axsfil at the caller's default.
    if (path.size() > 4) {
        bool exe = false;
        std::string err = fixed::blanks(70);
        iccheq(path.substr(path.size() - 4), ".exe", exe, err);
        // The nine characters of "model.exe" less the last four give "model"; a path with another
        // ending is kept whole.
        fixed::assign(axsfil, exe ? path.substr(0, path.size() - 4) : path);
    }
    fixed::assign(axtfil, axsfil);
}

// Opens fname as a test and closes it again; a missing file ends the run with `what` named,
// and the note, when there is one, says where it was looked for.
void test_open(int32_t unit, const std::string& fname, std::string_view what, std::string_view note,
               std::string& errmes) {
    bool openok = false;
    int32_t acrecl = 0;
    // The trial opens either file as "unformatted", even the table file, which open_known later
    // opens as "header": only whether it can be opened matters here.
    opseq(unit, fname, "old", "unformatted", 0, acrecl, openok, errmes);
    if (!openok) {
        kv_output::kv_to_out('t', 0, R"(\\n %% Unable to open Auxiliary )", std::string(what), " file: ", fname);
        if (oseq::vars().omess == 22) explain_other_convention();
        if (oseq::vars().openiostat == units::iostat_not_regular)
            kv_output::kv_to_out_1('t', 0, trimmed(kvbas1_variables::vars().iomsgstring));
        if (!note.empty()) kv_output::kv_to_out('t', 0, note);
        kv_output::kv_to_out('t', 0, R"(\\n Inputs have been taken from the Command file: )",
                             trimmed(kvbas1_variables::vars().cmdfil));
        stop("E-Unable to open Auxiliary " + std::string(what) + " file", termination::ordinary_error, errmes);
    }
    std::string err = fixed::blanks(70);
    // The same unit is used again for the real opening, so it has to be free by then; a failed
    // close is reported by a text beginning with 'E'.
    clseq(unit, "keep", err);
    if (fixed::begins_with(err, 'E')) stop(err, termination::internal_error, errmes);
}

// Opens the known name with the suffix appended; failure is fatal inside opsfl.
bool open_known(int32_t unit, std::string_view namexs, std::string_view ftype, std::string_view suffix,
                std::string& errmes) {
    bool openok = false;
    int32_t acrecl = 0, lusnam = 0;
    std::string usnam = fixed::blanks(512);
    // The name goes in without its suffix and opsfl appends it. The full name it hands back in
    // usnam is not needed here, unlike on the prompted road.
    opsfl(unit, true, fixed::trim(namexs), "old", ftype, true, suffix, false, "", 0, acrecl, usnam, lusnam, true,
          openok, errmes);
    return openok;
}

// The interpreter without a Command file asks for the statement file's name.
void prompted_road(std::string& axsfil, std::string& axtfil, const std::string& axssuf, const std::string& axtsuf,
                   std::string& errmes) {
    auto& b = run_files::vars();
    say(R"(\\n PRAVOL STATEMENT FILE\\n ---------------------)");
    bool openok = false;
    int32_t acrecl = 0, lusnam = 0;
    std::string usnam = fixed::blanks(512);
    // No name is known yet, so the name argument is empty and usnam brings back the full name of
    // the file the user chose.
    opsfl(b.mgun1.axsun, false, "", "old", "unformatted", true, axssuf, false, "", 0, acrecl, usnam, lusnam, false,
          openok, errmes);
    if (!openok) return stop("E-PRAVOL Statement file not opened", termination::ordinary_error, errmes);
    const std::string full = trimmed(usnam);
    // The stem is cut out below as full.size() - axssuf.size() characters. A name no longer than
    // the suffix would leave an empty stem or make that unsigned difference wrap round.
    if (full.size() <= axssuf.size()) return stop("E-Auxiliary file name problem", termination::ordinary_error, errmes);
    std::string err = fixed::blanks(70);
    // The splitter is given the unit and the name with the file closed, and the file is opened
    // again by its full name afterwards.
    clseq(b.mgun1.axsun, "keep", err);
    if (fixed::begins_with(err, 'E')) return stop(err, termination::internal_error, errmes);
    axs_splitting::split_axs_loops(b.mgun1.axsun, full);
    opsfpn(b.mgun1.axsun, full, "old", "unformatted", 0, acrecl, openok, errmes);
    if (!openok) return stop("E-PRAVOL Statement file not opened", termination::ordinary_error, errmes);
    b.mglg1.axsop = true;
    // With a suffix of four characters, a name of nine leaves a stem of five, and the table file
    // is looked for under that same stem.
    fixed::assign(axsfil, std::string_view(full).substr(0, full.size() - axssuf.size()));
    fixed::assign(axtfil, axsfil);
    if (!open_known(b.mgun1.axtun, axsfil, "header", axtsuf, errmes))
        return stop("E-PRAVOL Table file not opened", termination::ordinary_error, errmes);
    b.mglg1.axtop = true;
}

}  // namespace

void mgoaxf(std::string_view caller, std::string& axsfil, std::string& axtfil, bool iscmdf, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGOAXF"};
    kv_callinfo::call_frame frame(name);
    auto& b = run_files::vars();
    std::string desc = "AXSUN ";
    kvuni2("new", b.mgun1.axsun, desc, errmes);
    desc = "AXTUN ";
    kvuni2("new", b.mgun1.axtun, desc, errmes);
    // Any caller other than "mg" is treated as the interpreter, which decides the suffixes, the
    // label and whether a prompt is possible.
    const bool mg = caller == "mg";
    std::string axssuf = fixed::blanks(4), axtsuf = fixed::blanks(4);
    int32_t lsuf = 0;
    kvsuf(mg ? "axs" : "pvs", axssuf, lsuf, errmes);
    kvsuf(mg ? "axt" : "pvt", axtsuf, lsuf, errmes);
    const std::string label = mg ? "Auxiliary" : "PRAVOL";
    kvseci(false, errmes);
    // A generated program's description files lie beside it; without its path the default
    // names are looked for in the current directory.
    std::string_view note;
    // The first branch that applies wins. A generated program with neither a known path nor a
    // Command file matches none of them and keeps the default names passed in, with an empty note.
    if (mslave::vars().isslave) {
        // A servant reads the copies its master made in the servant's directory.
        fixed::assign(axsfil, fixed::trim(mslave::vars().thisslavexsfile));
        fixed::assign(axtfil, fixed::trim(mslave::vars().thisslavextfile));
    } else if (mg && kvbas1_variables::vars().programfullpathnameknown) {
        names_from_program_path(axsfil, axtfil);
    } else if (iscmdf) {
        bool found = false;
        std::string cval = fixed::blanks(512);
        int32_t ival = 0;
        float rval = 0.0f;
        cmpsc("Auxiliary files =", 'c', 4, found, cval, ival, rval, kvcm::vars().store, errmes);
        if (found) {
            mgecmf(cval, errmes);
            // One statement names both files: they differ only in the suffix appended at opening.
            fixed::assign(axsfil, cval);
            fixed::assign(axtfil, cval);
        } else if (mg) {
            // Not an error for a generated program: the default names stay in force, and the note
            // is shown only if a trial opening fails.
            note = R"(\\n (The program's full path is not known (see the start of the run), so its description)"
                   R"(\\n  files were looked for in the current directory.))";
        } else {
            say(R"(\\n %% Auxiliary file names not specified\\n)");
            return stop("E-Auxiliary file names not specified", termination::ordinary_error, errmes);
        }
    } else if (!mg) {
        prompted_road(axsfil, axtfil, axssuf, axtsuf, errmes);
    }
    // Already set when the prompted road has opened both files.
    if (!b.mglg1.axsop) {
        say(R"(\\n )" + label + R"( Statement File\\n ---------------------)");
        // The trial comes before the split so that a missing file is reported by name, with the
        // note, before anything tries to work on it.
        test_open(b.mgun1.axsun, trimmed(axsfil) + axssuf, "Statement", note, errmes);
        axs_splitting::split_axs_loops(b.mgun1.axsun, trimmed(axsfil) + axssuf);
        if (!open_known(b.mgun1.axsun, axsfil, "unformatted", axssuf, errmes)) {
            say(R"(\\n Unable to open Auxiliary Statement file.)");
            return stop("E-Unable to open Auxiliary Statement file", termination::ordinary_error, errmes);
        }
        b.mglg1.axsop = true;
        say(R"(\\n )" + label + R"( Table File\\n -----------------)");
        test_open(b.mgun1.axtun, trimmed(axtfil) + axtsuf, "Table", note, errmes);
        kvseci(true, errmes);
        if (!open_known(b.mgun1.axtun, axtfil, "header", axtsuf, errmes)) {
            say(R"(\\n Unable to open Auxiliary Table file.)");
            return stop("E-Unable to open Auxiliary Table file", termination::ordinary_error, errmes);
        }
        b.mglg1.axtop = true;
    }
    // Given again here because the prompted road does not pass through the block above.
    kvseci(true, errmes);
    std::string eha = fixed::blanks(5);
    // The present setting is kept in eha, switched off for the one read of "DTXT", and put back at
    // the end, so the caller's setting outlives this routine.
    kveha(eha, errmes);
    kvseha("off", errmes);
    std::array<std::string, 1> dtxt{fixed::blanks(40)};
    std::string lname = fixed::blanks(70);
    getcvc(b.mgun1.axtun, "DTXT", dtxt, 1, 1, 1, 40, lname, errmes);
    kv_output::kv_to_out('t', 0, label, " Table File was created by MIRTA ", trimmed(dtxt[0]));
    kvseha(fixed::trim(eha), errmes);
}
