/*
 * Brings a program to a known starting state and, later, settles which parts of the run take
 * place. kvstrt works in fixed stages, with the defaults set before the command line is read, so
 * that the options found there act on known values. What the command line says is then picked up
 * from the shared kvbas1_variables::vars(). mgpop stands apart from this: it works on the flags
 * and counts in its argument structure, and its later decisions rest on the earlier ones.
 */
#include "startup/start_up.h"

#include "base/clock.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/os_services.h"
#include "base/random_numbers.h"
#include "base/release_info.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "cmdfile/command_line.h"
#include "files/sequential_files.h"
#include "har/duplicate_headers.h"
#include "startup/basic_options.h"
#include "terminal/prompted_input.h"
#include "terminal/temporary_log.h"

namespace {

// The settings every run starts from, in this order.
void default_settings(std::string_view prname, int32_t prveri, std::string& errmes) {
    auto& v = kvbas1_variables::vars();
    kvspvi(prveri);
    kvsapn(" ");
    std::string unused_character(1, ' ');
    int32_t unused = 0;
    kvstil("b", 'n', unused_character, unused, unused, unused, errmes);
    // Stores the start time of the run in the shared variables.
    kvielaps(v.runstartyear, v.runstartdayno, v.runstartsecondsno, errmes);
    kvsprn(prname, errmes);
    kvsstp(false);
    termination::kvwrn("st", 0);
    int32_t pool_unit = 0;
    kvunit("begin", pool_unit, errmes);
    kvslog(false, 0, " ", errmes);
    kvsrec(true, errmes);
    kvsscc(false, errmes);
    kvsfpr(true, errmes);
    kvscmf(false, errmes);
    kvssti("n", 0, errmes);
    kvssif(false, 0, errmes);
    kvseha("on", errmes);
    kvsefo(true, errmes);
    kvseci(true, errmes);
    kvsrpt(false, 0, errmes);
    kvswer(false, errmes);
    kvstlf(true, errmes);
    kvsclf(true, true, errmes);
    bool off = false;
    int32_t no_unit = -100;
    std::string no_name(1, ' ');
    kvdfro("so", off, no_unit, no_name, errmes);
    kvdfro("se", off, no_unit, no_name, errmes);
    kvscmp(errmes);
    // The same call that the "duplicate headers =" statement makes later, so 'd' holds until such
    // a statement replaces it.
    char policy = 'd';
    char occurrence = 'n';
    kvdphs("s", policy, occurrence, 0, errmes);
}

void banner(std::string_view prognv, std::string_view years, bool shownotice, std::string& errmes) {
    echprv(prognv, errmes);
    if (shownotice) {
        kv_output::kv_to_out('t', 0, " KORVINE software package, copyright ", std::string(fixed::trim(years)),
                             ". All rights reserved.");
    }
    kvpncd(errmes);
    std::string compiler = fixed::blanks(6);
    kvccmp(compiler, errmes);
    std::string version = fixed::blanks(50);
    kvccver(version, errmes);
    kv_output::kv_to_out_1('t', 0, std::string(fixed::trim(" Library compiler = " + compiler + version)));
    kv_echo_svn_rev();
    kveopsys(errmes);
}

}  // namespace

void kvstrt(std::string_view prognv, std::string_view years, bool shownotice, bool alwaysbop,
            std::string_view prname, int32_t prveri, std::string& errmes) {
    auto& v = kvbas1_variables::vars();
    fixed::assign(errmes, "");
    run_control::flags().unset();
    nd_random_number::seed_random();
    default_settings(prname, prveri, errmes);
    kvtlog(prognv, errmes);
    kvpcml(prname, errmes);
    if (alwaysbop || v.sticml || v.logcml || v.loncml) {
        // False only when the basic options are applied because of alwaysbop and the command line
        // gave no files or other words. Without alwaysbop it is true at once, since an option on
        // the command line is what led here.
        const bool jstcml = !alwaysbop || v.pgnuminfiles > 0 || v.pgnumoutfiles > 0 ||
                            v.pgnumotherwordscommandline > 0;
        kvcbop(prognv, true, jstcml, errmes);
    }
    banner(prognv, years, shownotice, errmes);
    v.arithmeticproblemfatal = true;
    // Cleared at the very end, so nothing counted during start-up is carried into the run.
    v.numberarithmeticproblemsfound = 0;
}

void mgpop(mgpop_arguments& a, std::string& errmes) {
    if (a.tnds) {
        a.ndspg = 0;
        a.pgdods = false;
    } else {
        // Adds only the statements that came after the auxiliary file was read: 4 displays with
        // numds 7 and numdso 5 give 6. As ndspg is updated in place, a second call would add them
        // again.
        a.ndspg += a.numds - a.numdso;
        a.pgdods = a.ndspg > 0;
    }
    if (a.tnwr) {
        a.nwrpg = 0;
        a.pgdowr = false;
    } else {
        a.nwrpg += a.numwr - a.numwro;
        a.pgdowr = a.nwrpg > 0 || a.numtr > 0;  // TRANSFER statements run with the writes
    }
    if (a.tnas) {
        a.naspg = 0;
        a.pgdoas = false;
    } else {
        a.naspg += a.numas - a.numaso;
        a.pgdoas = a.naspg > 0;
    }
    // Without equations, or with NEQ, there can be no simulation or updates, so all four flags go
    // off together.
    if (!a.pgdoeq || a.tneq) {
        a.pgdoeq = a.pgdsim = a.pgdoud = a.doud = false;
    } else {
        a.pgdsim = a.pgdsim && !a.tnsm;
        if (a.pgdoud && !a.tnsm) {
            // NUD clears doud only; pgdoud stays true to show that the program has updates.
            a.doud = !a.tnud;
        } else {
            a.pgdoud = a.doud = false;
        }
    }
    if (a.pgdsim) {
        // With a simulation only 'y' echoes all activity; without one, everything except 'n' does.
        // A blank ceaa thus gives false here and true in the other branch.
        a.echall = a.ceaa == 'y';
        if (a.pgdocp && !a.doud) {
            kv_output::kv_to_out_1('t', 0,
                                   "\\\\n %% You must do final updates for models containing Complementarity "
                                   "statements.\\\\n   [Remove \"nud = yes ;\" from your Command file if it is there.]");
            error_text::stop_with_errmes("MGPOP", "E-Must do final updates when are complementarities",
                                         termination::ordinary_error, errmes);
        }
    } else {
        a.echall = a.ceaa != 'n';
        // Equations without a simulation leave the Equations file as the result to keep. In other
        // cases svef stays as the caller set it.
        if (a.pgdoeq) a.svef = true;
    }
}
