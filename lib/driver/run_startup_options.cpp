// Options, Command file and description files at start-up, up to the option statements and
// the command-line settings that override them.
#include <algorithm>

#include "base/clock.h"
#include "base/error_text.h"
#include "base/file_conflicts.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/memory_checks.h"
#include "base/mgdebg.h"
#include "base/new_results.h"
#include "base/random_numbers.h"
#include "base/run_control.h"
#include "base/run_lock.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/debug_options.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "driver/run_startup_options.h"
#include "driver/statement_dispatch.h"
#include "files/result_files.h"
#include "files/sequential_files.h"
#include "multistep/mslave.h"
#include "multistep/newton_settings.h"
#include "runfiles/auxiliary_files.h"
#include "runfiles/run_files.h"
#include "sets/set_statement_state.h"
#include "startup/command_file_inputs.h"
#include "startup/command_line_log.h"
#include "stepsolve/mgsim_kv.h"
#include "tables/formula_seed.h"
#include "tables/run_options.h"

namespace run_startup {

namespace {

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

std::span<int32_t> debug_switches() { return mgdebg::vars().debg; }

// Writes the new Command file of "-newcmf=" (with the parameter values put in) and makes
// it the run's Command file; without a Command file the word is only warned about.
void new_command_file(program_options::settings& o, std::string& errmes) {
    auto& kv = kvbas1_variables::vars();
    auto& p = mgbas1::cmf();
    if (!o.iscmdf) {
        if (p.newcmfsetcommandline) {
            say("\\\\n %%WARNING. Command line option -newcmf= ignored\\\\n   since no Command file being used here.");
            termination::kvwrn("in", 1);
            fixed::assign(errmes, "W-NEWCMF= on command line ignored");
        }
        return;
    }
    fixed::assign(p.origcmfname, kv.cmdfil);
    clseq(o.cmdfun, "keep", errmes);
    std::string newname = fixed::blanks(512);
    mgrwcmf(kv.cmdfil, newname, errmes);
    if (!p.newcmffilewritten) return;
    fixed::assign(kv.cmdfil, newname);
    new_results::note_new_file(newname);
}

// The new Command file takes its name once its statements have named the files the run
// reads: one of them is never replaced by it.
void publish_new_command_file(std::string_view name, std::string& errmes) {
    file_conflicts::refuse_if_read(name, "new Command file", command_file_inputs::named_inputs());
    publish_result(name, errmes);
    if (error_text::is_error(errmes)) termination::error_stop("REVERI", fixed::trim(errmes), termination::ordinary_error);
}

// The two passes over the Command file into the statement store, then the debug options.
void store_command_file(bool iscmdf, std::string& errmes) {
    if (iscmdf) {
        store_statements_and_debug_options(errmes);
    } else {
        kvcm::kvalcm("p", 1, 1, errmes);
    }
}

// The settings of the command line that win over the Command file, echoed in this order.
void command_line_overrides(const command_line_settings& w, program_options::settings& o) {
    if (w.ludecomposetranspose) {
        o.ludecomposetranspose = true;
        say("[Will LU decompose transpose (command line)]");
    }
    if (w.norupiv) {
        o.rupiv = false;
        say("[Will not reuse pivots (command line)]");
    }
    if (w.uselu28) {
        o.use48 = false;
        say("[Will use LU28 (command line)]");
    }
    if (w.nosim) {
        o.tnsm = true;
        say("[Not doing a simulation (command line)]");
    }
    if (o.ludecomposetranspose && !o.use48) {
        say("\\\\n %% Sorry. You cannot LU decompose the tranpose of the LHS Matrix\\\\n   when using the LU28 "
            "routines.");
        termination::error_stop("REVERI", "E-Cannot LU decomp tranpose if using LU28", 15500);
    }
}

void servant_notes(model_start& m) {
    const auto& ms = mslave::vars();
    if (ms.isslave) {
        mgrun1::dispatch().cpfstpasdoneaccrun = true;
        program_options::settings& o = m.options;
        if (o.dsalls) {
            o.dsalls = false;
            say("\\\\n [This servant program will not do Displays at all steps\\\\n   though the master program will do so "
                "for steps it carries out.]");
            if (o.wtalls) {
                say(" [However this program will do writes to the terminal\\\\n  for all steps it carries out.]\\\\n");
            }
        }
    }
    fixed::assign(m.role, ms.isslave ? "servant" : ms.ismaster ? " master" : "");
}

}  // namespace

void read_options(const identity& id, const command_line_settings& words, model_start& m, std::string& errmes) {
    program_options::settings& o = m.options;
    o.tlogop = words.tlogop;
    o.ismastersetcommandline = words.ismastersetcommandline;
    o.numberslavessetcommandline = words.numberslavessetcommandline;
    mgcop("mg", o, id.prognv, debug_switches(), errmes);
    auto& kv = kvbas1_variables::vars();
    // Before any file of the run is written: a second run of this Command file stops here. A
    // servant's Command file is its master's copy in the servant's own folder.
    if (o.iscmdf && !mslave::vars().isslave) run_lock::take(kv.cmdfil, errmes);
    if (o.iscmdf) file_conflicts::reads(kv.cmdfil, "Command file");
    new_command_file(o, errmes);
    // Newton's method chosen on the options screen: the corrections are asked for at each pass.
    if (o.usenwt) {
        o.nwtask = true;
        newtl::vars().nwtask = newtl::vars().nwtopt = true;
    }
    kvrpt(m.isrpt, m.rptun, errmes);
    store_command_file(o.iscmdf, errmes);
    if (mgbas1::cmf().newcmffilewritten) publish_new_command_file(kv.cmdfil, errmes);
    if (o.iscmdf) file_conflicts::reads(kv.cmdfil, "Command file");
    command_line_log::take_name(errmes);
    if (mgdebg::is_on(95)) {
        float rmbyte = 0.0f;
        kvhmem("at the start", rmbyte, errmes);
    }
    mgcexs(o.iscmdf, kvcm::vars().store, m.extra, debug_switches(), errmes);
    pvinc1::run().prelim = false;
    pvinc1::run().didpre = false;
    // Known before the extra statements are parsed and the element store is loaded: both
    // leave the blocks of run-time sets to the preliminary pass.
    auto& st = set_statement::vars();
    st.dopre = st.runtel = st.runtss = st.runtsz = true;

    auto& b = mgbas1::vars();
    mgoaxf("mg", b.axsfil, b.axtfil, o.iscmdf, errmes);
    file_conflicts::reads(b.axsfil, "auxiliary statement file");
    file_conflicts::reads(b.axtfil, "auxiliary table file");
    startup_checks::read_table_file_headers(run_files::vars().mgun1.axtun, m.axt, errmes);
    mgipnv("mg", id.prognv, m.axt, m.informativeprognv, errmes);
    if (o.iscmdf) {
        mgopcf("mg", o, kvcm::vars().store, id.prognv, errmes);
        // "NWT = yes ;" asks for the corrections at each pass too; "method = newton ;" refuses it.
        newtl::vars().nwtyes = o.nwtyes;
        newtl::vars().nwtask = o.nwtask;
    } else {
        kvsrnd(true, 0, errmes);
    }

    b.usedoubleu = b.usedoublec;
    command_line_overrides(words, o);
    // The default road has no LU28 routines, whether the screen or the command line chose them.
    if (!o.use48 && mgsim_kv::vars().usekvlu) {
        warn_of_no_effect("M28 has no effect with \"KorvineLU = yes ;\": the LU28 routines are on the classic road.");
    }
    kvbnf1("machf", m.machf, errmes);
    o.reqf = std::clamp(o.reqf, 0, m.machf);
    const std::string style = mgdebg::is_on(184) ? "4b" : "ha";
    kv.programslfilewritetype = kv.programenvfilewritetype = kv.programeqfilewritetype = style;
    servant_notes(m);
    kvcpu(m.startup_cpu, errmes);
}

table_capacities capacities(const axs_head& h, const startup_checks::extra_statement_counts& x, bool no_margins) {
    const int32_t a = x.nexwr + x.nexds;
    // Sets of one element of the extra WRITEs and DISPLAYs: seven for each statement's object,
    // as many as it has arguments, and seven for each later name of a WRITE(TABLE), which
    // takes the first name's elements at its own arguments. Each takes a set, a subset and
    // two statement rows; counted by statements alone, one WRITE(TABLE) could pass the room.
    const int32_t one = 7 * (a + x.nexwrnames);
    const int32_t m50 = no_margins ? 0 : 50, m3000 = no_margins ? 0 : 3000, m3050 = no_margins ? 0 : 3050;
    table_capacities c;
    c.statements = h.numig + x.nexig + 2 * one + m3050;
    c.coefficients_per_statement = h.tcsrig + 2 * (x.nexst + one + m50) + x.nexwr + x.nexds;
    c.sets = h.numst + x.nexst + one + m50;
    c.subsets = h.numss + x.nexss + one + m3000;
    c.writes = h.numwr + x.nexwr;
    c.displays = h.numds + x.nexds;
    c.transfers = h.numtr + x.nextr;
    c.files = h.numfl + x.nexfl + 3;
    // Room for the new index names of the extra WRITEs and DISPLAYs: each has at most 7
    // quantifiers. Without it a valid statement over an index name the model does not use
    // would stop the run as an internal error.
    c.index_names = h.numin + 7 * a;
    return c;
}

}  // namespace run_startup
