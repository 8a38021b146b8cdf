/*
 * Obtains the shocks of a run from the Command file or from the user and prepares them for the
 * solution. mgshk drives it: it closes a pending output file, repeats the specification until the
 * variable types allow it, removes zero shocks, adds the Newton variable, writes the work file and
 * makes the last checks. The steps share one packed form in the solution storage: a vector of
 * shock values in variable order, a count per variable, and component numbers for variables that
 * are only partly shocked. Any step that changes one of these has to keep the others in agreement.
 */
#include "multistep/run_shocks.h"

#include <algorithm>
#include <vector>

#include "base/array_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/state_strings.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "files/sequential_files.h"
#include "har/component_lists.h"
#include "har/new_file_close.h"
#include "har/sequential_blocks.h"
#include "manual/kvmanref.h"
#include "model/solution_storage.h"
#include "model/subset_maps.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view caller = "MGSHK";
constexpr std::string_view fill = "    ";

// Turns the 1-based positions used throughout into vector indexes.
std::size_t at(int64_t i) { return static_cast<std::size_t>(i - 1); }

[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, type, errmes);
}

void say(const std::string& text) { kv_output::kv_to_out_1('t', 0, m_str::str(text)); }

// One character per condensed column: ch1 on the components the list chooses, ch2 elsewhere.
std::string state_string(char ch1, char ch2, std::span<const int32_t> counts, std::span<const int32_t> list,
                         int32_t tcol, std::string& errmes) {
    const auto& c = pvinc1::vars();
    // At least one character long, even for a model without columns.
    std::string s(static_cast<std::size_t>(std::max(tcol, 1)), ch2);
    ssltc(ch1, ch2, counts, list, c.cvcncp.store(), tcol, c.numcvc, static_cast<int32_t>(list.size()), s, 1, errmes);
    return s;
}

// The pointer list of the columns holding ch: counts per variable, entries for the partly
// chosen variables; returns the number of entries.
int32_t list_of(char ch, const std::string& s, std::span<int32_t> counts, std::vector<int32_t>& list) {
    const auto& c = pvinc1::vars();
    list.clear();
    int64_t start = 0;
    for (int32_t v = 1; v <= c.numcvc; ++v) {
        const int32_t size = c.cvcncp(v);
        std::vector<int32_t> chosen;
        for (int32_t k = 1; k <= size; ++k) {
            if (s[static_cast<std::size_t>(start + k - 1)] == ch) chosen.push_back(k);
        }
        counts[at(v)] = static_cast<int32_t>(chosen.size());
        // A variable chosen in full is told by its count alone and adds no entries. For sizes 3
        // and 2, the string "yynyy" gives counts 2 and 2 and the list 1, 2. The entries are
        // component numbers within their variable, not column numbers.
        if (static_cast<int32_t>(chosen.size()) != size) list.insert(list.end(), chosen.begin(), chosen.end());
        start += size;
    }
    return static_cast<int32_t>(list.size());
}

// The first shocked variable of no change type, 0 when none.
int32_t untyped_shocked_variable() {
    const auto& c = pvinc1::vars();
    for (int32_t v = 1; v <= c.numcvc; ++v) {
        const std::string& t = c.cvctp(v);
        if (c.shcomp(v) > 0 && t != "c" && t != "p" && t != "n") return v;
    }
    return 0;
}

void specify(const multistep::shock_sources& sources, bool iscmdf, std::string& errmes) {
    auto& s = pvinc5::sol();
    // The storage set up here serves the calls into sources and is released at the end of the
    // function.
    pvinc6::setupssi4(errmes);
    if (iscmdf) {
        say("\\\\n SHOCKS\\\\n ------\\\\n");
        sources.command_file(errmes);
    } else {
        sources.choose(errmes);
        // Checked between choosing the components and reading their values, so a count beyond
        // mmshk ends the run before any value is read.
        if (s.tshock > s.mmshk) {
            const std::string n = std::to_string(s.tshock);
            say("\\\\n **STOP because must increase parameter MMSHK (declared in subroutine SSEQB) to at least " + n +
                ".");
            say(" (Total number of variables shocked is " + n + ".)\\\\n");
            stop("E-MMSHK too small", termination::ordinary_error, errmes);
        }
        sources.values(errmes);
    }
    pvinc6::deallssi4(errmes);
}

// Zero shocks out of the vector and the shocked list, the order of the others kept.
void drop_zero_shocks(int32_t tcol, std::string& errmes) {
    auto& c = pvinc1::vars();
    auto& s = pvinc5::sol();
    // A view of the stored counts themselves, so the later call of list_of rewrites the model's
    // shocked counts in place.
    std::span<int32_t> shcomp(c.shcomp.store());
    std::string state = state_string('y', 'n', shcomp, s.shlst.store(), tcol, errmes);
    int32_t oshpos = 0, csofar = 0, nonzero = 0;
    for (int32_t col = 1; col <= tcol; ++col) {
        ++csofar;
        char& ch = state[at(col)];
        if (ch != 'y') continue;
        // oshpos counts shocked columns and so is the place in the packed shock vector, while col
        // runs over all condensed columns.
        ++oshpos;
        // More shocked columns than shocks leaves oshpos at tshock + 1, and the check after the
        // loop stops the run.
        if (oshpos > s.tshock) break;
        const float value = s.shock(oshpos);
        if (value == 0.0f) {
            ch = 'n';
        } else {
            // Compacts in place: nonzero never passes oshpos, so no unread value is overwritten.
            // Shocks 0, 5, 0, 7 become 5, 7 at the front.
            s.shock(++nonzero) = value;
        }
    }
    if (oshpos != s.tshock || csofar != tcol) stop("E-OSHPOS or CSOFAR problem", termination::internal_error, errmes);
    // Nothing has been stored up to this point, so returning leaves vector, counts and list as
    // they were.
    if (nonzero == 0) return;  // every shock zero: all stay
    std::vector<int32_t> list;
    const int32_t tshlst = list_of('y', state, shcomp, list);
    // The list can grow although shocks are removed: a variable with all 3 components shocked has
    // no entries, but needs 2 once one of them is dropped.
    incpar(tshlst, static_cast<int64_t>(s.shlst.store().size()), "MMLIST", errmes);
    std::copy(list.begin(), list.end(), s.shlst.store().begin());
    s.tshlst = tshlst;
    s.tshock = nonzero;
    int32_t total = 0;
    // The rewritten counts must add up to the number of values kept, or later walks through the
    // vector would assign values to the wrong variables.
    for (int32_t v = 1; v <= c.numcvc; ++v) total += c.shcomp(v);
    if (total != s.tshock) stop("E-SHCOMP,TSHOCK problem", termination::internal_error, errmes);
    say("(Total number of nonzero shocks is " + std::to_string(nonzero) + ".)");
}

void newton_place(std::string& errmes) {
    auto& c = pvinc1::vars();
    auto& s = pvinc5::sol();
    bool found = false;
    int32_t pos = 0;
    gicfd("$del_Newton", c.cvcnam.store(), 1, c.numcvc, found, pos, errmes);
    if (!found) {
        say("\\\\n %% The Newton variable \"$del_Newton\" is not in the model.\\\\n   Did you use option NWT when you "
            "ran MIRTA?");
        kvmanref::manreftt("kvd3.7.6", "[See section 7.6 of REZ-3.]", errmes);
        stop("E-Newton variable not found", termination::ordinary_error, errmes);
    }
    // A "shock $del_Newton" statement of the Command file puts it there: the user's error.
    if (c.shcomp(pos) > 0) stop("E-Newton variable should not be shocked", termination::ordinary_error, errmes);
    // Only the count is set and no list entry is made, which is the form of a variable of one
    // component shocked in full.
    c.shcomp(pos) = 1;
    // The place in the packed vector follows all shocks of earlier variables: with counts 2 and 0
    // before it, n is 3.
    int32_t n = 1;
    for (int32_t v = 1; v < pos; ++v) n += c.shcomp(v);
    incpar(int64_t{s.tshock} + 1, s.mmshk, "MMSHK", errmes);
    // Runs from the end downwards so that no value is overwritten before it has moved. Inserting
    // at 3 turns 5, 7, 9 into 5, 7, 0, 9.
    for (int32_t i = s.tshock; i >= n; --i) s.shock(i + 1) = s.shock(i);
    s.shock(n) = 0.0f;
    ++s.tshock;
}

void tag(int32_t unit, std::string_view name, std::string& errmes) {
    // The name goes out as a record of its own, holding just its characters; a failed write ends
    // the run.
    const int32_t ios = units::write_record(unit, {std::as_bytes(std::span(name.data(), name.size()))});
    if (ios != 0) termination::error_stop(caller, errmes, termination::write_error, ios, unit);
}

void write_work_file(int32_t swkun, std::string& errmes) {
    const auto& c = pvinc1::vars();
    const auto& s = pvinc5::sol();
    int32_t mmrlr = 0;
    kvbnf1("mmrlr", mmrlr, errmes);
    const std::vector<float> nothing(1, 0.0f);
    const std::span<const float> shock = s.shock.store().empty() ? std::span<const float>(nothing) : s.shock.store();
    tag(swkun, "SHOC", errmes);
    wr1r1b(swkun, shock, 1, s.tshock, mmrlr, fill, errmes);
    // The echo setting is read here, turned off while the three pointer lists are written, and
    // restored afterwards.
    std::string echo = fixed::blanks(5);
    kveha(echo, errmes);
    kvseha("off", errmes);
    const std::vector<int32_t> none(1, 0);
    const auto list = [&](const auto& col) {
        return col.store().empty() ? std::span<const int32_t>(none) : std::span<const int32_t>(col.store());
    };
    wrptr(swkun, "OREX", "ha", " ", c.numcvc, c.excmp.store(), s.texlst, list(s.exlst), errmes);
    wrptr(swkun, "ORND", "ha", " ", c.numcvc, c.endcmp.store(), s.tndlst, list(s.endlst), errmes);
    wrptr(swkun, "SHCK", "ha", " ", c.numcvc, c.shcomp.store(), s.tshlst, list(s.shlst), errmes);
    kvseha(fixed::trim(echo), errmes);
    // The same shock vector is written a second time under this tag, after the pointer lists; the
    // sequence of records is part of the file's layout.
    tag(swkun, "SHCI", errmes);
    wr1r1b(swkun, shock, 1, s.tshock, mmrlr, fill, errmes);
}

void complementarity_records(int32_t tcol, std::string& errmes) {
    const auto& c = pvinc1::vars();
    auto& s = pvinc5::sol();
    // Checked first because the loop below stores one entry per condensed column in both arrays.
    if (s.mmncol < tcol) {
        say("DimCPAP=" + std::to_string(s.mmncol) + " is too small. Needs to be at least TCOL=" + std::to_string(tcol));
        stop("E-DimCPAP too small", termination::internal_error, errmes);
    }
    const std::string exogenous = state_string('x', 'n', c.excmp.store(), s.exlst.store(), tcol, errmes);
    const std::string shocked = state_string('y', 'n', c.shcomp.store(), s.shlst.store(), tcol, errmes);
    for (int32_t col = 1; col <= tcol; ++col) {
        // Each column gets 'x' if exogenous or 'n' if not, and in the second array 'y' if shocked
        // or 'n' if not.
        s.cpxnap(col) = std::string(1, exogenous[at(col)]);
        s.cpshap(col) = std::string(1, shocked[at(col)]);
    }
}

void runge_kutta_check(std::string& errmes) {
    const auto& c = pvinc1::vars();
    const auto& s = pvinc5::sol();
    bool any = false;
    int32_t pos = 0;
    for (int32_t v = 1; v <= c.numcvc; ++v) {
        const int32_t n = c.shcomp(v);
        bool below = false;
        for (int32_t k = 1; k <= n; ++k) {
            // A change of exactly -100 counts as well, since it takes the level to zero.
            if (s.shock(pos + k) <= -100.0f) below = true;
        }
        if (n > 0 && c.cvctp(v) == "p" && below) {
            say("%% One or more shocks for the percent change variable \"" + std::string(fixed::trim(c.cvcnam(v))) +
                "\" are below -100%.");
            // The run ends only after the loop, so every variable concerned is named first.
            any = true;
        }
        // Advances for variables of every type, or the shocks of the next variable would be read
        // from the wrong place.
        pos += n;
    }
    if (any) {
        say("    This is cannot be solved for with Runge Kutta methods and is ill advised with other integrators.");
        stop("E-Impossible shock value", termination::ordinary_error, errmes);
    }
}

}  // namespace

void multistep::close_write_file(int32_t& lfnowr, char& lffowr, int32_t wrun, int32_t wrfsno, std::string& errmes) {
    // Zero means no file is pending. Both markers are reset at the end, so a second call does
    // nothing.
    if (lfnowr == 0) return;
    if (lffowr == 'h') {
        clnwhf(wrun, "keep", errmes);
    } else {
        clseq(wrun, "keep", errmes);
    }
    // Needs lfnowr as the index, so it comes before the reset.
    mrmgcom1::vars().afs(lfnowr)[at(wrfsno)] = wrfsno >= 3 && wrfsno <= 7 ? "d" : "k";
    lfnowr = 0;
    lffowr = ' ';
}

void mgshk(const multistep::shock_run& run, const multistep::shock_sources& sources, int32_t& lfnowr, char& lffowr,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSHK"};
    kv_callinfo::call_frame frame(name);
    if (!run.szendn) stop("E-Expect SZENDN true", termination::internal_error, errmes);
    bool isrec = false, iscmdf = false;
    kvrec(isrec, errmes);
    kvcmdf(iscmdf, errmes);
    multistep::close_write_file(lfnowr, lffowr, run.wrun, run.wrfsno, errmes);
    auto& c = pvinc1::vars();
    int32_t tcol = 0;
    // The total number of condensed columns, which is the length of the state strings used by the
    // later steps.
    inttot(c.numcvc, c.cvcncp.store(), tcol, errmes);

    auto& s = pvinc5::sol();
    while (true) {
        specify(sources, iscmdf, errmes);
        // Unspecified types matter only with several solutions or several passes; a single
        // calculation accepts them.
        const int32_t refused = s.nmstsl > 1 || run.npassa > 1 ? untyped_shocked_variable() : 0;
        if (refused == 0) break;
        say(" Variable '" + std::string(fixed::trim(c.cvcnam(refused))) + "' is of unspecified type, and so");
        say("  cannot be shocked in a multi-step simulation.");
        // Asking again is possible only when isrec is set; otherwise the run ends. errmes is
        // blanked at its existing length first.
        if (!isrec) {
            errmes = fixed::blanks(errmes.size());
            termination::error_stop(caller, errmes, termination::unexpected_input);
        }
        say("\\\\n Please re-specify the shocks.");
    }
    // Has to come before newton_place, whose added shock is zero and would be dropped here. Debug
    // option 97 keeps zero shocks.
    if (!mgdebg::is_on(97)) drop_zero_shocks(tcol, errmes);
    if (run.usenwt) newton_place(errmes);
    // Written once the vector and the lists are final, so the file includes the Newton entry.
    if (run.wrshk) write_work_file(run.swkun, errmes);
    if (run.pgdocp && (run.nsint > 1 || run.autac0)) complementarity_records(tcol, errmes);
    if (fixed::trim(pvinc1::run().method) == "RK") runge_kutta_check(errmes);
}
