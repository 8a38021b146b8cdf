/*
 * Holds the single run-wide settings object and the header-array flag of each pool unit. The
 * constructor completes the load-time values, reset restores them, and the flag routines find a
 * unit's slot through the pool tables in that same object.
 */
#include "base/kvbas1_variables.h"

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace kvbas1_variables {

variables::variables() {
    fixed::assign(mgmnzworkfile, "kvxxx.w5k");
    for (auto& s : pginfiles) s = fixed::blanks(512);
    for (auto& s : pgoutfiles) s = fixed::blanks(512);
    for (auto& s : pgotherwordscommandline) s = fixed::blanks(512);
    for (int32_t i = 0; i < pool_size; ++i) {
        // Slot 0 gets unit 51 and slot 1023 gets unit 1074.
        kvunitnumber[i] = first_pool_unit + i;
        undsc[i] = fixed::blanks(6);
        istempcopyopen[i] = '?';
    }
}

// Assigns in place, so references obtained from vars() stay valid; the pool's allocation marks are
// cleared as well.
void variables::reset() { *this = variables(); }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

}  // namespace kvbas1_variables

namespace kvbas1_procedures {
namespace {

// Slot of a unit that the pool has handed out, or -1.
int32_t allocated_slot(int32_t unitnumber) {
    const auto& v = kvbas1_variables::vars();
    for (int32_t i = 0; i < kvbas1_variables::pool_size; ++i) {
        // Unit numbers are filled in for free slots too, so the number alone does not show that a
        // unit was handed out.
        if (v.unitalloc[i] && v.kvunitnumber[i] == unitnumber) return i;
    }
    return -1;
}

[[noreturn]] void not_allocated(std::string_view caller, std::string& errmes) {
    // Set before error_stop, which does not return.
    fixed::assign(errmes, "E-Unit not allocated");
    termination::error_stop(caller, "E-Unit not allocated", termination::internal_error);
}

}  // namespace

void setkvishafile(int32_t unitnumber, bool ishafile, std::string& errmes) {
    const int32_t slot = allocated_slot(unitnumber);
    if (slot < 0) not_allocated("SetKVIsHAFile", errmes);
    kvbas1_variables::vars().kvishafile[slot] = ishafile;
}

void getkvishafile(int32_t unitnumber, bool& ishafile, std::string& errmes) {
    ishafile = false;
    const int32_t slot = allocated_slot(unitnumber);
    if (slot < 0) not_allocated("GetKVISHAFile", errmes);
    ishafile = kvbas1_variables::vars().kvishafile[slot];
}

}  // namespace kvbas1_procedures
