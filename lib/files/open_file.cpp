/*
 * Opens a named file on a unit the caller supplies and leaves it ready for use, or explains on the
 * output why it could not be opened. Control runs through opsfpn: the words are checked, an old
 * binary file may be replaced by a converted temporary copy, opseq opens the result, and the
 * registered header-file hooks look at it. The reason for a failure travels from opseq to
 * explain_failure through the block behind oseq::vars(). Bad arguments end the run, while an
 * ordinary failed opening returns to the caller with openok false.
 */
#include "files/open_file.h"

#include "base/error_text.h"
#include "base/file_conflicts.h"
#include "base/fixed_text.h"
#include "base/io_error_reports.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/file_words.h"
#include "files/header_file_hooks.h"
#include "files/positioning.h"
#include "files/record_conventions.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"

namespace {

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

// Printed when omess is 0, that is, when opseq left no more exact reason; old and new files share
// it.
void general_reasons() {
    say(R"( This may be because this file does not exist, or\\n  because this is not a legal file name,\\n)"
        R"(  or an existing version of this file may be in use\\n  in another application. [If so, you will need to)");
    say(R"(  close the file in that application before\\n  proceeding here.])");
    say(R"( Alternatively, perhaps the file is owned by another \\n  user, or is read only.)");
}

[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop("OPSFPN", errmes, termination::internal_error);
}

// Explains a failed opening by the reason opseq left in /oseq/.
void explain_failure(std::string_view name, bool new_file, std::string& errmes) {
    // The codes accepted depend on the case: 3 or 0 for a new file; 1, 4, 22 or 0 otherwise. A
    // code outside its list ends the run, so a reason added to opseq needs a branch here too.
    const auto& o = oseq::vars();
    if (new_file) {
        kv_output::kv_to_out('t', 0, R"(\\n %% UNABLE TO CREATE NEW FILE \\b')", name, "'.");
        if (o.omess == 3) {
            kv_output::kv_to_out('t', 0, R"( Unable to write to new file \\n)", name);
            say(R"( Is this file open in another application or\\n is writing not permitted in this directory?)");
        } else if (o.omess == 0) {
            general_reasons();
        } else {
            return stop("E-Expect OMESS=0. new/nwk cases", errmes);
        }
    } else {
        kv_output::kv_to_out('t', 0, R"(\\n %% UNABLE TO OPEN FILE \\b')", name, "'.");
        if (o.omess == 1) {
            say(" It seems that the file may be in use in another application.");
            say(R"( [If so, you will need to close the file in \\n  that application before proceeding here.])");
            say(R"( Alternatively, perhaps the file is owned by another \\n  user, or is read only.)");
        } else if (o.omess == 4) {
            say("  It seems that the file does not exist.");
        } else if (o.omess == 22) {
            explain_other_convention();
        } else if (o.omess == 0) {
            general_reasons();
        } else {
            kv_output::kv_to_out('t', 0, " [OMESS=", m_str::str_from_int(o.omess), "]");
            return stop("E-Expect OMESS=0. old/wro cases", errmes);
        }
    }
    // Reached after any recognised reason; an unexpected code has already ended the run above.
    if (o.openiostatset) {
        kvtios(o.openiostat);
        kv_output::kv_to_out('t', 0, "     [IOSTAT value is ", m_str::str_from_int(o.openiostat),
                             o.inqerr ? ", an Inquire error.]" : ".]");
    }
}

}  // namespace

void explain_other_convention() {
    say(R"(This file is a Lahey binary file. You need to convert it\\n to a Fujitsu binary file before this program read it.)");
}

void opsfpn(int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            int32_t dsrecl, int32_t& acrecl, bool& openok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"OPSFPN"};
    kv_callinfo::call_frame frame(name);
    openok = false;
    // Cleared first, so that a reason left by an earlier opening is not taken for this one.
    oseq::vars().omess = 0;

    const bool is_old = is_word(status, "old");
    const bool is_wro = is_word(status, "wro");
    const bool is_new = is_word(status, "new") || is_word(status, "nwk");
    bool is_header = is_word(ftype, "header");
    bool is_unformatted = is_word(ftype, "unformatted");
    const bool is_print = is_word(ftype, "print");
    const bool is_formatted = is_word(ftype, "formatted");
    // Both words must be known before any file or shared state for names is touched.
    if (!(is_old || is_wro || is_new) || !(is_header || is_unformatted || is_print || is_formatted)) {
        return stop("E-UNEXPECTED STATUS: " + std::string(status) + " OR TYPE: " + std::string(ftype), errmes);
    }
    if (is_print && !is_new) return stop("E-PRINT FILES CANNOT BE OLD FILES", errmes);
    // No file the run reads is ever opened for writing, under any name.
    if (is_new || is_wro) file_conflicts::refuse_if_read(fname, "new file");
    // Checked before the 512-character convnm below is filled: kvcvbf ends the run with an
    // internal error when its buffer is shorter than the name, whereas here the user is told what
    // to change.
    if (fixed::trimmed_length(fname) > 512) {
        // A name built from another (a Command file's or a Solution file's) with a suffix added.
        kv_output::kv_to_out('t', 0, R"(\\n %% The file name ')", fixed::trim(fname), "' has ",
                             std::to_string(fixed::trimmed_length(fname)),
                             R"( characters, more than the 512 a file name may have:\\n  give a shorter name )",
                             "to the file, or to the Command or Solution file it is named after.");
        fixed::assign(errmes, "E-CONVNM not long enough");
        termination::error_stop("OPSFPN", errmes, termination::reached_by_input);
    }

    std::string convnm(512, ' ');
    bool isconv = false;
    // Only an old binary file can need converting. kvcvbf leaves the name unchanged when it does
    // not convert, so convnm holds the name to open in either case.
    if (is_old && (is_header || is_unformatted)) {
        kvcvbf(fixed::trim(fname), isconv, convnm, errmes);
    } else {
        fixed::assign(convnm, fixed::trim(fname));
    }
    auto& cv = kvcvnm::vars();
    // Recorded before the opening: whether a copy is used, the name really opened, and the name
    // asked for.
    fixed::assign(cv.convch, isconv ? "y" : "n");
    fixed::assign(cv.convnm, convnm);
    fixed::assign(cv.convor, fixed::trim(fname));

    // An old binary file is opened for byte-stream access first and probed for header-array
    // content by the writing style recorded on it.
    const bool probe = is_unformatted && is_old;
    const char* form = is_header || probe ? "stream" : is_unformatted ? "unformatted" : "formatted";
    opseq(unit, fixed::trim(convnm), status, form, dsrecl, acrecl, openok, errmes);
    // Messages give the name asked for, not that of a temporary copy.
    if (!openok) return explain_failure(fixed::trim(fname), is_new, errmes);

    kvbas1_procedures::setkvishafile(unit, is_header, errmes);
    const auto& har_layer = header_file_hooks::registered();
    if (probe) {
        // The hook is optional. During a probe is_header is still false, so the file becomes a
        // header file only if the flag read back below says so.
        if (har_layer.probe_style) har_layer.probe_style(unit, fixed::trim(fname), errmes);
        bool found = false;
        kvbas1_procedures::getkvishafile(unit, found, errmes);
        if (found) {
            is_header = true;
            is_unformatted = false;
        } else {
            // The stream opening served only the probe. The file is closed, kept, and opened again
            // by records, because stream access does not interpret the record lengths around the
            // data.
            clseq(unit, "keep", errmes);
            opseq(unit, fixed::trim(convnm), status, "unformatted", dsrecl, acrecl, openok, errmes);
            // A file that opened once and not a second time is reported as any failed opening.
            if (!openok) return explain_failure(fixed::trim(fname), is_new, errmes);
        }
    }
    if (is_header && har_layer.opened) har_layer.opened(unit);
    // The unit is marked through kvuni2 and then asked about; an answer other than y ends the run.
    if (isconv) {
        std::string answer(1, ' ');
        int32_t pool_unit = unit;
        kvuni2("tempcopy", pool_unit, answer, errmes);
        kvuni2("tempc?", pool_unit, answer, errmes);
        if (answer[0] != 'y') return stop("E-Expect UNDESC=y but found UNDESC=" + answer, errmes);
    }

    bool echo_opening = false;
    bool echo_creation = false;
    kvefo(echo_opening, errmes);
    kveci(echo_creation, errmes);
    // Chosen after the probe: an old file requested as unformatted but found to be a header file
    // is echoed as "Opened, as header, existing file".
    const char* word = is_header ? "header" : is_unformatted ? "binary" : is_print ? "print" : "text";
    if (echo_opening) {
        std::string line;
        if (is_new) {
            line = std::string("Opened new ") + word + " file";
        } else if (is_old) {
            line = std::string("Opened, as ") + word + ", existing file";
        } else {
            line = std::string("Opened, for writing, ") + word + " file";
        }
        kviefn(0, unit, line, errmes);
    }
    if (is_new) return;
    if (is_old) {
        const char* type = is_header ? "header" : is_unformatted ? "unformatted" : "formatted";
        // The hook is called whether or not anything is echoed; its flag is true only when both
        // echo settings are on.
        if (har_layer.old_file_opened) har_layer.old_file_opened(unit, type, echo_opening && echo_creation, errmes);
    }
    // The probe and the hooks may have moved the unit, so a header file is handed back at its
    // start, for "wro" as well as "old".
    if (is_header) kvrew(unit, errmes);
}

void opflpn(int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            bool& openok, std::string& errmes) {
    int32_t acrecl = 0;
    opsfpn(unit, fname, status, ftype, 0, acrecl, openok, errmes);
}
