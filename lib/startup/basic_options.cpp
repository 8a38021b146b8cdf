/*
 * Lets the user choose the run's start-up options and carries each choice out by opening or
 * closing files and setting run flags. kvcbop drives it: it first feeds in the selections the
 * command line implies, then reads lines until an empty one. handle_selection parses a line and
 * passes a sign and a three-letter code to kvpbop, which dispatches to select or deselect. The
 * choices live in an option_state that kvcbop owns and hands down by reference, while the log,
 * Stored-input and store-inputs units are remembered in units() so that a later call can close
 * them. kvsbop applies the batch and prompt choices at the end.
 */
#include "startup/basic_options.h"

#include <array>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/file_conflicts.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/release_info.h"
#include "base/run_control.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "cmdfile/statement_lookup.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "startup/basic_options_help.h"
#include "startup/command_line_log.h"
#include "terminal/prompted_file_names.h"
#include "terminal/prompted_input.h"
#include "terminal/temporary_log.h"

namespace basic_options {

// The object is created on the first call and shared by every later one. Callers take references
// into it, so assigning to a local such as unit in select_log changes the remembered number.
remembered_units& units() {
    static run_state::registered<remembered_units> u;
    return u;
}

}  // namespace basic_options

namespace {

using basic_options::option_state;
using m_str::str_from_int;

// Only kvbop searches this list. select and deselect compare against their own literals, so a new
// code has to be added there too. The sh2, rh2, sh3, rh3, dro and dre codes can be selected but
// not deselected.
constexpr std::array<std::string_view, 16> codes = {"bat", "bpr", "asi", "sti", "sif", "log", "rpt", "klg",
                                                    "dro", "dre", "sh2", "rh2", "sh3", "rh3", "whs", "esh"};
constexpr std::size_t file_name_length = 512;
constexpr std::size_t selection_length = 70;

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

// Batch or Stored-input mode: a refusal there cannot be corrected by the user.
bool unattended(const option_state& s) { return s.tbat || s.tsti != 'n'; }

// An input error: returns in recovery mode (nothing further is changed), else ends the run.
void input_error(std::string& errmes) {
    // This call can come back, so callers return or tidy up after it and do not count on the run
    // having ended.
    termination::error_stop_may_return("KVPBOP", errmes, termination::unexpected_input);
}

// "b" (terminal and log file) or "l" (log file only), asked of the user.
char ask_log_choice(std::string& errmes) {
    say(" Do you want output to go both to the terminal and the log file   [B]  or just to the log file  [L]?  "
        "([B] is the default)");
    std::string choice(1, ' ');
    ansck(choice, "bl ", errmes);
    // A blank answer is among those accepted and falls to "b" here.
    return choice[0] == 'l' ? 'l' : 'b';
}

// A pool unit, with the record width given ("" for the default).
int32_t new_unit(std::string_view width, std::string& errmes) {
    // The caller owns the unit and gives it back with kvunit "end" when its file does not open.
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    if (!width.empty()) kvunit(width, unit, errmes);
    return unit;
}

// Gives the store-inputs file up: it is closed with "delete", so the answers stored so far go with
// it. A file replaced by another one in select_store_inputs is closed with "keep" instead.
void end_storing_inputs(option_state& s, std::string& errmes) {
    int32_t& unit = basic_options::units().sif_unit;
    clseq(unit, "delete", errmes);
    kvunit("end", unit, errmes);
    kvssif(false, 0, errmes);
    s.tsif = false;
}

// Serves STI (adding false) and ASI (adding true). tsti leaves "n" only after a successful open
// and nothing here sets it back, so one option_state takes at most one Stored-input file.
void select_stored_input(bool adding, option_state& s, std::string& mes, std::string& errmes) {
    auto& v = kvbas1_variables::vars();
    if (s.tsti != 'n') {
        say(" Input is already being taken from a Stored-input file.");
        input_error(errmes);
        return;
    }
    char log_choice = 'b';
    // Settled before the input changes over to the file. With sticml the command line answers:
    // loncml gives "l", otherwise "b"; without it the user is asked. When adding, the choice is
    // not used.
    if (!adding && s.tlog) log_choice = v.sticml ? (v.loncml ? 'l' : 'b') : ask_log_choice(errmes);
    int32_t& unit = basic_options::units().sti_unit;
    unit = new_unit("", errmes);
    if (!v.sticml) say("\\\\n STORED-INPUT FILE TO USE");
    // Switched off just for the opening. It is switched on again before openok is tested, so the
    // failure branch does not return with it still off.
    kvseci(false, errmes);
    bool openok = false;
    if (adding) {
        kvunit("w512", unit, errmes);
        opfile(unit, "wro", "formatted", v.stifil, openok, errmes);
    } else if (v.sticml) {
        say("\\\\n (Opening Stored-input file '" + std::string(fixed::trim(v.stifil)) + "')");
        opflpn(unit, v.stifil, "old", "formatted", openok, errmes);
    } else {
        opfile(unit, "old", "formatted", v.stifil, openok, errmes);
    }
    kvseci(true, errmes);
    if (!openok) {
        fixed::assign(mes, "(Not taking inputs from a Stored-input file)");
        if (unattended(s)) input_error(errmes);
        // Reached for an attended user, or when input_error returns. tsti is still "n", so the
        // option can be selected again.
        kvunit("end", unit, errmes);
        return;
    }
    if (adding) {
        fixed::assign(mes, "Adding to incomplete Stored-input file");
        s.tsti = 'a';
        // A store-inputs file chosen earlier is dropped, and deleted, once ASI has its file. With
        // STI it stays in use.
        if (s.tsif) end_storing_inputs(s, errmes);
    } else {
        fixed::assign(mes, "Taking inputs from a Stored-input file");
        s.tsti = 'u';
        // select_log has already set the log up; this second call applies the answer obtained
        // above.
        if (s.tlog) kvslog(true, basic_options::units().log_unit, std::string(1, log_choice), errmes);
    }
    // The letter passed on, "u" or "a", is what kvsbop2 later gets back from kvsti to tell the two
    // uses apart.
    kvssti(std::string(1, s.tsti), unit, errmes);
    // Using a Stored-input file implies batch running with recovery mode off, whether or not BAT
    // was selected; SIF does the same.
    s.tbat = true;
    kvsrec(false, errmes);
}

void select_store_inputs(option_state& s, std::string& mes, std::string& errmes) {
    // A local unit, not the remembered one, so that a failed open leaves a store-inputs file
    // already in use, and its unit, untouched.
    int32_t unit = new_unit("w512", errmes);
    say("\\\\n FILE TO STORE INPUTS ON");
    std::string name = fixed::blanks(file_name_length);
    bool openok = false;
    // Staged, as the report file: the files the run reads, which it must not replace, are
    // known only once the Command file is read. It takes its name then, so that a failed run
    // leaves it to run again from.
    opfile(unit, "new", "formatted", name, openok, errmes);
    if (openok) command_line_log::wait_for_check(name, "Stored-input file");
    if (!openok) {
        fixed::assign(mes, "(Not storing inputs on a file)");
        if (unattended(s)) input_error(errmes);
        kvunit("end", unit, errmes);
        return;
    }
    // A further file takes over; the earlier one keeps the answers stored so far.
    int32_t& stored = basic_options::units().sif_unit;
    if (s.tsif) {
        clseq(stored, "keep", errmes);
        kvunit("end", stored, errmes);
    }
    stored = unit;
    fixed::assign(mes, "Storing inputs on a file");
    s.tsif = true;
    kvssif(true, unit, errmes);
    s.tbat = true;
    kvsrec(false, errmes);
    // Read back as a selection line this yields the code "bat", because handle_selection takes the
    // first three characters and ignores the rest.
    kv_output::kv_to_out_1('f', unit, "bat  !  This runs the program in \"batch\" mode");
}

// At most one log file is in use at a time; to change it the user first deselects LOG, which
// deletes the current one.
void select_log(option_state& s, std::string& mes, std::string_view prognv, std::string& errmes) {
    auto& v = kvbas1_variables::vars();
    if (s.tlog) {
        say(" There is already a log file in use.");
        if (unattended(s)) input_error(errmes);
        return;
    }
    char choice = 'b';
    // The user is asked only when the run is unattended or storing inputs and the command line has
    // not decided. An attended run that stores nothing gets "b", or "l" with loncml, without a
    // question.
    if (unattended(s) || s.tsif) {
        if (v.logcml) {
            choice = 'b';
        } else if (v.loncml) {
            choice = 'l';
        } else {
            // Asked outside recovery mode: a wrong answer here ends the run.
            bool isrec = false;
            // The setting in force is saved so that the second kvsrec call restores it, whatever
            // it was.
            kvrec(isrec, errmes);
            kvsrec(false, errmes);
            choice = ask_log_choice(errmes);
            kvsrec(isrec, errmes);
        }
    } else {
        choice = v.loncml ? 'l' : 'b';
    }
    int32_t& unit = basic_options::units().log_unit;
    // This overwrites the remembered unit directly; the tlog test above has ruled out a log
    // already chosen through this option_state.
    unit = new_unit("", errmes);
    bool openok = false;
    if (v.logcml || v.loncml) {
        say("\\\\n (Opening log file '" + std::string(fixed::trim(v.logfil)) + "')");
        // Files already known to be read are checked before the open; wait_for_check leaves the
        // others until later.
        file_conflicts::refuse_if_read(v.logfil, "log file");
        // Staged: the data files it must not be are known only once the Command file is read.
        opflpn(unit, v.logfil, "new", "formatted", openok, errmes);
        if (openok) command_line_log::wait_for_check(v.logfil);
    } else {
        say("\\\\n FILE TO WRITE OUTPUT TO");
        opfile(unit, "nwk", "formatted", v.logfil, openok, errmes);
    }
    if (!openok) {
        fixed::assign(mes, "(Not sending output to a log file)");
        if (unattended(s)) input_error(errmes);
        kvunit("end", unit, errmes);
        return;
    }
    fixed::assign(mes, choice == 'b' ? "Sending output to a log file (and the terminal)"
                                     : "Sending output just to a log file");
    s.tlog = true;
    // The first log file chosen while the temporary log is open goes through kvplog, and tlogop is
    // cleared. If LOG is then deselected and selected again, tlogop is already false, so the new
    // file gets its own banner instead.
    if (s.tlogop) {
        kvplog(unit, errmes);
        s.tlogop = false;
        kvslog(true, unit, std::string(1, choice), errmes);
    } else {
        kvslog(true, unit, std::string(1, choice), errmes);
        write_log_banner(unit, prognv, errmes);
    }
}

void select_report(option_state& s, std::string& mes, std::string& errmes) {
    bool isrpt = false;
    int32_t unit = 0;
    // The state comes from kvrpt, not from trpt, so a report file opened elsewhere counts too.
    // This is also how the unit is found again later, since remembered_units has no entry for it.
    kvrpt(isrpt, unit, errmes);
    if (isrpt) {
        fixed::assign(mes, "Is already a report file open");
        return;
    }
    unit = new_unit("w612", errmes);
    say("\\\\n FILE TO WRITE REPORTS TO");
    std::string name = fixed::blanks(file_name_length);
    bool openok = false;
    // Staged, as the log named on the command line: the data files it must not be are known
    // only once the Command file is read.
    opfile(unit, "new", "formatted", name, openok, errmes);
    if (openok) command_line_log::wait_for_check(name, "report file");
    if (!openok) {
        // Unlike the log and Stored-input files, a report file that does not open is not made an
        // input error here, even in an unattended run; mes alone tells of it.
        fixed::assign(mes, "(Not writing a report file)");
        kvunit("end", unit, errmes);
        return;
    }
    fixed::assign(mes, "Writing a report file");
    s.trpt = true;
    kv_output::kv_to_out_1('f', unit, "[Result]");
    kvsrpt(true, unit, errmes);
    std::string release = fixed::blanks(70);
    relinf(release, errmes);
    const int32_t release_number = run_control::flags().element(14);
    // A number of 0 or less writes no line, so a reader of the report cannot count on this entry
    // or the next one being there.
    if (release_number > 0) kv_output::kv_to_out('f', unit, "KVVer Large = ", str_from_int(release_number));
    int32_t version = 0;
    kvpvi(version, errmes);
    if (version > 0) kv_output::kv_to_out('f', unit, "PRVer Integer = ", str_from_int(version));
    std::string compiler = fixed::blanks(6);
    kvccmp(compiler, errmes);
    kv_output::kv_to_out('f', unit, "Library compiler = ", std::string(fixed::trim(compiler)));
}

void set_header_array_version(char digit, std::string& mes, std::string& errmes) {
    const std::string v = std::string("V") + digit;
    say("\\\\n Enter N if never write " + v + " arrays, \\\\n enter A if always write " + v +
        " arrays, or \\\\n enter Y (the default) if write " + v + " arrays if needed.");
    std::string choice(1, ' ');
    ansck(choice, "nay ", errmes);
    auto& vars = kvbas1_variables::vars();
    std::string& stored = digit == '2' ? vars.writehav2char : vars.writehav3char;
    // A blank answer is stored as "y", which keeps the field to the three values that
    // report_header_array_version tests for.
    stored = choice[0] == ' ' ? "y" : choice;
    fixed::assign(mes, "Set WriteHAV" + std::string(1, digit) + "Char=" + stored);
    // Kept for compatibility: no writer here makes version 2 header arrays.
    if (digit == '2') warn_of_no_effect("Option SH2 has no effect: this system writes no version 2 header arrays.");
}

void report_header_array_version(char digit, std::string& mes) {
    const auto& vars = kvbas1_variables::vars();
    const std::string& stored = digit == '2' ? vars.writehav2char : vars.writehav3char;
    const std::string v = std::string("V") + digit;
    // If the stored value is none of the three letters, mes stays as the caller passed it.
    if (stored == "n") fixed::assign(mes, "Never writing " + v + " header arrays");
    if (stored == "a") fixed::assign(mes, "Always writing " + v + " header arrays");
    if (stored == "y") fixed::assign(mes, "Only writing " + v + " header arrays if needed");
}

// DRO (kind "o") and DRE (kind "e"): an existing file to delete at the end of the run.
void select_delete_file(char kind, std::string& mes, std::string& errmes) {
    const bool on_success = kind == 'o';
    bool dfro = false;
    int32_t unit = 0;
    std::string name = fixed::blanks(file_name_length);
    // The first character of the request asks ("?") or sets ("s"), the second names the kind. DRE
    // thus sends "?e" here and "se" once its file is open.
    kvdfro(on_success ? "?o" : "?e", dfro, unit, name, errmes);
    if (dfro) {
        fixed::assign(mes, on_success ? "DRO already chosen" : "DRE already chosen");
        return;
    }
    unit = new_unit("", errmes);
    // DRE asks for the file it deletes when the run fails, so its prompt says so: the prompt
    // of DRO would tell the user the opposite of what this destructive option does.
    say(on_success ? "\\\\n FILE TO DELETE IF RUN OK" : "\\\\n FILE TO DELETE IF RUN HAS ERRORS");
    bool openok = false;
    opfile(unit, "wro", "formatted", name, openok, errmes);
    if (!openok) {
        fixed::assign(mes, "(Could not open file to delete)");
        kvunit("end", unit, errmes);
        return;
    }
    fixed::assign(mes, on_success ? "Deleting specified file if run ok" : "Deleting specified file if run with errors");
    bool on = true;
    // The unit is handed over together with the name, so on success it is not given back to the
    // pool here.
    kvdfro(on_success ? "so" : "se", on, unit, name, errmes);
}

// Deselecting LOG while the temporary log is still the log ends it as well, so that the
// temporary log never lingers open with logging off.
void deselect_log(option_state& s, std::string& mes, std::string& errmes) {
    const auto& v = kvbas1_variables::vars();
    // The refusal comes before anything is changed, so a log asked for on the command line stays
    // in use.
    if (v.logcml || v.loncml) {
        fixed::assign(mes, "Cannot turn off since -LOG or -LON was on command line");
        return;
    }
    fixed::assign(mes, "Not sending output to a log file");
    if (s.tlog) {
        int32_t& unit = basic_options::units().log_unit;
        // Closing with "delete" discards the output already written to the log file.
        clseq(unit, "delete", errmes);
        kvunit("end", unit, errmes);
    }
    // True only while no log file has been opened, because select_log clears tlogop when it
    // succeeds. The temporary log is then ended with keep false, whatever kptlog says.
    if (s.tlogop && !s.tlog) {
        kvtlg(s.tlogop, false, errmes);
    } else {
        kvslog(false, 0, " ", errmes);
    }
    s.tlog = false;
}

// False when the code is not one that can be deselected.
bool deselect(std::string_view code, option_state& s, std::string& mes, std::string& errmes) {
    auto& v = kvbas1_variables::vars();
    if (code == "bat") {
        s.tbat = false;
        fixed::assign(mes, "Not running in batch");
    } else if (code == "bpr") {
        s.tbpr = false;
        fixed::assign(mes, "Full prompts");
    } else if (code == "sti" || code == "asi") {
        const bool adding = code == "asi";
        // Both codes share tsti, so "-sti" is refused while ASI is in force, and the reverse. With
        // neither in use the request changes nothing and mes just confirms it.
        if (s.tsti == 'n') {
            fixed::assign(mes, adding ? "Not adding to an incomplete Stored-input file"
                                      : "Not taking inputs from a Stored-input file");
        } else {
            say(adding ? "\\\\n Cannot turn off adding to Stored-input file." : "\\\\n Cannot turn off Stored-input file input.");
            input_error(errmes);
        }
    } else if (code == "sif") {
        fixed::assign(mes, "Not storing inputs on a file");
        if (s.tsif) end_storing_inputs(s, errmes);
        s.tsif = false;
    } else if (code == "log") {
        deselect_log(s, mes, errmes);
    } else if (code == "rpt") {
        bool isrpt = false;
        int32_t unit = 0;
        kvrpt(isrpt, unit, errmes);
        // Acts on whatever report file is open, even one not opened through this option_state, and
        // deletes it with the entries written so far.
        if (isrpt) {
            clseq(unit, "delete", errmes);
            kvsrpt(false, 0, errmes);
        }
        fixed::assign(mes, "Not writing a Report file");
        s.trpt = false;
    } else if (code == "klg") {
        s.kptlog = false;
        // The choice is held twice: kptlog is passed to kvtlg when the selection ends, and this
        // copy is set alongside it so that the two agree.
        temporary_log::vars().kept = false;
        fixed::assign(mes, "Not keeping temporary log file");
    } else if (code == "whs") {
        v.writesparseha = false;
        fixed::assign(mes, "Not writing Header Arrays in sparse format");
    } else if (code == "esh") {
        v.echosparseheaderreadswrites = false;
        fixed::assign(mes, "Not echoing sparse header reads and writes");
    } else {
        // Nothing has been changed at this point; kvpbop turns the false into the "Invalid option"
        // answer.
        return false;
    }
    return true;
}

// False when the code is unknown.
bool select(std::string_view code, option_state& s, std::string& mes, std::string_view prognv, std::string& errmes) {
    auto& v = kvbas1_variables::vars();
    if (code == "bat") {
        s.tbat = true;
        fixed::assign(mes, "Running in batch");
    } else if (code == "bpr") {
        s.tbpr = true;
        fixed::assign(mes, "Brief prompts");
        // Only the closure and description dialogues have a brief form, and a simulation
        // takes those from its Command file.
        warn_of_no_effect("Option BPR has no effect: no question these programs ask has a brief form.");
    } else if (code == "sti" || code == "asi") {
        select_stored_input(code == "asi", s, mes, errmes);
    } else if (code == "sif") {
        select_store_inputs(s, mes, errmes);
    } else if (code == "log") {
        select_log(s, mes, prognv, errmes);
    } else if (code == "rpt") {
        select_report(s, mes, errmes);
    } else if (code == "klg") {
        s.kptlog = true;
        temporary_log::vars().kept = true;
        fixed::assign(mes, "Keeping temporary log file");
    } else if (code == "whs") {
        v.writesparseha = true;
        fixed::assign(mes, "Writing Header Arrays in sparse format");
    } else if (code == "esh") {
        v.echosparseheaderreadswrites = true;
        fixed::assign(mes, "Echoing sparse header reads and writes");
        warn_of_no_effect("Option ESH has no effect in this system.");
    } else if (code == "sh2" || code == "sh3") {
        // The third letter carries the variant: "sh3" passes "3". DRO and DRE pass "o" or "e" the
        // same way.
        set_header_array_version(code[2], mes, errmes);
    } else if (code == "rh2" || code == "rh3") {
        report_header_array_version(code[2], mes);
    } else if (code == "dro" || code == "dre") {
        select_delete_file(code[2], mes, errmes);
    } else {
        return false;
    }
    return true;
}

void show_menu(const option_state& s, std::string& errmes) {
    kvdbop("KORVINE", "top", s, errmes);
    kvdbop("KORVINE", "bot", s, errmes);
}

// One selection line, typed or implied by the command line. False on an empty line, which
// finishes the selection.
bool handle_selection(std::string selection, option_state& s, std::string_view prognv, std::string& errmes) {
    // Lower case comes first because the codes are compared with lower-case literals, so "LOG" and
    // "log" select the same option.
    mrtrcs(selection, "LOWER", errmes);
    if (fixed::is_blank(selection)) return false;
    const char first = selection[0];
    if (first == '/') {
        show_menu(s, errmes);
    } else if (first == '?') {
        std::string option = fixed::blanks(3);
        kvhop(std::string_view(selection).substr(1), 3, option, errmes);
    } else {
        const bool off = first == '-';
        // The code is cut or padded to three characters: "-logfile" becomes "log" with the sign
        // "-", while "ba" is padded and then rejected as unknown.
        const std::string code = fixed::make(std::string_view(selection).substr(off ? 1 : 0), 3);
        std::string mes = fixed::blanks(selection_length);
        kvpbop(off ? '-' : '+', code, s, mes, prognv, errmes);
        kv_output::kv_to_out('t', 0, std::string(fixed::trim(mes)), "\\\\n");
    }
    return true;
}

}  // namespace

void kvbop(std::string_view curopt, bool& isbop, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVBOP"};
    kv_callinfo::call_frame frame(name);
    isbop = false;
    for (const std::string_view code : codes) {
        if (fixed::equal_padded(curopt, code)) isbop = true;
    }
}

void kvdbop(std::string_view prname, std::string_view part, const option_state& s, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVDBOP"};
    kv_callinfo::call_frame frame(name);
    auto mark = [](bool on) { return std::string(on ? "-->" : "   "); };
    // The fixed width lines up the second column: 2 blanks, a 3-character mark and 27 characters
    // make 32, so the second mark starts at position 33 in each row.
    auto left = [](std::string_view entry) { return fixed::make(entry, 27); };
    const std::string_view p = fixed::trim(part);
    if (p == "top") {
        say("\\\\n\\\\n " + std::string(60, '+'));
        say("\\\\n\\\\n" + std::string(19, ' ') + std::string(fixed::trim(prname)) + " OPTIONS");
        say("              ( --> indicates those in effect )");
        // The STI and ASI marks both come from tsti, so at most one of them shows an arrow.
        say("\\\\n  " + mark(s.tbat) + left(" BAT Run in batch") + mark(s.tsti == 'u') +
            " STI Take inputs from a Stored-input file");
        say("  " + mark(s.tbpr) + left(" BPR Brief prompts") + mark(s.tsif) + " SIF Store inputs on a file");
        say("  " + mark(s.tlog) + left(" LOG Output to log file") + mark(s.tsti == 'a') +
            " ASI Add to incomplete Stored-input file");
    } else if (p == "bot") {
        say("\\\\n Select an option   :  <opt>      Deselect an option      : -<opt>");
        say(" Help for an option : ?<opt>      Help on all options     : ??");
        say(" Redisplay options  : /           Finish option selection : Carriage return\\\\n");
    } else {
        error_text::stop_with_errmes("KVDBOP", "E-Unexpected PART", termination::internal_error, errmes);
    }
}

void kvpbop(char onoff, std::string_view curopt, option_state& s, std::string& mes, std::string_view prognv,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVPBOP"};
    kv_callinfo::call_frame frame(name);
    if (onoff != '+' && onoff != '-') {
        error_text::stop_with_errmes("KVPBOP", "E-Unexpcted ONOFF", termination::internal_error, errmes);
    }
    const std::string_view code = fixed::trim(curopt);
    const bool known = onoff == '+' ? select(code, s, mes, prognv, errmes) : deselect(code, s, mes, errmes);
    if (known) return;
    // An unknown code in an unattended run is an input error. Otherwise mes carries the answer and
    // the option loop asks again. "-sh2" also ends here, as deselect does not know it.
    if (unattended(s)) {
        say("\\\\n Invalid option");
        input_error(errmes);
        return;
    }
    fixed::assign(mes, "Invalid option");
}

void kvcbop(std::string_view prognv, bool docommandline, bool jstcml, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCBOP"};
    kv_callinfo::call_frame frame(name);
    const auto& v = kvbas1_variables::vars();
    option_state s;
    // Needs at least one of the four command line switches; docommandline alone is not enough.
    const bool command_line_mode = docommandline && (v.sticml || v.cmfcml || v.logcml || v.loncml);
    if (command_line_mode) {
        say("\\\\n (Processing command line options.)\\\\n");
        // Set before LOG is handled, so that select_log already treats the run as unattended.
        s.tbat = v.sticml || v.cmfcml;
        // LOG goes before STI because select_stored_input applies the "b" or "l" choice only if it
        // finds tlog set.
        if (v.logcml || v.loncml) handle_selection("log", s, prognv, errmes);
        if (v.sticml) handle_selection("sti", s, prognv, errmes);
    }
    // jstcml suppresses the menu only when the command line gave something to process; without
    // that the menu still appears.
    if (!(command_line_mode && jstcml)) {
        show_menu(s, errmes);
        for (;;) {
            say("Your selection >");
            std::string selection = fixed::blanks(selection_length);
            kvincs(selection, errmes);
            if (!handle_selection(selection, s, prognv, errmes)) break;
        }
    }
    kvsbop(s.tbat, s.tbpr, errmes);
    // The call is skipped only with jstcml set and no log asked for on the command line, which
    // leaves the temporary log as it is.
    if (!(jstcml && !v.logcml && !v.loncml)) kvtlg(s.tlogop, s.kptlog, errmes);
}

void kvsbop2(bool tbat, bool tbpr, bool initialisedebg, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVSBOP2"};
    kv_callinfo::call_frame frame(name);
    // These two flags only switch things off. A false tbat does not bring recovery mode back, so
    // it stays off if STI, ASI or SIF was chosen and BAT deselected afterwards.
    if (tbat) kvsrec(false, errmes);
    if (tbpr) kvsfpr(false, errmes);
    if (initialisedebg) mgdebg::vars().reset();
    bool isrpt = false;
    int32_t rptun = 0;
    kvrpt(isrpt, rptun, errmes);
    if (isrpt) {
        std::string release = fixed::blanks(70);
        relinf(release, errmes);
        // substr needs at least 17 characters and throws on fewer, so the buffer must keep its
        // width. From 70 characters 53 remain, and the finished line is padded to 100.
        kv_output::kv_to_out_1('f', rptun, fixed::make("Release = " + release.substr(17), 100));
    }
    char issti = 'n';
    int32_t stiun = 0;
    // Read from the run state, not from an option_state, so a caller that never ran the option
    // loop can use this function too.
    kvsti(issti, stiun, errmes);
    if (issti == 'u') kvfnrp("STI file", stiun, errmes);
    if (issti == 'a') kvfnrp("ASI file", stiun, errmes);
}

void kvsbop(bool tbat, bool tbpr, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVSBOP"};
    kv_callinfo::call_frame frame(name);
    // Clears the debug switches as well; a caller that must keep them calls kvsbop2 with false.
    kvsbop2(tbat, tbpr, true, errmes);
}
