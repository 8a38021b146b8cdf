/*
 * Goes through the stored Command file statements in order, picks out those whose first word marks
 * an extra statement, and has each one parsed and entered behind the model's own statements. An
 * ordinary error in a statement is remembered in the shared parser state while the walk goes on,
 * and mgpend stops the run afterwards. Order matters: the work files are opened and the state
 * reset before the first statement, and an xpostsim statement governs the default PostSim
 * character of those after it. The action list is closed next, and the PostSim characters are
 * checked last.
 */
#include "extra/extra_statements.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "base/termination.h"
#include "base/units.h"
#include "cmdfile/statement_lookup.h"
#include "extra/exs_file.h"
#include "extra/extra_statement_handlers.h"
#include "extra/extra_write_display.h"
#include "extra/parser_reports.h"
#include "extra/parser_state.h"
#include "extra/postsim_statement_parser.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "model/axt_reader_stores.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view caller = "MGPEAC";

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

enum class kind { none, file, set, subset, write, display, transfer, postsim };

// The comparison is exact and in lower case, so the word must arrive without padding. Any other
// word gives none, and the driver passes over that statement.
kind kind_of(std::string_view first) {
    if (first == "xfile") return kind::file;
    if (first == "xset") return kind::set;
    if (first == "xsubset") return kind::subset;
    if (first == "xwrite") return kind::write;
    if (first == "xdisplay") return kind::display;
    if (first == "xtransfer") return kind::transfer;
    if (first == "xpostsim") return kind::postsim;
    return kind::none;
}

// Ends the run at the first extra statement met, unlike errors inside statements, which are
// gathered until mgpend.
[[noreturn]] void refuse_extra_statements(std::string& errmes) {
    say("\\\\n Cannot have \"extra\" statements here.\\\\n (These can only be allowed if you rerun MIRTA"
        "\\\\n  without selecting option NXS at the Code stage.)");
    fixed::assign(errmes, "E-Extra statements not allowed");
    termination::error_stop(caller, "E-Extra statements not allowed", termination::ordinary_error);
}

// The parser state is global, so it is set once here before the first statement. The default
// PostSim character starts as "n", which places sets and statements outside the post-simulation
// part until an xpostsim statement changes it.
void set_up_parser_state(int32_t el2un) {
    auto& ps = parser_state::vars();
    ps.pravol = true;
    ps.reveri = false;
    ps.dfpostsim = "n";
    ps.currentpostsim = "n";
    ps.eltun = el2un;
    ps.recun = 0;
    ps.semchk = true;
    ps.semok = true;
    ps.rqszub = false;
    pvinc5::vars().numin = 0;
}

// Counts statement cmdnum as the next statement of the model, with the reading position
// just after its first word.
int32_t begin_statement(const kvcm::statement_store& store, int32_t cmdnum, std::string_view first,
                        std::string_view igtp, std::string& errmes) {
    auto& ps = parser_state::vars();
    // The sign of st is a mark and its size the start of the statement. A statement that starts at
    // 201 with the word "xset" gives 201 + 4 = 205, the first character after the word. The step
    // is at least 1, even for an empty word.
    ps.rdcpos = std::abs(store.st(cmdnum)) + std::max<int32_t>(1, static_cast<int32_t>(first.size()));
    auto& t = mrmgcom1::vars();
    // Room is made for one more statement before numig moves, because igtp is written at the new
    // number straight away.
    make_table_room(0, 1, errmes);
    const int32_t ig = ++t.numig;
    fixed::assign(t.igtp(ig), igtp);
    ps.kvok = true;
    // Each statement is checked in the part the POSTSIM statements put it in, not in the one
    // an earlier WRITE's PostSim qualifier left.
    ps.currentpostsim = ps.dfpostsim;
    return ig;
}

// After an extra SET: the subsets its parse added take the PostSim character, and each of
// them (and each implied subset added on the way) gets its implied subsets and an action.
void set_follow_up(int32_t ig, int32_t numss_before, int32_t exsun, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    const std::string& df = parser_state::vars().dfpostsim;
    // mgpest has accepted the statement, so the new set is the last one in the set table.
    if (t.numst >= 1) fixed::assign(t.stpostsim(t.numst), df);
    if (t.numss <= numss_before) return;
    // This pass gives the character to the subsets known so far. The next loop assigns it again
    // because mraddss can add subsets that this pass did not reach.
    for (int32_t k = numss_before + 1; k <= t.numss; ++k) fixed::assign(t.sspostsim(k), df);
    int32_t j = 0;
    // j keeps the statement number in step with the subset number: subset numss_before + 1 belongs
    // to statement ig + 1, and so on. An implied subset must therefore have its own statement
    // directly behind the earlier ones.
    for (int32_t k = numss_before + 1; k <= t.numss; ++k, ++j) {
        int32_t added = 0;
        mraddss(k, df == "n", added, errmes);
        fixed::assign(t.sspostsim(k), df);
        t.ncsrig(ig + 1 + j) = 0;
        exs_file::write_action(exsun, "ss", ig + 1 + j, caller, errmes);
    }
}

void dispatch(kind k, std::string_view first, kvcm::statement_store& store, int32_t cmdnum, int32_t exsun,
              bool& exsuse, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    const std::string df = parser_state::vars().dfpostsim;
    const parser_state::statement_text text = parser_state::text_of(store, cmdnum);
    // Taken before the parse, as it is the only way for set_follow_up to tell the subsets this
    // statement adds from the older ones.
    const int32_t numss_before = t.numss;
    switch (k) {
        case kind::file: {
            const int32_t ig = begin_statement(store, cmdnum, first, "fl", errmes);
            fixed::assign(t.igpostsim(ig), df);
            // The parser writes into slot numfl + 1 from its first step, so the room has to be
            // there before mgpefl runs.
            incpar(int64_t{t.numfl} + 1, t.mmnfl, "MMNFL", errmes);
            mgpefl(text, errmes);
            t.ncsrig(ig) = 0;
            break;
        }
        case kind::set: {
            const int32_t ig = begin_statement(store, cmdnum, first, "st", errmes);
            check_table_room(cmdnum, int64_t{t.numst} + 1, t.mmnst, "MMNST", "sets", errmes);
            mgpest(exsun, exsuse, text, errmes);
            // The PostSim character of the SET statement and of its subset statements is entered
            // by mgpest. The follow-up deals with the set and subset tables, and it must be left
            // out for a rejected statement, which has no new set at numst.
            if (parser_state::vars().kvok) set_follow_up(ig, numss_before, exsun, errmes);
            break;
        }
        case kind::subset: {
            const int32_t ig = begin_statement(store, cmdnum, first, "ss", errmes);
            fixed::assign(t.igpostsim(ig), df);
            // Makes room for one subset; begin_statement has already made room for the statement.
            make_table_room(1, 0, errmes);
            t.ncsrig(ig) = 0;
            mgpess(exsun, exsuse, text, errmes);
            break;
        }
        case kind::write:
        case kind::display: {
            const std::string_view igtype = k == kind::write ? "wr" : "ds";
            // Nothing more is set here because mgpe3t does it: the statement may move to a higher
            // number when its parse adds sets, and a PostSim qualifier can override the default.
            begin_statement(store, cmdnum, first, igtype, errmes);
            mgpe3t("pv", igtype, exsun, exsuse, text, errmes);
            break;
        }
        case kind::transfer: {
            const int32_t ig = begin_statement(store, cmdnum, first, "tr", errmes);
            fixed::assign(t.igpostsim(ig), df);
            mgpetr(exsun, exsuse, text, errmes);
            t.ncsrig(ig) = 0;
            break;
        }
        case kind::postsim: {
            const int32_t ig = begin_statement(store, cmdnum, first, "ps", errmes);
            // Entered before the parse, so the xpostsim statement itself carries the character in
            // force before it and not the one it brings in.
            fixed::assign(t.igpostsim(ig), df);
            bool eof = false;  // a POSTSIM statement cut short has been reported already
            mrsps(eof, text, errmes);
            t.ncsrig(ig) = 0;
            break;
        }
        case kind::none:
            break;
    }
}

std::string quoted(std::string_view s) { return "\"" + std::string(fixed::trim(s)) + "\""; }

// The name of set s, blank for a number that names no set.
std::string_view set_name(int32_t s) {
    const auto& t = mrmgcom1::vars();
    return s >= 1 && s <= t.numst ? std::string_view(t.stnam(s)) : std::string_view();
}

// Every set and subset must be inside or outside the post-simulation part; all bad ones
// are reported before the stop.
void check_postsim_characters() {
    // Covers the whole set and subset tables, not just the entries that extra statements added. A
    // bad character ends the run as an internal error, not as a mistake in the Command file.
    const auto& t = mrmgcom1::vars();
    const auto good = [](const std::string& c) { return c == "y" || c == "n"; };
    bool bad = false;
    for (int32_t s = 1; s <= t.numst; ++s) {
        if (good(t.stpostsim(s))) continue;
        bad = true;
        say(m_str::str(" \\\\n %% STPOSTSIM(") + std::to_string(s) + ")=\"" + t.stpostsim(s) + "\"" +
            " - bad value - STNAM here is " + quoted(t.stnam(s)));
    }
    for (int32_t s = 1; s <= t.numss; ++s) {
        if (good(t.sspostsim(s))) continue;
        bad = true;
        say(m_str::str(" \\\\n %% SSPOSTSIM(") + std::to_string(s) + ")=\"" + t.sspostsim(s) + "\" - bad value");
        say(m_str::str(" STNAM(LITSN)=") + quoted(set_name(t.ssltsn(s))) + " and STNAM(BIGSN)=" +
            quoted(set_name(t.ssbgsn(s))) + " here");
    }
    if (bad) termination::error_stop(caller, "E-Bad ST/SSPOSTSIM - see earlier messages", termination::internal_error);
}

}  // namespace

// Takes the unit for the EXS file from the pool itself, but expects infun to hold a unit already.
// It also sets semok to true, so it must run before the first statement is checked, or an error
// found earlier would be forgotten.
void mgpebg(int32_t& exsun, bool& exsop, int32_t infun, bool& infop, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGPEBG"};
    kv_callinfo::call_frame frame(name);
    std::string description = "EXSUN ";
    kvuni2("new", exsun, description, errmes);
    exs_file::open_exs(exsun, exsop, errmes);
    // The parsers' messages: a private scratch file, removed when closed.
    exs_file::open_work_file(infun, units::file_form::formatted, "E-Unable to open INF file", infop, errmes);
    auto& ps = parser_state::vars();
    ps.semchk = true;
    ps.semok = true;
}

void mgpend(int32_t exsun, bool exsuse, int32_t infun, bool& infop, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGPEND"};
    kv_callinfo::call_frame frame(name);
    // The INF file is deleted first so that it is also gone when the run stops just below.
    clseq(infun, "delete", errmes);
    infop = false;
    // Later reports must not write to a unit that may soon hold another file.
    mrunits::vars().infun = 0;
    if (!parser_state::vars().semok) {
        say("\\\\n %% Stopping because errors have been found in\\\\n  the \"extra\" MIRTA-like statements on the "
            "Command file.");
        fixed::assign(errmes, "E-Errors found in \"extra\" statements on Command file");
        termination::error_stop("MGPEND", "E-Errors found in \"extra\" statements on Command file",
                                termination::ordinary_error);
    }
    // With no action written, the file gets neither an end mark nor a rewind, so a reader has to
    // look at exsuse first.
    if (!exsuse) return;
    // The "dn" action, with statement number 0, marks the end of the list. It has to be the last
    // one written before the rewind.
    exs_file::write_action(exsun, "dn", 0, "MGPEND", errmes);
    kvrew(exsun, errmes);
}

void mgpeac(int32_t& exsun, bool& exsop, bool& exsuse, bool allexs, kvcm::statement_store& store, int32_t el2un,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGPEAC"};
    kv_callinfo::call_frame frame(name);
    say("\\\\n [Starting to check \"extra\" statements on the Command file.]\\\\n");
    // A reference, so the unit taken below is at once the one the handlers' report function writes
    // to. When mgpend sets the shared number to 0, this name changes with it.
    auto& infun = mrunits::vars().infun;
    std::string description = "INFUN ";
    kvuni2("new", infun, description, errmes);
    set_up_parser_state(el2un);
    bool infop = false;
    mgpebg(exsun, exsop, infun, infop, errmes);

    std::string word(512, ' ');
    for (int32_t cmdnum = 1; cmdnum <= store.ncm; ++cmdnum) {
        // A negative start position marks a statement that the walk leaves out.
        if (store.st(cmdnum) < 0) continue;
        int32_t nextp = 0;
        cmgnwc(word, cmdnum, 1, nextp, 0, store, errmes);
        // first is a view into word, so it is good only until the next turn overwrites the buffer.
        const std::string_view first = fixed::trim(word);
        const kind k = kind_of(first);
        if (k == kind::none) continue;
        // Tested only once an extra statement has turned up, so a program generated without them
        // still accepts a Command file that has none.
        if (!allexs) refuse_extra_statements(errmes);
        dispatch(k, first, store, cmdnum, exsun, exsuse, errmes);
    }

    mgpend(exsun, exsuse, infun, infop, errmes);
    // Reached only when no extra statement had an error, since mgpend stops the run otherwise.
    check_postsim_characters();
    say("\\\\n [Finished checking \"extra\" statements on the Command file.]\\\\n");
}
