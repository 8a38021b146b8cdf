/*
 * Keeps one shared instance of each of two table groups and passes their allocation, with a call
 * frame open, to the common storage routines.
 */
#include "model/axt_reader_stores.h"

#include <algorithm>

#include "base/kv_callinfo.h"
#include "base/run_state.h"
#include "tables/storage.h"

namespace pvinc5 {

// Assigning a fresh object covers every member, so one added later is reset too.
void variables::reset() { *this = variables(); }

variables& vars() {
    // Built on the first call; later calls return the same object.
    static run_state::registered<variables> v;
    return v;
}

void allin(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLIN"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    // A count of 0 or less is raised to 1; `mgalcp` passes its count unchanged.
    mrmgcom1::storage::plain(v, "ALLIN", std::max(1, n1), v.mmnin, errmes);
}

}  // namespace pvinc5

namespace pvcomp {

void variables::reset() { *this = variables(); }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

void mgalcp(std::string_view action, int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGALCP"};
    kv_callinfo::call_frame frame(name);
    using mrmgcom1::storage::action_of;
    auto& v = vars();
    const auto a = action_of(action);
    // Other actions stop here, before `replacing` is reached.
    if (a != mrmgcom1::storage::action::allocate && a != mrmgcom1::storage::action::grow) {
        return mrmgcom1::storage::unexpected_action("MGALCP");
    }
    // "d" on tables that do not exist yet only allocates.
    const std::string_view code = a == mrmgcom1::storage::action::grow && v.cpint.allocated() ? "d" : "p";
    mrmgcom1::storage::replacing(v, "MGALCP", code, n1, v.mmncp, errmes);
}

}  // namespace pvcomp
