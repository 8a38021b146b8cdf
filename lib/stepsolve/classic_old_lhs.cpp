/*
 * Keeps a copy of a step's LHS on a scratch unit and later compares a restored LHS with it. One
 * shared record holds the unit number, and zero there means that no copy exists. Writing replaces
 * a copy still open, while checking or dropping closes the unit and clears the number, so a copy
 * can be checked once. The writer takes the LHS from the front of the store and must therefore run
 * before anything else is moved there. The check reads the copy in behind the restored entries, so
 * the store needs room for both.
 */
#include "stepsolve/classic_old_lhs.h"

#include <algorithm>
#include <span>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/units.h"
#include "equations/sparse_compare.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "har/sequential_blocks.h"
#include "model/solution_storage.h"
#include "sparselu/mgmnz.h"
#include "textdata/array_output.h"

namespace classic_reuse {

namespace {

using kv_output::say;

constexpr std::string_view caller_name = "MGSIM";

// Closing with remove deletes the file, and kvunit then ends the use of the unit number. The
// number is cleared last because both calls still need it.
void close_old_lhs(old_lhs_file& file, std::string& errmes) {
    units::close(file.unit, units::close_mode::remove);
    kvunit("end", file.unit, errmes);
    file.unit = 0;
}

void internal_stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller_name, text, termination::internal_error, errmes);
}

// Debug switch 32: the first entries of the LHS in the store (at most 6000) and its column
// pointers, headed by the routine that lists them.
void debug32_listing(std::string_view routine, int32_t entries, int32_t n, std::string& errmes) {
    auto& store = mgmnz::vars();
    const int32_t shown = std::min(entries, 6000);
    say("DEBG(32) output from " + std::string(routine));
    say("EQCOEF:");
    kvtoar('t', 0, store.eqcoef.view(), 1, shown, 1, errmes);
    say("EQROW:");
    kvtoai('t', 0, store.eqrow.view(), 1, shown, 1, errmes);
    say("COLPTR:");
    kvtoai('t', 0, pvinc5::sol().colptr.store(), 1, n, 1, errmes);
    say("End of DEBG(32) output from " + std::string(routine));
}

}  // namespace

old_lhs_file& old_lhs() {
    static run_state::registered<old_lhs_file> f;
    return f;
}

void write_old_lhs(int32_t n, int32_t nnew, std::string& errmes) {
    auto& store = mgmnz::vars();
    auto& file = old_lhs();
    int32_t mmrlr = 0, mmrli = 0;
    kvbnf1("mmrlr", mmrlr, errmes);
    kvbnf1("mmrli", mmrli, errmes);
    // A copy left by an earlier attempt is closed first; otherwise its unit number would be
    // overwritten below and the unit could no longer be closed through the record.
    if (file.unit != 0) close_old_lhs(file, errmes);
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    units::open_options o;
    o.status = units::file_status::scratch;
    o.form = units::file_form::unformatted;
    if (units::open(unit, "", o) != 0) {
        // The unit number is given back before the stop, and the record still says that there is
        // no copy.
        kvunit("end", unit, errmes);
        error_text::stop_with_errmes("MGSIM3PR", "E-OLH not open", termination::ordinary_error, errmes);
    }
    file.unit = unit;
    const std::string blank4 = "    ";
    wr1r1b(unit, store.eqcoef.view(), 1, nnew, mmrlr, blank4, errmes);
    wr1i1b(unit, store.eqrow.view(), 1, nnew, mmrli, blank4, errmes);
    // Just the n column starts are written. The closing pointer is left out and is worked out
    // again from the entry count when the copy is read.
    wr1i1b(unit, pvinc5::sol().colptr.store(), 1, n, mmrli, blank4, errmes);
    if (mgdebg::is_on(32)) debug32_listing("MGSIM3", nnew, n, errmes);
    kvrew(unit, errmes);
}

void check_restored_lhs(int32_t n, int32_t lhsnzpivot, std::string& errmes) {
    auto& store = mgmnz::vars();
    auto& s = pvinc5::sol();
    auto& file = old_lhs();
    if (file.unit == 0) {
        error_text::stop_with_errmes(caller_name, "E-OLH not reopened", termination::ordinary_error, errmes);
    }
    kvrew(file.unit, errmes);
    std::string tfilpb = fixed::blanks(4);
    int32_t n1 = 0, n2 = 0;
    // Values and rows go in directly behind the restored entries. With lhsnzpivot = 100 and 40
    // kept entries they fill 101 to 140, and n1 and n2 both come back as 40.
    r1r1bd(file.unit, "MMNZ1", store.eqcoef.view(), lhsnzpivot + 1, n1, "    ", tfilpb, errmes);
    r1i1bd(file.unit, "MMNZ", store.eqrow.view(), lhsnzpivot + 1, n2, "    ", tfilpb, errmes);
    if (n1 != n2) internal_stop("n2 is not equal n1", errmes);
    // The kept column pointers go to iww because colptr holds those of the restored LHS. This
    // overwrites whatever iww held before.
    const std::span<int32_t> iww = s.iww.store();
    const auto diww = std::min(iww.size(), static_cast<std::size_t>(9) * static_cast<std::size_t>(s.mmnrow));
    r1i1bd(file.unit, "DIWW", iww.first(diww), 1, n2, "    ", tfilpb, errmes);
    if (n2 != n) internal_stop("totrow is not equal n2", errmes);
    // The span counts from zero, so this is pointer n + 1, one past the last kept entry: 41 for 40
    // entries.
    iww[static_cast<std::size_t>(n)] = n1 + 1;
    if (mgdebg::is_on(32)) debug32_listing("MGSIM", lhsnzpivot, n, errmes);
    close_old_lhs(file, errmes);
    const auto behind = static_cast<std::size_t>(lhsnzpivot);
    const compressed_columns restored{lhsnzpivot, store.eqcoef.view(), store.eqrow.view(), s.colptr.store()};
    // The kept pointers count from the start of the kept copy, so its values and rows are passed
    // as views that begin behind the restored entries.
    const compressed_columns kept{n1, std::span<const float>(store.eqcoef.view()).subspan(behind),
                                  std::span<const int32_t>(store.eqrow.view()).subspan(behind), iww};
    mgcsp(n, restored, kept, errmes);
    say(" [DEBG(54). Checked restored LHS is ok]");
}

void drop_old_lhs(std::string& errmes) {
    auto& file = old_lhs();
    if (file.unit != 0) close_old_lhs(file, errmes);
}

}  // namespace classic_reuse
