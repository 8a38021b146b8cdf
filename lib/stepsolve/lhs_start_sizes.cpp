/*
 * Reads the starting sizes of the LU arrays from the Command file and reconciles them. mgsnz looks
 * up the three known statements, fills in a missing MMNZ2, evens out the pair that the chosen LU
 * routines use together and echoes the result. The check that stops the run on a leftover "start
 * with" statement has to come after the lookups, since it relies on them having taken theirs.
 */
#include "stepsolve/lhs_start_sizes.h"

#include <algorithm>
#include <cstdlib>

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "sparselu/lu48_switches.h"
#include "tables/run_options.h"

namespace {

constexpr std::string_view caller_name = "MGSNZ";

bool start_size(std::string_view keywd, int32_t& value, std::string& errmes) {
    std::string text(512, ' ');
    bool found = false;
    int32_t ival = -1;
    float rval = 0.0f;
    cmpsc(keywd, 'i', 5, found, text, ival, rval, kvcm::vars().store, errmes);
    // A missing statement leaves value alone, so the caller's -1 survives as the mark of a size
    // not given.
    if (found) value = ival;
    return found;
}

m_str::str num(int32_t n) { return m_str::str_from_int(n); }

void echo(std::string_view caller, int32_t stmnz, int32_t stmnz1, int32_t stmnz2) {
    const bool will = caller != "nv" && mgmemwf::vars().nzshm;
    const m_str::str opening = will ? "\\\\n (Will start with MMNZ=" : "\\\\n (Starting with MMNZ=";
    if (caller == "nv" || stmnz2 < 0) {
        kv_output::kv_to_out('t', 0, opening, num(stmnz), ", MMNZ1=", num(stmnz1), ".)");
    } else {
        kv_output::kv_to_out('t', 0, opening, num(stmnz), ", MMNZ1=", num(stmnz1), ", MMNZ2=", num(stmnz2), ".)");
    }
}

// Any statement beginning "start with" that none of the three lookups took.
void refuse_other_start_statements(std::string& errmes) {
    auto& store = kvcm::vars().store;
    int32_t number = 0;
    cmgnck("start with", number, store, errmes);
    if (number == 0) return;
    cmsep("sm", number, std::abs(store.st(number)), store, errmes);
    kv_output::kv_to_out_1('t', 0, "\\\\n Unexpected statement.");
    error_text::stop_with_errmes(caller_name, "E-Unexpected \"start with\" statement", termination::ordinary_error,
                                 errmes);
}

}  // namespace

void mgsnz(std::string_view caller, bool use48, int32_t& stmnz, int32_t& stmnz1, int32_t& stmnz2,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSNZ"};
    kv_callinfo::call_frame frame(name);
    const bool names_mmnz2 = caller == "mg" || caller == "pv";
    if (!names_mmnz2 && caller != "nv") {
        error_text::stop_with_errmes(caller_name, "E-Unexpected CALLER: " + std::string(caller),
                                     termination::internal_error, errmes);
    }
    // These -1 values are also what the caller gets back when the run has no Command file.
    stmnz = stmnz1 = stmnz2 = -1;
    bool iscmdf = false;
    kvcmdf(iscmdf, errmes);
    if (!iscmdf) return;
    // For "nv" the MMNZ2 form is not looked up, so such a statement falls to the check for
    // unexpected ones at the end.
    const bool found2 = names_mmnz2 && start_size("start with MMNZ2 =", stmnz2, errmes);
    const bool found1 = start_size("start with MMNZ1 =", stmnz1, errmes);
    const bool found = start_size("start with MMNZ =", stmnz, errmes);
    if (found) stmnz1 = std::max(stmnz1, stmnz);
    if (found || found1 || found2) {
        // A missing MMNZ2 follows MMNZ with LU48, and otherwise MMNZ1, which has already been
        // raised to at least MMNZ. This precedes the evening out below: MMNZ = 3000 with MMNZ1 =
        // 5000 ends as 3000, 5000, 5000 without LU48, and as 5000, 5000, 3000 with it, unless the
        // original LU48 routines are in use, which make the last 5000 too.
        if (!found2) stmnz2 = use48 ? stmnz : stmnz1;
        if (mg48or::vars().use48orig) {
            if (found2) {
                kv_output::kv_to_out_1('t', 0,
                                       "\\\\n(Ignoring \"start with mmnz2\" statement since are using original "
                                       "LU48 routines.)");
            }
            stmnz2 = std::max(stmnz, stmnz1);
        }
        if (use48) {
            stmnz = stmnz1 = std::max(stmnz, stmnz1);
        } else {
            stmnz1 = stmnz2 = std::max(stmnz1, stmnz2);
        }
        echo(caller, stmnz, stmnz1, stmnz2);
    }
    refuse_other_start_statements(errmes);
}
