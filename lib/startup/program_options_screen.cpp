/*
 * Runs the dialogue that switches options on and off before a program starts, and turns the
 * answers into the caller's settings. mgcop sets the defaults, draws the screen through mgdop,
 * then reads one selection at a time until a blank line, an opened Command file or an invalid code
 * outside interactive use ends the loop. Codes that kvbop recognises go to the basic options; the
 * rest go to apply_code, whose outcome decides whether to confirm, redraw, ask again or leave.
 * Some choices reach the settings at once, others wait in screen_state, so finish has to run after
 * the loop.
 */
#include <string>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/m_str.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "cmdfile/statement_lookup.h"
#include "files/open_file.h"
#include "files/unit_pool.h"
#include "startup/debug_selection.h"
#include "startup/program_options_screen.h"
#include "statements/mgchel.h"
#include "terminal/prompted_file_names.h"
#include "terminal/prompted_input.h"

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;
using program_options::display_options;
using program_options::screen_marks;
using program_options::settings;

namespace {

constexpr std::size_t screen_line = 79;
constexpr std::size_t selection_length = 70;

// Accepts a caller by its first two characters, so "mgxyz" passes while an empty or one-character
// name does not. mgdop and mgcop both check it on entry, and mgdop uses the same two characters to
// pick its heading.
bool caller_known(std::string_view caller) {
    const std::string_view code = caller.substr(0, std::min<std::size_t>(caller.size(), 2));
    return code == "mg" || code == "pv";
}

void say(const m_str::str& message) { kv_output::kv_to_out_1('t', 0, message); }

// Both results are three characters wide, so the columns of the screen stay in place whether an
// option is on or off.
std::string mark(bool on) { return on ? "-->" : "   "; }

// What a selection led to.
enum class outcome { confirmed, screen_again, nothing, command_file_open, invalid };

// Working state of one mgcop call. s refers to the caller's settings, so a change made through it
// counts immediately, while basic, marks and display are held here until finish carries them over.
// mes takes the confirmation text from the code that handled a selection to the loop that prints
// it.
struct screen_state {
    settings& s;
    basic_options::option_state basic;
    screen_marks marks;
    display_options display;
    std::string mes = std::string(selection_length, ' ');
};

// The Command file, by its command-line name or asked for.
outcome open_command_file(screen_state& st, std::string& errmes) {
    auto& v = kvbas1_variables::vars();
    // A name from the command line changes three things: the questions are skipped, the file is
    // opened by the name already in cmdfil, and a failed open stops the program instead of going
    // back to the selections.
    const bool from_command_line = v.cmfcml;
    bool asked = false;
    char answer = 'b';
    // Asked only when a log is in use and neither batch mode nor a command-line Command file
    // applies. The answer is kept until the file is open, so a failed open leaves the log
    // arrangement as it was.
    if (st.basic.tlog && st.basic.tsti == 'n' && !st.basic.tbat && !st.basic.tsif && !from_command_line) {
        say(" Do you want output to go both to the terminal and the log file   [B]  or just to the log file  [L]?  "
            "([B] is the default)");
        std::string choice(1, ' ');
        ansck(choice, "bl ", errmes);
        // A blank is among the accepted replies and gives the default, because whatever is not an
        // L becomes 'b'.
        answer = choice[0] == 'l' || choice[0] == 'L' ? 'l' : 'b';
        asked = true;
    }
    if (!from_command_line) say("\\\\n Command file to use");
    std::string description = "CMDFUN";
    // The unit obtained here is given back with "end", under the same description, if the open
    // fails. On success it stays in s.cmdfun for the caller.
    kvuni2("new", st.s.cmdfun, description, errmes);
    bool openok = false;
    kvseci(false, errmes);
    if (from_command_line) {
        opflpn(st.s.cmdfun, fixed::trim(v.cmdfil), "old", "formatted", openok, errmes);
    } else {
        opfile(st.s.cmdfun, "old", "formatted", v.cmdfil, openok, errmes);
    }
    // Reverses the kvseci(false) made before the open. It stands ahead of the openok test so that
    // the failure path goes through it as well.
    kvseci(true, errmes);
    if (!openok) {
        kvuni2("end", st.s.cmdfun, description, errmes);
        // Zero is also the value mgcop starts with, so after a failed attempt the settings again
        // show no Command file unit.
        st.s.cmdfun = 0;
        if (from_command_line) {
            error_text::stop_with_errmes("MGCOP", "E-Unable to open Command file", termination::ordinary_error, errmes);
        }
        fixed::assign(st.mes, "Unable to open command file");
        // Returned as confirmed although the open failed, because that is the outcome for which
        // the loop prints mes; the user sees the message and can select again.
        return outcome::confirmed;
    }
    st.s.iscmdf = true;
    say(" (Taking inputs from a command file.)");
    kvscmf(true, errmes);
    st.basic.tbat = true;
    kvsrec(false, errmes);
    // The log output is changed only for a user who was asked. kvlog comes first because its logun
    // is what kvslog is given.
    if (asked) {
        char logch = 'n';
        int32_t logun = 0;
        kvlog(logch, logun, errmes);
        kvslog(true, logun, std::string(1, answer), errmes);
    }
    return outcome::command_file_open;
}

// Stores a flag together with its confirmation text. The value is not always the same as select:
// where the option is worded as a refusal and the setting is positive, the caller passes !select,
// as for NRP and rupiv.
void set(screen_state& st, bool& flag, bool value, std::string_view confirmation) {
    flag = value;
    fixed::assign(st.mes, confirmation);
}

// One option code of the generated program, selected or deselected.
outcome apply_code(screen_state& st, bool select, std::string_view code, std::span<int32_t> debg,
                   std::string& errmes) {
    // code is the three characters after any minus sign, in lower case and filled with blanks,
    // which is why the two-letter option is compared as "cr ". The selection "-crw" arrives as
    // select false with code "crw".
    settings& s = st.s;
    std::string& chstel = mgchel::vars().chstel;
    if (code == "cmf") {
        if (select) return open_command_file(st, errmes);
        fixed::assign(st.mes, "Not taking inputs from a Command file");
    } else if (code == "eaa") {
        s.ceaa = select ? 'y' : 'n';
        fixed::assign(st.mes, select ? "Echoing all activity" : "Not echoing all activity");
    } else if (code == "iz1") {
        set(st, s.kzc1, !select, select ? "Ignoring zero coefficients in step 1" : "Not ignoring zero coefficients in step 1");
    } else if (code == "kz2") {
        set(st, s.kzc2, select, select ? "Keeping zero coefficients in steps 2,3 etc"
                                       : "Not keeping zero coefficients in steps 2,3 etc");
    } else if (code == "cpu") {
        set(st, s.rcpu, select, select ? "Reporting CPU times" : "Not reporting CPU times");
    } else if (code == "svx") {
        set(st, s.svslx, select, select ? "Selecting variables on SLX file (later)" : "Not selecting variables on SLX file");
        // The choice is asked only in a simulation without a Command file, which no program runs.
        if (select) warn_of_no_effect("Option SVX has no effect: the Command file chooses the XAC-retained variables.");
    } else if (code == "neq") {
        set(st, s.tneq, select, select ? "Not doing equations" : "Doing equations");
    } else if (code == "nds") {
        set(st, s.tnds, select, select ? "Not doing displays" : "Doing displays");
    } else if (code == "nwr") {
        set(st, s.tnwr, select, select ? "Not doing writes" : "Doing writes");
    } else if (code == "nud") {
        set(st, s.tnud, select, select ? "Not doing updates" : "Doing updates");
    } else if (code == "nsm") {
        set(st, s.tnsm, select, select ? "Not doing simulation" : "Doing simulation");
    } else if (code == "rqf") {
        if (select) {
            fixed::assign(st.mes, "Default figures of accuracy changed");
            say("\\\\n Input number of figures required");
            kvinnt(s.reqf, errmes);
            // A negative answer becomes zero, which mgdop shows as the option being off, since it
            // marks RQF only for a nonzero reqf.
            if (s.reqf < 0) s.reqf = 0;
        } else {
            s.reqf = 0;
            fixed::assign(st.mes, "Not changing default figures of accuracy");
        }
    } else if (code == "nir") {
        set(st, s.itref, !select, select ? "Not doing iterative refinement" : "Doing iterative refinement");
    } else if (code == "nrp") {
        set(st, s.rupiv, !select, select ? "Not reusing pivots" : "Reusing pivots");
    } else if (code == "nwe") {
        set(st, st.marks.tnwe, select, select ? "Warnings will not be given re how well equations are solved"
                                              : "Warnings will be given re how well equations are solved");
    } else if (code == "ssi") {
        // The count and the mark tssi have to move together: deselecting puts nsint back to 1, its
        // starting value, and clears the mark.
        if (select) {
            say("\\\\n How many subintervals?");
            kvinim(s.nsint, 2, errmes);
        } else {
            s.nsint = 1;
        }
        set(st, st.marks.tssi, select, select ? "More than one subinterval" : "Only one subinterval");
    } else if (code == "nax") {
        error_text::stop_with_errmes("MGCOP", "E-Option NAX no longer supported", termination::ordinary_error, errmes);
    } else if (code == "nsc" || code == "nse") {
        say("\\\\n %% The options NSC and NSE are no longer available.\\\\n See section 14.4 of the Release 8 version of "
            "REZ-3.");
        error_text::stop_with_errmes("MGCOP", "E-Options NSC/NSE no longer available", termination::ordinary_error,
                                     errmes);
    } else if (code == "m28") {
        set(st, st.marks.tm28, select, select ? "Will use LU28 routines to solve equations"
                                              : "Will use LU48 routines to solve equations");
    } else if (code == "nwt") {
        set(st, s.usenwt, select, select ? "Will use Newton's method to solve equations"
                                         : "Will not use Newton's method to solve equations");
    } else if (code == "nas") {
        set(st, s.tnas, select, select ? "Not checking assertions" : "Will check assertions");
    } else if (code == "sui") {
        set(st, s.suvfi, select, select ? "Saving updated values of data initialised via formula(initial)s"
                                        : "Not saving updated values of data initialised via formula(initial)s");
    } else if (code == "cr " && select) {
        // Selecting "cr" only explains the three codes below and changes no setting, so the
        // outcome is nothing and no confirmation is printed.
        say("\\\\n There are several options related to how check-on-read\\\\n  discrepancies are treated.");
        say("\\\\n You can select these options directly from the main\\\\n  options menu (even though they are not shown on it).");
        say("\\\\n   Option      Meaning\\\\n    CRN       No check-on-read (ie, turned off)");
        say("    CRW       Check-on-read discrepancies generate warnings\\\\n    CRF       Check-on-read discrepancies are "
            "fatal\\\\n");
        return outcome::nothing;
    } else if (code == "crn" || code == "crw" || code == "crf") {
        if (select) {
            // tcr marks a departure from the default checks, not that checks are on, so "crn" sets
            // it too. Deselecting any of the three restores "wynn", the text mgcop starts with;
            // the two places must agree.
            chstel = code == "crn" ? "nnnn" : code == "crw" ? "wwwn" : "yyyn";
            set(st, st.marks.tcr, true,
                code == "crn"   ? "Check-on-read turned off"
                : code == "crw" ? "Check-on-read discrepancies generate warnings"
                                : "Check-on-read discrepancies are fatal");
        } else {
            chstel = "wynn";
            set(st, st.marks.tcr, false, "Check-on-read reverts to the default checks");
        }
    } else if (code == "deb" && select) {
        kvdbsl(debg, errmes);
        fixed::assign(st.mes, "Debug options selected");
    } else if (code == "dto") {
        // The second screen reads its own codes and leaves the choices in st.display. The outcome
        // then makes the loop draw the first screen again.
        mgcxo1(st.basic.tbat, st.basic.tsti, st.display, errmes);
        return outcome::screen_again;
    } else {
        // Also reached by "-cr" and "-deb", which are known only in their selected form.
        return outcome::invalid;
    }
    return outcome::confirmed;
}

// Converts the held choices into the form the settings use. Several are stored as their opposite:
// after M28 is selected tm28 is true, so use48 becomes false. The fields are assigned whether or
// not the user touched the option, so untouched ones receive the defaults held in screen_state.
void finish(screen_state& st, std::string& errmes) {
    settings& s = st.s;
    const display_options& d = st.display;
    kvsbop2(st.basic.tbat, st.basic.tbpr, false, errmes);
    s.dsalls = s.wtalls = d.tdws;
    s.wtmo = d.ttwc ? "col" : "row";
    s.wrnens = !st.marks.tnwe;
    s.svef = false;
    s.dspanp = !d.tdpn;
    s.dspoim = d.tdoi;
    s.d1drow = !d.td1c;
    s.neltx = d.tnel;
    s.use48 = !st.marks.tm28;
    s.dsppw = d.dsppw;
    s.dsppl = d.dsppl;
    s.dspdec = d.dspdec;
    s.tlogop = st.basic.tlogop;
    s.kptlog = st.basic.kptlog;
}

}  // namespace

void mgdop(std::string_view caller, const settings& s, const basic_options::option_state& basic,
           const screen_marks& marks, std::string& errmes) {
    static const routine_name name{"MGDOP"};
    call_frame frame(name);
    if (!caller_known(caller)) {
        error_text::stop_with_errmes("MGDOP", "E-Unexpected CALLER", termination::internal_error, errmes);
    }
    kvdbop(caller.substr(0, 2) == "mg" ? "MIRTA-GENERATED PROGRAM" : "PRAVOL", "top", basic, errmes);
    // A blank left half as wide as a filled one, 3 + 5 + 21 = 29 characters, so that the
    // right-hand options line up.
    const std::string none = mark(false) + "       " + "                   ";
    // Rows worded as a refusal mark the negated setting. With the starting values of mgcop, rupiv
    // is true and NRP is unmarked, while kzc1 is false and IZ1 is marked.
    const struct {
        std::string left;
        std::string right;
    } lines[] = {
        {none, mark(s.iscmdf) + " CMF " + "Take inputs from a Command file"},
        {mark(s.ceaa == 'y') + " EAA " + "Echo all activity    ", mark(s.svslx) + "   SVX " + "Select variables on XAC file (later)"},
        {mark(s.rcpu) + " CPU " + "Report CPU times     ", mark(s.reqf != 0) + "   RQF " + "Required figures agreement (extrap)"},
        {mark(!s.rupiv) + " NRP " + "Don't reuse pivots   ", mark(!s.itref) + " NIR " + "Don't do solution iterative refinement"},
        {none, mark(!s.kzc1) + " IZ1 " + "Ignore zero coefficients in step 1"},
        {none, mark(s.kzc2) + " KZ2 " + "Keep zero coefficients in steps 2,3 etc"},
        {mark(s.tneq) + " NEQ " + "Do no equations      ", mark(marks.tnwe) + " NWE " + "Don't warn how well equations solved"},
        {mark(s.tnds) + " NDS " + "Do no displays       ", mark(marks.tssi) + " SSI " + "Several subintervals; extrap after each"},
        {mark(s.tnwr) + " NWR " + "Do no writes         ", mark(marks.tm28) + " M28 " + "Use LU28 routines (rather than LU48)"},
        {mark(s.tnas) + " NAS " + "Do no assertions     ", mark(s.suvfi) + " SUI " + "Save updated formula(initial) data"},
        {mark(s.tnud) + " NUD " + "Do no final updates  ", "           Extra Options Screen"},
        {mark(s.tnsm) + " NSM " + "Don't do simulation  ", "           --------------------"},
        {mark(s.usenwt) + " NWT " + "Use Newton's method  ", "   DTO Display, Terminal/Text write Options"},
        {mark(marks.tcr) + " CR  " + "Check-on-read options ", ""},
    };
    for (const auto& l : lines) {
        const std::string text = fixed::make("  " + l.left + " " + l.right, screen_line);
        say(m_str::str(fixed::trim(text)));
    }
    kvdbop(" ", "bot", basic, errmes);
}

void mgcop(std::string_view caller, settings& s, std::string_view prognv, std::span<int32_t> debg,
           std::string& errmes) {
    static const routine_name name{"MGCOP"};
    call_frame frame(name);
    if (!caller_known(caller)) {
        error_text::stop_with_errmes("MGCOP", "E-Unexpected CALLER", termination::internal_error, errmes);
    }
    const auto& v = kvbas1_variables::vars();
    int32_t page_width = 132;
    int32_t page_length = 58;
    kvbnf1("page width", page_width, errmes);
    kvbnf1("page length", page_length, errmes);
    // Whatever these settings held on entry is replaced, so selections always start from the same
    // defaults.
    s.ascpv = true;
    s.scpvoc = false;
    s.reqf = 0;
    s.kzc1 = s.kzc2 = false;
    s.iscmdf = false;
    s.cmdfun = 0;
    s.rcpu = true;
    s.svslx = false;
    s.rupiv = s.itref = true;
    s.nsint = 1;
    s.tneq = s.tnds = s.tnwr = s.tnud = s.tnsm = false;
    // A blank is neither 'y' nor 'n' and records that EAA has been neither selected nor
    // deselected; mgdop marks only 'y'.
    s.ceaa = ' ';
    s.tnas = s.usenwt = s.suvfi = false;
    mgchel::vars().chstel = "wynn";

    screen_state st{s, {}, {}, {}};
    // The value and its default both take the page size obtained above, so the two agree when the
    // display screen is first opened.
    st.display.dsppw = st.display.xdsppw = page_width;
    st.display.dsppl = st.display.xdsppl = page_length;
    if (v.sticml) st.basic.tsti = 'u';
    if (v.logcml || v.loncml) {
        st.basic.tlog = true;
        st.basic.tlogop = false;
    }

    bool show = true;
    while (true) {
        if (show) mgdop(caller, s, st.basic, st.marks, errmes);
        show = false;
        std::string selection(selection_length, ' ');
        // With a Command file named on the command line the loop acts as if "cmf" had been typed,
        // and opening the file ends it without a question to the user.
        if (v.cmfcml) {
            fixed::assign(selection, "cmf");
            st.basic.tbat = true;
            kvsrec(false, errmes);
        } else {
            say("Your selection >");
            kvincs(selection, errmes);
            mrtrcs(selection, "LOWER", errmes);
        }
        // The explanation of check-on-read is printed by apply_code, not by mghop, so the request
        // is rewritten before the "?" test below would catch it. This applies to whatever begins
        // with "?cr", such as "?crw".
        if (selection.compare(0, 3, "?cr") == 0) fixed::assign(selection, "cr");
        if (fixed::is_blank(selection)) break;
        if (selection[0] == '/') {
            show = true;
            continue;
        }
        if (selection[0] == '?') {
            std::string option(3, ' ');
            mghop(caller, std::string_view(selection).substr(1), 3, option, errmes);
            continue;
        }
        const bool select = selection[0] != '-';
        const std::string code = selection.substr(select ? 0 : 1, 3);
        bool isbop = false;
        // Basic options are tried first, so a code that kvbop accepts never reaches apply_code.
        kvbop(code, isbop, errmes);
        if (isbop) {
            kvpbop(select ? '+' : '-', code, st.basic, st.mes, prognv, errmes);
            say(m_str::str(fixed::trim(st.mes)));
            continue;
        }
        const outcome o = apply_code(st, select, code, debg, errmes);
        if (o == outcome::command_file_open) break;
        if (o == outcome::screen_again) show = true;
        if (o == outcome::confirmed) say(m_str::str(fixed::trim(st.mes)));
        if (o != outcome::invalid) continue;
        say("\\\\n Invalid option code");
        // An interactive user may simply try again. Otherwise the error stop is called, and if it
        // returns the loop ends, since nobody is there to correct the input.
        if (!st.basic.tbat && st.basic.tsti == 'n') continue;
        termination::error_stop_may_return("MGCOP", errmes, termination::unexpected_input);
        break;
    }
    // Every way out of the loop leads here, so choices held up to that point are carried over even
    // after an error stop that returned.
    finish(st, errmes);
}
