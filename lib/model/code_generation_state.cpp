/*
 * Sizes the code generator's tables on request. Each routine opens a call frame under its own
 * name, takes the shared state from vars() and passes one capacity with its columns to grow, which
 * hands them to the common storage code along with the action and errmes.
 */
#include "model/code_generation_state.h"

#include "base/kv_callinfo.h"
#include "base/run_state.h"
#include "model/column_group.h"
#include "tables/storage.h"

namespace mrcddec {

namespace {

// The capacity is a reference to the table's own counter in the state, so a change the storage
// code makes to it stays there.
template <class... Columns>
void grow(std::string_view caller, std::string_view action, int32_t desval, int32_t minval, int32_t& capacity,
          std::string& errmes, Columns&... columns) {
    auto g = mrmgcom1::group_of(columns...);
    mrmgcom1::storage::stack(g, caller, action, desval, minval, capacity, errmes);
}

}  // namespace

// Assigns in place, so capacities return to 0 together with their columns, and a reference taken
// earlier sees the cleared state.
void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

void mraitv(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAITV"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    grow("MRAITV", action, desval, minval, v.mmiitv, errmes, v.iitval);
}

void mranit(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRANIT"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    // These five columns share mmniit, so they must be sized in one call; growing one alone would
    // leave the capacity wrong for the others.
    grow("MRANIT", action, desval, minval, v.mmniit, errmes, v.iitnm, v.iitos, v.iitsn1, v.iitsn2, v.iitvst);
}

void mraclk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRACLK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    grow("MRACLK", action, desval, minval, v.mmclsk, errmes, v.clsk, v.cdecsk);
}

void mracek(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRACEK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    grow("MRACEK", action, desval, minval, v.mmcesk, errmes, v.cesk);
}

void mracdl(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRACDL"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    grow("MRACDL", action, desval, minval, v.mmcdln, errmes, v.codeln);
}

}  // namespace mrcddec
