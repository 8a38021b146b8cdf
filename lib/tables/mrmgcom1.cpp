/*
 * Holds the shared model tables and membership settings as local statics, created on first use and
 * returned by reference.
 */
#include "tables/mrmgcom1.h"

#include "base/run_state.h"

namespace mrmgcom1 {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

membership_settings& membership() {
    static run_state::registered<membership_settings> s;
    return s;
}

}  // namespace mrmgcom1
