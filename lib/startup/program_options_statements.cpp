/*
 * Turns the option statements of a Command file into settings of the run. mgopcf drives the work:
 * it builds one statement_reader and passes it to a group function for each family of statements,
 * and the reader looks a statement up, hands back the answer and prints messages. The log file is
 * settled first, before the other groups print anything. Answers go partly into the caller's
 * settings object and partly into shared state such as mgrun1::vars() and newtrptlog::vars(). A
 * group that can stop the run returns false, and mgopcf then leaves without reading the groups
 * after it.
 */
#include "startup/program_options_statements.h"

#include <algorithm>
#include <cctype>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/file_conflicts.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/mgrun1.h"
#include "base/numbers_text.h"
#include "base/random_numbers.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "closure/closure_analysis.h"
#include "closure/shock_statement_options.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/statement_lookup.h"
#include "files/file_suffixes.h"
#include "files/open_file.h"
#include "files/unit_pool.h"
#include "har/duplicate_headers.h"
#include "manual/kvmanref.h"
#include "multistep/mslave.h"
#include "multistep/newton_reports.h"
#include "startup/command_file_inputs.h"
#include "statements/mgchel.h"
#include "tables/formula_seed.h"
#include "tables/mrmgcom1.h"
#include "terminal/temporary_log.h"

namespace program_options {

namespace {

// Passed on as the seed unless "randomize =" gives an integer of its own.
constexpr int32_t default_seed = 956784;
// Width of the blank-filled buffers that receive the text of a statement.
constexpr std::size_t value_length = 512;

// Works on a copy, so the blank-padded original keeps its case and length for messages and file
// names. "YES" followed by blanks gives "yes".
std::string lower_trimmed(std::string_view s) {
    std::string out(fixed::trim(s));
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 can have.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool statement_reader::yes_no(std::string_view keyword, bool& value, std::string_view ymes, std::string_view nmes) {
    return cmpyn(keyword, value, ymes, nmes, store, errmes);
}

// The lookup works on the negated setting and the result is negated back, so a missing statement
// leaves value as it was. With itref true, "NIR = yes" starts from answer false, gets true and
// stores false. The messages follow the answer and not the stored value: ymes describes what a
// "yes" to the keyword means.
void statement_reader::yes_no_inverse(std::string_view keyword, bool& value, std::string_view ymes,
                                      std::string_view nmes) {
    bool answer = !value;
    cmpyn(keyword, answer, ymes, nmes, store, errmes);
    value = !answer;
}

bool statement_reader::letter(std::string_view keyword, int32_t wrdno, std::string_view opts, char& value) {
    bool found = false;
    cmpsoc(keyword, wrdno, opts, found, value, store, errmes);
    return found;
}

// The found text goes straight into the caller's string; ival and rval only fill the places that
// cmpsc has for the other two kinds of value.
bool statement_reader::text(std::string_view keyword, int32_t wrdno, std::string& value) {
    bool found = false;
    int32_t ival = 0;
    float rval = 0.0f;
    cmpsc(keyword, 'c', wrdno, found, value, ival, rval, store, errmes);
    return found;
}

// The number is read into a local and copied only when the statement was found, so the caller can
// preset value with a default.
bool statement_reader::integer(std::string_view keyword, int32_t wrdno, int32_t& value) {
    bool found = false;
    std::string cval(1, ' ');
    int32_t ival = 0;
    float rval = 0.0f;
    cmpsc(keyword, 'i', wrdno, found, cval, ival, rval, store, errmes);
    if (found) value = ival;
    return found;
}

// Same scheme as integer(), with 'r' asking cmpsc for a real.
bool statement_reader::real(std::string_view keyword, int32_t wrdno, float& value) {
    bool found = false;
    std::string cval(1, ' ');
    int32_t ival = 0;
    float rval = 0.0f;
    cmpsc(keyword, 'r', wrdno, found, cval, ival, rval, store, errmes);
    if (found) value = rval;
    return found;
}

void statement_reader::say(const m_str::str& message) { kv_output::kv_to_out_1('t', 0, message); }

bool statement_reader::stop(std::string_view text, int32_t error_type) {
    error_text::stop_with_errmes("MGOPCF", text, error_type, errmes);
}

// The lookups share errmes and may have changed it, so the text held when the reader was built is
// put back before the stop. That stop can return, which is why the callers pass the false on and
// leave their group at once.
bool statement_reader::input_stop() {
    fixed::assign(errmes, incoming_errmes);
    termination::error_stop_may_return("MGOPCF", errmes, termination::unexpected_input);
    return false;
}

namespace {

// The log file named by "log file = name ;" or "log only = name ;" (a servant's own log
// always): opened, and made the log, taking over the temporary log.
bool log_file(statement_reader& r, std::string_view prognv, bool cmrtok, std::string_view cmroot) {
    auto& v = kvbas1_variables::vars();
    // "log only" gets a buffer of its own, so that looking it up cannot disturb a name already
    // stored in v.logfil by "log file".
    std::string only(value_length, ' ');
    const bool log_file_found = r.text("log file", 4, v.logfil);
    const bool log_only_found = r.text("log only", 4, only);
    // Both statements are looked up before either is acted on, which lets the clash be noticed.
    // This test also comes before the servant case, so a servant stops on it too.
    if (log_file_found && log_only_found) {
        r.say("\\\\n \"LOG FILE =\" and \"LOG ONLY =\" cannot both occur.");
        return r.input_stop();
    }
    const auto& servant = mslave::vars();
    // "b" sends output to log and terminal, "l" to the log only. A servant takes "b" and its own
    // file name whatever the statements say.
    std::string mode;
    if (servant.isslave) {
        mode = "b";
        fixed::assign(v.logfil, servant.thisslavelogfile);
    } else if (log_file_found) {
        mode = "b";
    } else if (log_only_found) {
        mode = "l";
        // From here on the name is in v.logfil for all cases, so the steps below need not know
        // which statement gave it.
        fixed::assign(v.logfil, only);
    } else {
        // No log was asked for; true lets mgopcf carry on with the other statements.
        return true;
    }
    char logch = 'n';
    int32_t logun = 0;
    kvlog(logch, logun, r.errmes);
    // An open log is acceptable here only when it is the temporary one, which is taken over below.
    // Otherwise any state but 'n' ends the run.
    if (!r.s.tlogop && logch != 'n') {
        r.say("\\\\n %% LOG file command invalid since a log file is already open..");
        return r.stop("E-Log command invalid", termination::ordinary_error);
    }
    int32_t unit = 0;
    std::string description = "LOGUN ";
    kvuni2("new", unit, description, r.errmes);
    r.say(mode == "b" ? "\\\\n (Writing output to log file, and also to the terminal.)"
                      : "\\\\n (Writing output to log file only.)");
    // Replacement comes before the test for "yes" and before the file is opened, so both see the
    // final name.
    kvreps("cmf", cmrtok, cmroot, v.logfil, r.errmes);
    // "yes" is not a file name here but asks for one built from the root of the Command file name:
    // root "sim" gives "sim" plus the log suffix. Without a usable root there is nothing to build
    // on, so the run stops. A servant skips this because its name is already set.
    if (!servant.isslave && lower_trimmed(v.logfil) == "yes") {
        if (!cmrtok) {
            r.say(mode == "b" ? "\\\\n %% \"log file = yes ;\" statement not allowed\\\\n    because Command file name "
                                "does not end with \".CMF\"."
                              : "\\\\n %% \"log only = yes ;\" statement not allowed\\\\n    because Command file name "
                                "does not end with \".CMF\".");
            return r.stop("E-\"Log=yes\" problem", termination::ordinary_error);
        }
        fixed::assign(v.logfil, std::string(fixed::trim(cmroot)) + file_suffix("log", r.errmes));
    }
    // Opened while the statements are read: none of the files they name for the run to read.
    file_conflicts::refuse_if_read(v.logfil, "log file", command_file_inputs::named_inputs());
    bool openok = false;
    opflpn(unit, fixed::trim(v.logfil), "nwk", "formatted", openok, r.errmes);
    if (!openok) return r.stop("E-Unable to open log file", termination::ordinary_error);
    // An open temporary log is first handed to kvplog with the new unit, and its flag is cleared,
    // before the unit becomes the log. With no temporary log there is no earlier output to take
    // over, so the program banner is written to the new file instead.
    if (r.s.tlogop) {
        kvplog(unit, r.errmes);
        r.s.tlogop = false;
        kvslog(true, unit, mode, r.errmes);
    } else {
        kvslog(true, unit, mode, r.errmes);
        write_log_banner(unit, prognv, r.errmes);
    }
    return true;
}

// Order matters within this group: "assertions =" is read after NAS and overrules it. False comes
// back only from the stops for a bad CPU word or a withdrawn statement.
bool run_control_statements(statement_reader& r) {
    settings& s = r.s;
    char simulation = ' ';
    // tnsm is a negative flag, so 'y' clears it and 'n' sets it. The two closure answers leave
    // tnsm alone and set a flag in shared state instead.
    if (r.letter("simulation", 3, "ynap", simulation)) {
        switch (simulation) {
            case 'y': s.tnsm = false; r.say("\\\\n (Doing a simulation.)"); break;
            case 'n': s.tnsm = true; r.say("\\\\n (Not doing a simulation.)"); break;
            case 'a':
                mgclospluszeros::vars().solnisclosurepluszeros = true;
                r.say("\\\\n (Creating SLC and SL4 files for closure analysis.)");
                break;
            // Only 'p' gets here, as the other letters of "ynap" have their own cases.
            default:
                mganalpolclosure::vars().analysepolclosure = true;
                r.say("\\\\n (Creating SLC and SL4 files for analysis of Policy closure.)");
        }
    }
    r.yes_no_inverse("NIR", s.itref, "Not doing iterative refinement of solutions",
                     "Doing iterative refinement of solutions");

    std::string cpu(value_length, ' ');
    // Read as text and not as an option letter, so that whole words can be checked: "y", "ye" and
    // "yes" are accepted but "yep" is refused. For 'e' the first letter is enough, and it turns on
    // both the per-action times and the general ones.
    if (r.text("CPU =", 3, cpu)) {
        // Lower case is made in place, so the comparisons below take "YES" as well, and a refused
        // word is shown in lower case in the error text.
        mrtrcs(cpu, "LOWER", r.errmes);
        const std::string value(fixed::trim(cpu));
        auto& run = mgrun1::vars();
        if (value == "yes" || value == "ye" || value == "y") {
            s.rcpu = true;
        } else if (value == "no" || value == "n") {
            s.rcpu = false;
        } else if (!value.empty() && value[0] == 'e') {
            run.rcpueachact = true;
            s.rcpu = true;
        } else {
            const std::string shown(std::string_view(cpu).substr(0, fixed::significant_length(cpu)));
            return r.stop("E-Unexpected word \"" + shown + "\" after \"CPU =\" in Command file",
                          termination::ordinary_error);
        }
        r.say(s.rcpu ? " [Reporting CPU times]" : " [Not reporting CPU times]");
        if (run.rcpueachact) r.say(" [Reporting CPU times for each action]");
    }

    // Only the presence of these two statements counts; the text read into the buffer is not
    // looked at. Either one ends the run.
    std::string retired(value_length, ' ');
    const bool nsc = r.text("nsc =", 3, retired);
    const bool nse = r.text("nse =", 3, retired);
    if (nsc || nse) {
        r.say("\\\\n %% The statements \"NSC = yes|no ;\" and \"NSE = yes|no ;\"\\\\n  are no longer available.");
        kvmanref::manreftt("kvd3.14.4", "[See section 14.4 of REZ-3.]", r.errmes);
        return r.stop("E-NSC/NSE statements no longer available", termination::ordinary_error);
    }

    char eaa = ' ';
    // When EAA is absent ceaa keeps its earlier value. That matters because a missing answer has a
    // meaning of its own in mgpop, where the default depends on whether there is a simulation.
    if (r.letter("EAA", 3, "yn", eaa)) {
        s.ceaa = eaa;
        r.say(eaa == 'y' ? "\\\\n (Echoing all activity.)" : "\\\\n (Not echoing all activity.)");
    }
    r.yes_no_inverse("NRP", s.rupiv, "Not reusing pivots", "Reusing pivots");
    r.yes_no_inverse("NWE", s.wrnens, "Not warning how well equations are solved",
                     "Warning how well equations are solved");
    // The two zero-coefficient statements run in opposite senses: "IZ1 = yes" clears kzc1, while
    // "KZ2 = yes" sets kzc2.
    r.yes_no_inverse("IZ1", s.kzc1, "Ignoring zero coefficients on step 1", "Not ignoring zero coefficients on step 1");
    r.yes_no("KZ2", s.kzc2, "Keeping zero coefficients on steps 2,3 etc",
             "Not keeping zero coefficients on steps 2,3 etc");
    r.yes_no("DWS", s.wtalls, "Doing displays and writes to terminal at all steps",
             "Not doing displays and writes to terminal at all steps");
    // Displays follow the terminal writes, even when DWS is absent and wtalls keeps its earlier
    // value.
    s.dsalls = s.wtalls;
    // wtmo is held as text, so it is turned into a bool for the lookup and back afterwards.
    // Whatever was not "col" comes out as "row", with or without a TWC statement.
    bool column_order = fixed::trim(s.wtmo) == "col";
    r.yes_no("TWC", column_order, "Writes to the terminal will be in column order",
             "Writes to the terminal will be in row order");
    s.wtmo = column_order ? "col" : "row";
    r.yes_no("NEQ", s.tneq, "Doing no equations", "Doing equations");
    r.yes_no("NDS", s.tnds, "Doing no displays", "Doing displays");
    r.yes_no("NWR", s.tnwr, "Doing no writes", "Doing writes");
    r.yes_no("NUD", s.tnud, "Not doing the final updates", "Doing the final updates");
    r.yes_no("NAS", s.tnas, "Doing no assertions", "Doing assertions");

    auto& doasch = mgbas1::vars().doasch;
    char assertions = ' ';
    if (r.letter("assertions =", 3, "ywn", assertions)) {
        doasch = std::string(1, assertions);
        // Overwrites the result of NAS: "NAS = yes" with "assertions = warn" ends with tnas false
        // and doasch "w", so assertions are still checked.
        s.tnas = assertions == 'n';
        r.say(assertions == 'y'   ? "(Assertion failures will be treated as fatal.)"
              : assertions == 'w' ? "(Will only warn about assertion failures.)"
                                  : "(Will ignore any assertion failures.)");
    } else {
        // Without an "assertions =" statement the policy follows NAS: 'n' when assertions are off,
        // otherwise 'y', which makes failures fatal.
        doasch.assign(1, s.tnas ? 'n' : 'y');
    }
    if (r.integer("RQF =", 3, s.reqf))
        r.say(m_str::str("\\\\n (Requiring ") + m_str::str_from_int(s.reqf) + m_str::str(" figures accuracy.)"));
    return true;
}

// Each number is checked before it is stored, so a refused value leaves the setting unchanged even
// when input_stop returns. The limits themselves are allowed: a width of 70 or 200 passes, 69 or
// 201 does not.
bool display_statements(statement_reader& r) {
    settings& s = r.s;
    int32_t value = 0;
    if (r.integer("display width =", 4, value)) {
        if (value < 70 || value > 200) {
            r.say("\\\\n %% Display width must be between 70 and 200.");
            return r.input_stop();
        }
        s.dsppw = value;
        r.say(m_str::str("\\\\n (Display file width set to ") + m_str::str_from_int(value) + m_str::str(".)"));
    }
    if (r.integer("display length =", 4, value)) {
        // Length has a lower limit only.
        if (value < 20) {
            r.say("\\\\n %% Display length must be at least 20.");
            return r.input_stop();
        }
        s.dsppl = value;
        r.say(m_str::str("\\\\n (Display file length set to ") + m_str::str_from_int(value) + m_str::str(".)"));
    }
    if (r.integer("display decimals =", 4, value)) {
        if (value < 0 || value > 10) {
            r.say("\\\\n %% Display decimals must be between 0 and 10.");
            return r.input_stop();
        }
        s.dspdec = value;
        r.say(m_str::str("\\\\n (") + m_str::str_from_int(value) +
              m_str::str(" figures after decimal place in display files.)"));
    }
    r.yes_no_inverse("DPN", s.dspanp, "New page will be started on display file only when needed",
                     "New page will be started on display file for each coefficient");
    r.yes_no_inverse("D1C", s.d1drow, "Will display 1-dimensional arrays as columns",
                     "Will display 1-dimensional arrays as rows");
    r.yes_no("DOI", s.dspoim, "\"Identical\" row messages will be suppressed in displays",
             "\"Identical\" row messages will be shown in displays");
    r.yes_no("NEL", s.neltx, "No element labels will be written on text files",
             "Element labels will be written on text files");
    return true;
}

// The statements here build on each other through the report flags, so their order decides the
// outcome: NWT and the minimum error can switch on the report at the start, and "report newton
// errors =" comes last and can change it again.
void newton_statements(statement_reader& r) {
    settings& s = r.s;
    auto& report = newtrptlog::vars();
    r.yes_no("NWT", s.nwtyes, "Using Newtons method", "Not using Newtons method");
    // Tests the setting and not the presence of the statement, so nwtyes already true on entry has
    // the same effect. "NWT = no" does not clear the three flags.
    if (s.nwtyes) {
        s.usenwt = true;
        s.nwtask = true;
        report.rnwterrinit = true;
    }
    r.yes_no("SUI", s.suvfi, "Saving updated formula(initial) data", "Not saving updated formula(initial) data");
    float residual = 0.0f;
    // Giving a threshold also asks for the report at the start; the other report flags are left as
    // they are.
    if (r.real("report newton min_error =", 5, residual)) {
        newtr::vars().nwtres = residual;
        report.rnwterrinit = true;
        r.say(m_str::str("(Will only report equations where Newton residual exceeds ") + m_str::str_from_re(residual) +
              m_str::str(".)"));
    }
    char when = ' ';
    if (r.letter("report newton errors =", 5, "ifsan", when)) {
        // From 'i' through 'f' and 's' to 'a' each choice adds stages to the one before. They only
        // switch flags on; just 'n', handled by default, switches off all four, including
        // rnwterrinit when it was set above.
        switch (when) {
            case 'i': report.rnwterrinit = true; r.say("(Report Newton errors at the start)"); break;
            case 'f':
                report.rnwterrinit = report.rnwterrend = true;
                r.say("(Report Newton errors after the simulation)");
                break;
            case 's':
                report.rnwterrinit = report.rnwterrsubint = report.rnwterrend = true;
                r.say("(Report Newton errors after each subinterval)");
                break;
            case 'a':
                report.rnwterrinit = report.rnwterrsubint = report.rnwterrend = report.rnwterrall = true;
                r.say("(Report Newton errors at all stages)");
                break;
            default:
                report.rnwterrinit = report.rnwterrsubint = report.rnwterrend = report.rnwterrall = false;
                r.say("(Do not report Newton errors)");
        }
    }
    r.letter("SSL", 3, "aln", s.tssl);
    r.letter("SUP", 3, "aln", s.tsup);
    r.yes_no("Statements to shock variable with none exogenous are ok", sh0x::vars().sh0xok,
             "\"Shock <x> = select from ..\" ok even if <x> has none exogenous",
             "\"Shock <x> = select from ..\" not ok if <x> has none exogenous");
    r.yes_no("levels results", s.dolev, "Will put levels results on Solution file",
             "Will not put levels results on Solution file");
}

// An information file: written when its statement names it ("<cmf>" replaced).
void information_file(statement_reader& r, std::string_view keyword, int32_t wrdno, bool& write, std::string& name,
                      bool cmrtok, std::string_view cmroot) {
    // write is assigned in both cases, so a missing statement turns the file off whatever the flag
    // held before.
    write = r.text(keyword, wrdno, name);
    if (write) kvreps("cmf", cmrtok, cmroot, name, r.errmes);
}

bool check_on_read_statements(statement_reader& r) {
    // One policy letter per position: 0 for sets, 1 for elements, 2 for coefficients, 3 for exact.
    // The string must already have at least four characters, since the positions are written
    // directly.
    std::string& chstel = mgchel::vars().chstel;
    char letter = ' ';
    if (r.letter("check-on-read exact =", 4, "ywn", letter)) {
        // 'w' is among the accepted letters so that it can be refused with a message of its own.
        if (letter == 'w') {
            r.say("\\\\n %% The statement \"check-on-read exact = warn ;\" is not allowed.");
            return r.stop("E-Unexpected check-on-read statement", termination::ordinary_error);
        }
        chstel[3] = letter;
    }
    if (r.letter("check-on-read all =", 4, "ywn", letter)) {
        // Fills the first three positions with one letter and leaves the fourth alone: "all =
        // warn" gives "www" followed by the exact letter.
        chstel.replace(0, 3, 3, letter);
        int32_t further = 0;
        cmgnck("check-on-read", further, r.store, r.errmes);
        // A non-zero count means that more specific check-on-read statements are present as well,
        // which would contradict "all".
        if (further != 0) {
            r.say("\\\\n %% Since is a \"check-on-read all\" statement,\\\\n  cannot have any \"check-on-read "
                  "coeff|sets|elem\" ones.");
            return r.stop("E:Check-on-read problem", termination::ordinary_error);
        }
    } else {
        if (r.letter("check-on-read sets =", 4, "ywn", letter)) chstel[0] = letter;
        if (r.letter("check-on-read elements =", 4, "ywn", letter)) chstel[1] = letter;
        if (r.letter("check-on-read coefficients =", 4, "ywn", letter)) chstel[2] = letter;
    }
    // For these three positions 'y' is turned into 'f', including a 'y' that was there before any
    // statement was read. The exact letter at position 3 keeps its 'y'.
    for (std::size_t k = 0; k < 3; ++k)
        if (chstel[k] == 'y') chstel[k] = 'f';
    return true;
}

void duplicate_headers_statement(statement_reader& r) {
    char policy = ' ';
    // Without the statement the policy in force stays, which after kvstrt is 'd'.
    if (!r.letter("duplicate headers =", 4, "dkwi", policy)) return;
    char occurrence = ' ';
    kvdphs("s", policy, occurrence, 0, r.errmes);
    switch (policy) {
        case 'd':
            r.say("(Duplicate headers on any new file are a fatal error.\\\\n A new file with them will be DELETED.)");
            break;
        case 'k':
            r.say("(Duplicate headers on any new file are a fatal error.\\\\n A new file with them will be KEPT.)");
            break;
        case 'w':
            r.say("(Duplicate headers on any new file are not a fatal error.\\\\n A warning only will be issued.)");
            break;
        // Only 'i' is left of the letters "dkwi".
        default:
            r.say("(Duplicate headers on any new file are not a fatal error.\\\\n They will be ignored - not even a warning "
                  " will be issued.)");
    }
}

// Settles the two values given to kvsrnd. A missing statement or "yes" keeps randst true; "no"
// clears it and keeps default_seed; an integer clears it and replaces the seed, so "randomize =
// 1234" ends with false and 1234. Other text stops the run before kvsrnd is called.
bool random_seed_statement(statement_reader& r) {
    settings& s = r.s;
    s.randst = true;
    int32_t seed = default_seed;
    std::string value(80, ' ');
    if (r.text("randomize = ", 3, value)) {
        const std::string answer = lower_trimmed(value);
        if (answer == "yes") {
            r.say(" Using random RNG seed ");
        } else {
            s.randst = false;
            if (answer == "no") {
                r.say(m_str::str(" Using default RNG seed ") + m_str::str_from_int(seed));
            } else {
                bool isint = false;
                int32_t read = 0;
                kvctai(fixed::trim(value), isint, read, r.errmes);
                if (!isint) return r.stop("Invalid input for keyword randomize", termination::ordinary_error);
                seed = read;
                r.say(m_str::str(" Using user specified RNG seed ") + m_str::str_from_int(seed));
            }
        }
    }
    // Also reached when there is no statement, so the generator is set up on every run that gets
    // this far. When randst is true the seed passed is still default_seed.
    kvsrnd(s.randst, seed, r.errmes);
    return true;
}

}  // namespace

}  // namespace program_options

// Reads the groups in a fixed order, with one reader shared by all of them. The caller's name must
// begin with "mg" or "pv"; anything else is an internal error.
void mgopcf(std::string_view caller, program_options::settings& s, kvcm::statement_store& store,
            std::string_view prognv, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGOPCF"};
    kv_callinfo::call_frame frame(name);
    using namespace program_options;
    const std::string_view code = caller.substr(0, std::min<std::size_t>(caller.size(), 2));
    if (code != "mg" && code != "pv") {
        error_text::stop_with_errmes("MGOPCF", "E-Unexpected CALLER", termination::internal_error, errmes);
    }
    bool cmrtok = false;
    std::string cmroot(512, ' ');
    int32_t lcmroot = 0;
    // Finds whether the Command file name has a root that can stand in for "<cmf>", and what it
    // is. It must run before log_file and the information files, which build names from it.
    mgcmrt(cmrtok, cmroot, lcmroot, errmes);

    // The reader copies errmes at this point, and that copy is the text input_stop brings back
    // later.
    statement_reader r(code, s, store, errmes);
    if (!log_file(r, prognv, cmrtok, cmroot)) return;
    // The || stops at the first false, so the display statements are not read after a stop in the
    // run-control group.
    if (!run_control_statements(r) || !display_statements(r)) return;
    newton_statements(r);
    information_file(r, "closure information file =", 5, s.wrcli, s.clifil, cmrtok, cmroot);
    information_file(r, "SVI file =", 4, s.wrsvi, s.svifil, cmrtok, cmroot);
    information_file(r, "condensation information file =", 5, s.wrcdi, s.cdifil, cmrtok, cmroot);
    // Unlike the three files above, this one keeps its flag and name in mgrun1::vars() and not in
    // the settings object.
    information_file(r, "submatrix nonzeros information file =", 6, mgrun1::vars().wrsmz, mgrun1::vars().smzfil, cmrtok,
                     cmroot);
    if (!check_on_read_statements(r)) return;
    duplicate_headers_statement(r);
    if (!random_seed_statement(r)) return;
    char style = ' ';
    if (r.letter("set elements read style =", 6, "mf", style)) {
        // 'm' gives true and 'f' false; without the statement sertab is not touched.
        s.sertab = style == 'm';
        r.say(s.sertab ? "(Will check set elements read using MIRTA style syntax.)"
                       : "(Will check set elements read using flexible style syntax.)");
    }
    // The last group, so its result needs no test: mgopcf ends here either way.
    solver_statements(r);
}
