#include "driver/statement_dispatch.h"

#include <span>
#include <vector>

#include "base/clock.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "driver/run_order.h"
#include "driver/run_setup.h"
#include "driver/statement_dispatch_call.h"
#include "files/positioning.h"
#include "har/har_files.h"
#include "model/argument_sets.h"
#include "model/coefficient_memory.h"
#include "model/expression_values.h"
#include "multistep/updated_coefficients.h"
#include "runfiles/run_files.h"
#include "rwd/file_switching.h"
#include "sets/subset_statements.h"
#include "simfiles/transfer_headers.h"
#include "statements/statement_text.h"
#include "tables/element_names.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace mgrun1 {

dispatch_state& dispatch() {
    static run_state::registered<dispatch_state> s;
    return s;
}

}  // namespace mgrun1

namespace {

using statement_dispatch::call;
using statement_text::fatal;
using statement_text::name_of;
using statement_text::quoted;
using statement_text::say;

constexpr std::string_view caller = "MGDORWD";
constexpr std::string_view blank_long_name_request = " % Blank long name %";

// Which statement, what it moves and the names of that.
void decode(int32_t ignopassedin, call& c, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    c.ig = ignopassedin;
    if (ignopassedin > m.numig) {
        c.ig = ignopassedin - m.numig;
        c.brought_forward = true;
    } else if (ignopassedin < 0) {
        c.ig = -ignopassedin;
        c.updated_values = true;
    }
    c.actp = m.igtp(c.ig);
    pvinc1b::vars().actp = c.actp;
    c.t = m.igtbn(c.ig);
    if (c.updated_values && !c.is("wr")) {
        return fatal(caller, "E-Expect write when IGNOPassedIn < 0", termination::internal_error, errmes);
    }
    if (c.is("rd")) {
        c.csno = m.rdcsn(c.t);
        if (c.csno <= 0) return fatal(caller, "E-Expect CSNO positive for read", termination::internal_error, errmes);
        c.flno = m.rdfln(c.t);
        c.header = m.rdhd(c.t);
    } else if (c.is("wr")) {
        c.csno = m.wrcsn(c.t);
        c.flno = m.wrfln(c.t);
        c.header = m.wrhd(c.t);
        c.variable = c.csno > 0 && m.wrvar(c.t);
        c.mir_long_name = fixed::make(m.wrln(c.t), 70);
        c.blank_long_name = fixed::trim(c.mir_long_name) == fixed::trim(blank_long_name_request);
        c.long_name_given = !fixed::is_blank(c.mir_long_name) && !c.blank_long_name;
        c.all_sets = m.wrtp(c.t) == "S";
        if (m.wrtp(c.t) == "s") c.one_set = -c.csno;
        c.mapping = !fixed::is_blank(m.wrmaptp(c.t));
        if (c.updated_values && (c.all_sets || c.csno <= 0 || c.mapping)) {
            fixed::assign(errmes, "E-Should just write coeff if WriteUpdatedValues is true");
            return;
        }
    } else if (c.is("ds")) {
        c.csno = m.dscsn(c.t);
        if (c.csno < 0) c.csno = -c.csno, c.variable = true;
    } else {
        // The program calls this routine for its own READ, WRITE and DISPLAY statements by number:
        // description files of another model, their stamp check skipped, have another there.
        say(" %% Statement " + std::to_string(c.ig) + " of the description files " + mgbas1::description_files() +
            " is not the READ, WRITE or DISPLAY statement this program carries out there: the files are not this"
            " program's (the check of their creation time was skipped). Run the program with its own description"
            " files.");
        return fatal(caller, "E-Unexpected ACTP: " + c.actp, termination::reached_by_input, errmes);
    }
    if (c.csno <= 0) return;
    if (c.variable) {
        c.name = name_of(m.vcnam(c.csno));
        c.nind = m.vcnind(c.csno);
        c.datatype = 'r';
    } else {
        c.name = name_of(m.csnam(c.csno));
        c.nind = m.csnind(c.csno);
        c.datatype = m.cstp(c.csno).empty() ? 'r' : m.cstp(c.csno)[0];
    }
}

// The file's form and the unit.
void choose_file(call& c) {
    const auto& m = mrmgcom1::vars();
    const auto& d = mgrun1::dispatch();
    if (c.flno > 0) {
        c.format = m.flfm(c.flno).empty() ? ' ' : m.flfm(c.flno)[0];
        c.ha = c.format == 'h';
        // Asked for its name at the start, a text file is the terminal when the answer was empty:
        // its name stays blank and nothing is opened for it.
        c.terminal_file = !c.ha && fixed::is_blank(m.afn(c.flno)[0]);
    } else if (c.flno == -1) {
        c.format = 't';
    }
    c.unit = c.is("wr") ? data_files::run_units().wrun : c.is("rd") ? data_files::run_units().rdun : d.dspun;
    if (!c.ha && c.terminal()) c.unit = 0;
}

// Whether the statement runs in this pass.
bool due_now(const call& c, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& d = mgrun1::dispatch();
    const auto& pass = pvinc1::run();
    const auto& post = psimmod1::vars();
    // The planner writes "y" or "n"; any letter but "n" carries the statement out.
    const std::string& doig = m.doig(c.ig);
    // Only a coefficient has updated values; a variable's number is no coefficient's.
    if (c.updated_values) return !c.variable && m.csiufm(c.csno) == "y";
    if (c.is("rd")) {
        const bool initial = m.rdinit(c.t) == "y";
        if (pass.prelim) return initial && doig != "n";
        if (post.postsimpass1) return false;
        if (post.postsimpass2 || d.postsimpass3) return doig != "n";
        return initial && d.calc1 && doig != "n";
    }
    if (c.is("ds")) return !pass.prelim && !post.postsimpass1 && !post.postsimpass2 && doig != "n";
    if (pvinc1b::vars().updmod) {
        fatal(caller, "E-UPDMOD should be false here", termination::internal_error, errmes);
    }
    const bool first_calculation = d.calc1 && mgrun1::counters().ksinta == 1;
    if (c.all_sets) return d.pgdowr && (first_calculation || d.postsimpass3);
    bool runs = doig != "n";
    if (first_calculation || d.postsimpass3) {
        if (c.ha && d.cpdoap && d.cpskac != 1) runs = false;
    } else if (!(d.cpdoac && !d.cpfstpasdoneaccrun)) {
        runs = runs && c.terminal();
    }
    if (pass.prelim || post.postsimpass2) runs = runs && c.terminal();
    if (post.postsimpass1) runs = false;
    return runs;
}

// The time-stamp lines of debug switch 242.
void time_stamp(std::string_view what) {
    std::string stamp = fixed::blanks(40), err = fixed::blanks(70);
    kvtdc(stamp, err);
    say(" [" + std::string(what) + " read/write/display " + std::string(fixed::trim(stamp)) + ".]");
}

// The subsets to use and the argument sets of the object and of the statement.
void argument_sets(call& c, std::string& errmes) {
    const auto& post = psimmod1::vars();
    const bool in_postsim = post.postsimpass1 || post.postsimpass2 || mgrun1::dispatch().postsimpass3;
    c.ignorepostsimss = !in_postsim;
    if (pvinc1::run().prelim || post.postsimpass1) {
        mgnssbf(c.ig, c.numsstouse, errmes);
    } else {
        c.numsstouse = mrmgcom1::vars().numss;
    }
    if (c.csno <= 0) return;
    int32_t nind = 0;
    pvinc5::getfullargsetno(c.csvctp(), c.csno, nind, c.fullargsetno, errmes);
    pvinc5::seven sets{}, elements{};
    pvinc5::getrwdseteltargno(c.actp, c.csvctp(), c.t, sets, elements, errmes);
    for (std::size_t i = 0; i < sets.size(); ++i) c.argsetno[i] = sets[i], c.argeltno[i] = elements[i];
}

// The file of a READ or WRITE opened on its unit unless it is open there already.
void open_file(call& c, std::string& errmes) {
    if (!(c.is("rd") || c.is("wr")) || c.flno <= 0 || c.terminal_file) return;
    auto& m = mrmgcom1::vars();
    auto& u = data_files::run_units();
    const std::string form(1, c.format == 'g' ? 't' : c.format);
    if (c.is("rd")) {
        if (c.flno == u.lfnord) return;
        mgcfn(m.mmnfl, m.afn, c.flno, u.rdfsno, errmes);
        if (error_text::is_error(errmes)) return;
        const std::string file(fixed::trim(m.afn(c.flno)[static_cast<std::size_t>(u.rdfsno - 1)]));
        mgcofl(file, u.rdun, u.lfnord, " ", "r", form, c.flno, u.rdfsno, &m.afs, 0, errmes);
        return;
    }
    if (c.flno == u.lfnowr) return;
    mgcfn(m.mmnfl, m.afn, c.flno, u.wrfsno, errmes);
    if (error_text::is_error(errmes)) return;
    const std::string file(fixed::trim(m.afn(c.flno)[static_cast<std::size_t>(u.wrfsno - 1)]));
    const int32_t recl = !c.ha && m.flrls(c.flno) > 0 ? m.flrls(c.flno) : 0;
    mgcofl(file, u.wrun, u.lfnowr, u.lffowr, "w", form, c.flno, u.wrfsno, &m.afs, recl, errmes);
    if (!error_text::is_error(errmes)) u.lffowr = form;
}

// name(arg,...) of the statement, at most 132 characters.
std::string statement_text_of(const call& c, std::string& errmes) {
    std::string text = c.name;
    if (c.nind > 0) {
        std::vector<int32_t> sets(c.argsetno.begin(), c.argsetno.begin() + c.nind);
        std::vector<int32_t> elements(c.argeltno.begin(), c.argeltno.begin() + c.nind);
        for (int32_t e : elements) {
            if (e < 0) {
                fatal(caller, "E-Do not expect ArgEltNo negative", termination::internal_error, errmes);
            }
        }
        std::string list = fixed::blanks(512);
        int32_t length = 0;
        kvses3(c.nind, ",", sets, elements, mrmgcom1::vars(), pvinc3::vars(), list, length, errmes);
        text += list.substr(0, static_cast<std::size_t>(std::max(length, 0)));
    }
    return text.substr(0, 132);
}

void echo(const call& c, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    if (c.is("wr") && c.one_set > 0) {
        return say("Writing elements of set " + quoted(name_of(m.stnam(c.one_set))));
    }
    if (c.is("wr") && c.all_sets) return say("Writing elements of all sets");
    if (c.csno <= 0) return;
    const std::string text = statement_text_of(c, errmes);
    if (error_text::is_error(errmes)) return;
    if (c.is("rd")) return say("Reading " + text);
    if (c.is("ds")) return say("Displaying " + text);
    if (m.wrtabletype(c.t) == "n") return say("Writing " + text);
    say("Write(TABLE) beginning " + quoted(text));
}

// Under debug switch 234 the writes keep no coefficient allocated: a WRITE or DISPLAY of one
// freed before it has nothing to write. Returns such a coefficient of the statement (a table's
// column among them), or 0.
int32_t freed_for_the_writes(const call& c) {
    const auto& m = mrmgcom1::vars();
    if (mgdebg::debg(234) == 0) return 0;
    if (!(c.is("wr") || c.is("ds")) || c.csno <= 0 || c.one_set > 0 || c.all_sets) return 0;
    // Every column of a table is looked at, whatever its first column is.
    const bool table = c.is("wr") && m.wrtabletype(c.t) != "n";
    if (c.variable && !table) return 0;
    const std::span<const int32_t> read = table ? mrmgcom1::table_columns(c.t) : std::span<const int32_t>(&c.csno, 1);
    for (const int32_t csno : read) {
        if (csno > 0 && !m.csisallocated(csno)) return csno;
    }
    return 0;
}

// The write passed over, said as a counted warning in place of its echo.
void tell_freed(const call& c, int32_t csno, std::string& errmes) {
    const std::string text = statement_text_of(c, errmes);
    if (error_text::is_error(errmes)) return;
    say(std::string(" %%W-Not ") + (c.is("ds") ? "displaying " : "writing ") + text + ": the values of " +
        quoted(name_of(mrmgcom1::vars().csnam(csno))) +
        " are not in memory (under debug option 234 the writes keep no coefficient allocated).");
    termination::kvwrn("in", 1);
}

}  // namespace

namespace {

void run_statement(int32_t ignopassedin, std::string& errmes) {
    // The model's TRANSFER statements stand among its READs and WRITEs in the sequencers.
    const auto& m = mrmgcom1::vars();
    if (ignopassedin >= 1 && ignopassedin <= m.numig && m.igtp(ignopassedin) == "tr") {
        return mgtrhd("pv", ignopassedin, run_setup::vars().doud, errmes);
    }
    call c;
    decode(ignopassedin, c, errmes);
    if (error_text::is_error(errmes)) return;
    choose_file(c);
    const bool runs = due_now(c, errmes);
    if (!runs || error_text::is_error(errmes)) return;
    if (mgdebg::debg(242) != 0) time_stamp("Starting");
    argument_sets(c, errmes);
    if (error_text::is_error(errmes)) return;

    const auto& pass = pvinc1::run();
    const auto& post = psimmod1::vars();
    const auto& d = mgrun1::dispatch();
    if (c.is("rd") && !(post.postsimpass2 || d.postsimpass3) && !mgrun1::counters().fstpas && !pass.prelim) {
        if (d.echo1) say("Reading " + quoted(c.name));
        if (mrmgcom1::vars().csiufm(c.csno) == "y") {
            mgutca(c.csno, true, c.argsetno, c.argeltno, c.ignorepostsimss, c.numsstouse, errmes);
        }
        return;
    }
    // What was typed at the terminal in the preliminary pass is read back, not asked again: a
    // text file made the terminal at the start has its values kept only where that pass read
    // them (the description files plan the preliminary pass without knowing it).
    const std::string typed_before = fortran_format::format_int("I4.4", c.t);
    if (c.is("rd") && c.terminal() && !c.ha && mgrun1::counters().kstep == 1 && mgrun1::counters().ksint == 1 &&
        pass.didpre && (!c.terminal_file || har_files::file_has_header(d.rdtun, typed_before))) {
        c.unit = d.rdtun;
        c.header = typed_before;
        kvrew(c.unit, errmes);
        if (error_text::is_error(errmes)) return;
        c.ha = true, c.format = 'h';
    }
    open_file(c, errmes);
    if (error_text::is_error(errmes)) return;
    if (const int32_t freed = freed_for_the_writes(c); freed > 0) return tell_freed(c, freed, errmes);
    if (d.echo1) echo(c, errmes);
    if (error_text::is_error(errmes)) return;

    // Only the transfers of values end with the release and the closing time stamp; the writes
    // of sets, GAMS, mapping and TABLE writes and the READs of mappings return before them.
    const bool values_moved = statement_dispatch::transfer(c, errmes);
    if (error_text::is_error(errmes) || !values_moved) return;
    if (!c.brought_forward) mgchmemaftig(c.ig, errmes);
    if (mgdebg::debg(242) != 0) time_stamp("Ended");
}

}  // namespace

void mgdorwd(int32_t ignopassedin, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGDORWD"};
    kv_callinfo::call_frame frame(name);
    run_statement(ignopassedin, errmes);
    // The statement sequencers never look at errmes: a failure a callee hands back (a file
    // that cannot be opened, a header that cannot be written) must end the run here, or the
    // run would finish as a success without the statement's effect.
    if (error_text::is_error(errmes)) termination::error_stop(caller, fixed::trim(errmes), termination::ordinary_error);
}
